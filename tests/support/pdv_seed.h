#pragma once

#include <QJsonObject>

#include "dev_server.h"

// Checkout products the demo shop does not carry, added to a test's own stand-in backend.
namespace pdv_seed {

// Sliced ham sold by the gram at 39.90 per kg, 5000 g in stock, internal code 00031.
inline QJsonObject presuntoEmGramas(DevServer &server) {
    // Stock and minimum are counted in grams (5000 and 1000), while the price is per kilogram as
    // noted above: at that rate 250 g is worth 9.975 before any rounding.
    return server.store().create(QStringLiteral("produtos"),
                                 QJsonObject{{"id", 31},
                                             {"descricao", "Presunto Cozido Fatiado"},
                                             {"codigo_barras", "7891000002179"},
                                             {"codigo_interno", "00031"},
                                             {"categoria_id", 5},
                                             {"unidade", "g"},
                                             {"preco_custo", 24.0},
                                             {"preco_venda", 39.9},
                                             {"estoque_atual", 5000},
                                             {"estoque_minimo", 1000},
                                             {"ativo", 1},
                                             {"bloqueado", 0},
                                             {"is_combo", 0}});
}

// A biscuit taken out of the range: inactive, no stock.
inline QJsonObject biscoitoInativo(DevServer &server) {
    // ativo is 0 and estoque_atual is 0, below the minimum of 10, while bloqueado stays 0. Only
    // inactivity and empty stock set it apart.
    return server.store().create(QStringLiteral("produtos"),
                                 QJsonObject{{"id", 32},
                                             {"descricao", "Biscoito Recheado Chocolate 140g"},
                                             {"codigo_barras", "7891000002247"},
                                             {"codigo_interno", "00032"},
                                             {"categoria_id", 1},
                                             {"unidade", "un"},
                                             {"preco_custo", 1.8},
                                             {"preco_venda", 3.29},
                                             {"estoque_atual", 0},
                                             {"estoque_minimo", 10},
                                             {"ativo", 0},
                                             {"bloqueado", 0},
                                             {"is_combo", 0}});
}

} // namespace pdv_seed
