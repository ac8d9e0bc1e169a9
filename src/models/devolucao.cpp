/*
 * Reads a recorded return and its lines from the server's answer. Devolucao::fromJson reads the
 * header keys, then hands each element of "itens" to DevolucaoItem::fromJson. Ids are kept as text
 * where they are shown as sent, and two fields accept only one JSON type.
 */
#include "models/devolucao.h"

#include "helpers/json_readers.h"

#include <QJsonArray>

DevolucaoItem DevolucaoItem::fromJson(const QJsonObject &json) {
    DevolucaoItem item;
    item.produtoDescricao = json::readOptionalText(json, QStringLiteral("produto_descricao"));
    // The product id is read as text, not as a number, so it can be shown exactly as sent.
    item.produtoId = json::readText(json, QStringLiteral("produto_id"));
    item.quantidade = json::readDouble(json, QStringLiteral("quantidade"));
    item.estadoProduto = json::readOptionalText(json, QStringLiteral("estado_produto"));
    item.subtotal = json::readDouble(json, QStringLiteral("subtotal"));
    return item;
}

Devolucao Devolucao::fromJson(const QJsonObject &json) {
    Devolucao d;
    d.id = json::readInt(json, QStringLiteral("id"));
    // The id is read a second time, as text, so idTexto keeps the form the server sent while id
    // holds the number.
    d.idTexto = json::readText(json, QStringLiteral("id"));
    d.vendaNumero = json::readOptionalText(json, QStringLiteral("venda_numero"));
    d.vendaId = json::readText(json, QStringLiteral("venda_id"));
    d.tipo = json::readText(json, QStringLiteral("tipo"));
    d.clienteNome = json::readOptionalText(json, QStringLiteral("cliente_nome"));
    d.usuarioNome = json::readOptionalText(json, QStringLiteral("usuario_nome"));
    d.motivo = json::readOptionalText(json, QStringLiteral("motivo"));
    d.formaRestituicao = json::readText(json, QStringLiteral("forma_restituicao"));
    // Only a JSON string fills dataDevolucao. A number, null or absent key leaves it none, and the
    // text is not parsed as a date.
    if (const QJsonValue data = json.value(QStringLiteral("data_devolucao")); data.isString())
        d.dataDevolucao = data.toString();
    d.status = json::readOptionalText(json, QStringLiteral("status"));
    d.observacoes = json::readText(json, QStringLiteral("observacoes"));
    // toArray gives an empty array when "itens" is absent or not a list, so the loop adds nothing.
    // A non-object element becomes an empty object and so an item of defaults.
    for (const QJsonValue &item : json.value(QStringLiteral("itens")).toArray())
        d.itens.append(DevolucaoItem::fromJson(item.toObject()));
    d.valorTotal = json::readDouble(json, QStringLiteral("valor_total"));
    // isDouble holds for any JSON number. Credit sent as text or null leaves creditoGerado none
    // rather than 0.
    if (const QJsonValue credito = json.value(QStringLiteral("credito_gerado")); credito.isDouble())
        d.creditoGerado = credito.toDouble();
    return d;
}
