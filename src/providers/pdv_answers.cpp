/*
 * Reads the checkout's store-credit and pending-quote answers field by field through the shared
 * json readers, leaving each missing key at its default, and decides whether a credit purchase
 * fits the limit by comparing amounts in Cents.
 */
#include "providers/pdv_answers.h"

#include "helpers/cents.h"
#include "helpers/json_readers.h"

namespace {

// A whole number from a value's text, without blanks; none when it holds none.
std::optional<qint64> inteiroDoTexto(const QJsonValue &value) {
    return json::parseWholeText(json::textOf(value));
}

} // namespace

LimiteCrediario LimiteCrediario::fromJson(const QJsonObject &json) {
    LimiteCrediario limite;
    limite.limiteCredito = json::readDouble(json, QStringLiteral("limite_credito"));
    limite.saldoDevedor = json::readDouble(json, QStringLiteral("saldo_devedor"));
    limite.limiteDisponivel = json::readDouble(json, QStringLiteral("limite_disponivel"));
    limite.bloqueado = json::readBool(json, QStringLiteral("bloqueado"));
    return limite;
}

bool LimiteCrediario::permite(double total) const {
    if (bloqueado) return false;
    // A limit of 0 or below means no limit: with limit 500 and 120 available, a total of 150 is
    // refused and 120 passes; with limit 0 any total passes unless blocked.
    if (Cents::of(limiteCredito) > Cents() && Cents::of(limiteDisponivel) < Cents::of(total)) return false;
    return true;
}

OrcamentoPendente OrcamentoPendente::fromJson(const QJsonObject &json) {
    OrcamentoPendente o;
    const QJsonValue id = json.value(QStringLiteral("id"));
    // comId records presence only; id is then set only when the value's text holds a whole number.
    o.comId = !id.isUndefined();
    if (o.comId) o.id = inteiroDoTexto(id);
    o.numero = json::readText(json, QStringLiteral("numero"));
    o.criadoEm = json::readOptionalDateTime(json, QStringLiteral("criado_em"));
    const QJsonValue itens = json.value(QStringLiteral("total_itens"));
    // Missing or null keeps 0, and so does a value whose text holds no whole number.
    if (!itens.isUndefined() && !itens.isNull()) o.totalItens = inteiroDoTexto(itens).value_or(0);
    o.total = json::readDouble(json, QStringLiteral("total"));
    return o;
}
