/*
 * Signs users in and out against the "usuarios" collection and keeps open sessions in the
 * "auth_sessoes" singleton as a map from token to user id. A login checks the password with
 * userPasswordMatches, mints a random token and stores it; sessionUser later maps a request's
 * bearer token back to the stored user. Passwords are hashed with PBKDF2 and SHA-256 over a
 * per-user random salt. The round count for new hashes is a process-wide atomic, and each hash
 * keeps its own count. prepareUserPasswords must run after a seed loads, since it hashes the
 * seeded passwords and empties the sessions.
 */
#include "dev_server.h"
#include "routes.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>

namespace routes_auth {

const QString kUsuarios = QStringLiteral("usuarios");
const QString kSessoes = QStringLiteral("auth_sessoes"); // token -> user id
const QString kHash = QStringLiteral("senha_hash");
const QString kSalt = QStringLiteral("senha_salt");
const QString kIterations = QStringLiteral("senha_iteracoes");
// A hash without its count (a dump made before the count was kept) was made with this many.
constexpr int kDefaultIterations = 10000;
// An atomic, so that a write through setPasswordIterations and a read in setUserPassword never
// tear.
std::atomic<int> iterations = kDefaultIterations;

// Derives a 32-byte key from the UTF-8 password. The same password, salt and rounds always give
// the same bytes, and that is what a password check compares.
QByteArray derive(const QString &password, const QByteArray &salt, int rounds) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds,
                                              32);
}

// Compares every byte wherever the first difference lies, folding all the differences into one
// value. Arrays of different sizes fail at once.
bool sameBytes(const QByteArray &a, const QByteArray &b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool isActive(const QJsonObject &user) {
    const QJsonValue ativo = user.value(QStringLiteral("ativo"));
    // A missing "ativo" counts as active. Both checks are needed because QJsonValue::toBool gives
    // false for the number 1, and toInt gives 0 for true.
    return ativo.isUndefined() || ativo.toBool() || ativo.toInt() == 1;
}

// The match is exact and case-sensitive. When logins are duplicated, the first one the store
// returns wins.
std::optional<QJsonObject> findByLogin(DevServer &server, const QString &login) {
    const auto found = server.store().find(kUsuarios, [&](const QJsonObject &user) {
        return user.value(QStringLiteral("login")).toString() == login;
    });
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

// The user whose login and password match, active; none otherwise.
std::optional<QJsonObject> authenticate(DevServer &server, const QJsonObject &body) {
    const QString login = body.value(QStringLiteral("login")).toString();
    const QString senha = body.value(QStringLiteral("senha")).toString();
    if (login.isEmpty() || senha.isEmpty()) return std::nullopt;
    const auto user = findByLogin(server, login);
    if (!user || !isActive(*user) || !userPasswordMatches(*user, senha)) return std::nullopt;
    return user;
}

// Only the exact prefix "Bearer " with one space is accepted, and mid(7) drops those seven
// characters. Any other header yields an empty token.
QString bearerToken(const DevRequest &request) {
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Bearer ")) return QString();
    return QString::fromUtf8(header.mid(7));
}

// The admin with the lowest id, not the first in store order: with admins of id 5 and 2 it answers
// 2. None when no user has papel "admin".
std::optional<QJsonObject> firstAdministrator(DevServer &server) {
    std::optional<QJsonObject> first;
    for (const QJsonValue &value : server.store().all(kUsuarios)) {
        const QJsonObject user = value.toObject();
        if (user.value(QStringLiteral("papel")).toString() != QLatin1String("admin")) continue;
        if (!first ||
            user.value(QStringLiteral("id")).toInteger() < first->value(QStringLiteral("id")).toInteger())
            first = user;
    }
    return first;
}

} // namespace routes_auth

void setPasswordIterations(int rounds) {
    // Zero or a negative count becomes 1 round.
    routes_auth::iterations = std::max(1, rounds);
}

void setUserPassword(QJsonObject &user, const QString &password) {
    using namespace routes_auth;
    // A fresh 16-byte salt on each call, so the same password set twice gives different hashes.
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    user.insert(kSalt, QString::fromLatin1(salt.toBase64()));
    // The count is read once, so the stored senha_iteracoes is the one the hash was made with even
    // if the count changes meanwhile.
    const int rounds = iterations;
    user.insert(kHash, QString::fromLatin1(derive(password, salt, rounds).toBase64()));
    user.insert(kIterations, rounds);
    user.remove(QStringLiteral("senha"));
}

bool userPasswordMatches(const QJsonObject &user, const QString &password) {
    using namespace routes_auth;
    const QByteArray salt = QByteArray::fromBase64(user.value(kSalt).toString().toLatin1());
    const QByteArray hash = QByteArray::fromBase64(user.value(kHash).toString().toLatin1());
    // A record without a count falls back to 10,000. A record without a salt or a hash never
    // matches, which also keeps a user who has only a plain "senha" from signing in.
    const int rounds = user.value(kIterations).toInt(kDefaultIterations);
    if (salt.isEmpty() || hash.isEmpty() || rounds < 1) return false;
    return sameBytes(derive(password, salt, rounds), hash);
}

QJsonObject withoutSecrets(QJsonObject user) {
    using namespace routes_auth;
    user.remove(kHash);
    user.remove(kSalt);
    user.remove(kIterations);
    user.remove(QStringLiteral("senha"));
    return user;
}

std::optional<QJsonObject> sessionUser(DevServer &server, const DevRequest &request) {
    using namespace routes_auth;
    const QString token = bearerToken(request);
    if (token.isEmpty()) return std::nullopt;
    // An empty sessions singleton or an unknown token leaves id undefined.
    const QJsonValue id = server.store().singleton(kSessoes).value(token);
    if (id.isUndefined()) return std::nullopt;
    return server.store().get(kUsuarios, id.toInteger());
}

void prepareUserPasswords(DevServer &server) {
    using namespace routes_auth;
    // The first administrator gets the build's default password unless the seed names one; every seeded
    // password is replaced by its salted hash, so no plain password stays in the store.
    const auto admin = firstAdministrator(server);
    QJsonArray users;
    for (const QJsonValue &value : server.store().all(kUsuarios)) {
        QJsonObject user = value.toObject();
        // A seeded plain password always wins. The admin gets the default only when it has neither
        // a plain password nor a hash, so a hash that was already there is kept.
        if (user.contains(QStringLiteral("senha")))
            setUserPassword(user, user.value(QStringLiteral("senha")).toString());
        else if (admin && user.value(QStringLiteral("id")) == admin->value(QStringLiteral("id")) &&
                 !user.contains(kHash))
            setUserPassword(user, QStringLiteral(TAREVO_DEFAULT_ADMIN_PASSWORD));
        users.append(user);
    }
    server.store().replaceAll(kUsuarios, users);
    // Sessions are emptied, so no token from before the seed was prepared stays valid.
    server.store().setSingleton(kSessoes, QJsonObject());
}

void registerAuthRoutes(DevServer &server) {
    using namespace routes_auth;
    server.route(
        QStringLiteral("POST"), QStringLiteral("/api/auth/login"), [](DevServer &s, const DevRequest &r) {
            const QJsonObject body = r.json();
            // Checked here as well, so that a missing field answers 400 rather than the 401 that
            // authenticate's none would give.
            if (body.value(QStringLiteral("login")).toString().isEmpty() ||
                body.value(QStringLiteral("senha")).toString().isEmpty())
                return DevResponse::error(400, QStringLiteral("Informe usuario e senha"));
            const auto user = authenticate(s, body);
            if (!user) return DevResponse::error(401, QStringLiteral("Usuario ou senha invalidos"));
            // The token is the hex SHA-256 of two random 64-bit numbers, 64 characters long. Each
            // login adds a new entry, so one user can hold several sessions at once.
            const QString token = QString::fromLatin1(
                QCryptographicHash::hash(QByteArray::number(QRandomGenerator::system()->generate64()) +
                                             QByteArray::number(QRandomGenerator::system()->generate64()),
                                         QCryptographicHash::Sha256)
                    .toHex());
            // The sessions singleton is read, changed and written back whole.
            QJsonObject sessions = s.store().singleton(kSessoes);
            sessions.insert(token, user->value(QStringLiteral("id")));
            s.store().setSingleton(kSessoes, sessions);
            return DevResponse::data(QJsonObject{{QStringLiteral("token"), token},
                                                 {QStringLiteral("usuario"), withoutSecrets(*user)}});
        });

    server.route(QStringLiteral("POST"), QStringLiteral("/api/auth/logout"),
                 [](DevServer &s, const DevRequest &r) {
                     QJsonObject sessions = s.store().singleton(kSessoes);
                     // A missing or unknown token removes nothing, and the route still answers
                     // success.
                     sessions.remove(bearerToken(r));
                     s.store().setSingleton(kSessoes, sessions);
                     return DevResponse::data(
                         QJsonObject{{QStringLiteral("message"), QStringLiteral("Sessao encerrada")}});
                 });

    server.route(QStringLiteral("GET"), QStringLiteral("/api/auth/primeiro-acesso"),
                 [](DevServer &s, const DevRequest &) {
                     // First use: the first administrator still has the build's default password.
                     const auto admin = firstAdministrator(s);
                     // False when there is no administrator.
                     const bool primeiro =
                         admin && userPasswordMatches(*admin, QStringLiteral(TAREVO_DEFAULT_ADMIN_PASSWORD));
                     return DevResponse::data(QJsonObject{{QStringLiteral("primeiro_acesso"), primeiro}});
                 });

    server.route(QStringLiteral("POST"), QStringLiteral("/api/auth/validar-admin"),
                 [](DevServer &s, const DevRequest &r) {
                     // Refused with 403, never 401: the check must not sign out the user who asked for it.
                     const auto user = authenticate(s, r.json());
                     if (!user || user->value(QStringLiteral("papel")).toString() != QLatin1String("admin"))
                         return DevResponse::error(403,
                                                   QStringLiteral("Credenciais de administrador invalidas"));
                     return DevResponse::data(QJsonObject{{QStringLiteral("valido"), true}});
                 });
}
