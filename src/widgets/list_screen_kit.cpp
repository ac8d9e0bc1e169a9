/*
 * Shared pieces for the record list screens: a search box that reports its text through a
 * callback, a row of equal-width statistic cards, and two coroutines that confirm and run a
 * deactivation or deletion and then report the outcome in a snack bar on the screen. Both
 * coroutines catch the operation's exception as text and only touch the screen after checking it
 * still exists.
 */
#include "widgets/list_screen_kit.h"

#include "helpers/failure_text.h"
#include "models/exclusao.h"
#include "theme/app_theme.h"
#include "widgets/field_actions.h"
#include "widgets/icons.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_card.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

namespace ListScreenKit {

QLineEdit *searchField(QWidget *parent, const QString &objectName, const QString &hint,
                       std::function<void(const QString &)> onSearch) {
    auto *busca = new QLineEdit(parent);
    busca->setObjectName(objectName);
    busca->setPlaceholderText(hint);
    // Copied because `hint` is const and `remove` changes the string in place; "Buscar cliente..."
    // gives the accessible name "Buscar cliente".
    QString nome = hint;
    busca->setAccessibleName(nome.remove(QStringLiteral("...")));
    FieldActions::add(busca, Icons::icon(QStringLiteral("search"), AppTheme::textSecondary(), 18),
                      QLineEdit::LeadingPosition, QStringLiteral("Buscar"));
    busca->setFixedWidth(260);
    FieldActions::enableClearButton(busca);
    // Using the box as the context object ends both connections when the box is destroyed.
    QObject::connect(busca, &QLineEdit::returnPressed, busca, [busca, onSearch] { onSearch(busca->text()); });
    QObject::connect(busca, &QLineEdit::textChanged, busca, [onSearch](const QString &texto) {
        // Only an empty text searches, so clearing the box lists everything again without waiting
        // for Enter.
        if (texto.isEmpty()) onSearch(texto);
    });
    return busca;
}

QWidget *cardRow(QWidget *parent, const QList<StatCard *> &cards) {
    auto *cartoes = new QWidget(parent);
    auto *row = new QHBoxLayout(cartoes);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (StatCard *card : cards)
        row->addWidget(card, 1);
    return cartoes;
}

QCoro::Task<> inativar(QWidget *tela, ConfirmDialog::Pergunta pergunta,
                       std::function<QCoro::Task<>()> operacao, QString feito) {
    // Watches `tela` across the `co_await`, since the dialog runs while the screen may close.
    QPointer<QWidget> self(tela);
    bool inativado = false;
    std::optional<QString> falha;
    try {
        inativado =
            co_await ConfirmDialog::confirmarEExecutar(tela, std::move(pergunta), std::move(operacao));
    } catch (const std::exception &e) {
        falha = failureText(e);
    }
    if (!self) co_return;
    // A false `inativado` with no failure means the question was answered no, so nothing is shown.
    if (falha)
        SnackBar::show(tela, QStringLiteral("Erro ao inativar: ") + *falha, SnackBar::Kind::Failure);
    else if (inativado)
        SnackBar::show(tela, feito, SnackBar::Kind::Success);
}

QCoro::Task<> excluir(QWidget *tela, ConfirmDialog::Pergunta pergunta,
                      std::function<QCoro::Task<Exclusao>()> operacao, QString semMensagem) {
    QPointer<QWidget> self(tela);
    std::optional<Exclusao> resposta;
    std::optional<QString> falha;
    try {
        resposta = co_await ConfirmDialog::confirmarEExecutar(tela, std::move(pergunta), std::move(operacao));
    } catch (const std::exception &e) {
        falha = failureText(e);
    }
    if (!self) co_return;
    if (falha) {
        SnackBar::show(tela, QStringLiteral("Erro ao excluir: ") + *falha, SnackBar::Kind::Failure);
        co_return;
    }
    // No answer and no failure means the question was declined.
    if (!resposta) co_return;
    SnackBar::show(tela, resposta->texto(semMensagem),
                   resposta->inativado ? SnackBar::Kind::Warning : SnackBar::Kind::Success);
}

} // namespace ListScreenKit
