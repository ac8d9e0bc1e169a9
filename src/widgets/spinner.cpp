/*
 * Draws a progress indicator as a faint full ring with a brighter 100-degree arc over it, through
 * paintArc, which both the widget's paintEvent and the static frame() picture use. While shown, a
 * 40 ms timer moves the angle 30 degrees and repaints; hideEvent stops it. Without a colour of its
 * own the widget paints in the theme's primary colour.
 */
#include "widgets/spinner.h"

#include "theme/app_theme.h"

#include <QPainter>
#include <QTimer>

namespace {

constexpr int kStepMs = 40;
constexpr int kStepDegrees = 30;

void paintArc(QPainter &p, const QRectF &box, const QColor &color, int angle, std::optional<qreal> width) {
    // Without a width, the pen is a tenth of the box, at least 2: a diameter of 32 gives 3.2, one
    // of 16 gives 2.
    const qreal pen = width.value_or(std::max<qreal>(2.0, box.width() / 10.0));
    p.setRenderHint(QPainter::Antialiasing);
    QColor track = color;
    track.setAlphaF(0.2f);
    // The stroke is centred on its path, so insetting by half the pen keeps it inside the box.
    const QRectF r = box.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    p.setPen(QPen(track, pen));
    p.drawEllipse(r);
    p.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counterclockwise; the negated angle turns the arc
    // clockwise as _angle grows.
    p.drawArc(r, -angle * 16, 100 * 16);
}

} // namespace

Spinner::Spinner(int diameter, QWidget *parent)
    : QWidget(parent)
    , _diameter(diameter)
    , _timer(new QTimer(this)) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Carregando"));
    _timer->setInterval(kStepMs);
    connect(_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees make one turn, every 480 ms.
        _angle = (_angle + kStepDegrees) % 360;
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

QPixmap Spinner::frame(int diameter, const QColor &color, int angle) {
    QPixmap pm(diameter, diameter);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintArc(p, QRectF(0, 0, diameter, diameter), color, angle, std::nullopt);
    return pm;
}

void Spinner::paintEvent(QPaintEvent *) {
    QPainter p(this);
    paintArc(p, QRectF(rect()), _color.value_or(AppTheme::primaryColor()), _angle, _lineWidth);
}

void Spinner::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    _timer->start();
}

void Spinner::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    _timer->stop();
}
