// The reports area's answers, each kind of row read here once through the shared lenient readers.

#include "helpers/json_readers.h"
#include "models/relatorio.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The lenient number reader, never infinite: the server's amounts are finite, and a JSON number beyond the
// double range would poison every sum after it.
double numero(const QJsonObject &json, const char *key) {
    const double value = json::readDouble(json, QLatin1String(key));
    return std::isfinite(value) ? value : 0.0;
}

// A value in its text form as sent; `padrao` when absent or null.
// A count sent as a blank text shows its default, as an absent one does: an empty cell reads as a fault.
QString textoDe(const QJsonObject &json, const char *key, const QString &padrao = {}) {
    const QJsonValue value = json.value(QLatin1String(key));
    const QString texto = json::isAbsent(value) ? QString() : json::textOf(value);
    return texto.trimmed().isEmpty() && !padrao.isEmpty() ? padrao : texto;
}

// The calendar day an ISO 8601 text names as written (a timestamp with a zone names the day written in it,
// not the day it falls on elsewhere); none when the text is no ISO 8601 date.
std::optional<QDate> diaEscrito(const QString &text) {
    if (!json::parseIso8601(text)) return std::nullopt;
    static const QRegularExpression data(QStringLiteral("^([0-9]{4})-?([0-9]{2})-?([0-9]{2})"));
    const QRegularExpressionMatch m = data.match(text);
    const QDate dia(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return dia.isValid() ? std::optional(dia) : std::nullopt;
}

} // namespace

ResumoDiario ResumoDiario::fromJson(const QJsonObject &json) {
    ResumoDiario r;
    r.data = textoDe(json, "data");
    r.dia = diaEscrito(r.data);
    const QJsonValue total = json.value(QStringLiteral("total_vendas"));
    if (json::isAbsent(total))
        r.totalVendas = 0.0;
    else if (total.isDouble() && std::isfinite(total.toDouble()))
        r.totalVendas = total.toDouble();
    else
        r.totalVendas = std::nullopt;
    return r;
}

VendaPorForma VendaPorForma::fromJson(const QJsonObject &json) {
    return {textoDe(json, "forma_pagamento"), textoDe(json, "quantidade", QStringLiteral("0")),
            numero(json, "total")};
}

ReceitaCategoria ReceitaCategoria::fromJson(const QJsonObject &json) {
    const QJsonValue categoria = json.value(QStringLiteral("categoria"));
    return {json::isAbsent(categoria) ? std::nullopt : std::optional(json::textOf(categoria)),
            numero(json, "total")};
}

Comissao Comissao::fromJson(const QJsonObject &json) {
    Comissao c;
    c.venda = textoDe(json, "venda_numero", textoDe(json, "venda_id"));
    c.vendedorNome = textoDe(json, "vendedor_nome");
    c.valorVenda = numero(json, "valor_venda");
    c.percentual = numero(json, "percentual");
    c.valorComissao = numero(json, "valor_comissao");
    c.status = textoDe(json, "status", QStringLiteral("ativa"));
    c.criadoEm = textoDe(json, "criado_em");
    return c;
}

ResumoComissao ResumoComissao::fromJson(const QJsonObject &json) {
    ResumoComissao r;
    r.vendedorNome = textoDe(json, "vendedor_nome");
    r.totalVendas = textoDe(json, "total_vendas", QStringLiteral("0"));
    r.quantidadeVendas = json::readInt(json, QStringLiteral("total_vendas"));
    r.totalVendido = numero(json, "total_vendido");
    r.percentualMedio = numero(json, "percentual_medio");
    r.totalComissao = numero(json, "total_comissao");
    return r;
}

RankingProduto RankingProduto::fromJson(const QJsonObject &json) {
    RankingProduto r;
    r.descricao = textoDe(json, "descricao");
    r.totalQuantidade = textoDe(json, "total_quantidade", QStringLiteral("0"));
    r.totalQuantidadeValor = numero(json, "total_quantidade");
    r.totalFaturamento = numero(json, "total_faturamento");
    return r;
}
