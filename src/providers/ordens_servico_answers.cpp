/*
 * Reads a service order's detail from the server's JSON. Service items and product items share one
 * item type: itensDe reads either array and passes a flag that picks the keys for the description
 * and the referenced id.
 */
#include "providers/ordens_servico_answers.h"

#include "helpers/json_readers.h"

#include <QJsonArray>

namespace {

QList<OrdemServicoItem> itensDe(const QJsonObject &ordem, const QString &chave, bool servico) {
    QList<OrdemServicoItem> itens;
    // A missing or non-array key reads as an empty array, and elements that are not objects are
    // skipped, so a malformed item drops out instead of failing the order.
    for (const QJsonValue &item : ordem.value(chave).toArray())
        if (item.isObject()) itens.append(OrdemServicoItem::fromJson(item.toObject(), servico));
    return itens;
}

} // namespace

OrdemServicoItem OrdemServicoItem::fromJson(const QJsonObject &json, bool servico) {
    OrdemServicoItem item;
    item.id = json::readInt(json, QStringLiteral("id"));
    // With servico true the item reads "servico_descricao" and "servico_id"; with false it reads
    // "produto_descricao" and "produto_id". The other keys are the same for both kinds.
    item.descricao = json::readOptionalText(json, servico ? QStringLiteral("servico_descricao")
                                                          : QStringLiteral("produto_descricao"));
    item.referenciaId =
        json::readInt(json, servico ? QStringLiteral("servico_id") : QStringLiteral("produto_id"));
    item.quantidade = json::readDouble(json, QStringLiteral("quantidade"));
    item.precoUnitario = json::readDouble(json, QStringLiteral("preco_unitario"));
    item.total = json::readDouble(json, QStringLiteral("total"));
    return item;
}

OrdemServicoDetalhe OrdemServicoDetalhe::fromJson(const QJsonObject &json) {
    OrdemServicoDetalhe o;
    o.numero = json::readText(json, QStringLiteral("numero"));
    // "aberta" is passed as the fallback for the status.
    o.status = json::readText(json, QStringLiteral("status"), QStringLiteral("aberta"));
    o.clienteNome = json::readOptionalText(json, QStringLiteral("cliente_nome"));
    o.prestadorNome = json::readOptionalText(json, QStringLiteral("prestador_nome"));
    o.dataInicio = json::readTextDate(json, QStringLiteral("data_inicio"));
    o.pedido = json::readText(json, QStringLiteral("pedido"));
    o.formaPagamento = json::readOptionalText(json, QStringLiteral("forma_pagamento"));
    o.dataTermino = json::readOptionalText(json, QStringLiteral("data_termino"));
    o.detalhes = json::readText(json, QStringLiteral("detalhes"));
    // Both arrays are read independently; either may be absent and leave its list empty.
    o.itensServico = itensDe(json, QStringLiteral("itens_servico"), true);
    o.itensProduto = itensDe(json, QStringLiteral("itens_produto"), false);
    o.subtotal = json::readDouble(json, QStringLiteral("subtotal"));
    o.desconto = json::readDouble(json, QStringLiteral("desconto"));
    o.total = json::readDouble(json, QStringLiteral("total"));
    return o;
}
