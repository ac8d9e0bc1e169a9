#pragma once

#include <QColor>
#include <QPushButton>

class QTimer;

// A confirming button that, while its request runs, is disabled and shows a small spinner in place of its
// label.
class BusyButton : public QPushButton
{
    Q_OBJECT
public:
    explicit BusyButton(const QString &text, QWidget *parent = nullptr);

    bool isBusy() const { return _busy; }
    void setBusy(bool busy);
    void setSpinnerColor(const QColor &color) { _spinnerColor = color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _busy = false;
    QString _label;
    QColor _spinnerColor = Qt::white;
    QTimer *_timer;
    int _angle = 0;
};
