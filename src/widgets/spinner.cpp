#include "widgets/spinner.h"

#include <QPainter>
#include <QTimer>

#include "app/app_theme.h"

Spinner::Spinner(int size, QWidget *parent)
    : QWidget(parent)
    , _timer(new QTimer(this))
    , _lineWidth(size >= 24 ? 3.0 : 2.0) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Carregando"));
    _timer->setInterval(16);
    connect(_timer, &QTimer::timeout, this, [this]() {
        _angle = (_angle + 6) % 360;
        update();
    });
}

void Spinner::setColor(std::optional<QColor> color) {
    _color = std::move(color);
    update();
}

void Spinner::setLineWidth(qreal width) {
    _lineWidth = width;
    update();
}

void Spinner::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(_color.value_or(AppTheme::primaryColor()), _lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const qreal inset = _lineWidth / 2 + 1;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.drawArc(box, -_angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    _timer->start();
}

void Spinner::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    _timer->stop();
}
