#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <stdexcept>

// Files the user picks that travel as text (an NF-e sent to the server, a backup to restore) are read whole
// and decoded strictly: a byte that is not well-formed UTF-8 refuses the file instead of turning into a
// replacement character that would change what is sent. A byte-order mark stays in the text (U+FEFF), so
// the text encodes back to exactly the bytes of the file.
namespace Utf8 {

// Why a file could not be read as text; what() is a Portuguese reason ready to show after a prefix.
class Falha : public std::runtime_error {
public:
    explicit Falha(const QString &motivo)
        : std::runtime_error(motivo.toStdString()) {}
};

// The offset of the first byte that does not belong to a well-formed sequence (an overlong form, a
// surrogate, a code point beyond U+10FFFF, a stray or missing continuation byte); none for valid UTF-8.
std::optional<qsizetype> primeiroErro(QByteArrayView bytes);

// The bytes as text when they are valid UTF-8; none otherwise.
std::optional<QString> decodificar(QByteArrayView bytes);

// The whole file as text. Throws Falha when it cannot be opened or read, or is not valid UTF-8.
QString lerArquivo(const QString &caminho);

} // namespace Utf8
