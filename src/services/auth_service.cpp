#include "services/auth_service.h"

#include <QJsonValue>
#include <QPointer>
#include <QSettings>

#include <cmath>

#include "config/api_config.h"
#include "helpers/format_exception.h"
#include "services/api_client.h"
#include "services/credential_store.h"

namespace {

const QString kUserId = QStringLiteral("user_id");
const QString kUserName = QStringLiteral("user_name");
const QString kUserPapel = QStringLiteral("user_papel");
const QString kUserMaxDesconto = QStringLiteral("user_max_desconto");

QString flagSetting(const char *key) {
    return QStringLiteral("user_") + QLatin1String(key);
}

FormatException formatFailure(const char *field) {
    return FormatException(
        QStringLiteral("Resposta invalida do servidor ao entrar: campo \"%1\" ausente ou invalido.")
            .arg(QLatin1String(field)));
}

bool isJsonInteger(const QJsonValue &value) {
    if (!value.isDouble()) return false;
    const double number = value.toDouble();
    return std::isfinite(number) && std::trunc(number) == number;
}

} // namespace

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

AuthService::AuthService(ApiClient *api, std::unique_ptr<CredentialStore> credentials, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _credentials(credentials ? std::move(credentials) : std::make_unique<KeychainCredentialStore>()) {}

AuthService::~AuthService() = default;

QCoro::Task<QJsonObject> AuthService::login(QString login, QString senha) {
    const QJsonObject body{{QStringLiteral("login"), login}, {QStringLiteral("senha"), senha}};
    QPointer self(this);
    ApiClient *api = _api;
    const QJsonObject answer = co_await api->post(ApiConfig::login(), body);
    if (!self) co_return QJsonObject();

    // The whole answer is checked before anything is kept, so a malformed one leaves no token behind.
    const QJsonValue dataValue = answer.value(QStringLiteral("data"));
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
    if (!maxDesconto.isDouble() && !maxDesconto.isNull() && !maxDesconto.isUndefined())
        throw formatFailure("max_desconto");

    ++_sessionSerial;
    api->setToken(token.toString());
    CredentialStore *credentials = _credentials.get();
    const bool kept = co_await credentials->write(QLatin1String(tokenKey), token.toString());
    if (!kept) {
        // No credential store answered: this session is not saved, and an older token must not come back.
        co_await credentials->remove(QLatin1String(tokenKey));
    }

    QSettings settings;
    settings.setValue(kUserId, static_cast<qint64>(id.toDouble()));
    settings.setValue(kUserName, nome.toString());
    settings.setValue(kUserPapel, papel.toString());
    for (const char *key : permissionFlagKeys)
        settings.setValue(flagSetting(key), _toBool(usuario.value(QLatin1String(key))));
    settings.setValue(kUserMaxDesconto, maxDesconto.isDouble() ? maxDesconto.toDouble() : 0.0);
    settings.sync();
    co_return data;
}

QCoro::Task<bool> AuthService::logout() {
    QPointer self(this);
    ApiClient *api = _api;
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
    const std::optional<QString> token = co_await _credentials->read(QLatin1String(tokenKey));
    if (!self || !token) co_return false;

    ApiClient *api = _api;
    api->setToken(*token);
    bool confirmed = true;
    try {
        co_await api->get(ApiConfig::emitente());
    } catch (const std::exception &) {
        confirmed = false;
    }
    if (!self) co_return false;
    if (!confirmed) {
        api->setToken(std::nullopt);
        co_await _clearSavedData();
    }
    co_return confirmed;
}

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

QCoro::Task<> AuthService::_clearSavedData() {
    QPointer self(this);
    co_await _credentials->remove(QLatin1String(tokenKey));
    if (!self) co_return;
    QSettings settings;
    for (const QString &key : {kUserId, kUserName, kUserPapel, kUserMaxDesconto})
        settings.remove(key);
    for (const char *key : permissionFlagKeys)
        settings.remove(flagSetting(key));
    settings.sync();
}
