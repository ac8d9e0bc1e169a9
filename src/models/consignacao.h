#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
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

// One product line of a new consignment.
struct ConsignacaoItemDraft {
    qint64 produtoId = 0;
    double quantidade = 0.0;
    double precoUnitario = 0.0;
};

// A new consignment as the dialog hands it over: "saida" names the reseller (a customer), any other type the
// supplier.
struct ConsignacaoDraft {
    QString tipo = QStringLiteral("saida");
    qint64 parceiroId = 0;
    // Sent trimmed, or null when blank.
    QString observacoes;
    QList<ConsignacaoItemDraft> itens;

    QJsonObject toJson() const;
};

// One entry of a settlement: a sale of a consignment item (with its final customer and day) or a return.
struct AcertoLancamento {
    qint64 itemId = 0;
    bool venda = true;
    double quantidade = 0.0;
    // Sales only: the customer's id as the search answered it (none: no final customer), the day of the
    // sale, and the note (sent only when not blank).
    std::optional<QJsonValue> clienteFinalId;
    QDate dataVenda;
    QString observacao;

    QJsonObject toJson() const;
};

// A settlement as the dialog hands it over: sales first, then returns.
struct AcertoDraft {
    QString formaPagamento = QStringLiteral("dinheiro");
    // Sent trimmed, or null when blank.
    QString observacoes;
    QList<AcertoLancamento> itens;

    QJsonObject toJson() const;
};
