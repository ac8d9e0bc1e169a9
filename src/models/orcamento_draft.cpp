/*
 * Builds the request body of a new quote and its total: each line serializes itself, and the quote
 * wraps the lines, in their order, with a fixed type and a zero discount.
 */
#include "models/orcamento_draft.h"

#include <QJsonArray>

QJsonObject OrcamentoItemDraft::toJson() const {
    QJsonObject json;
    // With both ids set only the product id is sent; with neither, the line carries no id key at
    // all.
    if (produtoId)
        json.insert(QStringLiteral("produto_id"), *produtoId);
    else if (servicoId)
        json.insert(QStringLiteral("servico_id"), *servicoId);
    json.insert(QStringLiteral("quantidade"), quantidade);
    json.insert(QStringLiteral("preco_unitario"), precoUnitario);
    return json;
}

Cents OrcamentoDraft::total() const {
    return Cents::sum(itens, &OrcamentoItemDraft::subtotal);
}

QJsonObject OrcamentoDraft::toJson() const {
    QJsonArray linhas;
    for (const OrcamentoItemDraft &item : itens)
        linhas.append(item.toJson());
    return {{QStringLiteral("tipo"), QStringLiteral("Orcamento")},
            {QStringLiteral("desconto"), 0.0},
            {QStringLiteral("itens"), linhas}};
}
