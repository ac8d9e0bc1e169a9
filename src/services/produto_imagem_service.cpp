#include "services/produto_imagem_service.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include "services/image_decode.h"

namespace {

// The size the picture will have once upright (a quarter turn swaps its sides).
QSize uprightSize(const QSize &stored, QImageIOHandler::Transformations transformation) {
    return transformation.testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
}

int scaledHeight(const QSize &size) {
    return std::max(1, qRound(double(size.height()) * ProdutoImagemService::larguraMaxima / size.width()));
}

} // namespace

QByteArray ProdutoImagemService::comprimir(const QByteArray &arquivo) {
    QBuffer buffer;
    buffer.setData(arquivo);
    buffer.open(QIODevice::ReadOnly);
    if (QImageReader::imageFormat(&buffer).isEmpty()) throw FormatoNaoSuportado();
    if (!imagens::pngIntegro(arquivo))
        throw FalhaProcessamento(QStringLiteral("arquivo de imagem corrompido"));

    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);

    // A large photo is decoded straight at a reduced size where the codec can (JPEG scales while it decodes),
    // leaving a final smooth pass to reach exactly 300 pixels.
    const QSize stored = reader.size();
    bool reduzida = false;
    if (stored.isValid()) {
        const QSize upright = uprightSize(stored, reader.transformation());
        if (upright.width() > larguraMaxima * 2 && reader.supportsOption(QImageIOHandler::ScaledSize)) {
            const double factor = double(larguraMaxima * 2) / upright.width();
            reader.setScaledSize(QSize(std::max(1, qRound(stored.width() * factor)),
                                       std::max(1, qRound(stored.height() * factor))));
            reduzida = true;
        }
    }

    QImage image = reader.read();
    if (image.isNull()) {
        if (reader.error() == QImageReader::UnsupportedFormatError) throw FormatoNaoSuportado();
        throw FalhaProcessamento(reader.errorString());
    }

    // A reduced decode keeps the proportions of the size announced; otherwise what was decoded decides (a GIF
    // announces its first frame but decodes to its whole canvas).
    const QSize finalSize = reduzida ? uprightSize(stored, reader.transformation()) : image.size();
    if (finalSize.width() > larguraMaxima) {
        const QSize alvo(larguraMaxima, scaledHeight(finalSize));
        image = image.scaled(alvo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    // JPEG has no transparency: what was see-through shows as white, as on the product card.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    if (opaque.isNull()) throw FalhaProcessamento(QStringLiteral("memoria insuficiente"));

    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(qualidadeJpeg);
    if (!writer.write(opaque)) throw FalhaProcessamento(writer.errorString());
    return jpeg;
}

QByteArray ProdutoImagemService::lerArquivo(const QString &caminho) {
    QFile file(caminho);
    if (!file.open(QIODevice::ReadOnly)) throw FalhaProcessamento(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw FalhaProcessamento(file.errorString());
    return bytes;
}

QString ProdutoImagemService::tamanhoTexto(qsizetype bytes) {
    return QString::number(qRound64(double(bytes) / 1024.0)) + QStringLiteral(" KB");
}
