#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <cmath>

#include "config/api_config.h"
#include "services/api_client.h"
#include "test_support.h"

// One line of a sale: a product of the demo shop, how much and at what unit price.
struct ItemVendaSeed {
    qint64 produtoId = 0;
    double quantidade = 1.0;
    double precoUnitario = 0.0;
};

// Records a finished sale paid in cash through the stand-in backend's POST /vendas, as the checkout does
// (the demo shop's register 3 is open). `extra` adds or replaces keys of the document ("cliente_id",
// "caixa_id", "tipo"). Answers the recorded sale, with the number the server gave it.
inline QJsonObject registrarVenda(ApiClient &api, const QList<ItemVendaSeed> &itens,
                                  const QJsonObject &extra = {}) {
    QJsonArray linhas;
    double subtotal = 0.0;
    for (const ItemVendaSeed &item : itens) {
        linhas.append(QJsonObject{{QStringLiteral("produto_id"), item.produtoId},
                                  {QStringLiteral("quantidade"), item.quantidade},
                                  {QStringLiteral("preco_unitario"), item.precoUnitario}});
        subtotal += item.quantidade * item.precoUnitario;
    }
    const double total = std::round(subtotal * 100.0) / 100.0;
    QJsonObject documento{
        {QStringLiteral("tipo"), QStringLiteral("Venda")},
        {QStringLiteral("caixa_id"), 3},
        {QStringLiteral("itens"), linhas},
        {QStringLiteral("pagamentos"),
         QJsonArray{QJsonObject{{QStringLiteral("forma_pagamento"), QStringLiteral("dinheiro")},
                                {QStringLiteral("valor"), total}}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        documento.insert(it.key(), it.value());
    return awaitTask(api.post(ApiConfig::vendas(), documento)).value(QStringLiteral("data")).toObject();
}

// Today's sales of the demo shop paid in each method, one of them by a seller with a commission, so that
// every chart of the dashboard and of the reports holds data.
inline void venderEmCadaForma(ApiClient &api) {
    struct Venda {
        const char *forma;
        qint64 produto;
        double quantidade;
        double preco;
    };
    for (const Venda &v : {Venda{"dinheiro", 1, 2, 27.9}, Venda{"pix", 9, 3, 9.99},
                           Venda{"cartao_credito", 18, 1.5, 49.9}, Venda{"cartao_debito", 25, 2, 14.5}}) {
        const double total = std::round(v.quantidade * v.preco * 100.0) / 100.0;
        registrarVenda(api, {{v.produto, v.quantidade, v.preco}},
                       {{"vendedor_id", 4},
                        {"pagamentos", QJsonArray{QJsonObject{{"forma_pagamento", QLatin1String(v.forma)},
                                                              {"valor", total}}}}});
    }
}
