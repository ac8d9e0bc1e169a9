#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The lines of a sale document as the sale details show them, read apart from the widgets.
namespace venda_detalhe {

// One line of the sale; every number read leniently (absent counts 0).
struct ItemDetalhe {
    int posicao = 0; // from 1
    QString descricao;
    bool atacado = false;
    double quantidade = 0.0;
    double precoUnitario = 0.0;
    double desconto = 0.0;
    double total = 0.0;

    static ItemDetalhe fromJson(int posicao, const QJsonObject &json);
    bool operator==(const ItemDetalhe &) const = default;
};

// The lines of a sale document ("itens"; absent, or anything but a list, counts as none).
QList<ItemDetalhe> itensDe(const QJsonObject &venda);

} // namespace venda_detalhe
