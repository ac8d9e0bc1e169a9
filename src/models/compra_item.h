/*
 * Declares a purchase line as plain data with JSON conversion both ways; only the product
 * description may be absent.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One line of a purchase.
struct CompraItem {
    qint64 produtoId = 0;
    std::optional<QString> produtoDescricao;
    double quantidade = 0.0;
    double precoUnitario = 0.0;
    double total = 0.0;

    static CompraItem fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};
