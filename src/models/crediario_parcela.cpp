/*
 * Reads one store-credit instalment row into CrediarioParcela, key by key.
 */
#include "models/crediario_parcela.h"

#include "helpers/json_readers.h"

CrediarioParcela CrediarioParcela::fromJson(const QJsonObject &json) {
    CrediarioParcela p;
    p.id = json::readInt(json, QStringLiteral("id"));
    p.vendaId = json::readInt(json, QStringLiteral("venda_id"));
    // The number and total are read as separate integers, and parcelaLabel joins them later.
    p.numeroParcela = json::readInt(json, QStringLiteral("numero_parcela"));
    p.totalParcelas = json::readInt(json, QStringLiteral("total_parcelas"));
    p.valor = json::readDouble(json, QStringLiteral("valor"));
    // The due date is required and throws when missing. The payment date and method below stay
    // none until the instalment is paid.
    p.dataVencimento = json::readRequiredDateTime(json, QStringLiteral("data_vencimento"));
    // An absent status reads as "pendente", which makes the late and due-today checks apply.
    p.status = json::readText(json, QStringLiteral("status"), QStringLiteral("pendente"));
    p.dataPagamento = json::readOptionalDateTime(json, QStringLiteral("data_pagamento"));
    p.formaPagamento = json::readOptionalText(json, QStringLiteral("forma_pagamento"));
    p.clienteNome = json::readOptionalText(json, QStringLiteral("cliente_nome"));
    p.vendaNumero = json::readOptionalText(json, QStringLiteral("venda_numero"));
    return p;
}
