/*
 * Packs an image into the cache's own format and back: an eight-byte header, then the pixel rows
 * copied as they lie in memory, so decoding only checks sizes and copies.
 */
#include "helpers/raw_image.h"

#include <QImage>

#include <cstring>

namespace {

constexpr char kMagic[4] = {'T', 'R', 'I', '1'};
// Four magic bytes, then two bytes of width and two of height.
constexpr qsizetype kHeader = 8;
// The largest side two header bytes can hold.
constexpr int kMaxSide = 0xFFFF;

void putSide(char *at, int value) {
    at[0] = char(value & 0xFF);
    at[1] = char((value >> 8) & 0xFF);
}

int side(const char *at) {
    return int(uchar(at[0])) | (int(uchar(at[1])) << 8);
}

} // namespace

namespace RawImage {

QByteArray encode(const QImage &image) {
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide) return {};
    // Encode and decode share this one format, so rows copy unchanged both ways.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qsizetype row = qsizetype(pixels.width()) * 4;
    QByteArray bytes(kHeader + row * pixels.height(), Qt::Uninitialized);
    char *out = bytes.data();
    std::memcpy(out, kMagic, sizeof kMagic);
    putSide(out + 4, pixels.width());
    putSide(out + 6, pixels.height());
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(out + kHeader + y * row, pixels.constScanLine(y), size_t(row));
    return bytes;
}

QImage decode(const QByteArray &bytes) {
    if (bytes.size() < kHeader || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0) return {};
    const int width = side(bytes.constData() + 4);
    const int height = side(bytes.constData() + 6);
    const qsizetype row = qsizetype(width) * 4;
    // The payload must be exactly width × 4 × height bytes: a 2×3 picture is 8 + 24 = 32 bytes in
    // all, and any other length gives a null image.
    if (width == 0 || height == 0 || bytes.size() - kHeader != row * height) return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // QImage is null when its pixels cannot be allocated.
    if (image.isNull()) return {};
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), bytes.constData() + kHeader + y * row, size_t(row));
    return image;
}

} // namespace RawImage
