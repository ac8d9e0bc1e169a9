#pragma once

#include "models/usuario.h"
#include "models/usuario_draft.h"
#include "widgets/form_dialog.h"

#include <optional>

class ConfiguracoesProvider;
class QCheckBox;
class QComboBox;
class QLineEdit;

// Creates a user, or edits the one given, with the role, the discount and commission limits, the seventeen
// module rights and the active switch. Answers Accepted once the provider has saved and reloaded the users.
// The password is required for a new user; left empty when editing, the stored one stays.
class UserFormDialog : public RecordFormDialog<Usuario, UsuarioDraft> {
    Q_OBJECT
public:
    // The roles offered, in their order.
    static const QStringList &papeis();

    UserFormDialog(ConfiguracoesProvider &provider, std::optional<Usuario> usuario,
                   QWidget *parent = nullptr);

    UsuarioDraft draft() const override;

    // A check box with its label whose change runs `onChange`.
    QCheckBox *_buildCheckbox(const QString &label, bool value, std::function<void(bool)> onChange);

    // The limits as the form shows them: a decimal number with at least one decimal (10.0, 7.5).
    static QString comDecimal(double valor);
    // A typed limit as a number: a comma reads as a point; none when empty, 0 when it cannot be read.
    static std::optional<double> lerNumero(const QString &texto);

protected:
    QCoro::Task<Outcome> send() override;
    void done(int result) override;

private:
    ConfiguracoesProvider &_provider;
    QLineEdit *_nomeCtrl;
    QLineEdit *_loginCtrl;
    QLineEdit *_senhaCtrl;
    QComboBox *_papelCtrl;
    QLineEdit *_maxDescontoCtrl;
    QLineEdit *_comissaoCtrl;
    QCheckBox *_ativoCtrl;
    QString _papel;
    QList<bool> _permissoes;
    bool _ativo = true;
};
