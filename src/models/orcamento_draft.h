#pragma once

#include "helpers/cents.h"

#include <QJsonObject>
#include <QList>

#include <optional>

// One line of a quote put together in the sales history: a catalogue product or a service (exactly one of
// the two), how many, and its unit price as the catalogue gave it.
struct OrcamentoItemDraft {
    std::optional<qint64> produtoId;
    std::optional<qint64> servicoId;
    double quantidade = 1.0;
    double precoUnitario = 0.0;

    // The unit price times the quantity, rounded to the cent once, as the server records the line.
    Cents subtotal() const { return Cents::ofLine(quantidade, precoUnitario); }
    // "produto_id" or "servico_id", then "quantidade" and "preco_unitario".
    QJsonObject toJson() const;

    bool operator==(const OrcamentoItemDraft &) const = default;
};

// A new quote of the sales history as it is recorded (POST "/vendas"): its lines and nothing else. Unlike
// the checkout's documents it carries its discount under "desconto", always 0, and no customer or seller.
struct OrcamentoDraft {
    QList<OrcamentoItemDraft> itens;

    // The lines' subtotals, each in whole cents, summed.
    Cents total() const;
    // {"tipo": "Orcamento", "desconto": 0.0, "itens": the lines in their order}.
    QJsonObject toJson() const;

    bool operator==(const OrcamentoDraft &) const = default;
};
