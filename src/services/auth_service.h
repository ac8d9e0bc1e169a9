#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <QVariantMap>

#include <array>
#include <chrono>
#include <memory>
#include <optional>

class ApiClient;
class CredentialStore;
class QNetworkAccessManager;
class QJsonValue;

// The seventeen permission flags, always handled in this order. The local setting of each is "user_" + key.
inline constexpr std::array<const char *, 17> permissionFlagKeys = {
    "perm_pdv",          "perm_produtos",     "perm_estoque",    "perm_vendas",         "perm_compras",
    "perm_clientes",     "perm_fornecedores", "perm_categorias", "perm_caixa",          "perm_contas_receber",
    "perm_contas_pagar", "perm_crediario",    "perm_servicos",   "perm_ordens_servico", "perm_devolucoes",
    "perm_consignacoes", "perm_relatorios",
};

// A flag is set only by the boolean true, the number 1 or the text "1"; anything else (the text "true"
// included) is unset.
bool permissionFlagValue(const QJsonValue &value);

// Sign-in calls and the saved session. The token lives in the credential store under "auth_token"; the user's
// id, name, role, discount limit and flags live in the local settings, written only once the token is kept,
// so that a restart never finds half a session. Nothing here waits on the store but the restore at start,
// and that for a bounded time: a store that hangs (a locked keyring, a session bus whose secret service
// cannot prompt) must never hold the till.
class AuthService : public QObject {
    Q_OBJECT
public:
    static constexpr const char *tokenKey = "auth_token";
    // How long the restore at start waits for the store before the sign-in screen shows.
    static constexpr std::chrono::milliseconds defaultStoreWait{3000};
    static constexpr std::chrono::milliseconds defaultPrimeiroAcessoTimeout{5000};

    // Keeps the token in the operating system's credential store.
    explicit AuthService(ApiClient *api, QObject *parent = nullptr);
    AuthService(ApiClient *api, std::unique_ptr<CredentialStore> credentials, QObject *parent = nullptr);
    AuthService(ApiClient *api, std::unique_ptr<CredentialStore> credentials,
                std::chrono::milliseconds storeWait, QObject *parent = nullptr);
    ~AuthService() override;

    ApiClient *api() const { return _api; }

    // Answers the answer's "data" object, checked whole before anything is kept, as soon as the server
    // accepted it; the session is saved afterwards, in the background. Throws ApiException.
    QCoro::Task<QJsonObject> login(QString login, QString senha);
    // Sends the logout request (its failure is ignored), then drops the token and the saved session.
    // Answers false, keeping everything, when a newer sign-in replaced the session while the request ran.
    QCoro::Task<bool> logout();
    // True when a saved token was confirmed by the server; a refused or failed check drops the saved session.
    // A store that does not answer within the store wait counts as no saved session, and its late answer is
    // ignored.
    QCoro::Task<bool> tryRestoreSession();
    // The user is signing in by hand: the restore (under way or still to come) answers false and leaves the
    // client without the saved token; the saved session itself stays for the next start.
    void abandonRestore() { _restoreAbandoned = true; }
    // The user rebuilt from the local settings, or none without a saved id and name.
    QCoro::Task<std::optional<QJsonObject>> getSavedUser();

    // Whether the server is waiting for its first access (the sign-in screen's hint): a GET without
    // credentials, waiting at most the first-access wait; anything but a 200 whose "data" says so in time
    // is no.
    QCoro::Task<bool> verificarPrimeiroAcesso();
    // Tests shorten the first-access wait; the program keeps the default.
    void setPrimeiroAcessoTimeout(std::chrono::milliseconds timeout) { _primeiroAcessoTimeout = timeout; }

    // True while the store has not yet caught up with the last sign-in or sign-out.
    bool isSavingSession() const { return _saving; }

private:
    // What the store and the settings should hold: a token with its user's settings, or nothing.
    struct SavedSession {
        QString token;
        QVariantMap settings;
    };

    QCoro::Task<> _clearSavedData();
    void _keep(std::optional<SavedSession> session);
    QCoro::Task<> _save();
    static void _removeUserSettings();
    static bool _toBool(const QJsonValue &value) { return permissionFlagValue(value); }

    ApiClient *_api;
    // The requests sent without the client's token and headers.
    QNetworkAccessManager *_semCredenciais = nullptr;
    std::unique_ptr<CredentialStore> _credentials;
    std::chrono::milliseconds _storeWait;
    std::chrono::milliseconds _primeiroAcessoTimeout = defaultPrimeiroAcessoTimeout;
    // Counts sign-ins, so that a slow sign-out can tell that it would end a newer session.
    quint64 _sessionSerial = 0;
    bool _restoreAbandoned = false;
    // The session to keep, and a count of its changes: the store works one operation at a time, and a
    // change made while one runs is applied when it ends.
    std::optional<SavedSession> _wanted;
    quint64 _wantedVersion = 0;
    bool _saving = false;
};
