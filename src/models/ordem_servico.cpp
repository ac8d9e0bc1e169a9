/*
 * Builds a service order from one object of the server's answer through the shared lenient
 * readers; a missing status becomes "aberta", the same value the struct starts with.
 */
#include "models/ordem_servico.h"

#include "helpers/json_readers.h"

OrdemServico OrdemServico::fromJson(const QJsonObject &json) {
    OrdemServico os;
    os.id = json::readInt(json, QStringLiteral("id"));
    os.numero = json::readText(json, QStringLiteral("numero"));
    os.dataInicio = json::readTextDate(json, QStringLiteral("data_inicio"));
    os.status = json::readText(json, QStringLiteral("status"), QStringLiteral("aberta"));
    os.total = json::readDouble(json, QStringLiteral("total"));
    os.clienteNome = json::readOptionalText(json, QStringLiteral("cliente_nome"));
    os.prestadorNome = json::readOptionalText(json, QStringLiteral("prestador_nome"));
    return os;
}
