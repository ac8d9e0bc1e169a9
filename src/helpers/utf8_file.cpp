#include "helpers/utf8_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace Utf8 {

namespace {

bool continuacao(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Well-formed input decodes one to one; the mark at the start is kept as a character.
QString texto(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

std::optional<qsizetype> primeiroErro(QByteArrayView bytes) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The well-formed sequences: the lead byte fixes the length and the range of the second byte,
        // which is what excludes overlong forms, surrogates and code points beyond U+10FFFF.
        int comprimento = 0;
        unsigned char menor = 0x80;
        unsigned char maior = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            comprimento = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            comprimento = 3;
            if (b == 0xE0) menor = 0xA0;
            if (b == 0xED) maior = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            comprimento = 4;
            if (b == 0xF0) menor = 0x90;
            if (b == 0xF4) maior = 0x8F;
        } else {
            return i;
        }
        if (n - i < comprimento || p[i + 1] < menor || p[i + 1] > maior) return i;
        for (int k = 2; k < comprimento; ++k)
            if (!continuacao(p[i + k])) return i;
        i += comprimento;
    }
    return std::nullopt;
}

std::optional<QString> decodificar(QByteArrayView bytes) {
    if (primeiroErro(bytes)) return std::nullopt;
    return texto(bytes);
}

QString lerArquivo(const QString &caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Falha(QStringLiteral("nao foi possivel abrir o arquivo %1").arg(QFileInfo(caminho).fileName()));
    const QByteArray bytes = arquivo.readAll();
    if (arquivo.error() != QFileDevice::NoError)
        throw Falha(QStringLiteral("nao foi possivel ler o arquivo %1").arg(QFileInfo(caminho).fileName()));
    if (const std::optional<qsizetype> posicao = primeiroErro(bytes))
        throw Falha(QStringLiteral("o arquivo nao esta em UTF-8 valido (byte %1)").arg(*posicao + 1));
    return texto(bytes);
}

} // namespace Utf8
