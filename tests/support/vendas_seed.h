#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cmath>

#include "dev_server.h"

// One line of a recorded sale.
struct LinhaVendaSeed {
    qint64 produtoId = 0;
    QString descricao;
    double precoUnitario = 0.0;
    double quantidade = 1.0;
    QString unidade = QStringLiteral("un");
};

// Puts a finished sale into the stand-in backend's store, shaped as the checkout records it; answers the
// stored record (with its id). `extra` adds or replaces keys ("caixa_id", "cliente_nome", "status", ...).
inline QJsonObject seedVenda(DevServer &server, const QString &numero, const QList<LinhaVendaSeed> &linhas,
                             const QJsonObject &extra = {}) {
    QJsonArray itens;
    double total = 0.0;
    for (const LinhaVendaSeed &l : linhas) {
        itens.append(QJsonObject{{QStringLiteral("produto_id"), l.produtoId},
                                 {QStringLiteral("produto_descricao"), l.descricao},
                                 {QStringLiteral("preco_unitario"), l.precoUnitario},
                                 {QStringLiteral("quantidade"), l.quantidade},
                                 {QStringLiteral("unidade"), l.unidade},
                                 {QStringLiteral("total"), l.precoUnitario * l.quantidade}});
        total += l.precoUnitario * l.quantidade;
    }
    QJsonObject venda{{QStringLiteral("numero"), numero},
                      {QStringLiteral("tipo"), QStringLiteral("Venda")},
                      {QStringLiteral("status"), QStringLiteral("finalizada")},
                      {QStringLiteral("caixa_id"), 3},
                      {QStringLiteral("total"), std::round(total * 100.0) / 100.0},
                      {QStringLiteral("forma_pagamento"), QStringLiteral("dinheiro")},
                      {QStringLiteral("criado_em"), QStringLiteral("2025-01-06T10:15:00")},
                      {QStringLiteral("itens"), itens}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        venda.insert(it.key(), it.value());
    return server.store().create(QStringLiteral("vendas"), venda);
}
