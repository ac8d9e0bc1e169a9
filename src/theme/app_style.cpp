#include "theme/app_style.h"

#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

#include "theme/app_theme.h"

AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const {
    // Only a check box's own: group boxes and item views keep Fusion's.
    if (element != PE_IndicatorCheckBox || !qobject_cast<const QCheckBox *>(widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // An 18-pixel square (the sheet's size): a 1-pixel outline rounded by 4, the tick drawn inside in a
    // 16-pixel square. A partly checked box looks unchecked, as the sheet drew it.
    const ThemeLook look = AppTheme::current();
    const bool enabled = option->state & State_Enabled;
    const bool checked = option->state & State_On;
    QColor outline = enabled ? look.textSecondary() : look.border();
    QColor fill = look.surfaceAlt();
    if (checked) {
        outline = enabled ? look.primaryColor() : look.border();
        fill = enabled ? look.primaryColor() : look.border();
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(outline, 1));
    painter->setBrush(fill);
    painter->drawRoundedRect(box, 3.5, 3.5);
    if (checked) {
        const QRectF inner = QRectF(option->rect).adjusted(1, 1, -1, -1);
        const qreal unit = inner.width() / 32;
        const auto at = [&](qreal x, qreal y) { return inner.topLeft() + QPointF(x * unit, y * unit); };
        painter->setPen(QPen(enabled ? AppTheme::onPrimary() : look.textMuted(), 4.5 * unit, Qt::SolidLine,
                             Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPolyline(QPolygonF{at(7, 16.5), at(13.5, 23), at(25, 9.5)});
    }
    painter->restore();
}
