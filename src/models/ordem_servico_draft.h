#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// A new service order as its dialog hands it over: the customer, the moment it starts and three free texts,
// sent trimmed (empty when blank). The dialog offers no choice of who does the work: the body always names
// provider 1.
struct OrdemServicoDraft {
    qint64 clienteId = 0;
    // Sent as local time without a zone, to the millisecond ("2024-05-10T14:03:07.120").
    QDateTime inicio;
    QString detalhes;
    QString pedido;
    QString observacoes;

    QJsonObject toJson() const;
};

// A service or a product added to a service order, with its quantity and unit price, sent as typed: the
// server decides what it accepts.
struct OsItemDraft {
    enum class Tipo { Servico, Produto };

    // The service's or the product's id.
    qint64 id = 0;
    double quantidade = 1.0;
    double precoUnitario = 0.0;

    // The id's key is that of the item's kind ("servico_id" or "produto_id").
    QJsonObject toJson(Tipo tipo) const;
};

// A finish: the payment method as its label ("Cartao Credito"), which the order keeps and shows.
struct FinalizacaoOsDraft {
    QString formaPagamento = QStringLiteral("Dinheiro");

    QJsonObject toJson() const;
};
