// Product pictures: the whole picture and the grid's square thumbnail decoded from what the server sends,
// and the small JPEG made from a picture file the user picks. Input: a byte choosing the reader, a byte for
// the thumbnail's side, then the picture's bytes.

#include <QImage>

#include "fuzz_support.h"
#include "services/image_decode.h"
#include "services/produto_imagem_service.h"

namespace {

void checkWhole(const QByteArray &bytes) {
    const std::optional<QImage> image = imagens::decodificar(bytes);
    if (image) FUZZ_EXPECT(!image->isNull() && image->width() > 0 && image->height() > 0);
}

void checkThumbnail(const QByteArray &bytes, int lado) {
    const std::optional<QImage> miniatura = imagens::miniaturaQuadrada(bytes, lado);
    if (miniatura)
        FUZZ_EXPECT_MSG(
            !miniatura->isNull() && miniatura->size() == QSize(lado, lado),
            QStringLiteral("%1x%2 for %3").arg(miniatura->width()).arg(miniatura->height()).arg(lado));
}

void checkUpload(const QByteArray &bytes) {
    QByteArray jpeg;
    try {
        jpeg = ProdutoImagemService::comprimir(bytes);
    } catch (const ProdutoImagemService::FormatoNaoSuportado &) {
        return;
    } catch (const ProdutoImagemService::FalhaProcessamento &e) {
        FUZZ_EXPECT(*e.what() != '\0');
        return;
    }
    // What is sent is a JPEG at most 300 pixels wide; a picture wider and taller than that is exactly 300.
    const QImage sent = QImage::fromData(jpeg, "JPEG");
    FUZZ_EXPECT(!sent.isNull());
    FUZZ_EXPECT_MSG(sent.width() >= 1 && sent.width() <= ProdutoImagemService::larguraMaxima,
                    QString::number(sent.width()));
    const QImage original = QImage::fromData(bytes);
    if (!original.isNull() && original.width() > ProdutoImagemService::larguraMaxima &&
        original.height() > ProdutoImagemService::larguraMaxima)
        FUZZ_EXPECT(sent.width() == ProdutoImagemService::larguraMaxima);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > 65536) return -1;
    const QByteArray bytes = fuzzBytes(data + 2, size - 2);
    switch (data[0] % 3) {
    case 0:
        checkWhole(bytes);
        break;
    case 1:
        checkThumbnail(bytes, 1 + data[1]);
        break;
    default:
        checkUpload(bytes);
        break;
    }
    return 0;
}
