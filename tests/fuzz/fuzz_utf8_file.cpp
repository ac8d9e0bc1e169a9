// The strict UTF-8 reader of the files the user picks (an NF-e, a backup).

#include <QStringDecoder>

#include "fuzz_support.h"
#include "helpers/utf8_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096) return -1;
    const QByteArray bytes = fuzzBytes(data, size);
    const std::optional<qsizetype> erro = Utf8::primeiroErro(bytes);
    const std::optional<QString> texto = Utf8::decodificar(bytes);
    FUZZ_EXPECT(texto.has_value() == !erro.has_value());

    // Qt's own decoder, lenient, as the oracle: it finds a fault exactly where the reader refuses.
    QStringDecoder qt(QStringDecoder::Utf8,
                      QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    const QString leniente = qt.decode(bytes);
    if (texto) {
        // Accepted text encodes back to the very same bytes.
        FUZZ_EXPECT(texto->toUtf8() == bytes);
        FUZZ_EXPECT(*texto == leniente);
        FUZZ_EXPECT(!qt.hasError());
        return 0;
    }
    FUZZ_EXPECT(*erro >= 0 && *erro < bytes.size());
    // Everything before the fault is valid, and the fault is a real one.
    FUZZ_EXPECT(!Utf8::primeiroErro(bytes.left(*erro)));
    FUZZ_EXPECT(qt.hasError());
    return 0;
}
