/*
 * Serves the configuration entries and the user accounts as JSON routes over the server's store.
 * Every user a route returns passes through publicUser, and every user body passes through
 * withoutPlainPassword before it is stored, so a password reaches the store only through
 * setUserPassword. A configuration write updates the entry with the given key, or creates one when
 * no entry has that key.
 */
#include "dev_server.h"
#include "routes.h"

namespace routes_config {

// Store collection names that these routes read and write.
const QString kConfigs = QStringLiteral("configuracoes");
const QString kUsers = QStringLiteral("usuarios");

// A user as the server answers it: no password in any form.
QJsonObject publicUser(QJsonObject user) {
    return withoutSecrets(std::move(user));
}

// A password in a write is kept only as its salted hash; a write cannot set the hash itself.
QJsonObject withoutPlainPassword(QJsonObject body) {
    // The password is taken out before withoutSecrets runs and is hashed only afterwards, so the
    // stripping cannot remove the hash that setUserPassword has just set. An absent, non-string or
    // empty "senha" writes no password field at all.
    const QJsonValue senha = body.take(QStringLiteral("senha"));
    body = withoutSecrets(std::move(body));
    if (senha.isString() && !senha.toString().isEmpty()) setUserPassword(body, senha.toString());
    return body;
}

} // namespace routes_config

// The configuration entries (read by key, written one key at a time) and the system's users.
void registerConfigRoutes(DevServer &server) {
    using namespace routes_config;
    // Returns every entry as stored, with no filtering.
    server.route(QStringLiteral("GET"), QStringLiteral("/api/configuracoes"),
                 [](DevServer &s, const DevRequest &) { return DevResponse::data(s.store().all(kConfigs)); });

    server.route(QStringLiteral("PUT"), QStringLiteral("/api/configuracoes/chave/:chave"),
                 [](DevServer &s, const DevRequest &r) {
                     // The first route argument is the ":chave" path segment.
                     const QString chave = r.args.value(0);
                     const QJsonValue valor = r.json().value(QStringLiteral("valor"));
                     // Only a string "valor" is accepted, so a number, a boolean, null or a
                     // missing field gets a 400.
                     if (chave.isEmpty() || !valor.isString())
                         return DevResponse::error(400, QStringLiteral("Valor invalido"));
                     // Matches the key exactly, including case. If several entries share a key,
                     // only the first one found is updated.
                     const auto found = s.store().find(kConfigs, [&](const QJsonObject &c) {
                         return c.value(QStringLiteral("chave")).toString() == chave;
                     });
                     const QJsonObject changes{{QStringLiteral("valor"), valor}};
                     if (!found.isEmpty()) {
                         const qint64 id = found.first().value(QStringLiteral("id")).toInteger();
                         return DevResponse::data(*s.store().update(kConfigs, id, changes));
                     }
                     // An unknown key becomes a new entry, with "grupo" and "descricao" set to
                     // null.
                     QJsonObject entry{{QStringLiteral("chave"), chave},
                                       {QStringLiteral("valor"), valor},
                                       {QStringLiteral("grupo"), QJsonValue::Null},
                                       {QStringLiteral("descricao"), QJsonValue::Null}};
                     return DevResponse::data(s.store().create(kConfigs, entry));
                 });

    server.route(QStringLiteral("GET"), QStringLiteral("/api/configuracoes/usuarios"),
                 [](DevServer &s, const DevRequest &) {
                     QJsonArray users;
                     for (const QJsonValue &user : s.store().all(kUsers))
                         users.append(publicUser(user.toObject()));
                     return DevResponse::data(users);
                 });

    server.route(QStringLiteral("POST"), QStringLiteral("/api/configuracoes/usuarios"),
                 [](DevServer &s, const DevRequest &r) {
                     // The body is stripped and hashed before the login is checked, so the check
                     // sees the same body that will be stored.
                     const QJsonObject body = withoutPlainPassword(r.json());
                     const QString login = body.value(QStringLiteral("login")).toString().trimmed();
                     if (login.isEmpty()) return DevResponse::error(400, QStringLiteral("Login obrigatorio"));
                     // Logins are compared ignoring case, and only the new login is trimmed: an
                     // existing "Ana" blocks a new " ana ".
                     const bool taken = !s.store()
                                             .find(kUsers,
                                                   [&](const QJsonObject &u) {
                                                       return u.value(QStringLiteral("login"))
                                                                  .toString()
                                                                  .compare(login, Qt::CaseInsensitive) == 0;
                                                   })
                                             .isEmpty();
                     if (taken) return DevResponse::error(409, QStringLiteral("Login ja existe"));
                     // Answers 201 with the created record, including its store id, without
                     // secrets.
                     return DevResponse::data(publicUser(s.store().create(kUsers, body)), 201);
                 });

    server.route(QStringLiteral("PUT"), QStringLiteral("/api/configuracoes/usuarios/:id"),
                 [](DevServer &s, const DevRequest &r) {
                     // update returns nothing when no user has that id, and that becomes a 404.
                     const auto user = s.store().update(kUsers, r.argId(), withoutPlainPassword(r.json()));
                     return user ? DevResponse::data(publicUser(*user))
                                 : DevResponse::error(404, QStringLiteral("Usuario nao encontrado"));
                 });
}
