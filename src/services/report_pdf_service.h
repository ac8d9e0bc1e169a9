#pragma once

#include "models/emitente.h"
#include "models/produto.h"
#include "services/pdf/pdf_blocks.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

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

    ReportPdfService() = delete;

private:
    // One figure of a summary box.
    struct SummaryItem {
        QString label;
        QString value;
    };

    static pdf::BlockPtr _buildPageFooter(int page, int pageCount);
    static pdf::BlockPtr _buildSummaryRow(const QList<SummaryItem> &items);
    // The tables' two sizes: standard (titles 9 pt, cells 8 pt) and compact (8 pt and 7 pt).
    static pdf::TableStyle _tableStyle(bool compact);
    // A quantity: whole numbers without decimals, anything else with three (2.5 prints 2.500).
    static QString _formatQtd(double value);
    static pdf::BlockPtr _buildProdutoListHeader(const std::optional<Emitente> &emitente,
                                                 const std::optional<QString> &nomeCategoria,
                                                 const QDateTime &geradoEm);
};
