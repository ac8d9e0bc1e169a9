#include "services/image_decode.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace imagens {

bool pngIntegro(const QByteArray &bytes) {
    static const QByteArray assinatura("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(assinatura)) return true;
    const auto byteEm = [&bytes](qsizetype i) { return quint32(quint8(bytes[i])); };
    qsizetype pos = assinatura.size();
    while (pos + 8 <= bytes.size()) {
        const quint32 tamanho =
            byteEm(pos) << 24 | byteEm(pos + 1) << 16 | byteEm(pos + 2) << 8 | byteEm(pos + 3);
        // Length, type, data and CRC.
        const qint64 fim = qint64(pos) + 12 + tamanho;
        if (fim > bytes.size()) return false;
        if (bytes.mid(pos + 4, 4) == "IEND") return true;
        pos = qsizetype(fim);
    }
    // Cut short after a whole chunk: the reader stops at the end without a large allocation.
    return true;
}

std::optional<QImage> decodificar(const QByteArray &bytes) {
    if (!pngIntegro(bytes)) return std::nullopt;
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) return std::nullopt;
    return image;
}

std::optional<QImage> miniaturaQuadrada(const QByteArray &bytes, int lado) {
    if (lado <= 0 || !pngIntegro(bytes)) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (original.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize) &&
        std::min(original.width(), original.height()) > 4 * lado) {
        reader.setScaledSize(original.scaled(QSize(2 * lado, 2 * lado), Qt::KeepAspectRatioByExpanding));
    }
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    // Cropped before it is scaled: a long strip scaled to fill the square first would grow to millions of
    // pixels along its length.
    const int side = std::min(image.width(), image.height());
    const QImage square = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    const QImage miniatura = square.scaled(lado, lado, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (miniatura.isNull()) return std::nullopt;
    return miniatura;
}

} // namespace imagens
