/*
 * Implements the settlement arithmetic as free functions over a consignment's items and the typed
 * sale and return lines. pendentes() keeps the items with something left to settle. valorVendido()
 * and montar() both look sale lines up in that list by item id, so a line pointing at a settled or
 * unknown item is ignored. montar() emits the sale entries, then the return entries, keeping a
 * running sum per item, and refuses when nothing was entered or any item's sum passes its pending
 * quantity by more than tolerancia.
 */
#include "screens/consignacoes/acerto_calculo.h"

#include "helpers/money.h"

#include <cmath>

namespace AcertoCalculo {

namespace {

// Returns a pointer into pendentes, valid only while that list lives unchanged; null when the line
// has no item or the id matches no pending item.
const ConsignacaoItem *itemDe(const QList<ConsignacaoItem> &pendentes, std::optional<qint64> id) {
    if (!id) return nullptr;
    for (const ConsignacaoItem &item : pendentes)
        if (item.id == *id) return &item;
    return nullptr;
}

// A typed quantity, 0 when unreadable (or not finite).
double quantidadeDe(const QString &texto) {
    // Infinite or NaN results become 0, so every caller's "above 0" test rejects them along with
    // unreadable text.
    const double q = parseBrDouble(texto).value_or(0.0);
    return std::isfinite(q) ? q : 0.0;
}

} // namespace

double pendente(const ConsignacaoItem &item) {
    // For example, 10 consigned, 3 sold and 2 returned leave 5 pending.
    const double p = item.quantidade - item.quantidadeVendida - item.quantidadeDevolvida;
    // Quantities beyond any shop's (an answer out of range) leave nothing to settle.
    return std::isfinite(p) ? p : 0.0;
}

QString rotulo(const ConsignacaoItem &item) {
    if (item.produtoDescricao && !item.produtoDescricao->isEmpty()) return *item.produtoDescricao;
    return QStringLiteral("#%1").arg(item.produtoId);
}

QList<ConsignacaoItem> pendentes(const Consignacao &consignacao) {
    QList<ConsignacaoItem> lista;
    // An absent item list is read as empty, giving an empty result.
    for (const ConsignacaoItem &item : consignacao.itens.value_or(QList<ConsignacaoItem>()))
        if (pendente(item) > 0) lista.append(item);
    return lista;
}

Cents valorVendido(const QList<ConsignacaoItem> &pendentes, const QList<VendaLinha> &vendas) {
    Cents total;
    for (const VendaLinha &venda : vendas)
        if (const ConsignacaoItem *item = itemDe(pendentes, venda.itemId))
            total += Cents::ofLine(quantidadeDe(venda.quantidade), item->precoUnitario);
    return total;
}

Montagem montar(const QList<ConsignacaoItem> &pendentes, const QList<VendaLinha> &vendas,
                const QList<QString> &devolucoes) {
    Montagem m;
    // Each item's running total, in the order it began.
    QList<std::pair<const ConsignacaoItem *, double>> totais;
    // Matches by pointer identity into pendentes, so a sale and a return of the same item land in
    // the same slot.
    auto somar = [&totais](const ConsignacaoItem *item, double q) {
        for (auto &[de, soma] : totais)
            if (de == item) {
                soma += q;
                return;
            }
        totais.append({item, q});
    };
    for (const VendaLinha &venda : vendas) {
        const ConsignacaoItem *item = itemDe(pendentes, venda.itemId);
        const double q = quantidadeDe(venda.quantidade);
        // Lines without a pending item or with a quantity of 0 or less add neither to the totals
        // nor to the entries.
        if (!item || !(q > 0)) continue;
        somar(item, q);
        AcertoLancamento l;
        l.itemId = item->id;
        l.quantidade = q;
        if (venda.cliente) l.clienteFinalId = venda.cliente->id;
        l.dataVenda = venda.data;
        l.observacao = venda.nota;
        m.itens.append(l);
    }
    for (qsizetype i = 0; i < pendentes.size(); ++i) {
        // devolucoes is read by position, parallel to pendentes; a missing position reads as an
        // empty string, which counts as 0 and is skipped.
        const double r = quantidadeDe(devolucoes.value(i));
        if (!(r > 0)) continue;
        somar(&pendentes.at(i), r);
        AcertoLancamento l;
        l.itemId = pendentes.at(i).id;
        l.venda = false;
        l.quantidade = r;
        m.itens.append(l);
    }
    if (m.itens.isEmpty()) {
        m.recusa = QStringLiteral("Adicione ao menos uma venda ou devolução");
        return m;
    }
    for (const auto &[item, soma] : totais)
        if (soma > pendente(*item) + tolerancia) {
            m.recusa = QStringLiteral("Quantidade excede o pendente para ") + rotulo(*item);
            // A refused result carries no entries, so nothing partial can be sent.
            m.itens.clear();
            return m;
        }
    return m;
}

} // namespace AcertoCalculo
