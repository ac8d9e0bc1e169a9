#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QFont;

// Icons by name from the embedded Material icon font ("point_of_sale", "refresh", "cloud_off", ...).
namespace Icons {

// The icon font at a pixel size; the font's ligatures turn an icon's name into its glyph.
QFont font(int pixelSize);
QIcon icon(const QString &name, const QColor &color, int size = 24);
QPixmap pixmap(const QString &name, const QColor &color, int size = 24);

} // namespace Icons
