#include "widgets/confirm_dialog.h"

#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/await_dialog.h"
#include "widgets/icon_label.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmDialog::ConfirmDialog(const Pergunta &pergunta, QWidget *parent)
    : QDialog(parent)
    , _cancelar(new QPushButton(pergunta.cancelar, this))
    , _confirmar(new QPushButton(pergunta.confirmar, this)) {
    setObjectName(QStringLiteral("confirmDialog"));
    setModal(true);
    setWindowTitle(pergunta.titulo);
    setMinimumWidth(380);
    setMaximumWidth(520);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    QLabel *titulo = ThemeKit::label(pergunta.titulo, Style::TextStyle::TitleLarge, this);
    titulo->setObjectName(QStringLiteral("dialogTitle"));
    if (pergunta.icone.isEmpty()) {
        layout->addWidget(titulo);
    } else {
        auto *cabecalho = new QHBoxLayout;
        cabecalho->setSpacing(10);
        cabecalho->addWidget(new IconLabel(pergunta.icone, 24, &AppTheme::primaryColor, this));
        cabecalho->addWidget(titulo, 1);
        layout->addLayout(cabecalho);
    }
    QLabel *mensagem =
        ThemeKit::label(pergunta.mensagem, Style::TextStyle::BodyMedium, Style::Tone::Secondary, this);
    mensagem->setObjectName(QStringLiteral("confirmMessage"));
    mensagem->setWordWrap(true);
    mensagem->setTextFormat(Qt::PlainText);
    layout->addWidget(mensagem);

    Style::set(_cancelar, Style::Variant::Outlined);
    switch (pergunta.tom) {
    case Tom::Primario:
        break;
    case Tom::Perigo:
        Style::set(_confirmar, Style::Variant::Danger);
        break;
    case Tom::Aviso:
        Style::set(_confirmar, Style::Variant::Warning);
        break;
    }
    ThemeKit::dialogButton(_cancelar);
    ThemeKit::dialogButton(_confirmar);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(_cancelar);
    botoes->addWidget(_confirmar);
    layout->addLayout(botoes);

    connect(_cancelar, &QPushButton::clicked, this, [this] { done(respostaNao); });
    connect(_confirmar, &QPushButton::clicked, this, &QDialog::accept);
}

QCoro::Task<std::optional<bool>> ConfirmDialog::perguntar(QWidget *parent, Pergunta pergunta) {
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(pergunta, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const int resposta = co_await awaitDialog(dialog);
    if (dialog) dialog->deleteLater();
    if (resposta == QDialog::Accepted) co_return true;
    if (resposta == respostaNao) co_return false;
    co_return std::nullopt;
}
