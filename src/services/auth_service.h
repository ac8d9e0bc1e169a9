#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class ApiClient;
class CredentialStore;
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
// id, name, role, discount limit and flags live in the local settings.
class AuthService : public QObject {
    Q_OBJECT
public:
    static constexpr const char *tokenKey = "auth_token";

    // Keeps the token in the operating system's credential store.
    explicit AuthService(ApiClient *api, QObject *parent = nullptr);
    AuthService(ApiClient *api, std::unique_ptr<CredentialStore> credentials, QObject *parent = nullptr);
    ~AuthService() override;

    ApiClient *api() const { return _api; }

    // Answers the answer's "data" object, checked whole before anything is kept. Throws ApiException.
    QCoro::Task<QJsonObject> login(QString login, QString senha);
    // Sends the logout request (its failure is ignored), then drops the token and the saved session.
    // Answers false, keeping everything, when a newer sign-in replaced the session while the request ran.
    QCoro::Task<bool> logout();
    // True when a saved token was confirmed by the server; a refused or failed check drops the saved session.
    QCoro::Task<bool> tryRestoreSession();
    // The user rebuilt from the local settings, or none without a saved id and name.
    QCoro::Task<std::optional<QJsonObject>> getSavedUser();

private:
    QCoro::Task<> _clearSavedData();
    static bool _toBool(const QJsonValue &value) { return permissionFlagValue(value); }

    ApiClient *_api;
    std::unique_ptr<CredentialStore> _credentials;
    // Counts sign-ins, so that a slow sign-out can tell that it would end a newer session.
    quint64 _sessionSerial = 0;
};
