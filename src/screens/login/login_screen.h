#pragma once

#include <QCoroTask>
#include <QWidget>

class AppContext;
class BusyButton;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The sign-in screen, with the default administrator's credentials shown while the server is in first use.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(AppContext &context, QWidget *parent = nullptr);

    bool isBusy() const { return _busy; }
    bool primeiroAcesso() const { return _primeiroAcesso; }
    // The first-access check has ended, whatever its outcome.
    bool primeiroAcessoChecked() const { return _primeiroAcessoChecked; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> _checkPrimeiroAcesso();
    QCoro::Task<> _handleLogin();
    void _refresh();
    void _buildPrimeiroAcessoBox();
    void _applyTheme();

    AppContext &_context;
    bool _busy = false;
    bool _primeiroAcesso = false;
    bool _primeiroAcessoChecked = false;
    bool _focused = false;

    // The first-access hint, built when first shown.
    QVBoxLayout *_column;
    int _primeiroAcessoAt = 0;
    QFrame *_primeiroAcessoBox = nullptr;
    QLabel *_primeiroAcessoIcon = nullptr;
    QLineEdit *_usuario;
    QLineEdit *_senha;
    QAction *_usuarioIcon;
    QAction *_senhaIcon;
    QLabel *_error;
    BusyButton *_entrar;
};
