#pragma once

#include "models/consignacao.h"
#include "models/emitente.h"
#include "models/estoque.h"
#include "models/produto.h"
#include "models/relatorio.h"
#include "models/venda.h"
#include "services/pdf/pdf_blocks.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace pdf {
class Document;
}

// One printable column of the product list.
struct ProdutoColuna {
    QString key;   // unique among the columns; selections are kept by key
    QString label; // the column's title in the table and in the print dialog
    std::function<QString(const Produto &)> value;
    double proporcao = 1; // relative width
};

// What the product list prints, named as the callers pass it.
struct ProdutoListReport {
    std::optional<QString> nomeCategoria; // none or empty: every category
    QList<ProdutoColuna> colunas;         // in print order; empty prints "descricao" alone
    std::optional<Emitente> emitente;     // the issuer record, for the header
    bool paisagem = false;                // A4 landscape, else portrait
    QList<Produto> produtos;              // in print order
};

// The sales report: the period's figures, as the caller computed them, and the rows to list.
struct VendasReport {
    QString periodo; // the period's label ("Ultimos 30 dias", "01/03/2024 - 15/03/2024")
    double valorVendas = 0;
    qint64 qtdVendas = 0;
    double ticketMedio = 0;
    double totalDescontos = 0;
    QList<VendaPorForma> vendasPorFormaPagamento;
    QList<ReceitaCategoria> receitaPorCategoria;
    QList<Venda> vendas; // every one is listed, in this order
};

// The products report: a listing of products and, when it has rows, a sales ranking.
struct ProdutosReport {
    bool isAdmin = false; // the ranking's revenue column is for administrators only
    QList<Produto> produtos;
    QList<RankingProduto> ranking;
    QString periodoRanking; // "Geral" or the ranking period's label
    QString titulo;         // the name of the products view printed
};

// The stock report: the stock rows and the totals the caller computed.
struct EstoqueReport {
    QList<PosicaoEstoque> abaixoMinimo; // the description, the stock and the minimum of each
    QList<PosicaoEstoque> posicao;      // the description, the stock and the sale price of each
    qint64 totalItens = 0;
    double valorEstimado = 0;
};

// The commissions report.
struct ComissoesReport {
    QList<Comissao> comissoes;
    QList<ResumoComissao> resumo;
    QString periodo;
    std::optional<QString> vendedorNome; // none: every seller
    double totalComissao = 0;
    double totalVendido = 0;
    qint64 qtdVendasComissao = 0;
};

// The builder of the printed lists and reports: every operation takes data already loaded, builds one
// PDF in memory and answers its bytes. It never talks to the server and never prints; a failure while
// building reaches the caller.
class ReportPdfService {
public:
    // The fourteen printable product columns, always in the same order; a new list on each call.
    static QList<ProdutoColuna> produtoColunasDisponiveis();

    // The product list on A4 with the issuer's header and "Pagina n de m" on every page, the table of
    // the chosen columns and a summary with the number of products and, when the stock is printed,
    // its sum.
    static QCoro::Task<QByteArray> generateProdutoListReport(ProdutoListReport report);

    // The same, built at once with the given generation time (tests and benchmarks).
    static QByteArray buildProdutoListReport(const ProdutoListReport &report, const QDateTime &geradoEm);

    // The four reports of the reports screen, on A4 portrait with 40 pt margins, the page header (title,
    // subtitle, generation time) and "Pagina n de m" on every page. The caller computes every total.
    static QCoro::Task<QByteArray> generateVendasReport(VendasReport report);
    static QCoro::Task<QByteArray> generateProdutosReport(ProdutosReport report);
    // Fails when a below-minimum row's stock or minimum is there but was sent as no number.
    static QCoro::Task<QByteArray> generateEstoqueReport(EstoqueReport report);
    static QCoro::Task<QByteArray> generateComissoesReport(ComissoesReport report);

    // The same, built at once with the given generation time (tests and benchmarks).
    static QByteArray buildVendasReport(const VendasReport &report, const QDateTime &geradoEm);
    static QByteArray buildProdutosReport(const ProdutosReport &report, const QDateTime &geradoEm);
    static QByteArray buildEstoqueReport(const EstoqueReport &report, const QDateTime &geradoEm);
    static QByteArray buildComissoesReport(const ComissoesReport &report, const QDateTime &geradoEm);

    // The loading list of a consignment: number, partner and date, the items with quantities and prices,
    // the record's own total, the declaration of receipt and the reseller's signature line, under the page
    // header (the company's name as subtitle) and "Pagina n de m" on every page.
    static QCoro::Task<QByteArray> gerarRomaneioConsignacao(Consignacao consignacao,
                                                            std::optional<QString> empresa);
    static QByteArray buildRomaneioConsignacao(const Consignacao &consignacao,
                                               const std::optional<QString> &empresa,
                                               const QDateTime &geradoEm);

    ReportPdfService() = delete;

private:
    // One figure of a summary box.
    struct SummaryItem {
        QString label;
        QString value;
    };

    // The header of a report's every page: the title and the product's name, the subtitle and the
    // generation time, and a rule.
    static pdf::BlockPtr _buildPageHeader(const QString &title, const QString &subtitle,
                                          const QDateTime &geradoEm);
    static pdf::BlockPtr _buildPageFooter(int page, int pageCount);
    // A section's title on a grey box as wide as its text, with a dark bar along its left edge.
    static pdf::BlockPtr _sectionTitle(const QString &text);
    // A4 portrait with the 40 pt margins, the page header and the footer.
    static pdf::Document _reportDocument(const QString &title, const QString &subtitle,
                                         const QDateTime &geradoEm);
    static pdf::BlockPtr _buildSummaryRow(const QList<SummaryItem> &items);
    // The tables' two sizes: standard (titles 9 pt, cells 8 pt) and compact (8 pt and 7 pt).
    static pdf::TableStyle _tableStyle(bool compact);
    // A quantity: whole numbers without decimals, anything else with three (2.5 prints 2.500).
    static QString _formatQtd(double value);
    static pdf::BlockPtr _buildProdutoListHeader(const std::optional<Emitente> &emitente,
                                                 const std::optional<QString> &nomeCategoria,
                                                 const QDateTime &geradoEm);
};
