/*
 * Signs the user in and out against the server, restores a saved token at start, and keeps the
 * session in two places: the token in the credential store and the user's fields in the local
 * settings. login checks the whole answer, sets the client's token and hands the new session to
 * _keep, which clears the old settings at once and lets a single _save loop bring the store up to
 * date, writing the settings only once the token is kept. _sessionSerial, raised by each sign-in,
 * lets a slow logout or restore see that a newer session took over, and _restoreAbandoned lets a
 * sign-in by hand stop a restore. The coroutines hold a QPointer to this and stop early once the
 * service is gone.
 */
#include "services/auth_service.h"

#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>

#include <cmath>

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/format_exception.h"
#include "helpers/wait_at_most.h"
#include "helpers/wait_for_signal.h"
#include "services/api_client.h"
#include "services/credential_store.h"
#include "services/primeiro_acesso.h"

namespace {

// The settings keys of the user's fields; _removeUserSettings clears these four and the flag keys,
// and getSavedUser reads them back.
const QString kUserId = QStringLiteral("user_id");
const QString kUserName = QStringLiteral("user_name");
const QString kUserPapel = QStringLiteral("user_papel");
const QString kUserMaxDesconto = QStringLiteral("user_max_desconto");

// The settings key of a permission flag: "perm_pdv" becomes "user_perm_pdv".
QString flagSetting(const char *key) {
    return QStringLiteral("user_") + QLatin1String(key);
}

// The error for a required field of the sign-in answer that is missing or of the wrong JSON type;
// login throws it before anything is kept.
FormatException formatFailure(const char *field) {
    return FormatException(
        QStringLiteral("Resposta invalida do servidor ao entrar: campo \"%1\" ausente ou invalido.")
            .arg(QLatin1String(field)));
}

// JSON holds every number as a double, so an id counts as whole only when it is finite with no
// fraction: 42.0 passes, while 42.5, NaN and infinity fail, and the text "42" already fails
// isDouble.
bool isJsonInteger(const QJsonValue &value) {
    if (!value.isDouble()) return false;
    const double number = value.toDouble();
    return std::isfinite(number) && std::trunc(number) == number;
}

} // namespace

// Numbers must equal 1.0 exactly (2 and 0.999 are unset) and texts must be exactly "1" (" 1" is
// unset); null, arrays, objects and absent values fall to the default.
bool permissionFlagValue(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() == 1.0;
    case QJsonValue::String:
        return value.toString() == QLatin1String("1");
    default:
        return false;
    }
}

AuthService::AuthService(ApiClient *api, QObject *parent)
    : AuthService(api, std::make_unique<KeychainCredentialStore>(), parent) {}

// A null store given here is replaced by the keychain store in the last constructor, so
// _credentials is never null.
AuthService::AuthService(ApiClient *api, std::unique_ptr<CredentialStore> credentials, QObject *parent)
    : AuthService(api, std::move(credentials), defaultStoreWait, parent) {}

AuthService::AuthService(ApiClient *api, std::unique_ptr<CredentialStore> credentials,
                         std::chrono::milliseconds storeWait, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _credentials(credentials ? std::move(credentials) : std::make_unique<KeychainCredentialStore>())
    , _storeWait(storeWait) {}

AuthService::~AuthService() = default;

QCoro::Task<QJsonObject> AuthService::login(QString login, QString senha) {
    const QJsonObject body{{QStringLiteral("login"), login}, {QStringLiteral("senha"), senha}};
    // The coroutine may resume after this object is deleted; the QPointer tells it so, and the
    // client pointer is copied before the await.
    QPointer self(this);
    ApiClient *api = _api;
    // A refused sign-in (401) refuses the credentials typed, not a session: the one saved or being restored
    // stays, and no sign-out is sent.
    const QJsonObject answer = co_await api->postWithoutSignOut(ApiConfig::login(), body);
    // The service went away during the request: nothing is kept and an empty object is answered.
    if (!self) co_return QJsonObject();

    // The whole answer is checked before anything is kept, so a malformed one leaves no token behind.
    const QJsonValue dataValue = envelope::data(answer);
    if (!dataValue.isObject()) throw formatFailure("data");
    const QJsonObject data = dataValue.toObject();
    const QJsonValue token = data.value(QStringLiteral("token"));
    if (!token.isString()) throw formatFailure("token");
    const QJsonValue usuarioValue = data.value(QStringLiteral("usuario"));
    if (!usuarioValue.isObject()) throw formatFailure("usuario");
    const QJsonObject usuario = usuarioValue.toObject();
    const QJsonValue id = usuario.value(QStringLiteral("id"));
    if (!isJsonInteger(id)) throw formatFailure("id");
    const QJsonValue nome = usuario.value(QStringLiteral("nome"));
    if (!nome.isString()) throw formatFailure("nome");
    const QJsonValue papel = usuario.value(QStringLiteral("papel"));
    if (!papel.isString()) throw formatFailure("papel");
    const QJsonValue maxDesconto = usuario.value(QStringLiteral("max_desconto"));
    // The discount limit may be absent or null (kept as 0.0 below), but any other type is refused.
    if (!maxDesconto.isDouble() && !maxDesconto.isNull() && !maxDesconto.isUndefined())
        throw formatFailure("max_desconto");

    // Raised before anything changes, so a logout or restore that started earlier finds a
    // different serial when it resumes and leaves this session alone.
    ++_sessionSerial;
    // The client uses the new token at once, even while the store write is still under way.
    api->setToken(token.toString());
    SavedSession session{token.toString(), {}};
    session.settings.insert(kUserId, static_cast<qint64>(id.toDouble()));
    session.settings.insert(kUserName, nome.toString());
    session.settings.insert(kUserPapel, papel.toString());
    // Every flag is written, an absent one as false, so no flag of an earlier user can survive
    // into this session.
    for (const char *key : permissionFlagKeys)
        session.settings.insert(flagSetting(key), _toBool(usuario.value(QLatin1String(key))));
    session.settings.insert(kUserMaxDesconto, maxDesconto.isDouble() ? maxDesconto.toDouble() : 0.0);
    _keep(std::move(session));
    // Answers before _save has finished; isSavingSession tells whether the store has caught up.
    co_return data;
}

QCoro::Task<bool> AuthService::logout() {
    QPointer self(this);
    ApiClient *api = _api;
    // If a login runs while the request is awaited, the serial changes and the newer session is
    // kept.
    const quint64 serial = _sessionSerial;
    try {
        co_await api->post(ApiConfig::logout());
    } catch (const std::exception &) {
        // The local sign-out completes whatever the server said.
    }
    if (!self || serial != _sessionSerial) co_return false;
    api->setToken(std::nullopt);
    co_await _clearSavedData();
    co_return true;
}

QCoro::Task<bool> AuthService::tryRestoreSession() {
    QPointer self(this);
    // A sign-in while this runs owns the token and the saved session from then on: nothing here may touch
    // them.
    const quint64 serial = _sessionSerial;
    // abandonRestore was called before the restore began: the store is not read at all.
    if (_restoreAbandoned) co_return false;
    // The outer optional is empty when the store gave no answer within _storeWait, the inner one
    // when it holds no token; either way the restore answers false.
    const std::optional<std::optional<QString>> answer =
        co_await waitAtMost(_credentials->read(QLatin1String(tokenKey)), _storeWait);
    if (!self || serial != _sessionSerial || _restoreAbandoned || !answer || !*answer) co_return false;
    const QString token = **answer;

    ApiClient *api = _api;
    // The token is set before the check, since the GET of the emitente path is what tests it
    // against the server.
    api->setToken(token);
    bool confirmed = true;
    try {
        co_await api->get(ApiConfig::emitente());
    } catch (const std::exception &) {
        // Any failure, a refusal or a network error alike, counts as unconfirmed.
        confirmed = false;
    }
    if (!self || serial != _sessionSerial) co_return false;
    if (confirmed && _restoreAbandoned) {
        // A sign-in by hand began meanwhile: it sends its own credentials, and a refusal of them must not
        // end the session this token belongs to.
        if (api->token() == token) api->setToken(std::nullopt);
        co_return false;
    }
    if (!confirmed) {
        // An unconfirmed token is dropped from the client and from the saved session, so the next
        // start shows the sign-in screen.
        api->setToken(std::nullopt);
        co_await _clearSavedData();
    }
    co_return confirmed;
}

// Needs both the id and the name; a missing role becomes "operador", a missing discount limit 0
// and a missing flag false.
QCoro::Task<std::optional<QJsonObject>> AuthService::getSavedUser() {
    QSettings settings;
    if (!settings.contains(kUserId) || !settings.contains(kUserName)) co_return std::nullopt;
    QJsonObject user{
        {QStringLiteral("id"), settings.value(kUserId).toLongLong()},
        {QStringLiteral("nome"), settings.value(kUserName).toString()},
        {QStringLiteral("papel"), settings.value(kUserPapel, QStringLiteral("operador")).toString()},
        {QStringLiteral("max_desconto"), settings.value(kUserMaxDesconto, 0.0).toDouble()},
    };
    for (const char *key : permissionFlagKeys)
        user.insert(QLatin1String(key), settings.value(flagSetting(key), false).toBool());
    co_return user;
}

// Goes through _keep so that a sign-out queues behind a store write under way rather than racing
// it.
QCoro::Task<> AuthService::_clearSavedData() {
    _keep(std::nullopt);
    co_return;
}

void AuthService::_removeUserSettings() {
    QSettings settings;
    for (const QString &key : {kUserId, kUserName, kUserPapel, kUserMaxDesconto})
        settings.remove(key);
    for (const char *key : permissionFlagKeys)
        settings.remove(flagSetting(key));
    // Flushes the removals now rather than leaving them to a later write by QSettings.
    settings.sync();
}

void AuthService::_keep(std::optional<SavedSession> session) {
    // An older session's keys go at once; the new ones follow their token into the store.
    _removeUserSettings();
    // The version lets a running _save see that its result is stale; only one _save runs at a
    // time, started here when none is, and its task is not awaited.
    _wanted = std::move(session);
    ++_wantedVersion;
    if (!_saving) _save();
}

QCoro::Task<> AuthService::_save() {
    _saving = true;
    QPointer self(this);
    CredentialStore *store = _credentials.get();
    for (;;) {
        // A snapshot of what is wanted; after each await a changed version sends the loop round
        // again with the newer wish.
        const quint64 version = _wantedVersion;
        const std::optional<SavedSession> wanted = _wanted;
        bool kept = false;
        if (wanted)
            kept = co_await store->write(QLatin1String(tokenKey), wanted->token);
        else
            co_await store->remove(QLatin1String(tokenKey));
        if (!self) co_return;
        if (version != _wantedVersion) continue; // a newer sign-in or sign-out came meanwhile
        // The settings are written only after the token is kept, so a restart never finds user
        // fields without their token.
        if (wanted && kept) {
            QSettings settings;
            for (auto it = wanted->settings.cbegin(); it != wanted->settings.cend(); ++it)
                settings.setValue(it.key(), it.value());
            settings.sync();
        } else if (wanted) {
            // No store kept it: this session lives in memory only, and an older token must not come back.
            co_await store->remove(QLatin1String(tokenKey));
            if (!self) co_return;
            if (version != _wantedVersion) continue;
        }
        break;
    }
    // Reached only once the latest wish was applied; if the service is deleted mid-way the
    // coroutine just returns.
    _saving = false;
}

QCoro::Task<bool> AuthService::verificarPrimeiroAcesso() {
    const std::chrono::milliseconds timeout = _primeiroAcessoTimeout;
    if (!_semCredenciais) {
        // Created once on first use and owned by this service; it carries none of the client's
        // token or headers.
        _semCredenciais = new QNetworkAccessManager(this);
        // The server is on the local network: never route it through a system proxy.
        _semCredenciais->setProxy(QNetworkProxy::NoProxy);
    }
    QNetworkReply *reply =
        _semCredenciais->get(QNetworkRequest(QUrl(_api->config().address(ApiConfig::primeiroAcesso()))));
    // Released only after the wait, so that the waiting coroutine always resumes.
    QPointer<QNetworkReply> guard(reply);
    // False when the time-out passes before the reply finishes.
    const bool finished = co_await waitForSignal(reply, &QNetworkReply::finished, timeout);
    // The reply was destroyed during the wait: the answer is no, and it is not touched.
    if (!guard) co_return false;
    bool primeiro = false;
    // Only a 200 that arrived in time is read; primeiroAcessoDe decides from its body.
    if (finished && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
        primeiro = primeiroAcessoDe(reply->readAll());
    // A reply still running is aborted so its request stops, and deleteLater frees the reply in
    // either case.
    if (!finished) reply->abort();
    reply->deleteLater();
    co_return primeiro;
}
