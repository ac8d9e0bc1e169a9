#pragma once

#include "models/conta.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <optional>

// A payable or receivable as its form would send it. The texts are sent trimmed and only when not empty;
// the partner (supplier or customer) and the purchase or sale number only when given, so an edit that clears
// one leaves its key out.
struct ContaDraft {
    QString descricao;
    QDate dataVencimento;
    double valor = 0.0;
    QString tipo;
    QString informacoes;
    std::optional<qint64> pessoaId; // "fornecedor_id" or "cliente_id"
    std::optional<qint64> numero;   // "compra_id" or "venda_id"

    // The partner's and the number's keys are those of the account's kind.
    QJsonObject toJson(Conta::Natureza natureza) const;
};
