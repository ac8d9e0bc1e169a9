/*
 * Converts one purchase line between JSON and the struct.
 */
#include "models/compra_item.h"

#include "helpers/json_readers.h"

CompraItem CompraItem::fromJson(const QJsonObject &json) {
    CompraItem i;
    i.produtoId = json::readInt(json, QStringLiteral("produto_id"));
    i.produtoDescricao = json::readOptionalText(json, QStringLiteral("produto_descricao"));
    i.quantidade = json::readDouble(json, QStringLiteral("quantidade"));
    i.precoUnitario = json::readDouble(json, QStringLiteral("preco_unitario"));
    i.total = json::readDouble(json, QStringLiteral("total"));
    return i;
}

// The product description is read but never written; the written record carries four numeric keys,
// the line total among them.
QJsonObject CompraItem::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("produto_id"), produtoId);
    o.insert(QStringLiteral("quantidade"), quantidade);
    o.insert(QStringLiteral("preco_unitario"), precoUnitario);
    o.insert(QStringLiteral("total"), total);
    return o;
}
