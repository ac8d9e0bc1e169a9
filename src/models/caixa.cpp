/*
 * Builds a register from the server's JSON object, one reader per field; the status reader is
 * given "fechado" as fallback, which isFechado reads as closed.
 */
#include "models/caixa.h"

#include "helpers/json_readers.h"

Caixa Caixa::fromJson(const QJsonObject &json) {
    Caixa c;
    c.id = json::readInt(json, QStringLiteral("id"));
    c.nome = json::readText(json, QStringLiteral("nome"));
    c.saldoAtual = json::readDouble(json, QStringLiteral("saldo_atual"));
    c.status = json::readText(json, QStringLiteral("status"), QStringLiteral("fechado"));
    return c;
}
