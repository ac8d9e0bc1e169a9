#include "providers/relatorios_answers.h"

#include "helpers/cents.h"
#include "helpers/format_exception.h"
#include "helpers/json_readers.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool ausente(const QJsonValue &value) {
    return value.isUndefined() || value.isNull();
}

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
    const QString texto = ausente(value) ? QString() : json::textOf(value);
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
    if (ausente(total))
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
    return {ausente(categoria) ? std::nullopt : std::optional(json::textOf(categoria)),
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

namespace {

TotaisEstoque somarEstoque(const QList<QJsonObject> &posicao, bool estrito) {
    const auto valor = [estrito](const QJsonObject &row, const char *key) {
        const QJsonValue v = row.value(QLatin1String(key));
        if (estrito && !ausente(v) && !v.isDouble())
            throw FormatException(
                QStringLiteral("\"%1\" nao e um numero: %2").arg(QLatin1String(key), json::textOf(v)));
        return numero(row, key);
    };
    TotaisEstoque t;
    double itens = 0;
    Cents valorEstimado;
    for (const QJsonObject &row : posicao) {
        const double estoque = valor(row, "estoque_atual");
        itens += std::trunc(estoque);
        valorEstimado += Cents::of(estoque * valor(row, "preco_venda"));
    }
    t.totalItens = qint64(std::clamp(itens, -9e15, 9e15));
    t.valorEstimado = valorEstimado.amount();
    return t;
}

} // namespace

TotaisEstoque TotaisEstoque::de(const QList<QJsonObject> &posicao) {
    return somarEstoque(posicao, false);
}

TotaisEstoque TotaisEstoque::estritos(const QList<QJsonObject> &posicao) {
    return somarEstoque(posicao, true);
}

TotaisComissoes TotaisComissoes::de(const QList<ResumoComissao> &resumo) {
    TotaisComissoes t;
    t.totalComissao = Cents::sum(resumo, &ResumoComissao::totalComissao).amount();
    t.totalVendido = Cents::sum(resumo, &ResumoComissao::totalVendido).amount();
    for (const ResumoComissao &r : resumo) {
        // Saturates rather than wraps: a count the server cannot mean must not turn negative.
        if (__builtin_add_overflow(t.quantidadeVendas, r.quantidadeVendas, &t.quantidadeVendas))
            t.quantidadeVendas = r.quantidadeVendas < 0 ? std::numeric_limits<qint64>::min()
                                                        : std::numeric_limits<qint64>::max();
    }
    return t;
}

QString textoDoNumero(double value) {
    // (Never "-0".)
    return json::textOf(QJsonValue(value + 0.0));
}

QString formatPercentual(double value) {
    if (!std::isfinite(value)) value = 0;
    QString text = QString::number(value, 'f', 1);
    if (text == QLatin1String("-0.0")) text = QStringLiteral("0.0");
    return text + u'%';
}
