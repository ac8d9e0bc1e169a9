#pragma once

#include "models/compra_item.h"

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
