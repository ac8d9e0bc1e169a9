#pragma once

#include "helpers/cents.h"
#include "models/consignacao.h"
#include "providers/consignacoes_answers.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The settlement's arithmetic, apart from its dialog: what is pending, the shared limit of an item, the
// entries in order and the sold value.
namespace AcertoCalculo {

// How far an item's sold and returned quantities may pass its pending quantity (fractions typed).
inline constexpr double tolerancia = 0.001;

// One sale line as typed: the chosen item, the quantity text, the note, the final customer and the day.
struct VendaLinha {
    std::optional<qint64> itemId;
    QString quantidade;
    QString nota;
    std::optional<ClienteFinal> cliente;
    QDate data;
};

// "quantidade" less what was sold and returned (0 when that is no finite number).
double pendente(const ConsignacaoItem &item);
// The description, or "#" and the product id when it is absent or empty.
QString rotulo(const ConsignacaoItem &item);
// The items with something pending, in the record's order.
QList<ConsignacaoItem> pendentes(const Consignacao &consignacao);

// The sum of quantity times unit price over the sale lines whose item is pending; a quantity that cannot be
// read counts as 0. Returns do not count.
Cents valorVendido(const QList<ConsignacaoItem> &pendentes, const QList<VendaLinha> &vendas);

// The entries of a settlement, or why it is refused.
struct Montagem {
    std::optional<QString> recusa;
    QList<AcertoLancamento> itens;
};
// Sales first (lines without an item or a quantity above 0 left out), then the returns typed for the
// pending items (in their order); refused with nothing to send, or when an item's sales and return pass its
// pending quantity (the first such item, in the order its total began).
Montagem montar(const QList<ConsignacaoItem> &pendentes, const QList<VendaLinha> &vendas,
                const QList<QString> &devolucoes);

} // namespace AcertoCalculo
