/*
 * Numbers the lines of a sale document from 1, in their stored order, for the details table.
 */
#include "screens/vendas/venda_detalhe_itens.h"

namespace venda_detalhe {

QList<ItemDetalhe> itensDe(const VendaDocumento &venda) {
    QList<ItemDetalhe> itens;
    itens.reserve(venda.itens.size());
    for (const VendaItem &item : venda.itens)
        itens.append({int(itens.size()) + 1, item});
    return itens;
}

} // namespace venda_detalhe
