/*
 * Turns a checkout draft into the POST body. A sale carries its payments list even when it is
 * empty, and a quote carries none. Each optional field is written only when set, so an unset one
 * is left out rather than sent as null.
 */
#include "models/venda_draft.h"

#include <QJsonArray>

QJsonObject PagamentoDraft::toJson() const {
    return {{QStringLiteral("forma_pagamento"), forma}, {QStringLiteral("valor"), valor}};
}

QJsonObject VendaDraft::toJson() const {
    QJsonObject body;
    body.insert(QStringLiteral("tipo"), tipo);
    if (caixaId) body.insert(QStringLiteral("caixa_id"), *caixaId);
    body.insert(QStringLiteral("desconto_valor"), descontoValor);
    // isVenda() compares tipo with "Venda" exactly, so any other tipo sends no payments.
    if (isVenda()) {
        QJsonArray lista;
        for (const PagamentoDraft &p : pagamentos)
            lista.append(p.toJson());
        body.insert(QStringLiteral("pagamentos"), lista);
    }
    QJsonArray linhas;
    for (const CartItem &item : itens)
        linhas.append(item.toJson());
    body.insert(QStringLiteral("itens"), linhas);
    if (valorRecebido) body.insert(QStringLiteral("valor_recebido"), *valorRecebido);
    if (clienteId) body.insert(QStringLiteral("cliente_id"), *clienteId);
    if (vendedorId) body.insert(QStringLiteral("vendedor_id"), *vendedorId);
    if (crediarioParcelas) body.insert(QStringLiteral("crediario_parcelas"), *crediarioParcelas);
    return body;
}
