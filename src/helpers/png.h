#pragma once

#include <QByteArray>

class QImage;

// A picture as PNG bytes, written without QImageWriter: its first use loads every image plugin installed,
// which the program's start would pay for the few small pictures its style sheet draws.
namespace Png {

// Eight bits per channel with alpha, not filtered; lossless for any image.
QByteArray codificar(const QImage &imagem);

} // namespace Png
