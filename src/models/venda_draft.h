#pragma once

#include "models/cart_item.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One payment entry of a sale as the checkout sends it: a method and its amount.
struct PagamentoDraft {
    QString forma;
    double valor = 0.0;

    // {"forma_pagamento", "valor"}.
    QJsonObject toJson() const;

    bool operator==(const PagamentoDraft &) const = default;
};

// A sale or a quote as the checkout records it (POST "/vendas"), made from the cart and, for a sale, its
// payment. It is kept as it went out while its answer is awaited or never came, so that what was sent can be
// shown again without reading the body back.
struct VendaDraft {
    static inline const QString tipoVenda = QStringLiteral("Venda");
    static inline const QString tipoOrcamento = QStringLiteral("Orcamento");

    QString tipo = tipoVenda;
    // A sale's register; a quote has none.
    std::optional<qint64> caixaId;
    double descontoValor = 0.0;
    QList<CartItem> itens;
    // A sale's entries, sent even when empty; a quote sends none.
    QList<PagamentoDraft> pagamentos;
    // The cash handed over, only when given.
    std::optional<double> valorRecebido;
    // Only beside a store-credit entry.
    std::optional<int> crediarioParcelas;
    std::optional<qint64> clienteId;
    std::optional<qint64> vendedorId;

    bool isVenda() const { return tipo == tipoVenda; }
    QJsonObject toJson() const;

    bool operator==(const VendaDraft &) const = default;
};
