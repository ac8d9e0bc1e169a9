#pragma once

#include <QByteArray>

class QImage;

// A small picture as its bare pixels behind a short header, for the program's own picture cache: read back
// with no decoder and no image plugin, which the start would pay for on its first PNG.
namespace RawImage {

// "TRI1", width and height (16 bits each, little-endian), then the ARGB32 premultiplied rows, unpadded.
// Empty for a null image or one too large for the header.
QByteArray encode(const QImage &image);

// The picture, or a null image for bytes that are not exactly one whole encoded picture.
QImage decode(const QByteArray &bytes);

} // namespace RawImage
