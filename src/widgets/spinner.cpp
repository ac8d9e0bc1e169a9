#include "widgets/spinner.h"

#include "app/app_theme.h"

#include <QPainter>
#include <QTimer>

namespace {

constexpr int kStepMs = 40;
constexpr int kStepDegrees = 30;

void paintArc(QPainter &p, const QRectF &box, const QColor &color, int angle)
{
    const qreal pen = std::max<qreal>(2.0, box.width() / 10.0);
    p.setRenderHint(QPainter::Antialiasing);
    QColor track = color;
    track.setAlphaF(0.2f);
    const QRectF r = box.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    p.setPen(QPen(track, pen));
    p.drawEllipse(r);
    p.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(r, -angle * 16, 100 * 16);
}

} // namespace

Spinner::Spinner(int diameter, QWidget *parent)
    : QWidget(parent)
    , _diameter(diameter)
    , _color(AppTheme::primaryColor())
    , _timer(new QTimer(this))
{
    setFixedSize(diameter, diameter);
    setAccessibleName(QStringLiteral("Carregando"));
    _timer->setInterval(kStepMs);
    connect(_timer, &QTimer::timeout, this, [this] {
        _angle = (_angle + kStepDegrees) % 360;
        update();
    });
}

void Spinner::setColor(const QColor &color)
{
    _color = color;
    update();
}

QPixmap Spinner::frame(int diameter, const QColor &color, int angle)
{
    QPixmap pm(diameter, diameter);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintArc(p, QRectF(0, 0, diameter, diameter), color, angle);
    return pm;
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintArc(p, QRectF(rect()), _color, _angle);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _timer->start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    _timer->stop();
}
