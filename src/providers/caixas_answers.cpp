#include "providers/caixas_answers.h"

#include "helpers/envelope.h"
#include "helpers/json_readers.h"

namespace {

QJsonArray arrayOf(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    return value.isArray() ? value.toArray() : QJsonArray();
}

QString quantidadeDe(const QJsonObject &item) {
    return json::readText(item, QStringLiteral("quantidade"), QStringLiteral("0"));
}

} // namespace

CaixaResumo CaixaResumo::fromJson(const QJsonObject &json) {
    return {json::readDouble(json, QStringLiteral("total_entradas")),
            json::readDouble(json, QStringLiteral("total_saidas"))};
}

FechamentoPrevia FechamentoPrevia::fromJson(const QJsonObject &json) {
    FechamentoPrevia previa;
    previa.vendasJson = arrayOf(json, QStringLiteral("vendas_por_forma_pagamento"));
    previa.movimentosJson = arrayOf(json, QStringLiteral("movimentos_por_categoria"));
    for (const QJsonValue &value : previa.vendasJson) {
        const QJsonObject venda = value.toObject();
        previa.vendasPorFormaPagamento.append({venda.value(QStringLiteral("forma_pagamento")),
                                               quantidadeDe(venda),
                                               json::readDouble(venda, QStringLiteral("total"))});
    }
    for (const QJsonValue &value : previa.movimentosJson) {
        const QJsonObject movimento = value.toObject();
        previa.movimentosPorCategoria.append(
            {movimento.value(QStringLiteral("tipo")).toString() == QLatin1String("entrada"),
             movimento.value(QStringLiteral("categoria")), quantidadeDe(movimento),
             json::readDouble(movimento, QStringLiteral("total"))});
    }
    previa.totalEntradas = json::readDouble(json, QStringLiteral("total_entradas"));
    previa.totalSaidas = json::readDouble(json, QStringLiteral("total_saidas"));
    previa.saldoEsperado = json::readDouble(json, QStringLiteral("saldo_esperado"));
    return previa;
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

std::optional<QString> importadosDe(const QJsonObject &answer) {
    const std::optional<QJsonObject> data = envelope::objectIfAny(answer);
    if (!data) return std::nullopt;
    const QJsonValue importados = data->value(QStringLiteral("importados"));
    if (json::isAbsent(importados)) return std::nullopt;
    return json::textOf(importados);
}
