/*
 * Builds one list row of a sale or quote from a server object. Each field goes through the shared
 * lenient readers, and "Venda" and "finalizada" fill an absent type or status.
 */
#include "models/venda.h"

#include "helpers/json_readers.h"

Venda Venda::fromJson(const QJsonObject &json) {
    Venda v;
    v.id = json::readInt(json, QStringLiteral("id"));
    v.numero = json::readText(json, QStringLiteral("numero"));
    v.tipo = json::readText(json, QStringLiteral("tipo"), QStringLiteral("Venda"));
    v.status = json::readText(json, QStringLiteral("status"), QStringLiteral("finalizada"));
    v.formaPagamento = json::readOptionalText(json, QStringLiteral("forma_pagamento"));
    v.desconto = json::readDouble(json, QStringLiteral("desconto"));
    v.total = json::readDouble(json, QStringLiteral("total"));
    v.totalItens = json::readInt(json, QStringLiteral("total_itens"));
    v.criadoEm = json::readTextDate(json, QStringLiteral("criado_em"));
    return v;
}
