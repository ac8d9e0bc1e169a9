#pragma once

#include "widgets/confirm_dialog.h"

#include <QColor>
#include <QString>

class ConsignacoesProvider;

// How a consignment's type and status show, in the list and in the details.
namespace ConsignacaoTextos {

struct Badge {
    QString texto;
    QColor cor;
};

// "Saída" in red for "saida", "Entrada" in green for any other type.
Badge tipo(const QString &tipo);
// The four statuses by name and colour; any other shows as sent, in grey.
Badge status(const QString &status);
// Open or partly settled: it can still be settled or cancelled.
bool emAberto(const QString &status);

// The question before cancelling one: the stock and the register's movements are reversed.
ConfirmDialog::Pergunta perguntaDeCancelamento(const QString &numero);
// How that question names the cancellation once its answer was lost; the provider tells whether it still is.
ConfirmDialog::SemResposta semRespostaDoCancelamento(ConsignacoesProvider &provider, qint64 id);

} // namespace ConsignacaoTextos
