#include "widgets/admin_auth_dialog.h"

#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/field_actions.h"
#include "widgets/icons.h"
#include "widgets/theme_kit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

AdminAuthDialog::Opcoes AdminAuthDialog::paraBackup() {
    return {.motivo = QStringLiteral("Para acessar o backup, informe as credenciais de um administrador."),
            .confirmar = QStringLiteral("Confirmar"),
            .dispensavel = false,
            .enterNoLoginAvanca = true};
}

AdminAuthDialog::AdminAuthDialog(Verificacao verificar, QWidget *parent, Opcoes opcoes)
    : RequestDialog(parent)
    , _verificar(std::move(verificar)) {
    setWindowTitle(QStringLiteral("Autorizacao do Administrador"));
    setModal(true);
    setFixedWidth(420);
    // A small question is dismissible (Esc or the close button answer "not authorised"); the backup's
    // stays until "Cancelar" or a successful check.
    setClosing(opcoes.dispensavel ? Closing::Free : Closing::ByOpener);

    QVBoxLayout *layout = DialogKit::column(this, 12);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("lock"), &AppTheme::warning,
                                         QStringLiteral("Autorizacao do Administrador"), this));
    auto *texto = ThemeKit::label(opcoes.motivo, Style::TextStyle::BodyMedium, Style::Tone::Secondary, this);
    texto->setWordWrap(true);
    layout->addWidget(texto);

    _login = new QLineEdit(this);
    _login->setObjectName(QStringLiteral("adminLogin"));
    FieldActions::add(_login, Icons::icon(QStringLiteral("person"), AppTheme::textSecondary(), 20),
                      QLineEdit::LeadingPosition, QStringLiteral("Login"));
    DialogKit::addField(layout, QStringLiteral("Login do admin"), _login);

    _senha = new QLineEdit(this);
    _senha->setObjectName(QStringLiteral("adminSenha"));
    _senha->setEchoMode(QLineEdit::Password);
    FieldActions::add(_senha, Icons::icon(QStringLiteral("lock"), AppTheme::textSecondary(), 20),
                      QLineEdit::LeadingPosition, QStringLiteral("Senha"));
    DialogKit::addField(layout, QStringLiteral("Senha"), _senha);

    addFailureLine(layout);
    layout->addLayout(buttonRow({.confirm = opcoes.confirmar, .busyText = QString()}));

    // Enter in the password does what the confirming button does (nothing while a check runs); in the
    // login it does the same, or moves on to the password.
    connect(_senha, &QLineEdit::returnPressed, this, [this] { submit(); });
    if (opcoes.enterNoLoginAvanca)
        connect(_login, &QLineEdit::returnPressed, this, [this] { _senha->setFocus(Qt::TabFocusReason); });
    else
        connect(_login, &QLineEdit::returnPressed, this, [this] { submit(); });
    _login->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> AdminAuthDialog::refusal() {
    if (_login->text().trimmed().isEmpty() || _senha->text().trimmed().isEmpty())
        return QStringLiteral("Preencha login e senha");
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> AdminAuthDialog::send() {
    // Read before the wait: the dialog may be gone when the answer comes.
    const Verificacao verificar = _verificar;
    const bool autorizado = co_await verificar(_login->text().trimmed(), _senha->text().trimmed());
    co_return autorizado ? Outcome::success()
                         : Outcome::failure(QStringLiteral("Login ou senha de administrador invalidos"));
}

void AdminAuthDialog::done(int result) {
    // The administrator's password stays nowhere once the dialog has answered.
    _senha->setText(QString());
    RequestDialog::done(result);
}

QCoro::Task<bool> AdminAuthDialog::autorizar(Verificacao verificar, QWidget *parent, Opcoes opcoes) {
    QPointer<AdminAuthDialog> dialogo = new AdminAuthDialog(std::move(verificar), parent, std::move(opcoes));
    const int resposta = co_await awaitDialog(dialogo);
    if (dialogo) dialogo->deleteLater();
    co_return resposta == QDialog::Accepted;
}
