/*
 * Turns the register answers into their records through the shared json readers, each field read
 * by its own key, and judges whether a listed closing may match one that was sent. CaixasProvider
 * reads these records and calls mesmoEnviado while looking up a closing whose answer was lost.
 */
#include "providers/caixas_answers.h"

#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "services/envio_incerto.h"
#include "services/mudanca_pendente.h"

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
    // An answer whose "data" is not an object gives an import with no count, not a failure.
    if (!data) return {};
    return {json::readOptionalText(*data, QStringLiteral("importados"))};
}

bool FechamentoRegistrado::mesmoEnviado(const QJsonObject &linha, const QJsonObject &corpo) {
    // A row date that does not parse as a day is skipped rather than counted as a mismatch.
    for (const QString &chave : {QStringLiteral("data_inicio"), QStringLiteral("data_fim")}) {
        const std::optional<QDate> lido = mudanca_pendente::diaEscrito(json::readText(linha, chave));
        if (lido && lido != mudanca_pendente::diaEscrito(json::readText(corpo, chave))) return false;
    }
    const QString saldo = QStringLiteral("saldo_informado");
    if (!json::isAbsent(linha.value(saldo))) {
        if (!corpo.contains(saldo)) return false;
        // The counted balance is compared as Cents, not as raw doubles, and a body without it
        // fails when the row gives one.
        if (Cents::of(json::readDouble(linha, saldo)) != Cents::of(json::readDouble(corpo, saldo)))
            return false;
    }
    return envio_incerto::mesmoTexto(linha, corpo, QStringLiteral("observacoes"));
}
