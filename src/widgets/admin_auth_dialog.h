#pragma once

#include "widgets/request_dialog.h"

#include <QCoroTask>

class PdvProvider;
class QLineEdit;

// An administrator's authorisation (for removing a cart line, or a discount beyond the operator's maximum):
// an administrator's login and password, checked by the server. Answers Accepted only when the server
// accepted them. The check never touches the cashier's own session, and the password is dropped when the
// dialog closes.
class AdminAuthDialog : public RequestDialog {
    Q_OBJECT
public:
    // What the authorisation is for, above the fields.
    static inline const QString paraRemover =
        QStringLiteral("Para remover um item, informe as credenciais de um administrador.");

    explicit AdminAuthDialog(PdvProvider &provider, QWidget *parent = nullptr,
                             const QString &motivo = paraRemover);

    // Shows the dialog over parent and answers whether an administrator authorised; false when it was
    // cancelled, dismissed, or its parent went away.
    static QCoro::Task<bool> autorizar(PdvProvider &provider, QWidget *parent, QString motivo = paraRemover);

    void done(int result) override;

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;

private:
    PdvProvider &_provider;
    QLineEdit *_login;
    QLineEdit *_senha;
};
