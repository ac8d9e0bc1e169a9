#pragma once

#include "models/exclusao.h"
#include "widgets/confirm_dialog.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;
class StatCard;

// What the record list screens (customers, suppliers, purchases) repeat around their table.
namespace ListScreenKit {

// The search box of a header row (260 wide, search icon, clear button). Enter searches, typing alone does
// not, except that emptying the box searches at once (for everything again).
QLineEdit *searchField(QWidget *parent, const QString &objectName, const QString &hint,
                       std::function<void(const QString &)> onSearch);

// The row of statistic cards under the header, sharing its width.
QWidget *cardRow(QWidget *parent, const QList<StatCard *> &cards);

// Deactivating a record: asks, runs it while the question stays open and busy, then shows `feito` in
// green, or "Erro ao inativar: " and the failure in red. Nothing after a no or once the screen has gone.
QCoro::Task<> inativar(QWidget *tela, ConfirmDialog::Pergunta pergunta,
                       std::function<QCoro::Task<>()> operacao, QString feito);

// Deleting a record the server may only deactivate (one with history): asks and runs as above, then shows
// the answer's message, or `semMensagem` when it has none (any accepted deletion, with or without "data"),
// in amber when the record was only deactivated and in green otherwise; a failure shows "Erro ao excluir: "
// and its text in red.
QCoro::Task<> excluir(QWidget *tela, ConfirmDialog::Pergunta pergunta,
                      std::function<QCoro::Task<Exclusao>()> operacao, QString semMensagem);

} // namespace ListScreenKit
