#include "models/compra.h"

#include "helpers/json_readers.h"

Compra Compra::fromJson(const QJsonObject &json) {
    Compra c;
    c.id = json::readInt(json, QStringLiteral("id"));
    c.fornecedorId = json::readInt(json, QStringLiteral("fornecedor_id"));
    c.fornecedorNome = json::readOptionalText(json, QStringLiteral("fornecedor_nome"));
    c.dataCompra = json::readTextDate(json, QStringLiteral("data_compra"));
    c.valorBruto = json::readDouble(json, QStringLiteral("valor_bruto"));
    c.valorFinal = json::readDouble(json, QStringLiteral("valor_final"));
    c.formaPagamento = json::readOptionalText(json, QStringLiteral("forma_pagamento"));
    c.chaveNfe = json::readOptionalText(json, QStringLiteral("chave_nfe"));
    c.observacoes = json::readOptionalText(json, QStringLiteral("observacoes"));
    c.itens = json::readList<CompraItem>(json, QStringLiteral("itens"));
    return c;
}
