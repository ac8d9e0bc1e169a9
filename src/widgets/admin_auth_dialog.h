#pragma once

#include "widgets/request_dialog.h"

#include <QCoroTask>

#include <functional>

class QLineEdit;

// How an administrator's authorisation looks and closes (outside the dialog, so that it can be a default
// argument of its members).
struct AdminAuthOpcoes {
    // What the authorisation is for, above the fields (the checkout's removal of a cart line).
    static inline const QString paraRemover =
        QStringLiteral("Para remover um item, informe as credenciais de um administrador.");

    QString motivo = paraRemover;
    QString confirmar = QStringLiteral("Autorizar");
    // Esc and the window's close button answer "not authorised"; otherwise only "Cancelar" closes it.
    bool dispensavel = true;
    // Enter in the login moves to the password instead of checking.
    bool enterNoLoginAvanca = false;
};

// An administrator's authorisation: an administrator's login and password, judged by the check it is given
// (the server's). Answers Accepted only when the check passed. Both fields are sent trimmed, the check never
// touches the signed-in user's own session, and the password is dropped when the dialog closes.
class AdminAuthDialog : public RequestDialog {
    Q_OBJECT
public:
    // Whether the login and password belong to an administrator; never fails (a failure is a no).
    using Verificacao = std::function<QCoro::Task<bool>(QString login, QString senha)>;

    using Opcoes = AdminAuthOpcoes;
    static inline const QString paraRemover = AdminAuthOpcoes::paraRemover;

    // The backup's: not dismissable, "Confirmar", Enter in the login moves on.
    static Opcoes paraBackup();

    explicit AdminAuthDialog(Verificacao verificar, QWidget *parent = nullptr, Opcoes opcoes = {});

    // Shows the dialog over parent and answers whether an administrator authorised; false when it was
    // cancelled, dismissed, or its parent went away.
    static QCoro::Task<bool> autorizar(Verificacao verificar, QWidget *parent, Opcoes opcoes);
    // The same with the checkout's options. (Not a default argument: g++ 12 destroys a braced temporary of a
    // co_await expression twice.)
    static QCoro::Task<bool> autorizar(Verificacao verificar, QWidget *parent) {
        return autorizar(std::move(verificar), parent, Opcoes());
    }

    void done(int result) override;

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;

private:
    Verificacao _verificar;
    QLineEdit *_login;
    QLineEdit *_senha;
};
