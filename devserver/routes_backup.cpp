/*
 * Offers two administrator-only routes: one writes the store's snapshot out as a text dump, and
 * the other reads such a dump back into the store. Both go through recusa first, which answers 401
 * without a session and 403 for a user who is not an admin. The "auth_sessoes" singleton is left
 * out of every dump and carried over a restore, so open sessions survive either way.
 */
#include "dev_server.h"
#include "routes.h"

#include <QJsonDocument>

namespace routes_backup {

// The first line of every dump: a restore accepts only what this server wrote.
const QByteArray kCabecalho = "-- tarevo-devserver dump 1";
// Sessions are not data: a restore keeps the ones open now, so the administrator stays signed in.
const QString kSessoes = QStringLiteral("auth_sessoes");

// Only an administrator's session may read or replace the whole store.
std::optional<DevResponse> recusa(DevServer &server, const DevRequest &request) {
    const auto user = sessionUser(server, request);
    if (!user) return DevResponse::error(401, QStringLiteral("Sessao invalida"));
    if (user->value(QStringLiteral("papel")).toString() != QLatin1String("admin"))
        return DevResponse::error(403,
                                  QStringLiteral("Apenas administradores podem fazer backup ou restaurar"));
    return std::nullopt;
}

} // namespace routes_backup

void registerBackupRoutes(DevServer &server) {
    using namespace routes_backup;
    server.route(QStringLiteral("GET"), QStringLiteral("/api/backup/gerar"),
                 [](DevServer &s, const DevRequest &r) {
                     if (auto refused = recusa(s, r)) return *refused;
                     QJsonObject snapshot = s.store().snapshot();
                     QJsonObject singletons = snapshot.value(QStringLiteral("singletons")).toObject();
                     // Tokens are removed, so a dump never carries sessions.
                     singletons.remove(kSessoes);
                     snapshot.insert(QStringLiteral("singletons"), singletons);
                     // The header line comes first, then a comment line with the UTC time of the
                     // dump, then the snapshot as indented JSON. The restore skips every leading
                     // line that starts with "--".
                     QByteArray dump = kCabecalho + "\n-- " +
                                       QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + "\n" +
                                       QJsonDocument(snapshot).toJson(QJsonDocument::Indented);
                     return DevResponse::raw(200, std::move(dump), "application/sql; charset=utf-8");
                 });

    server.route(QStringLiteral("POST"), QStringLiteral("/api/backup/restaurar"),
                 [](DevServer &s, const DevRequest &r) {
                     if (auto refused = recusa(s, r)) return *refused;
                     const auto invalido = [] {
                         return DevResponse::error(400, QStringLiteral("Arquivo de backup invalido"));
                     };
                     // Anything that does not start with the exact header and a newline is refused
                     // before any parsing.
                     if (!r.body.startsWith(kCabecalho + "\n")) return invalido();
                     // Comment lines first, then the store as JSON.
                     qsizetype inicio = 0;
                     while (r.body.mid(inicio, 2) == "--") {
                         const qsizetype fim = r.body.indexOf('\n', inicio);
                         // A comment line with no newline after it means no JSON follows, so the
                         // dump is refused.
                         if (fim < 0) return invalido();
                         inicio = fim + 1;
                     }
                     QJsonParseError erro;
                     const QJsonDocument doc = QJsonDocument::fromJson(r.body.mid(inicio), &erro);
                     if (erro.error != QJsonParseError::NoError || !doc.isObject()) return invalido();
                     // Taken before the restore and put back after it, so the administrator's
                     // token and every other open session keep working.
                     const QJsonObject sessoes = s.store().singleton(kSessoes);
                     if (!s.store().restoreSnapshot(doc.object())) return invalido();
                     s.store().setSingleton(kSessoes, sessoes);
                     return DevResponse::data(
                         QJsonObject{{QStringLiteral("message"), QStringLiteral("Backup restaurado")}});
                 });
}
