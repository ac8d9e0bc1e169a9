#include "services/image_decode.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace imagens {

std::optional<QImage> decodificar(const QByteArray &bytes) {
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) return std::nullopt;
    return image;
}

std::optional<QImage> miniaturaQuadrada(const QByteArray &bytes, int lado) {
    if (lado <= 0) return std::nullopt;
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
