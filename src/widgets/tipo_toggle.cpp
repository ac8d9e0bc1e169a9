/*
 * TipoOption is a checkable button painted by hand. Its border, fill, text colour and weight blend
 * from neutral to its own colour as _progress goes from 0 to 1. A QVariantAnimation drives
 * _progress on every toggle. TipoToggle puts two options in an exclusive QButtonGroup and reports
 * user clicks through its callback. setTipo changes only the checked state, so it animates the
 * options but never calls the callback.
 */
#include "widgets/tipo_toggle.h"

#include "theme/app_theme.h"
#include "widgets/accessible_choice.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

TipoOption::TipoOption(QString label, QColor color, QWidget *parent)
    : QAbstractButton(parent)
    , _color(std::move(color))
    , _animation(new QVariantAnimation(this)) {
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(38);
    AccessibleChoice::enable(this);
    _animation->setDuration(200);
    // Each step of the animation stores its value and asks for a repaint.
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _progress = value.toReal();
        update();
    });
    // toggled fires for both clicks and setChecked, so setTipo animates too.
    connect(this, &QAbstractButton::toggled, this, &TipoOption::_animar);
}

QSize TipoOption::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 40, 38};
}

void TipoOption::_animar(bool chosen) {
    const qreal target = chosen ? 1.0 : 0.0;
    // The animation is stopped first. A new one starts from the current _progress, so reversing
    // midway continues from the shade already shown.
    _animation->stop();
    // While the widget is hidden it jumps straight to the end, so a toggle set before it is shown
    // first appears already in its final state.
    if (!isVisible()) {
        _progress = target;
        update();
        return;
    }
    _animation->setStartValue(_progress);
    _animation->setEndValue(target);
    _animation->start();
}

void TipoOption::paintEvent(QPaintEvent *) {
    // This is a linear blend per channel: t = 0 gives a, t = 1 gives b, and 0.5 gives the
    // midpoint.
    const auto mix = [this](const QColor &a, const QColor &b) {
        const qreal t = _progress;
        return QColor::fromRgbF(
            a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
    };
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = _color;
    // The fill is invisible at 0 and reaches 15% of the colour when fully chosen.
    fill.setAlphaF(0.15f * float(_progress));
    const QColor border = mix(AppTheme::border(), _color);
    // The half-pixel inset keeps the antialiased border inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(fill);
    // Past halfway the border thickens to 1.5 px and the text turns bold, so both change in one
    // step during the animation.
    p.setPen(QPen(border, _progress > 0.5 ? 1.5 : 1.0));
    p.drawRoundedRect(box, 6, 6);
    QFont f = font();
    f.setBold(_progress > 0.5);
    p.setFont(f);
    p.setPen(mix(AppTheme::textSecondary(), _color));
    p.drawText(rect(), Qt::AlignCenter, text());
    // The painting is custom, so the focus ring has to be drawn here, inset 2 px inside the
    // border.
    if (hasFocus()) {
        p.setPen(QPen(AppTheme::primaryColor(), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 4, 4);
    }
}

TipoToggle::TipoToggle(QString tipo, std::function<void(QString)> onChanged, QWidget *parent)
    : QWidget(parent)
    , _onChanged(std::move(onChanged))
    , _grupo(new QButtonGroup(this))
    , _entrada(new TipoOption(QStringLiteral("Entrada"), AppTheme::success(), this))
    , _saida(new TipoOption(QStringLiteral("Saida"), AppTheme::danger(), this)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(_entrada, 1);
    layout->addWidget(_saida, 1);
    _grupo->addButton(_entrada);
    _grupo->addButton(_saida);
    // This listens to clicked, not toggled, so only taps report. A tap on the option already
    // chosen still reports, and setTipo never does.
    connect(_entrada, &TipoOption::clicked, this, [this] {
        if (_onChanged) _onChanged(QStringLiteral("entrada"));
    });
    connect(_saida, &TipoOption::clicked, this, [this] {
        if (_onChanged) _onChanged(QStringLiteral("saida"));
    });
    setTipo(tipo);
}

void TipoToggle::setTipo(const QString &tipo) {
    _tipo = tipo;
    // Neither is chosen for any other value, which an exclusive group would refuse.
    _grupo->setExclusive(false);
    _entrada->setChecked(tipo == QLatin1String("entrada"));
    _saida->setChecked(tipo == QLatin1String("saida"));
    // Exclusivity is switched back on so that user clicks keep at most one option chosen.
    _grupo->setExclusive(true);
}
