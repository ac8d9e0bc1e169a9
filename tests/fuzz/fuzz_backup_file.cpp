// A backup file read for a restore: strict UTF-8, and a blank text is never sent.

#include "fuzz_support.h"
#include "helpers/utf8_file.h"
#include "services/backup_arquivo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 8192) return -1;
    const QByteArray bytes = fuzzBytes(data, size);
    const std::optional<QString> texto = BackupArquivo::texto(bytes);
    const std::optional<QString> decodificado = Utf8::decodificar(bytes);
    if (!texto) {
        // Refused: not UTF-8, or nothing but blanks.
        FUZZ_EXPECT(!decodificado || decodificado->trimmed().isEmpty());
        return 0;
    }
    FUZZ_EXPECT(decodificado && *decodificado == *texto);
    FUZZ_EXPECT(BackupArquivo::temConteudo(*texto));
    FUZZ_EXPECT(!texto->trimmed().isEmpty());
    // Sent untouched: the text encodes back to the file's very bytes.
    FUZZ_EXPECT(texto->toUtf8() == bytes);
    return 0;
}
