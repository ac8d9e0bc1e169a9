/*
 * Paints a rounded tag whose opacity can pulse, and offers the same drawing as static functions,
 * so code that paints without a widget draws an identical tag. The widget keeps the text, the
 * colour and the pulse flag. A looping QVariantAnimation feeds elapsed milliseconds into
 * opacidadeDoPulso, and paintEvent hands the result to desenhar. setPulsando, showEvent and
 * hideEvent all defer to _atualizarAnimacao, which runs the animation only while the badge pulses
 * and is visible, and otherwise stops it and restores full opacity.
 */
#include "widgets/pill_badge.h"

#include "theme/app_theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// Padding on each side of the text, in pixels; tamanho adds twice each to the text's metrics.
constexpr int kPadH = 8;
constexpr int kPadV = 3;

} // namespace

PillBadge::PillBadge(const QString &texto, const QColor &cor, QWidget *parent)
    : QWidget(parent)
    , _texto(texto)
    , _cor(cor)
    , _animacao(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(texto);
    // One full pulse: down to the lowest opacity and back up, eased both ways.
    _animacao->setStartValue(0);
    // The value runs from 0 to 1800 over 1800 ms, so it is the milliseconds elapsed within one
    // pulse, which is what opacidadeDoPulso expects.
    _animacao->setEndValue(2 * pulseMs);
    _animacao->setDuration(2 * pulseMs);
    _animacao->setLoopCount(-1);
    connect(_animacao, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _opacidade = opacidadeDoPulso(value.toInt());
        update();
    });
}

void PillBadge::setTexto(const QString &texto) {
    if (texto == _texto) return;
    _texto = texto;
    setAccessibleName(texto);
    // The size hint is measured from the text, so the layout must be told to ask for it again.
    updateGeometry();
    update();
}

void PillBadge::setCor(const QColor &cor) {
    _cor = cor;
    update();
}

void PillBadge::setPulsando(bool pulsando) {
    if (pulsando == _pulsando) return;
    _pulsando = pulsando;
    _atualizarAnimacao();
}

void PillBadge::_atualizarAnimacao() {
    // A pulsing badge that is hidden stops here and starts again from showEvent.
    if (_pulsando && isVisible()) {
        if (_animacao->state() != QAbstractAnimation::Running) _animacao->start();
        return;
    }
    _animacao->stop();
    _opacidade = 1.0;
    update();
}

void PillBadge::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    _atualizarAnimacao();
}

void PillBadge::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    _atualizarAnimacao();
}

QSize PillBadge::sizeHint() const {
    return tamanho(_texto, font());
}

void PillBadge::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    desenhar(painter, rect(), _texto, _cor, _opacidade, font());
}

QFont PillBadge::fonte(const QFont &base) {
    QFont f = base;
    f.setPixelSize(AppTheme::pixelSize(Style::TextStyle::LabelSmall));
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize PillBadge::tamanho(const QString &texto, const QFont &base) {
    const QFontMetrics metrics(fonte(base));
    return {metrics.horizontalAdvance(texto) + 2 * kPadH, metrics.height() + 2 * kPadV};
}

void PillBadge::desenhar(QPainter &painter, const QRect &rect, const QString &texto, const QColor &cor,
                         qreal opacidade, const QFont &base) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplying keeps any opacity the caller's painter already has, such as a delegate's.
    painter.setOpacity(painter.opacity() * opacidade);
    QColor fundo = cor;
    fundo.setAlphaF(0.15f);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), 6, 6);
    painter.fillPath(path, fundo);
    painter.setPen(cor);
    painter.setFont(fonte(base));
    painter.drawText(rect, Qt::AlignCenter, texto);
    painter.restore();
}

qreal PillBadge::opacidadeDoPulso(qint64 ms) {
    const qint64 fase = ms % (2 * pulseMs);
    // A triangle wave: t climbs from 0 to 1 over the first 900 ms and falls back over the next
    // 900. For ms = 1350, fase is 1350, t = 450/900 = 0.5, InOutQuad gives 0.5, and the opacity is
    // 1 − 0.6 × 0.5 = 0.7.
    const qreal t = fase < pulseMs ? qreal(fase) / pulseMs : qreal(2 * pulseMs - fase) / pulseMs;
    static const QEasingCurve curva(QEasingCurve::InOutQuad);
    return 1.0 - (1.0 - pulseLowest) * curva.valueForProgress(t);
}
