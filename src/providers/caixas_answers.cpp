#include "providers/caixas_answers.h"

#include "helpers/envelope.h"
#include "helpers/json_readers.h"

CaixaResumo CaixaResumo::fromJson(const QJsonObject &json) {
    return {json::readDouble(json, QStringLiteral("total_entradas")),
            json::readDouble(json, QStringLiteral("total_saidas"))};
}

FechamentoRegistrado FechamentoRegistrado::fromJson(const QJsonObject &json) {
    FechamentoRegistrado f;
    f.criadoEm = json::readText(json, QStringLiteral("criado_em"));
    f.nomeUsuario = json::readOptionalText(json, QStringLiteral("nome_usuario"));
    f.saldoEsperado = json::readDouble(json, QStringLiteral("saldo_esperado"));
    f.saldoInformado = json::readOptionalDouble(json, QStringLiteral("saldo_informado"));
    f.diferenca = json::readOptionalDouble(json, QStringLiteral("diferenca"));
    return f;
}

ImportacaoCaixa ImportacaoCaixa::fromJson(const QJsonObject &answer) {
    const std::optional<QJsonObject> data = envelope::objectIfAny(answer);
    if (!data) return {};
    return {json::readOptionalText(*data, QStringLiteral("importados"))};
}
