/*
 * Builds a PNG by hand: the rows as raw RGBA bytes, each behind a zero filter byte, compressed
 * with qCompress, then wrapped in header, data and end chunks, each with its length and a CRC.
 */
#include "helpers/png.h"

#include <QImage>
#include <QtEndian>

#include <array>

namespace {

quint32 crc32(const QByteArray &dados) {
    // The table is built once, on first use, from the bit-by-bit form of the checksum.
    static const std::array<quint32, 256> tabela = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Starts from all ones and inverts at the end, as the CRC-32 of PNG chunks requires.
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : dados)
        c = tabela[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void acrescentar32(QByteArray &saida, quint32 valor) {
    char bytes[4];
    qToBigEndian(valor, bytes);
    saida.append(bytes, 4);
}

void acrescentarBloco(QByteArray &saida, const char *tipo, const QByteArray &dados) {
    // The length counts only the data; the CRC covers the four type letters and the data, so an
    // empty IEND chunk takes twelve bytes.
    acrescentar32(saida, quint32(dados.size()));
    const QByteArray conteudo = QByteArray(tipo, 4) + dados;
    saida.append(conteudo);
    acrescentar32(saida, crc32(conteudo));
}

} // namespace

QByteArray Png::codificar(const QImage &imagem) {
    // Converting first gives four bytes per pixel in R, G, B, A order whatever the source format,
    // as the header declares.
    const QImage rgba = imagem.convertToFormat(QImage::Format_RGBA8888);
    const qsizetype linha = qsizetype(rgba.width()) * 4;
    QByteArray cru;
    // One filter byte plus one row per line: a 10-pixel-wide image takes 41 bytes per line.
    cru.reserve((linha + 1) * rgba.height());
    for (int y = 0; y < rgba.height(); ++y) {
        cru.append('\0'); // no filter
        cru.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), linha);
    }

    QByteArray cabecalho;
    acrescentar32(cabecalho, quint32(rgba.width()));
    acrescentar32(cabecalho, quint32(rgba.height()));
    cabecalho.append("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter kinds, not interlaced

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    acrescentarBloco(png, "IHDR", cabecalho);
    // qCompress's zlib stream follows the four bytes of length it puts first.
    acrescentarBloco(png, "IDAT", qCompress(cru).mid(4));
    acrescentarBloco(png, "IEND", QByteArray());
    return png;
}
