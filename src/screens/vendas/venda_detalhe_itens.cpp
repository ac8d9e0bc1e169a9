#include "screens/vendas/venda_detalhe_itens.h"

#include "helpers/json_readers.h"

#include <QJsonArray>

namespace venda_detalhe {

ItemDetalhe ItemDetalhe::fromJson(int posicao, const QJsonObject &json) {
    ItemDetalhe item;
    item.posicao = posicao;
    const QJsonValue descricao = json.value(QStringLiteral("produto_descricao"));
    item.descricao =
        descricao.isUndefined() || descricao.isNull() ? QStringLiteral("-") : json::textOf(descricao);
    item.atacado = json::parseBool(json.value(QStringLiteral("is_atacado")));
    item.quantidade = json::parseDouble(json.value(QStringLiteral("quantidade")));
    item.precoUnitario = json::parseDouble(json.value(QStringLiteral("preco_unitario")));
    item.desconto = json::parseDouble(json.value(QStringLiteral("desconto")));
    item.total = json::parseDouble(json.value(QStringLiteral("total")));
    return item;
}

QList<ItemDetalhe> itensDe(const QJsonObject &venda) {
    QList<ItemDetalhe> itens;
    const QJsonArray lista = venda.value(QStringLiteral("itens")).toArray();
    itens.reserve(lista.size());
    for (const QJsonValue &v : lista)
        itens.append(ItemDetalhe::fromJson(int(itens.size()) + 1, v.toObject()));
    return itens;
}

} // namespace venda_detalhe
