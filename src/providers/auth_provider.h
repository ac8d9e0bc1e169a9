#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

#include "models/usuario.h"

class AuthService;

// When the saved session is restored: as soon as the provider exists, or once restoreSession() is called (the
// program asks after its sign-in screen has been drawn, so that the credential store never holds that frame).
enum class SessionRestore { AtOnce, WhenAsked };

// The signed-in user and every rights question.
class AuthProvider : public QObject {
    Q_OBJECT
public:
    explicit AuthProvider(AuthService *service, QObject *parent = nullptr);
    AuthProvider(AuthService *service, SessionRestore restore, QObject *parent = nullptr);

    // Starts restoring the saved session, unless it has started already.
    void restoreSession();
    // The user has begun signing in by hand: a restore still under way signs nobody in when it ends, so that
    // what the user types is never swept away (or raced) by a session restored behind them. Also done by
    // login().
    void abandonRestore();

    // True until the saved session has been looked at (or the restore given up has ended); false for ever
    // after.
    bool isLoading() const { return _isLoading; }
    bool isAuthenticated() const { return _isAuthenticated; }
    std::optional<QString> token() const { return _token; }
    // The signed-in user, as the sign-in answered it (its seventeen flags made booleans, absent ones false).
    std::optional<Usuario> usuario() const;
    // The text of the last failed sign-in.
    std::optional<QString> error() const { return _error; }

    // The texts as the user typed them, trimmed by the caller. False on failure, with its text in error().
    QCoro::Task<bool> login(QString login, QString senha);
    // Also the client's answer to any 401. While one sign-out of a session runs, another one of the same
    // session returns at once, so a 401 to the logout request itself sends no second request.
    QCoro::Task<> logout();

    // "papel" of the user, or "operador" when nobody is signed in or it has none.
    QString papelUsuario() const;
    // "nome" of the user, or "Operador" when nobody is signed in or it has none.
    QString nomeUsuario() const;
    // "max_desconto" of the user read leniently: 0 when nobody is signed in or it has none.
    double maxDesconto() const;

    bool permProdutos() const { return _permBool(QStringLiteral("perm_produtos")); }
    bool permEstoque() const { return _permBool(QStringLiteral("perm_estoque")); }
    bool permVendas() const { return _permBool(QStringLiteral("perm_vendas")); }
    bool permCompras() const { return _permBool(QStringLiteral("perm_compras")); }
    bool permClientes() const { return _permBool(QStringLiteral("perm_clientes")); }
    bool permFornecedores() const { return _permBool(QStringLiteral("perm_fornecedores")); }
    bool permCategorias() const { return _permBool(QStringLiteral("perm_categorias")); }
    bool permCaixa() const { return _permBool(QStringLiteral("perm_caixa")); }
    bool permContasReceber() const { return _permBool(QStringLiteral("perm_contas_receber")); }
    bool permContasPagar() const { return _permBool(QStringLiteral("perm_contas_pagar")); }
    bool permCrediario() const { return _permBool(QStringLiteral("perm_crediario")); }
    bool permServicos() const { return _permBool(QStringLiteral("perm_servicos")); }
    bool permOrdensServico() const { return _permBool(QStringLiteral("perm_ordens_servico")); }
    bool permDevolucoes() const { return _permBool(QStringLiteral("perm_devolucoes")); }
    bool permConsignacoes() const { return _permBool(QStringLiteral("perm_consignacoes")); }
    bool permRelatorios() const { return _permBool(QStringLiteral("perm_relatorios")); }

    // May the user open the menu entry of this index: "admin" every one, "gerente" every one but the
    // settings (17), other roles the dashboard and the entries of their flags, the checkout (1) by
    // "perm_pdv". Each entry's right is in the menu's table (providers/menu_entries.h).
    bool temPermissaoMenu(int index) const;

signals:
    void changed();

private:
    QCoro::Task<> _init();
    bool _permBool(const QString &key) const;
    static QJsonObject _normBool(QJsonObject usuario);

    AuthService *_service;
    bool _restoreStarted = false;
    bool _restoreAbandoned = false;
    bool _isLoading = true;
    bool _isAuthenticated = false;
    std::optional<QString> _token;
    std::optional<QJsonObject> _usuario;
    std::optional<QString> _error;
    // The session whose sign-out is running, if any.
    std::optional<quint64> _loggingOut;
    quint64 _session = 0;
};
