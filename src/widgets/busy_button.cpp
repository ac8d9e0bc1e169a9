#include "widgets/busy_button.h"

#include <QPainter>
#include <QTimer>

BusyButton::BusyButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , _label(text)
    , _timer(new QTimer(this))
{
    setAccessibleName(text);
    _timer->setInterval(40);
    connect(_timer, &QTimer::timeout, this, [this]() {
        _angle = (_angle + 30) % 360;
        update();
    });
}

void BusyButton::setBusy(bool busy)
{
    if (busy == _busy)
        return;
    _busy = busy;
    setEnabled(!busy);
    // The label goes while the spinner turns; the accessible name stays.
    setText(busy ? QString() : _label);
    if (busy)
        _timer->start();
    else
        _timer->stop();
    update();
}

void BusyButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!_busy)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(20, height() - 8);
    const QRectF box(width() / 2.0 - side / 2.0, height() / 2.0 - side / 2.0, side, side);
    QPen pen(_spinnerColor, 2.0);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawArc(box.adjusted(1, 1, -1, -1), -_angle * 16, 270 * 16);
}
