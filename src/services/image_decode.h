#pragma once

// Pictures decoded from the bytes the server sent for them, apart from the download so that any bytes can
// be tried on them.

#include <QByteArray>
#include <QImage>

#include <optional>

namespace imagens {

// The whole picture; none when the bytes are no picture a decoder recognises.
std::optional<QImage> decodificar(const QByteArray &bytes);

// The picture's centred square, scaled to `lado` × `lado`; none when the bytes are no picture (or `lado`
// is no size). Only as much is decoded as the square needs.
std::optional<QImage> miniaturaQuadrada(const QByteArray &bytes, int lado);

} // namespace imagens
