#pragma once

#include <QIcon>
#include <QPushButton>

#include <optional>

class QTimer;

// The confirming button of a dialog that sends a request: while busy it is disabled and shows a small
// turning spinner in place of its icon, with its own text or a busy text ("Abrindo...").
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    explicit BusyButton(const QString &text, QWidget *parent = nullptr);

    // The text while busy: none keeps the button's text, an empty text shows the spinner alone.
    void setBusyText(std::optional<QString> text) { _busyText = std::move(text); }
    void setBusy(bool busy);
    void setSpinnerColor(const QColor &color) { _spinnerColor = color; }
    bool isBusy() const { return _busy; }

private:
    void _tick();

    bool _busy = false;
    std::optional<QString> _busyText;
    QString _idleText;
    QIcon _idleIcon;
    int _angle = 0;
    QColor _spinnerColor;
    QTimer *_timer;
};
