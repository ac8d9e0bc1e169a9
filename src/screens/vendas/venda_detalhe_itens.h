#pragma once

#include "models/venda_documento.h"

#include <QList>

// The lines of a sale document as the sale details list them.
namespace venda_detalhe {

// One line with its position in the document (from 1).
struct ItemDetalhe {
    int posicao = 0;
    VendaItem item;

    // The description shown: "-" for a line without one.
    QString descricao() const { return item.descricaoOu(QStringLiteral("-")); }
    bool operator==(const ItemDetalhe &) const = default;
};

// The document's lines in their order.
QList<ItemDetalhe> itensDe(const VendaDocumento &venda);

} // namespace venda_detalhe
