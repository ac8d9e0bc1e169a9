#pragma once

#include "models/conta_pagar.h"
#include "models/conta_receber.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// A payable or a receivable as the accounts screen, its form and its settlement show it: the partner is
// the supplier or the customer, the number the purchase or the sale, the settlement the payment or the
// receipt.
struct ContaLinha {
    qint64 id = 0;
    QString descricao;
    std::optional<QString> tipo;
    QString status;
    QDateTime dataVencimento;
    double valor = 0.0;
    std::optional<QString> informacoes;
    std::optional<qint64> pessoaId;
    std::optional<QString> pessoaNome;
    std::optional<qint64> numero;
    std::optional<QDateTime> dataQuitacao;
    std::optional<QString> formaQuitacao;
    bool quitada = false; // "pago" for a payable, "recebido" for a receivable

    bool isPendente() const { return status == QLatin1String("pendente"); }
    bool isCancelado() const { return status == QLatin1String("cancelado"); }
    bool isAtrasado(const QDate &hoje) const { return isPendente() && dataVencimento.date() < hoje; }
    bool isVenceHoje(const QDate &hoje) const { return isPendente() && dataVencimento.date() == hoje; }

    static ContaLinha de(const ContaPagar &conta);
    static ContaLinha de(const ContaReceber &conta);
};
