#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

class QDateTime;

// The backup file on the user's side: its proposed name, the ".sql" its name must end with, and whether a
// file read for a restore holds anything to send.
namespace BackupArquivo {

// "tarevo_pdv_backup_" and the local date and time to the second (":" as "-") and ".sql".
QString nomeProposto(const QDateTime &agora);
// The chosen path with ".sql" added unless it already ends so (with this case).
QString comExtensao(const QString &caminho);
// A restore sends a text that is neither empty nor blank.
bool temConteudo(const QString &texto);
// The text a file's bytes restore: none when they are not valid UTF-8 or hold only blanks.
std::optional<QString> texto(QByteArrayView bytes);

} // namespace BackupArquivo
