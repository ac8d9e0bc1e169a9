#include "screens/pdv/admin_auth_dialog.h"

#include "providers/pdv_provider.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/icons.h"
#include "widgets/theme_kit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

AdminAuthDialog::AdminAuthDialog(PdvProvider &provider, QWidget *parent, const QString &motivo)
    : RequestDialog(parent)
    , _provider(provider) {
    setWindowTitle(QStringLiteral("Autorizacao do Administrador"));
    setModal(true);
    setFixedWidth(420);
    // Dismissible like any small question: Esc or the close button answer "not authorised".
    setClosing(Closing::Free);

    QVBoxLayout *layout = DialogKit::column(this, 12);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("lock"), &AppTheme::warning,
                                         QStringLiteral("Autorizacao do Administrador"), this));
    auto *texto = ThemeKit::label(motivo, Style::TextStyle::BodyMedium, Style::Tone::Secondary, this);
    texto->setWordWrap(true);
    layout->addWidget(texto);

    _login = new QLineEdit(this);
    _login->setObjectName(QStringLiteral("adminLogin"));
    _login->addAction(Icons::icon(QStringLiteral("person"), AppTheme::textSecondary(), 20),
                      QLineEdit::LeadingPosition);
    DialogKit::addField(layout, QStringLiteral("Login do admin"), _login);

    _senha = new QLineEdit(this);
    _senha->setObjectName(QStringLiteral("adminSenha"));
    _senha->setEchoMode(QLineEdit::Password);
    _senha->addAction(Icons::icon(QStringLiteral("lock"), AppTheme::textSecondary(), 20),
                      QLineEdit::LeadingPosition);
    DialogKit::addField(layout, QStringLiteral("Senha"), _senha);

    addFailureLine(layout);
    layout->addLayout(buttonRow({.confirm = QStringLiteral("Autorizar"), .busyText = QString()}));

    // Enter in either field does what "Autorizar" does (nothing while a check runs).
    for (QLineEdit *campo : {_login, _senha})
        connect(campo, &QLineEdit::returnPressed, this, [this] { submit(); });
    _login->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> AdminAuthDialog::refusal() {
    if (_login->text().trimmed().isEmpty() || _senha->text().trimmed().isEmpty())
        return QStringLiteral("Preencha login e senha");
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> AdminAuthDialog::send() {
    PdvProvider &provider = _provider;
    const QString login = _login->text().trimmed();
    const QString senha = _senha->text().trimmed();
    const bool autorizado = co_await provider.validarAdmin(login, senha);
    co_return autorizado ? Outcome::success()
                         : Outcome::failure(QStringLiteral("Login ou senha de administrador invalidos"));
}

void AdminAuthDialog::done(int result) {
    // The administrator's password stays nowhere once the dialog has answered.
    _senha->setText(QString());
    RequestDialog::done(result);
}

QCoro::Task<bool> AdminAuthDialog::autorizar(PdvProvider &provider, QWidget *parent, QString motivo) {
    QPointer<AdminAuthDialog> dialogo = new AdminAuthDialog(provider, parent, motivo);
    const int resposta = co_await awaitDialog(dialogo);
    if (dialogo) dialogo->deleteLater();
    co_return resposta == QDialog::Accepted;
}
