/*
 * Reads one server row into ContaPagar key by key, with the payable's key names written here
 * rather than taken from Conta::chaves.
 */
#include "models/conta_pagar.h"

#include "helpers/json_readers.h"

ContaPagar ContaPagar::fromJson(const QJsonObject &json) {
    ContaPagar c;
    c.id = json::readInt(json, QStringLiteral("id"));
    c.descricao = json::readText(json, QStringLiteral("descricao"));
    c.tipo = json::readOptionalText(json, QStringLiteral("tipo"));
    // An absent status reads as "pendente", so isAtrasado and isVenceHoje still judge such a row
    // by its due date.
    c.status = json::readText(json, QStringLiteral("status"), QStringLiteral("pendente"));
    // This is the one read the declaration says throws. A row without a readable due date fails
    // the whole parse.
    c.dataVencimento = json::readRequiredDateTime(json, QStringLiteral("data_vencimento"));
    c.valor = json::readDouble(json, QStringLiteral("valor"));
    c.informacoes = json::readOptionalText(json, QStringLiteral("informacoes"));
    c.dataPagamento = json::readOptionalDateTime(json, QStringLiteral("data_pagamento"));
    c.formaPagamento = json::readOptionalText(json, QStringLiteral("forma_pagamento"));
    // The supplier, the purchase and its name stay none when absent, so a payable without a
    // purchase keeps compraId empty.
    c.fornecedorId = json::readOptionalInt(json, QStringLiteral("fornecedor_id"));
    c.compraId = json::readOptionalInt(json, QStringLiteral("compra_id"));
    c.fornecedorNome = json::readOptionalText(json, QStringLiteral("fornecedor_nome"));
    return c;
}
