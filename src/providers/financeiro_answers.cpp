/*
 * Reads the finance totals and the supplier or customer choices out of server answers. Each total
 * is read by its key through the shared lenient readers. The choice list accepts two shapes of
 * "data", keeps only elements with a whole id, and names each one by "nome", falling back to
 * "razao_social".
 */
#include "providers/financeiro_answers.h"

#include "helpers/envelope.h"
#include "helpers/json_readers.h"

#include <QJsonArray>

#include <cmath>

FinanceiroTotais FinanceiroTotais::fromJson(const QJsonObject &json) {
    FinanceiroTotais t;
    // Each figure is read independently, so one missing key leaves only that field at its reader's
    // fallback.
    t.totalPendente = json::readDouble(json, QStringLiteral("total_pendente"));
    t.totalPago = json::readDouble(json, QStringLiteral("total_pago"));
    t.totalRecebido = json::readDouble(json, QStringLiteral("total_recebido"));
    t.totalAtrasado = json::readDouble(json, QStringLiteral("total_atrasado"));
    t.qtdPendente = json::readInt(json, QStringLiteral("qtd_pendente"));
    t.qtdAtrasado = json::readInt(json, QStringLiteral("qtd_atrasado"));
    t.qtdVencendoHoje = json::readInt(json, QStringLiteral("qtd_vencendo_hoje"));
    t.qtdPago = json::readInt(json, QStringLiteral("qtd_pago"));
    return t;
}

QList<PessoaEscolha> PessoaEscolha::listaDe(const QJsonObject &answer) {
    const QJsonValue data = envelope::data(answer);
    // "data" that is neither an array nor an object, or an object whose "items" is not an array,
    // leaves this array empty, and no choice results.
    QJsonArray elementos;
    if (data.isArray())
        elementos = data.toArray();
    else if (data.isObject())
        elementos = data.toObject().value(QStringLiteral("items")).toArray();
    QList<PessoaEscolha> escolhas;
    escolhas.reserve(elementos.size());
    for (const QJsonValue &elemento : elementos) {
        if (!elemento.isObject()) continue;
        const QJsonObject o = elemento.toObject();
        const QJsonValue id = o.value(QStringLiteral("id"));
        // Only a whole id can be sent back as the account's supplier or customer.
        std::optional<qint64> inteiro;
        // A numeric id counts only when it has no fraction and its size is under 9e15, where a
        // double still holds every integer exactly. For example, 12.0 gives 12, while 12.5 drops
        // the element.
        if (id.isDouble()) {
            const double d = id.toDouble();
            if (d == std::trunc(d) && std::abs(d) < 9e15) inteiro = qint64(d);
        } else if (id.isString()) {
            // A textual id is trimmed before parsing, so " 7 " gives 7.
            inteiro = json::parseWholeText(id.toString().trimmed());
        }
        if (!inteiro) continue;
        const std::optional<QString> nome = json::readOptionalText(o, QStringLiteral("nome"));
        // "nome" wins even when it is an empty string; only when the reader gives none is
        // "razao_social" used.
        escolhas.append({*inteiro, nome ? *nome : json::readText(o, QStringLiteral("razao_social"))});
    }
    return escolhas;
}
