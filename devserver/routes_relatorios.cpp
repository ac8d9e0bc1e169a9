/*
 * Report handlers over the stored sales. Each handler first reads the period through periodoDe and
 * answers 400 when a bound is invalid. The chart handlers pull the recorded sales of the period
 * through vendasDoPeriodo, group them with amounts held as plain doubles, round each group once at
 * the end, and order the rows through maioresPrimeiro. Both commission handlers share comissoesDe,
 * which builds one row per sale; comissoes pages those rows, and resumoComissoes sums the active
 * ones per seller.
 */
#include "dev_server.h"
#include "listing.h"
#include "routes.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>

// The reports' figures, computed from the stored sales on every request: the charts of a period (sales
// per day, per payment method and per product category) and the sellers' commissions.
//
// Only recorded sales count ("Venda" and "finalizada"), quotes and cancelled sales never do, except in the
// list of commissions, where a cancelled sale's commission shows with the status "cancelada". A sale's
// commission is its total times its seller's "comissao_percentual" as the user record holds it now; a
// seller without one earns none.
namespace routes_relatorios {

const QString kVendas = QStringLiteral("vendas");
const QString kUsuarios = QStringLiteral("usuarios");
const QString kProdutos = QStringLiteral("produtos");
const QString kCategorias = QStringLiteral("categorias");

// A group's sum is rounded only once, after all additions: 0.1 + 0.2 sums to 0.30000000000000004
// and reports as 0.3.
double arredondado(double valor) {
    return std::round(valor * 100.0) / 100.0;
}

QString texto(const QJsonObject &o, const char *key) {
    return o.value(QLatin1String(key)).toString();
}

// A missing, non-numeric or non-finite value reads as 0, so it adds nothing to a sum and cannot
// turn the sum into NaN or infinity.
double numero(const QJsonObject &o, const char *key) {
    const double v = o.value(QLatin1String(key)).toDouble();
    return std::isfinite(v) ? v : 0.0;
}

// A sale whose criado_em is missing or not ISO 8601 has no date. It is left out of every period,
// even an unbounded one.
std::optional<QDateTime> criadoEm(const QJsonObject &venda) {
    const QDateTime quando = QDateTime::fromString(texto(venda, "criado_em"), Qt::ISODate);
    return quando.isValid() ? std::optional(quando) : std::nullopt;
}

struct Periodo {
    std::optional<QDateTime> inicio;
    std::optional<QDateTime> fim;

    // Both bounds are inclusive; a missing bound leaves that side open.
    bool contem(const QDateTime &quando) const {
        return (!inicio || quando >= *inicio) && (!fim || quando <= *fim);
    }
};

// Both bounds are read before the flag is tested, so an invalid data_fim refuses the request just
// as an invalid data_inicio does. The false and true arguments tell limiteDoPeriodo which end it
// is reading.
std::optional<Periodo> periodoDe(const DevRequest &r) {
    bool invalido = false;
    Periodo p{limiteDoPeriodo(r.queryValue(QStringLiteral("data_inicio")), false, &invalido),
              limiteDoPeriodo(r.queryValue(QStringLiteral("data_fim")), true, &invalido)};
    if (invalido) return std::nullopt;
    return p;
}

DevResponse dataInvalida() {
    return DevResponse::error(400, QStringLiteral("Data invalida"));
}

// The comparison is exact and case-sensitive; quotes ("Orcamento") and cancelled or other statuses
// fail.
bool registrada(const QJsonObject &venda) {
    return texto(venda, "tipo") == QLatin1String("Venda") &&
           texto(venda, "status") == QLatin1String("finalizada");
}

// The recorded sales of the period, oldest first.
QList<QJsonObject> vendasDoPeriodo(DevStore &store, const Periodo &periodo) {
    return store.find(kVendas, [&periodo](const QJsonObject &v) {
        const auto quando = criadoEm(v);
        return registrada(v) && quando && periodo.contem(*quando);
    });
}

// Rows ordered by one of their amounts, largest first (ties keep their order).
QJsonArray maioresPrimeiro(QList<QJsonObject> rows, const char *key = "total") {
    // The rows are taken by copy, so the caller's list keeps its order.
    std::stable_sort(rows.begin(), rows.end(), [key](const QJsonObject &a, const QJsonObject &b) {
        return numero(a, key) > numero(b, key);
    });
    QJsonArray out;
    for (const QJsonObject &row : rows)
        out.append(row);
    return out;
}

// One row per day of the period that had sales, oldest first, as a query grouped by day answers.
DevResponse resumoDiario(DevServer &s, const DevRequest &r) {
    const auto periodo = periodoDe(r);
    if (!periodo) return dataInvalida();
    // A QMap keyed by date iterates in date order, whatever order the sales arrive in; days
    // without a sale get no row.
    QMap<QDate, std::pair<double, int>> porDia;
    for (const QJsonObject &venda : vendasDoPeriodo(s.store(), *periodo)) {
        // The dereference holds because vendasDoPeriodo keeps only sales with a valid criado_em.
        // Example: sales of 10 and 5.5 on one day give total_vendas 15.5 and quantidade_vendas 2.
        auto &soma = porDia[criadoEm(venda)->date()];
        soma.first += numero(venda, "total");
        soma.second += 1;
    }
    QJsonArray dias;
    for (auto it = porDia.cbegin(); it != porDia.cend(); ++it)
        dias.append(QJsonObject{{QStringLiteral("data"), it.key().toString(Qt::ISODate)},
                                {QStringLiteral("total_vendas"), arredondado(it->first)},
                                {QStringLiteral("quantidade_vendas"), it->second}});
    return DevResponse::data(dias);
}

// A sale's payments: its "pagamentos", or its total under its "forma_pagamento" when it has none.
QList<std::pair<QString, double>> pagamentosDe(const QJsonObject &venda) {
    QList<std::pair<QString, double>> out;
    // Each entry of a split payment counts under its own method.
    for (const QJsonValue &p : venda.value(QStringLiteral("pagamentos")).toArray())
        out.append({texto(p.toObject(), "forma_pagamento"), numero(p.toObject(), "valor")});
    if (out.isEmpty()) out.append({texto(venda, "forma_pagamento"), numero(venda, "total")});
    return out;
}

DevResponse porFormaPagamento(DevServer &s, const DevRequest &r) {
    const auto periodo = periodoDe(r);
    if (!periodo) return dataInvalida();
    // The first-seen order is kept separately because a QHash iterates in no set order. With it,
    // methods of equal total come out in the order they first appeared.
    QList<QString> ordem;
    QHash<QString, std::pair<double, int>> porForma;
    for (const QJsonObject &venda : vendasDoPeriodo(s.store(), *periodo)) {
        // quantidade counts sales, not payments. Example: a sale paid dinheiro 20, pix 30 and
        // dinheiro 5 adds 25 to dinheiro and 30 to pix, and one sale to each.
        QList<QString> formasDaVenda;
        for (const auto &[forma, valor] : pagamentosDe(venda)) {
            if (!porForma.contains(forma)) ordem.append(forma);
            porForma[forma].first += valor;
            if (!formasDaVenda.contains(forma)) formasDaVenda.append(forma);
        }
        for (const QString &forma : formasDaVenda)
            porForma[forma].second += 1;
    }
    QList<QJsonObject> linhas;
    for (const QString &forma : ordem)
        linhas.append(QJsonObject{{QStringLiteral("forma_pagamento"), forma},
                                  {QStringLiteral("quantidade"), porForma[forma].second},
                                  {QStringLiteral("total"), arredondado(porForma[forma].first)}});
    return DevResponse::data(maioresPrimeiro(linhas));
}

// The line totals of the period's sales by the category of their product; services under "Servicos",
// products without a category under "Sem categoria".
DevResponse receitaPorCategoria(DevServer &s, const DevRequest &r) {
    const auto periodo = periodoDe(r);
    if (!periodo) return dataInvalida();
    DevStore &store = s.store();
    QList<QString> ordem;
    QHash<QString, double> porCategoria;
    for (const QJsonObject &venda : vendasDoPeriodo(store, *periodo)) {
        // Each line's own total is summed, so a discount given on the whole sale is not taken off
        // the categories.
        for (const QJsonValue &value : venda.value(QStringLiteral("itens")).toArray()) {
            const QJsonObject item = value.toObject();
            QString categoria = QStringLiteral("Sem categoria");
            // Any line carrying a servico_id key goes under "Servicos", whatever that key's value
            // is.
            if (item.contains(QStringLiteral("servico_id"))) {
                categoria = QStringLiteral("Servicos");
            } else if (const auto produto =
                           store.get(kProdutos, item.value(QStringLiteral("produto_id")).toInteger())) {
                const auto registro =
                    store.get(kCategorias, produto->value(QStringLiteral("categoria_id")).toInteger());
                if (registro) categoria = texto(*registro, "nome");
            }
            if (!porCategoria.contains(categoria)) ordem.append(categoria);
            porCategoria[categoria] += numero(item, "total");
        }
    }
    QList<QJsonObject> linhas;
    for (const QString &categoria : ordem)
        linhas.append(QJsonObject{{QStringLiteral("categoria"), categoria},
                                  {QStringLiteral("total"), arredondado(porCategoria[categoria])}});
    return DevResponse::data(maioresPrimeiro(linhas));
}

// The commission of every sale with a seller whose percentage is set, newest first, by "vendedor_id" and
// the period; cancelled sales included.
std::optional<QList<QJsonObject>> comissoesDe(DevServer &s, const DevRequest &r) {
    const auto periodo = periodoDe(r);
    if (!periodo) return std::nullopt;
    DevStore &store = s.store();
    const QString vendedor = r.queryValue(QStringLiteral("vendedor_id"));
    QList<QJsonObject> linhas;
    // Unlike the charts, any status passes here as long as tipo is "Venda", so cancelled sales are
    // listed. A sale without vendedor_id, or with an unreadable criado_em, is left out.
    for (const QJsonObject &venda : store.find(kVendas, [&](const QJsonObject &v) {
             const auto quando = criadoEm(v);
             return texto(v, "tipo") == QLatin1String("Venda") && v.contains(QStringLiteral("vendedor_id")) &&
                    quando && periodo->contem(*quando) &&
                    (vendedor.isEmpty() ||
                     QString::number(v.value(QStringLiteral("vendedor_id")).toInteger()) == vendedor);
         })) {
        const auto usuario = store.get(kUsuarios, venda.value(QStringLiteral("vendedor_id")).toInteger());
        const QJsonValue percentual =
            usuario ? usuario->value(QStringLiteral("comissao_percentual")) : QJsonValue();
        // Only a JSON number above 0 earns a commission. A missing user record, a string such as
        // "5", or 0 skips the sale.
        if (!percentual.isDouble() || percentual.toDouble() <= 0) continue;
        const double valorVenda = numero(venda, "total");
        const bool cancelada = texto(venda, "status") == QLatin1String("cancelada");
        // Example: a sale of 200 by a seller at 5 gives valor_comissao 200 × 5 / 100 = 10.
        linhas.append(QJsonObject{
            {QStringLiteral("id"), venda.value(QStringLiteral("id"))},
            {QStringLiteral("venda_id"), venda.value(QStringLiteral("id"))},
            {QStringLiteral("venda_numero"), venda.value(QStringLiteral("numero"))},
            {QStringLiteral("vendedor_id"), venda.value(QStringLiteral("vendedor_id"))},
            {QStringLiteral("vendedor_nome"), usuario->value(QStringLiteral("nome"))},
            {QStringLiteral("valor_venda"), valorVenda},
            {QStringLiteral("percentual"), percentual.toDouble()},
            {QStringLiteral("valor_comissao"), arredondado(valorVenda * percentual.toDouble() / 100.0)},
            {QStringLiteral("status"), cancelada ? QStringLiteral("cancelada") : QStringLiteral("ativa")},
            {QStringLiteral("criado_em"), venda.value(QStringLiteral("criado_em"))}});
    }
    // Every row has a valid criado_em because the filter above demanded one; rows with equal
    // timestamps keep the store's order.
    std::stable_sort(linhas.begin(), linhas.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return criadoEm(a).value_or(QDateTime()) > criadoEm(b).value_or(QDateTime());
    });
    return linhas;
}

DevResponse comissoes(DevServer &s, const DevRequest &r) {
    const auto linhas = comissoesDe(s, r);
    if (!linhas) return dataInvalida();
    // Paging cuts the whole filtered list, and pagination counts all of it, not just the page.
    const QUrlQuery query = r.urlQuery();
    return DevResponse::json(
        200, QJsonObject{{QStringLiteral("data"), pageOf(*linhas, query)},
                         {QStringLiteral("pagination"), paginationOf(linhas->size(), query)}});
}

// Each seller's standing commissions of the period, the largest first.
DevResponse resumoComissoes(DevServer &s, const DevRequest &r) {
    const auto linhas = comissoesDe(s, r);
    if (!linhas) return dataInvalida();
    struct Soma {
        QJsonValue vendedorId;
        QString nome;
        int vendas = 0;
        double vendido = 0;
        // The sum of the percentages, divided by the number of sales at the end.
        double percentuais = 0;
        double comissao = 0;
    };
    QList<Soma> somas;
    // The summary reads every row of comissoesDe, not one page of it.
    for (const QJsonObject &c : *linhas) {
        // Cancelled sales appear in comissoes but are left out of these sums.
        if (texto(c, "status") != QLatin1String("ativa")) continue;
        // Sellers are matched on the JSON value of vendedor_id by a linear search; a seller's
        // first row supplies the name.
        auto soma = std::find_if(somas.begin(), somas.end(), [&c](const Soma &s) {
            return s.vendedorId == c.value(QStringLiteral("vendedor_id"));
        });
        if (soma == somas.end()) {
            somas.append({c.value(QStringLiteral("vendedor_id")), texto(c, "vendedor_nome")});
            soma = somas.end() - 1;
        }
        soma->vendas += 1;
        soma->vendido += numero(c, "valor_venda");
        soma->percentuais += numero(c, "percentual");
        soma->comissao += numero(c, "valor_comissao");
    }
    QList<QJsonObject> resumo;
    for (const Soma &soma : somas)
        resumo.append(
            QJsonObject{{QStringLiteral("vendedor_id"), soma.vendedorId},
                        {QStringLiteral("vendedor_nome"), soma.nome},
                        {QStringLiteral("total_vendas"), soma.vendas},
                        {QStringLiteral("total_vendido"), arredondado(soma.vendido)},
                        {QStringLiteral("percentual_medio"), arredondado(soma.percentuais / soma.vendas)},
                        {QStringLiteral("total_comissao"), arredondado(soma.comissao)}});
    return DevResponse::data(maioresPrimeiro(resumo, "total_comissao"));
}

} // namespace routes_relatorios

void registerRelatorioRoutes(DevServer &server) {
    using namespace routes_relatorios;
    // All five reports are read-only GET routes.
    const QString get = QStringLiteral("GET");
    server.route(get, QStringLiteral("/api/vendas/resumo-diario"), resumoDiario);
    server.route(get, QStringLiteral("/api/vendas/por-forma-pagamento"), porFormaPagamento);
    server.route(get, QStringLiteral("/api/vendas/receita-por-categoria"), receitaPorCategoria);
    server.route(get, QStringLiteral("/api/vendas/comissoes"), comissoes);
    server.route(get, QStringLiteral("/api/vendas/comissoes/resumo"), resumoComissoes);
}
