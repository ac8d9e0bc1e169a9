#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// What the consignment area reads besides its consignments: the partners and final customers its searches
// find, the sales the warranty look-up finds and the per-seller report, each read here through the shared
// lenient readers.

// A reseller (a customer) or a supplier found for a consignment: its id and the name to show ("nome", else
// "razao_social", else empty).
struct ParceiroConsignacao {
    qint64 id = 0;
    QString nome;

    static ParceiroConsignacao fromJson(const QJsonObject &json);
};

// A customer found as the final customer of a consignment sale. The id goes back to the server as it came.
struct ClienteFinal {
    QJsonValue id;
    QString nome;
    std::optional<QString> telefone;

    static ClienteFinal fromJson(const QJsonObject &json);
};

// One consignment sale the warranty look-up found, with the texts its table shows ("-" for an absent or
// empty text).
struct VendaGarantia {
    std::optional<QString> dataVenda;
    std::optional<QString> produtoDescricao;
    std::optional<QString> codigoInterno;
    std::optional<QString> codigoBarras;
    std::optional<QString> vendedoraNome;
    std::optional<QString> clienteFinalNome;
    std::optional<QString> clienteFinalTelefone;
    std::optional<QString> observacao;
    double quantidadeVendida = 0.0; // absent or unreadable: 0; finite

    // "dd/MM/yyyy" of the sale's day, or "-" when it is absent or no ISO 8601 date.
    QString data() const;
    // The internal code when not empty, else the barcode, else "-".
    QString codigo() const;
    QString vendedora() const;
    // The name (or "-"), and the telephone in brackets when there is one.
    QString cliente() const;
    QString obs() const;

    static VendaGarantia fromJson(const QJsonObject &json);
};

// The per-seller report of a period: the totals (zero when "totais" is absent) and the products sold, in
// the server's order. Every number is finite.
struct RelatorioVendedora {
    struct Produto {
        QString descricao;
        double quantidade = 0.0;
        double valor = 0.0;
    };
    double totalVendido = 0.0;
    double totalVendas = 0.0;
    double totalQtd = 0.0;
    QList<Produto> produtos;

    static RelatorioVendedora fromJson(const QJsonObject &json);
};

// A number of these answers: absent 0, text parsed, anything unreadable or not finite 0.
double numeroDaResposta(const QJsonValue &value);
