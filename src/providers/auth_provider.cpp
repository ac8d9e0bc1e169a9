/*
 * Holds the signed-in user and answers rights questions from it. _init restores the saved session
 * once, started by restoreSession, while login and logout go through AuthService. Each successful
 * login bumps a session counter, so a restore that ends later leaves that sign-in in place. Each
 * change that is kept ends in changed().
 */
#include "providers/auth_provider.h"

#include <QJsonValue>
#include <QPointer>

#include "helpers/json_readers.h"
#include "providers/menu_entries.h"
#include "services/api_client.h"
#include "services/auth_service.h"

AuthProvider::AuthProvider(AuthService *service, QObject *parent)
    : AuthProvider(service, SessionRestore::AtOnce, parent) {}

AuthProvider::AuthProvider(AuthService *service, SessionRestore restore, QObject *parent)
    : QObject(parent)
    , _service(service) {
    if (restore == SessionRestore::AtOnce) restoreSession();
}

void AuthProvider::restoreSession() {
    // A second call, or one after the AtOnce constructor, does nothing, so only one restore runs.
    if (_restoreStarted) return;
    _restoreStarted = true;
    _init();
}

void AuthProvider::abandonRestore() {
    // Nothing is abandoned once loading has ended, and the service is told at most once.
    if (!_isLoading || _restoreAbandoned) return;
    _restoreAbandoned = true;
    _service->abandonRestore();
}

QCoro::Task<> AuthProvider::_init() {
    QPointer self(this);
    AuthService *service = _service;
    // The session is copied before the first wait. After each resume, self tells whether the
    // provider was destroyed, and members are touched only when it was not.
    const quint64 session = _session;
    const bool restored = co_await service->tryRestoreSession();
    if (!self) co_return;
    std::optional<QJsonObject> user;
    if (restored) {
        user = co_await service->getSavedUser();
        if (!self) co_return;
    }
    // A sign-in begun meanwhile stands; the restore only says it is over.
    if (session == _session && !_restoreAbandoned) {
        _usuario = user;
        _isAuthenticated = user.has_value();
        if (user) _token = service->api()->token();
    }
    _isLoading = false;
    emit changed();
}

QJsonObject AuthProvider::_normBool(QJsonObject usuario) {
    // Each permission key is rewritten through permissionFlagValue, so a key the server left out
    // is inserted as well; _permBool reads these same values.
    for (const char *key : permissionFlagKeys)
        usuario.insert(QLatin1String(key), permissionFlagValue(usuario.value(QLatin1String(key))));
    return usuario;
}

QCoro::Task<bool> AuthProvider::login(QString login, QString senha) {
    abandonRestore();
    _error.reset();
    QPointer self(this);
    std::optional<QString> failure;
    QJsonObject data;
    try {
        data = co_await _service->login(login, senha);
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    if (!self) co_return false;
    if (failure) {
        _error = failure;
        emit changed();
        co_return false;
    }
    // A new session number means a restore still running will discard its result and keep this
    // user.
    ++_session;
    _token = data.value(QStringLiteral("token")).toString();
    _usuario = _normBool(data.value(QStringLiteral("usuario")).toObject());
    _isAuthenticated = true;
    emit changed();
    co_return true;
}

QCoro::Task<> AuthProvider::logout() {
    const quint64 session = _session;
    // A second logout of the same session while one is in flight returns at once; a logout of a
    // later session still runs.
    if (_loggingOut == session) co_return;
    _loggingOut = session;
    QPointer self(this);
    const bool ended = co_await _service->logout();
    if (!self) co_return;
    // The mark is cleared only if it is still this session's, so a later session's logout started
    // meanwhile keeps its own mark.
    if (_loggingOut == session) _loggingOut.reset();
    // When the service says the sign-out did not end, the user stays signed in.
    if (!ended) co_return;
    _isAuthenticated = false;
    _token.reset();
    _usuario.reset();
    emit changed();
}

QString AuthProvider::papelUsuario() const {
    if (!_usuario) return QStringLiteral("operador");
    const QJsonValue papel = _usuario->value(QStringLiteral("papel"));
    if (json::isAbsent(papel)) return QStringLiteral("operador");
    return papel.isString() ? papel.toString() : papel.toVariant().toString();
}

double AuthProvider::maxDesconto() const {
    return json::readDouble(_usuario.value_or(QJsonObject()), QStringLiteral("max_desconto"));
}

QString AuthProvider::nomeUsuario() const {
    if (!_usuario) return QStringLiteral("Operador");
    const QJsonValue nome = _usuario->value(QStringLiteral("nome"));
    if (json::isAbsent(nome)) return QStringLiteral("Operador");
    return nome.isString() ? nome.toString() : nome.toVariant().toString();
}

std::optional<Usuario> AuthProvider::usuario() const {
    if (!_usuario) return std::nullopt;
    return Usuario::fromJson(*_usuario);
}

bool AuthProvider::_permBool(const QString &key) const {
    return _usuario && permissionFlagValue(_usuario->value(key));
}

bool AuthProvider::temPermissaoMenu(int index) const {
    const QString papel = papelUsuario();
    // "admin" passes any index, even one with no menu entry. "gerente" passes any index not marked
    // administrator-only, an unknown index included. Other roles need an entry.
    if (papel == QLatin1String("admin")) return true;
    const MenuEntry *entry = menuEntry(index);
    const bool soAdministrador = entry && entry->right.kind == MenuRight::Kind::Administrator;
    if (papel == QLatin1String("gerente")) return !soAdministrador;
    if (!entry) return false;
    switch (entry->right.kind) {
    case MenuRight::Kind::Everyone:
        return true;
    case MenuRight::Kind::Flag:
        return _permBool(QLatin1String(entry->right.flag));
    case MenuRight::Kind::Administrator:
        return false;
    }
    return false;
}
