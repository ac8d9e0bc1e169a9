/*
 * Reads one cash movement from the server's JSON: the date stays as the server's text and the
 * description may be absent.
 */
#include "models/caixa_movimento.h"

#include "helpers/json_readers.h"

CaixaMovimento CaixaMovimento::fromJson(const QJsonObject &json) {
    CaixaMovimento m;
    m.tipo = json::readText(json, QStringLiteral("tipo"));
    m.valor = json::readDouble(json, QStringLiteral("valor"));
    m.descricao = json::readOptionalText(json, QStringLiteral("descricao"));
    m.criadoEm = json::readTextDate(json, QStringLiteral("criado_em"));
    return m;
}
