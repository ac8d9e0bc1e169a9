#include "models/servico.h"

#include "helpers/json_readers.h"

Servico Servico::fromJson(const QJsonObject &json) {
    Servico s;
    s.id = json::readInt(json, QStringLiteral("id"));
    s.descricao = json::readText(json, QStringLiteral("descricao"));
    s.preco = json::readDouble(json, QStringLiteral("preco"));
    s.comissaoFixa = json::readDouble(json, QStringLiteral("comissao_fixa"));
    s.outrosDados = json::readOptionalText(json, QStringLiteral("outros_dados"));
    // Narrower than the shared flag: a service is active only for true or the number 1,
    // never for the text "1".
    const QJsonValue ativo = json.value(QStringLiteral("ativo"));
    s.ativo = (ativo.isBool() && ativo.toBool()) || (ativo.isDouble() && ativo.toDouble() == 1.0);
    return s;
}
