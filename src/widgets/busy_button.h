#pragma once

#include <QColor>
#include <QPushButton>

class Spinner;

// A confirming button that, while its request runs, is disabled and shows a small spinner in place of its
// label.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    explicit BusyButton(const QString &text, QWidget *parent = nullptr);

    bool isBusy() const { return _busy; }
    void setBusy(bool busy);
    void setSpinnerColor(const QColor &color);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool _busy = false;
    QString _label;
    Spinner *_spinner;
};
