#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class QJsonObject;

// The rows of the reports' answers: the sales charts and the commissions that RelatoriosProvider keeps, and
// the product rankings that the reports show and print. Each kind is read once, by its fromJson in
// providers/relatorios_answers.cpp, through the shared lenient readers. Every number read is finite; a date
// is kept as sent beside the day it names.

// One day of the daily sales summary (/vendas/resumo-diario).
struct ResumoDiario {
    QString data; // "data" as sent; "" when absent
    std::optional<QDate>
        dia; // the day the text names ("2024-05-31" or a timestamp of that day); none otherwise
    // "total_vendas": 0 when absent or null; none when it is anything but a number.
    std::optional<double> totalVendas = 0.0;

    bool operator==(const ResumoDiario &) const = default;
    static ResumoDiario fromJson(const QJsonObject &json);
};

// The sales of one payment method (/vendas/por-forma-pagamento).
struct VendaPorForma {
    QString formaPagamento;                   // the method's code; "" when absent
    QString quantidade = QStringLiteral("0"); // the number of sales as sent
    double total = 0;

    bool operator==(const VendaPorForma &) const = default;
    static VendaPorForma fromJson(const QJsonObject &json);
};

// The revenue of one product category (/vendas/receita-por-categoria).
struct ReceitaCategoria {
    std::optional<QString> categoria; // none when absent
    double total = 0;

    bool operator==(const ReceitaCategoria &) const = default;
    static ReceitaCategoria fromJson(const QJsonObject &json);
};

// One seller's commission on one sale (/vendas/comissoes).
struct Comissao {
    QString venda; // "venda_numero", or "venda_id" when the number is absent, as text; "" without either
    QString vendedorNome;
    double valorVenda = 0;
    double percentual = 0;
    double valorComissao = 0;
    QString status = QStringLiteral("ativa"); // "ativa" when absent
    QString criadoEm;                         // as sent; "" when absent

    // Only "ativa" counts; any other status is a commission that no longer stands.
    bool ativa() const { return status == QLatin1String("ativa"); }

    bool operator==(const Comissao &) const = default;
    static Comissao fromJson(const QJsonObject &json);
};

// One seller's commissions over the period (/vendas/comissoes/resumo).
struct ResumoComissao {
    QString vendedorNome;
    QString totalVendas = QStringLiteral("0"); // the number of sales as sent
    qint64 quantidadeVendas = 0;               // the same read as a whole number (the lenient reader)
    double totalVendido = 0;
    double percentualMedio = 0;
    double totalComissao = 0;

    bool operator==(const ResumoComissao &) const = default;
    static ResumoComissao fromJson(const QJsonObject &json);
};

// One product of a sales ranking (/produtos/ranking/...).
struct RankingProduto {
    QString descricao;
    QString totalQuantidade = QStringLiteral("0"); // as sent
    double totalQuantidadeValor = 0;               // the same as a number, for the chart
    double totalFaturamento = 0;

    bool operator==(const RankingProduto &) const = default;
    static RankingProduto fromJson(const QJsonObject &json);
};

// The sums of a commission summary, over its rows.
struct TotaisComissoes {
    double totalComissao = 0;
    double totalVendido = 0;
    qint64 quantidadeVendas = 0;

    static TotaisComissoes de(const QList<ResumoComissao> &resumo);
};

// A number as the server writes it in JSON: a whole one without decimals ("5"), any other in its shortest
// form ("2.5").
QString textoDoNumero(double value);

// A percentage with one decimal and a point, then "%" ("7.0%", "12.3%"), as the reports print it.
QString formatPercentual(double value);
