/*
 * Draws the brand tile into a transparent pixmap at the screen's pixel ratio and writes the
 * wordmark's rich text with the theme's accent, both from the theme current at the call.
 */
#include "widgets/brand_tile.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/app_theme.h"
#include "widgets/icons.h"

namespace Brand {

QPixmap tile(int size, int radius)
{
    // A ratio of 1 when no application exists; a size of 40 at ratio 2 gives an 80 x 80 pixmap
    // drawn in 40-unit coordinates.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(size, size) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size, size);
    gradient.setColorAt(0.0, AppTheme::primaryDark());
    gradient.setColorAt(0.5, AppTheme::primaryColor());
    gradient.setColorAt(1.0, AppTheme::accent());
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
    painter.fillPath(path, gradient);
    // The icon takes 58 % of the side: a 48 tile gets qRound(27.84) = 28, offset (48 - 28) / 2 =
    // 10.
    const int iconSize = qRound(size * 0.58);
    const int offset = (size - iconSize) / 2;
    painter.drawPixmap(offset, offset, Icons::pixmap(QStringLiteral("point_of_sale"), Qt::white, iconSize));
    return pm;
}

QString wordmark(const QString &first)
{
    // The first part is escaped and its spaces made non-breaking, so a trailing space still shows
    // before "PDV" in rich text.
    return QStringLiteral("%1<span style=\"color:%2\">PDV</span>")
        .arg(first.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")), AppTheme::accent().name());
}

} // namespace Brand
