#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One product line of a consignment.
struct ConsignacaoItem {
    qint64 id = 0;
    qint64 produtoId = 0;
    std::optional<QString> produtoDescricao;
    std::optional<QString> produtoTamanho;
    double quantidade = 0.0;
    double quantidadeVendida = 0.0;
    double quantidadeDevolvida = 0.0;
    double precoUnitario = 0.0;

    static ConsignacaoItem fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// One settlement of a consignment.
struct ConsignacaoAcerto {
    double valorVendido = 0.0;
    std::optional<QString> formaPagamento;
    std::optional<QDateTime> criadoEm;

    static ConsignacaoAcerto fromJson(const QJsonObject &json);
};

// A consignment, out to a customer ("saida") or in from a supplier.
struct Consignacao {
    qint64 id = 0;
    QString numero;
    QString tipo = QStringLiteral("saida");
    QString status = QStringLiteral("aberta");
    std::optional<QString> clienteNome;
    std::optional<QString> fornecedorNome;
    qint64 totalItens = 0;
    double valorTotal = 0.0;
    double valorAcertado = 0.0;
    std::optional<QString> observacoes;
    std::optional<QDateTime> criadoEm;
    std::optional<QList<ConsignacaoItem>> itens;     // none when the answer has no lines
    std::optional<QList<ConsignacaoAcerto>> acertos; // none when the answer has no settlements

    // The customer of an outgoing consignment, the supplier of any other.
    QString parceiro() const;

    // Throws FormatException when "itens" or "acertos" is not a list of objects.
    static Consignacao fromJson(const QJsonObject &json);
};
