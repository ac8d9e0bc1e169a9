// The report rows read from the server's answers: the sales charts, the commissions, the product rankings
// and the stock rows. Input: any JSON; each reader gets the top object, its "data" and every object of a
// list, and the totals get the whole list. Numbers read are finite, dates are the day the text names or
// absent while the text is kept as sent, a stock figure keeps its text beside both of its readings, and
// nothing is thrown but the strict stock totals' FormatException.

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

#include "fuzz_support.h"
#include "helpers/format_exception.h"
#include "helpers/json_readers.h"
#include "models/estoque.h"
#include "models/relatorio.h"

namespace {

bool absent(const QJsonValue &value) {
    return value.isUndefined() || value.isNull();
}

bool finite(double v) {
    return std::isfinite(v);
}

template <typename T> QList<T> lerTodas(const QList<QJsonObject> &rows) {
    QList<T> out;
    for (const QJsonObject &row : rows)
        out << T::fromJson(row);
    return out;
}

// A stock figure: its text when sent, what it came as, and its two readings.
void checkNumero(const NumeroEnviado &n, const QJsonValue &value) {
    FUZZ_EXPECT(n.texto.has_value() == !absent(value));
    if (n.texto) FUZZ_EXPECT(*n.texto == json::textOf(value));
    FUZZ_EXPECT(n.numero == value.isDouble());
    FUZZ_EXPECT(finite(n.soNumero()) && finite(n.valor()));
    // Only a JSON number takes part in the low rule; the lenient reading takes text too.
    if (!value.isDouble()) FUZZ_EXPECT(n.soNumero() == 0.0);
    if (value.isDouble()) FUZZ_EXPECT(n.soNumero() == n.valor());
    if (!value.isDouble() && !value.isString()) FUZZ_EXPECT(n.valor() == 0.0);
}

void checkResumoDiario(const QJsonObject &json) {
    const ResumoDiario r = ResumoDiario::fromJson(json);
    const QJsonValue data = json.value(QStringLiteral("data"));
    if (absent(data)) FUZZ_EXPECT(r.data.isEmpty());
    if (data.isString()) FUZZ_EXPECT(r.data == data.toString());
    // A day only for a text that is an ISO 8601 date, and then the one written at its start.
    if (r.dia) {
        FUZZ_EXPECT(r.dia->isValid());
        FUZZ_EXPECT(json::parseIso8601(r.data).has_value());
        QString digitos = r.data.left(10);
        digitos.remove(u'-');
        FUZZ_EXPECT_MSG(digitos.startsWith(r.dia->toString(QStringLiteral("yyyyMMdd"))), r.data);
    } else {
        FUZZ_EXPECT_MSG(!json::parseIso8601(r.data).has_value(), r.data);
    }
    const QJsonValue total = json.value(QStringLiteral("total_vendas"));
    if (r.totalVendas) FUZZ_EXPECT(finite(*r.totalVendas));
    if (absent(total)) FUZZ_EXPECT(r.totalVendas == 0.0);
    if (total.isString() || total.isBool() || total.isArray() || total.isObject())
        FUZZ_EXPECT(!r.totalVendas);
}

void checkRows(const QJsonObject &json) {
    checkResumoDiario(json);
    const VendaPorForma forma = VendaPorForma::fromJson(json);
    FUZZ_EXPECT(finite(forma.total));
    if (absent(json.value(QStringLiteral("quantidade")))) FUZZ_EXPECT(forma.quantidade == u"0");
    const ReceitaCategoria categoria = ReceitaCategoria::fromJson(json);
    FUZZ_EXPECT(finite(categoria.total));
    FUZZ_EXPECT(categoria.categoria.has_value() == !absent(json.value(QStringLiteral("categoria"))));

    const Comissao c = Comissao::fromJson(json);
    for (const double v : {c.valorVenda, c.percentual, c.valorComissao})
        FUZZ_EXPECT(finite(v));
    if (absent(json.value(QStringLiteral("status")))) FUZZ_EXPECT(c.ativa());
    if (absent(json.value(QStringLiteral("venda_numero"))) && absent(json.value(QStringLiteral("venda_id"))))
        FUZZ_EXPECT(c.venda.isEmpty());
    FUZZ_EXPECT(formatPercentual(c.percentual).endsWith(u'%'));
    FUZZ_EXPECT(formatPercentual(c.percentual).contains(u'.'));

    const ResumoComissao r = ResumoComissao::fromJson(json);
    for (const double v : {r.totalVendido, r.percentualMedio, r.totalComissao})
        FUZZ_EXPECT(finite(v));
    FUZZ_EXPECT(!r.totalVendas.isEmpty());

    const RankingProduto p = RankingProduto::fromJson(json);
    FUZZ_EXPECT(finite(p.totalQuantidadeValor) && finite(p.totalFaturamento));
    FUZZ_EXPECT(!p.totalQuantidade.isEmpty());

    const PosicaoEstoque posicao = PosicaoEstoque::fromJson(json);
    checkNumero(posicao.estoqueAtual, json.value(QStringLiteral("estoque_atual")));
    checkNumero(posicao.estoqueMinimo, json.value(QStringLiteral("estoque_minimo")));
    checkNumero(posicao.precoVenda, json.value(QStringLiteral("preco_venda")));
    const double atual = posicao.estoqueAtual.valor();
    const double minimo = posicao.estoqueMinimo.valor();
    FUZZ_EXPECT(!textoDoNumero(atual).isEmpty());
    FUZZ_EXPECT(!textoDoNumero(atual).startsWith(QStringLiteral("-0")) || atual < 0);
    // Within what a shop stocks, the missing quantity is the difference cut towards zero.
    if (std::abs(minimo) < 1e12 && std::abs(atual) < 1e12)
        FUZZ_EXPECT(posicao.faltam() == qint64(std::trunc(minimo - atual)));
    FUZZ_EXPECT(posicao.baixo() == (posicao.estoqueMinimo.soNumero() > 0 &&
                                    posicao.estoqueAtual.soNumero() < posicao.estoqueMinimo.soNumero()));

    const MovimentoEstoque m = MovimentoEstoque::fromJson(json);
    FUZZ_EXPECT(m.entrada == (json.value(QStringLiteral("tipo")) == QStringLiteral("entrada")));
    const QJsonValue quantidade = json.value(QStringLiteral("quantidade"));
    FUZZ_EXPECT(m.quantidade.has_value() == !(quantidade.isUndefined() || quantidade.isNull()));
}

void checkTotals(const QList<QJsonObject> &rows) {
    const QList<ResumoComissao> resumo = lerTodas<ResumoComissao>(rows);
    const TotaisComissoes comissoes = TotaisComissoes::de(resumo);
    FUZZ_EXPECT(finite(comissoes.totalComissao) && finite(comissoes.totalVendido));
    const QList<PosicaoEstoque> posicao = lerTodas<PosicaoEstoque>(rows);
    const TotaisEstoque estoque = TotaisEstoque::de(posicao);
    FUZZ_EXPECT(finite(estoque.valorEstimado));
    bool todosNumeros = true;
    for (const QJsonObject &row : rows)
        for (const char *key : {"estoque_atual", "preco_venda"}) {
            const QJsonValue v = row.value(QLatin1String(key));
            todosNumeros = todosNumeros && (absent(v) || v.isDouble());
        }
    try {
        const TotaisEstoque estritos = TotaisEstoque::estritos(posicao);
        FUZZ_EXPECT(todosNumeros);
        FUZZ_EXPECT(estritos.totalItens == estoque.totalItens);
        FUZZ_EXPECT(estritos.valorEstimado == estoque.valorEstimado);
    } catch (const FormatException &e) {
        FUZZ_EXPECT(!todosNumeros);
        FUZZ_EXPECT(!e.message().isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536) return -1;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(fuzzBytes(data, size), &error);
    if (error.error != QJsonParseError::NoError) return 0;

    QJsonArray list = document.array();
    if (document.isObject()) {
        const QJsonObject answer = document.object();
        checkRows(answer);
        const QJsonValue inner = answer.value(QStringLiteral("data"));
        if (inner.isObject()) checkRows(inner.toObject());
        if (inner.isArray()) list = inner.toArray();
    }
    QList<QJsonObject> rows;
    for (const QJsonValue &element : list)
        if (element.isObject()) {
            checkRows(element.toObject());
            rows << element.toObject();
        }
    checkTotals(rows);
    return 0;
}
