#pragma once

#include "models/compra_item.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A purchase from a supplier.
struct Compra {
    qint64 id = 0;
    qint64 fornecedorId = 0;
    std::optional<QString> fornecedorNome;
    QString dataCompra; // the server's date text
    double valorBruto = 0.0;
    double valorFinal = 0.0;
    std::optional<QString> formaPagamento;
    std::optional<QString> chaveNfe;
    std::optional<QString> observacoes;
    QList<CompraItem> itens;

    // Throws FormatException when "itens" is not a list of objects.
    static Compra fromJson(const QJsonObject &json);
};

// A purchase as the form sends it, to create one or to change one: no id (the path names the purchase)
// and no gross value (the server sums it).
struct CompraDraft {
    // One line as sent.
    struct Item {
        qint64 produtoId = 0;
        double quantidade = 0.0;
        double precoUnitario = 0.0;
    };

    qint64 fornecedorId = 0;
    QDateTime dataCompra;
    double valorFinal = 0.0;
    std::optional<QString> formaPagamento;
    QString chaveNfe;
    bool xmlImportado = false;
    QString observacoes;
    QList<Item> itens;

    // "data_compra" with milliseconds, without a zone for a local time and in UTC with "Z" for a time that
    // came with a zone; the key and notes trimmed and null when blank; the payment code or null.
    QJsonObject toJson() const;
};
