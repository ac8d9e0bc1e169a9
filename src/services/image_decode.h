#pragma once

// Pictures decoded from the bytes the server sent for them, apart from the download so that any bytes can
// be tried on them.

#include <QByteArray>
#include <QImage>

#include <optional>

namespace imagens {

// False for a PNG whose chunks claim more bytes than it holds. The system's PNG reader allocates what a
// chunk claims before reading it, so a few hundred corrupt bytes could take gigabytes of memory; such a
// file is refused before it gets there. True for anything else.
bool pngIntegro(const QByteArray &bytes);

// The whole picture; none when the bytes are no picture a decoder recognises.
std::optional<QImage> decodificar(const QByteArray &bytes);

// The picture's centred square, scaled to `lado` × `lado`; none when the bytes are no picture (or `lado`
// is no size). Only as much is decoded as the square needs.
std::optional<QImage> miniaturaQuadrada(const QByteArray &bytes, int lado);

} // namespace imagens
