/*
 * Small helpers for the backup file: a timestamped name for a new backup, the ".sql" ending of a
 * chosen path, and the check that a file read for a restore is UTF-8 text that is not blank.
 */
#include "services/backup_arquivo.h"

#include "helpers/utf8_file.h"

#include <QDateTime>

namespace BackupArquivo {

QString nomeProposto(const QDateTime &agora) {
    return QStringLiteral("tarevo_pdv_backup_%1.sql")
        .arg(agora.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")));
}

// The test is case-sensitive: "copia.SQL" becomes "copia.SQL.sql".
QString comExtensao(const QString &caminho) {
    return caminho.endsWith(QLatin1String(".sql")) ? caminho : caminho + QStringLiteral(".sql");
}

bool temConteudo(const QString &texto) {
    return !texto.trimmed().isEmpty();
}

std::optional<QString> texto(QByteArrayView bytes) {
    std::optional<QString> decodificado = Utf8::decodificar(bytes);
    if (!decodificado || !temConteudo(*decodificado)) return std::nullopt;
    return decodificado;
}

} // namespace BackupArquivo
