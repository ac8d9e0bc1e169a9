#pragma once

#include "helpers/cents.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// The finance answers the account and store-credit providers keep besides their records: the totals of a
// list, and the supplier or customer choices of the account forms.

// The totals of payables, receivables or store-credit instalments ("data" of ".../totais"). Each screen reads
// the figures it shows; a missing object or key is 0.
struct FinanceiroTotais {
    double totalPendente = 0;
    double totalPago = 0;
    double totalRecebido = 0;
    double totalAtrasado = 0;
    qint64 qtdPendente = 0;
    qint64 qtdAtrasado = 0;
    qint64 qtdVencendoHoje = 0;
    qint64 qtdPago = 0;

    // Open and paid together (the overdue amounts are part of the open ones), in cents.
    Cents totalGeral() const { return Cents::of(totalPendente) + Cents::of(totalPago); }
    qint64 qtdGeral() const { return qtdPendente + qtdPago; }

    static FinanceiroTotais fromJson(const QJsonObject &json);
};

// One entry of an account form's supplier or customer choice.
struct PessoaEscolha {
    qint64 id = 0;
    QString nome;

    bool operator==(const PessoaEscolha &) const = default;

    // The choices in a look-up's answer: "data" as a list, or the "items" list of a "data" object; anything
    // else is no choice. An element that is no object, or has no whole "id", is left out; the name is
    // "nome", or "razao_social" when it has none.
    static QList<PessoaEscolha> listaDe(const QJsonObject &answer);
};
