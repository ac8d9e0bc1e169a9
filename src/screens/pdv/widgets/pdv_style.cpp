/*
 * The TypeWriter hint and fixed pitch steer Qt's fallback when Consolas is missing.
 */
#include "screens/pdv/widgets/pdv_style.h"

QFont pdvMonoFont(int pixelSize) {
    QFont font(QStringLiteral("Consolas"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    return font;
}
