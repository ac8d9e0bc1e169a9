/*
 * Builds the sales, commissions, products and stock report documents through ReportPdfService,
 * loads the bytes back with loadPdf, and checks three things: each page's extracted text, the
 * boxes of given texts, and the pixels of a rendered page. The namespace helpers make sample sales
 * and stock rows and wrap building plus loading. Every build uses the same kGeradoEm, so header
 * and footer text is predictable. Each slot builds its own report, and the slots share no state
 * beyond the two constants. Positions are checked in points against an A4 width of 595.28 with
 * kMargem on each side.
 */
#include "helpers/format_exception.h"
#include "helpers/formatting.h"
#include "services/report_pdf_service.h"

#include "pdf_text.h"
#include "test_main.h"

#include <QJsonDocument>
#include <QtTest>

namespace tst_report_documents {

// Every document gets this time, so each page is expected to read "Gerado em: 05/03/2024 14:07".
const QDateTime kGeradoEm(QDate(2024, 3, 5), QTime(14, 7));
// Left and right content margin in points, used to place the title, the section bar and the brand
// name.
constexpr qreal kMargem = 40;

// Turns formatMoney's no-break spaces into plain spaces so the result can be searched for in the
// extracted page text; dinheiro(0) is what an empty sales summary must show.
QString dinheiro(double v) {
    return formatMoney(v).replace(QChar(0x00A0), u' ');
}

// A finished sale whose number is "V" plus four zero-padded digits and whose total is 10 + numero,
// so venda(7) is V0007 with total 17. Passing {} as criadoEm gives an empty date, and std::nullopt
// leaves the payment method unset.
Venda venda(int numero, const QString &criadoEm = QStringLiteral("2024-03-05T14:07:00"),
            std::optional<QString> forma = QStringLiteral("dinheiro")) {
    Venda v;
    // Width 4 with '0' fill: 200 gives V0200. Up to 9999 no number is part of another, which the
    // order check in aLongTableOnManyPages relies on.
    v.numero = QStringLiteral("V%1").arg(numero, 4, 10, QLatin1Char('0'));
    v.status = QStringLiteral("finalizada");
    v.formaPagamento = std::move(forma);
    v.total = 10 + numero;
    v.criadoEm = criadoEm;
    return v;
}

// Parses a JSON object literal into a stock row; a text that is not a JSON object yields an empty
// object and so a row with no fields.
PosicaoEstoque linha(const char *json) {
    return PosicaoEstoque::fromJson(QJsonDocument::fromJson(json).object());
}

// Builds the sales report with the fixed time and loads it for reading; comissoes below does the
// same for the commissions report.
std::unique_ptr<LoadedPdf> vendas(const VendasReport &r) {
    return loadPdf(ReportPdfService::buildVendasReport(r, kGeradoEm));
}

std::unique_ptr<LoadedPdf> comissoes(const ComissoesReport &r) {
    return loadPdf(ReportPdfService::buildComissoesReport(r, kGeradoEm));
}

// How far a colour runs to the right along a row of a page's picture, from x on.
int ateOnde(const QImage &imagem, int x, int y, const QColor &cor) {
    // Steps right while the next pixel has exactly this colour, stopping at the picture's last
    // column; it returns the last matching column, or x itself when the very next pixel differs.
    while (x + 1 < imagem.width() && imagem.pixelColor(x + 1, y) == cor)
        ++x;
    return x;
}

// The four report documents read back with QPdfDocument: the frame every page shares, what each document
// holds for its data, and the text rules of money, dates and percentages.
class TestReportDocuments : public QObject {
    Q_OBJECT

private slots:
    // 200 sales run over several pages: every page has the header, the title row of the table and its number
    // out of the right total; every sale is listed once, in order.
    void aLongTableOnManyPages() {
        // The summary figures need not match the 200 rows; only the paging is under test.
        VendasReport r{.periodo = QStringLiteral("Ultimos 30 dias"), .valorVendas = 1234.5, .qtdVendas = 200};
        for (int i = 1; i <= 200; ++i)
            r.vendas << venda(i);
        const auto pdf = vendas(r);
        const int n = pdf->doc->pageCount();
        QVERIFY(n >= 4);
        for (int k = 0; k < n; ++k) {
            const QString page = pdf->pages[k];
            // Page numbers are 1-based and the total n comes from the loaded document, so every
            // footer must agree with the real page count.
            QVERIFY2(page.contains(QStringLiteral("Pagina %1 de %2").arg(k + 1).arg(n)),
                     qPrintable(page.right(80)));
            QVERIFY(page.contains(QStringLiteral("Relatorio de Vendas")));
            QVERIFY(page.contains(QStringLiteral("Periodo: Ultimos 30 dias")));
            QVERIFY(page.contains(QStringLiteral("Gerado em: 05/03/2024 14:07")));
            QVERIFY2(page.contains(QStringLiteral("Forma Pgto")), "the title row on every page");
            // A4 portrait; toSize rounds 595.28 × 841.89 to 595 × 842.
            QCOMPARE(pdf->doc->pagePointSize(k).toSize(), QSize(595, 842));
        }
        const QString all = pdf->all();
        // The search starts at -1, so a number that is missing (indexOf gives -1) fails the "at >
        // antes" test just like one out of order.
        qsizetype antes = -1;
        for (int i = 1; i <= 200; ++i) {
            const QString numero = venda(i).numero;
            const qsizetype at = all.indexOf(numero);
            // The second indexOf, from one past the hit, proves the number occurs only once in the
            // whole text.
            QVERIFY2(at > antes && all.indexOf(numero, at + 1) < 0, qPrintable(numero));
            antes = at;
        }
        // The 40 pt margins: the title and the product's name at the edges of the content.
        QVERIFY(qAbs(pdf->box(0, QStringLiteral("Relatorio de Vendas")).left() - kMargem) < 1.5);
        // "Tarevo PDV" must end at the right content edge, 595.28 − 40, within 2 pt.
        QVERIFY(qAbs(pdf->box(0, QStringLiteral("Tarevo PDV")).right() - (595.28 - kMargem)) < 2);
    }

    // A section's title stands on a grey box as wide as its text and padding, with a dark bar on its left.
    void aSectionTitleIsAsWideAsItsText() {
        // Only a period is given, yet the "Ultimas Vendas" section title is still drawn, as
        // salesWithoutSales also shows.
        const auto pdf = vendas({.periodo = QStringLiteral("Hoje")});
        const QRectF titulo = pdf->box(0, QStringLiteral("Ultimas Vendas"));
        QVERIFY(titulo.isValid());
        const QImage pagina = pdf->image(0);
        // The pixel row through the middle of the title text, where both the bar and the grey box
        // show.
        const int y = qRound(titulo.center().y());
        // Just inside the left margin the colour must be the dark bar, 0x616161.
        QCOMPARE(pagina.pixelColor(int(kMargem) + 1, y), QColor(0x61, 0x61, 0x61));
        // Pixel columns are compared with point positions, so this relies on the page picture
        // being rendered at one pixel per point. The grey run is followed from just past the text
        // and should end about 8 pt after it.
        const int fim = ateOnde(pagina, qRound(titulo.right()) + 1, y, QColor(0xF5, 0xF5, 0xF5));
        QVERIFY2(qAbs(fim - (titulo.right() + 8)) <= 2,
                 qPrintable(QStringLiteral("box ends at %1, text at %2").arg(fim).arg(titulo.right())));
        // The box must stop well before the middle of the page instead of filling the content
        // width.
        QVERIFY(fim < 300);
    }

    void salesWithoutSales() {
        // No sales and no breakdowns: only the summary and an empty sales section should be drawn.
        const auto pdf = vendas({.periodo = QStringLiteral("Todos")});
        const QString page = pdf->pages.first();
        for (const char *texto : {"Total Vendas", "Qtd Vendas", "Ticket Medio", "Total Descontos",
                                  "Ultimas Vendas", "Nenhuma venda no periodo selecionado", "Periodo: Todos"})
            QVERIFY2(page.contains(QLatin1String(texto)), texto);
        // The zero total is printed in the money format.
        QVERIFY(page.contains(dinheiro(0)));
        // Both breakdown sections are left out when their lists are empty, and so is the sales
        // table, whose "Numero" title is absent.
        QVERIFY(!page.contains(QStringLiteral("Vendas por Forma de Pagamento")));
        QVERIFY(!page.contains(QStringLiteral("Receita por Categoria")));
        QVERIFY(!page.contains(QStringLiteral("Numero")));
    }

    // The payment table shows labels (an unknown code as it came), the sales table the codes as stored.
    void paymentLabelsAndCodes() {
        const auto pdf =
            vendas({.periodo = QStringLiteral("Hoje"),
                    .vendasPorFormaPagamento = {{"cartao_credito", "3", 90}, {"boleto", "1", 10}},
                    .receitaPorCategoria = {{std::nullopt, 40}, {QStringLiteral("Bebidas"), 60}},
                    .vendas = {venda(1, {}, QStringLiteral("cartao_credito")), venda(2, {}, std::nullopt)}});
        const QString page = pdf->pages.first();
        const qsizetype formas = page.indexOf(QStringLiteral("Vendas por Forma de Pagamento"));
        const qsizetype categorias = page.indexOf(QStringLiteral("Receita por Categoria"));
        const qsizetype ultimas = page.indexOf(QStringLiteral("Ultimas Vendas"));
        // The three sections must appear in this order; formas > 0 also proves the first one is
        // present.
        QVERIFY(formas > 0 && formas < categorias && categorias < ultimas);
        const QString tabelaDeFormas = page.mid(formas, categorias - formas);
        // The code cartao_credito gets the label "Cartao Credito", while the unknown code boleto
        // is printed unchanged.
        QVERIFY(tabelaDeFormas.contains(QStringLiteral("Cartao Credito")));
        QVERIFY(tabelaDeFormas.contains(QStringLiteral("boleto")));
        QVERIFY(tabelaDeFormas.contains(dinheiro(90)));
        // The category with no name (std::nullopt) is printed as "-".
        QVERIFY(page.mid(categorias, ultimas - categorias).contains(u'-'));
        const QString tabelaDeVendas = page.mid(ultimas);
        // The sales table keeps the stored code and never shows the label.
        QVERIFY(tabelaDeVendas.contains(QStringLiteral("cartao_credito")));
        QVERIFY(!tabelaDeVendas.contains(QStringLiteral("Cartao Credito")));
        // The sale with no payment method is still listed.
        QVERIFY(tabelaDeVendas.contains(QStringLiteral("V0002")));
    }

    // Natural widths: the payment table's first column, with the longest texts, is the widest.
    void naturalColumnWidths() {
        // One payment row, so the first column's widest text is its title and the last column
        // holds dinheiro(90).
        const auto pdf = vendas({.vendasPorFormaPagamento = {{"cartao_credito", "3", 90}}});
        const QRectF forma = pdf->box(0, QStringLiteral("Forma de Pagamento"));
        const QRectF quantidade = pdf->box(0, QStringLiteral("Quantidade"));
        const QRectF total = pdf->box(0, QStringLiteral("Total\r"));
        // Titles stand centred in their cells: the gaps between their centres are half the cells' widths.
        const qreal primeira = 2 * (forma.center().x() - kMargem);
        // Width of the last cell: twice the distance from the centred money text to the right
        // content edge.
        const qreal ultima = 2 * (595.28 - kMargem - pdf->box(0, dinheiro(90)).center().x());
        QVERIFY2(primeira > ultima, qPrintable(QStringLiteral("%1 vs %2").arg(primeira).arg(ultima)));
        // The second title starts after the first ends, so the wide first column does not overlap
        // it.
        QVERIFY(quantidade.left() > forma.right());
        Q_UNUSED(total);
    }

    // Each row pairs a stored date with the text expected in the commission's date cell.
    void dates_data() {
        QTest::addColumn<QString>("criadoEm");
        QTest::addColumn<QString>("impresso");
        QTest::newRow("as written") << "2024-03-05T14:07:00"
                                    << "05/03/2024 14:07";
        QTest::newRow("a space for the T") << "2024-03-05 09:30:12"
                                           << "05/03/2024 09:30";
        QTest::newRow("UTC") << "2024-03-05T14:07:00Z"
                             << "05/03/2024 14:07";
        // The offset is converted to UTC: 23:30 at -03:00 is 02:30 on the next day.
        QTest::newRow("an offset, in UTC") << "2024-03-05T23:30:00-03:00"
                                           << "06/03/2024 02:30";
        // Text that does not parse as a date is printed as it came.
        QTest::newRow("no date") << "ontem"
                                 << "ontem";
    }
    void dates() {
        QFETCH(QString, criadoEm);
        QFETCH(QString, impresso);
        const auto pdf =
            comissoes({.comissoes = {Comissao{.venda = QStringLiteral("12"), .criadoEm = criadoEm}},
                       .periodo = QStringLiteral("Hoje")});
        // On failure the whole first page is printed to show what was found instead.
        QVERIFY2(pdf->pages.first().contains(impresso), qPrintable(pdf->pages.first()));
    }

    // A sale whose date is an empty string must leave its date cell blank instead of printing some
    // default date.
    void anEmptyDatePrintsAnEmptyCell() {
        const auto pdf = vendas({.vendas = {venda(1, QString())}});
        const QString page = pdf->pages.first();
        // The generation time is the only date on the page.
        QCOMPARE(page.count(QStringLiteral("/2024")), 1);
        QVERIFY(page.contains(QStringLiteral("V0001")));
    }

    void commissions() {
        ComissoesReport r{.comissoes = {Comissao{.venda = QStringLiteral("42"),
                                                 .vendedorNome = QStringLiteral("Ana"),
                                                 .valorVenda = 200,
                                                 .percentual = 7,
                                                 .valorComissao = 14,
                                                 .status = QStringLiteral("cancelada")}},
                          .resumo = {ResumoComissao{.vendedorNome = QStringLiteral("Ana"),
                                                    .totalVendas = QStringLiteral("3"),
                                                    .totalVendido = 600,
                                                    .percentualMedio = 12.345,
                                                    .totalComissao = 42}},
                          .periodo = QStringLiteral("01/03/2024 - 15/03/2024"),
                          .vendedorNome = QStringLiteral("Ana"),
                          .totalComissao = 42,
                          .totalVendido = 600,
                          .qtdVendasComissao = 3};
        const auto pdf = comissoes(r);
        const QString page = pdf->pages.first();
        QVERIFY(page.contains(QStringLiteral("Relatorio de Comissoes")));
        // The period and the seller's name share one line, joined by " | ".
        QVERIFY(page.contains(QStringLiteral("Periodo: 01/03/2024 - 15/03/2024 | Vendedor: Ana")));
        // The sale number gets a leading '#', and percentages show one decimal: 7 prints as "7.0%"
        // and 12.345 as "12.3%".
        for (const char *texto :
             {"Total Comissoes", "Total Vendido", "Vendas com Comissao", "Resumo por Vendedor", "% Medio",
              "Detalhamento", "#42", "7.0%", "12.3%", "cancelada"})
            QVERIFY2(page.contains(QLatin1String(texto)), texto);
        // The per-seller summary comes before the detailed list.
        QVERIFY(page.indexOf(QStringLiteral("Resumo por Vendedor")) <
                page.indexOf(QStringLiteral("Detalhamento")));
        QVERIFY(!page.contains(QStringLiteral("Nenhuma comissao")));

        // An empty report with no seller: the " | Vendedor:" part is dropped, and the empty
        // message follows the summary cards.
        const auto vazio = comissoes({.periodo = QStringLiteral("Todos")});
        const QString semNada = vazio->pages.first();
        QVERIFY(semNada.contains(QStringLiteral("Periodo: Todos")));
        QVERIFY(!semNada.contains(QStringLiteral("Vendedor:")));
        QVERIFY(semNada.contains(QStringLiteral("Nenhuma comissao no periodo selecionado")));
        QVERIFY(semNada.indexOf(QStringLiteral("Vendas com Comissao")) <
                semNada.indexOf(QStringLiteral("Nenhuma comissao")));
    }

    // An administrator sees the revenue column and also gets the product listing; a manager gets
    // only the ranking, with no revenue.
    void products_data() {
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<bool>("comListagem");
        QTest::newRow("administrator, with the listing") << true << true;
        QTest::newRow("manager, ranking only") << false << false;
    }
    void products() {
        QFETCH(bool, isAdmin);
        QFETCH(bool, comListagem);
        Produto arroz;
        arroz.descricao = QStringLiteral("Arroz 5kg");
        arroz.precoVenda = 27.9;
        arroz.estoqueAtual = 12;
        ProdutosReport r{
            .isAdmin = isAdmin,
            .ranking = {RankingProduto{QStringLiteral("Cafe 500g"), QStringLiteral("3.5"), 3.5, 62.65}},
            .periodoRanking = QStringLiteral("Geral"),
            .titulo = QStringLiteral("Ranking Geral")};
        // The listing is filled only for the administrator row, so r.produtos stays empty
        // otherwise.
        if (comListagem) r.produtos = {arroz};
        const auto pdf = loadPdf(ReportPdfService::buildProdutosReport(r, kGeradoEm));
        const QString page = pdf->pages.first();
        QVERIFY(page.contains(QStringLiteral("Relatorio de Produtos")));
        QVERIFY(page.contains(QStringLiteral("Ranking Geral")));
        QVERIFY(page.contains(QStringLiteral("Qtd Vendida")));
        QVERIFY(page.contains(QStringLiteral("3.5")));
        // Both the "Faturamento" column and the ranking's revenue figure appear only for an
        // administrator.
        QCOMPARE(page.contains(QStringLiteral("Faturamento")), isAdmin);
        QCOMPARE(page.contains(dinheiro(62.65)), isAdmin);
        QCOMPARE(page.contains(QStringLiteral("Arroz 5kg")), comListagem);
        if (comListagem) {
            // The whole stock 12 must print as "12"; any line end, page end or leading space
            // around it is accepted.
            QVERIFY(page.contains(QStringLiteral("12\r")) || page.contains(QStringLiteral("12\n")) ||
                    page.endsWith(QStringLiteral("12")) || page.contains(QStringLiteral(" 12")));
            // The gap check below only applies to a report without a listing.
            return;
        }
        // Without the listing the body begins with a gap of 16 pt: the ranking's title stands 16 pt lower
        // than a listing's title would.
        ProdutosReport listagem{.produtos = {arroz}, .titulo = QStringLiteral("Listagem Atual")};
        // A report with a listing and no ranking is the reference for where a body's first title
        // stands.
        const auto outra = loadPdf(ReportPdfService::buildProdutosReport(listagem, kGeradoEm));
        const qreal topoListagem = outra->box(0, QStringLiteral("Listagem Atual\r")).top();
        const qreal topoRanking = pdf->box(0, QStringLiteral("Ranking Geral\r")).top();
        QVERIFY2(qAbs(topoRanking - topoListagem - 16) < 1.5,
                 qPrintable(QStringLiteral("%1 vs %2").arg(topoRanking).arg(topoListagem)));
    }

    // Neither a ranking nor a listing: the body shows only the "Nenhum dado disponivel" message.
    void productsWithNothing() {
        const auto pdf = loadPdf(ReportPdfService::buildProdutosReport(
            {.periodoRanking = QStringLiteral("Geral"), .titulo = QStringLiteral("Listagem Atual")},
            kGeradoEm));
        QVERIFY(pdf->pages.first().contains(QStringLiteral("Nenhum dado disponivel")));
    }

    void stock() {
        EstoqueReport r{
            .abaixoMinimo = {linha(R"({"descricao":"Cafe","estoque_atual":7.5,"estoque_minimo":10})"),
                             linha(R"({"descricao":"Sal","estoque_minimo":5})")},
            .posicao = {linha(R"({"descricao":"Arroz","estoque_atual":2.7,"preco_venda":10})")},
            .totalItens = 3,
            .valorEstimado = 33};
        const auto pdf = loadPdf(ReportPdfService::buildEstoqueReport(r, kGeradoEm));
        const QString page = pdf->pages.first();
        QVERIFY(page.contains(QStringLiteral("Relatorio de Estoque")));
        QVERIFY(page.contains(QStringLiteral("Posicao atual")));
        QVERIFY(page.contains(dinheiro(33)));
        const qsizetype abaixo = page.indexOf(QStringLiteral("Produtos Abaixo do Estoque Minimo"));
        const qsizetype geral = page.indexOf(QStringLiteral("Posicao Geral de Estoque"));
        // The below-minimum table comes before the general position table, and both are present.
        QVERIFY(abaixo > 0 && abaixo < geral);
        const QString tabela = page.mid(abaixo, geral - abaixo);
        // 10 less 7.5 cut to a whole number; a missing stock counts 0.
        QVERIFY(tabela.contains(QStringLiteral("7.5")));
        QVERIFY2(tabela.contains(QRegularExpression(QStringLiteral("\\b2\\b"))), qPrintable(tabela));
        // Sal's row reads its name followed by three whole figures: stock 0, then 5 and 5.
        QVERIFY(tabela.contains(QRegularExpression(QStringLiteral("Sal\\s+0\\s+5\\s+5"))));
        // The general position table prints 2.7 as it came.
        QVERIFY(page.mid(geral).contains(QStringLiteral("2.7")));

        // A default report prints only the summary, on a single page, with neither table.
        const auto vazio = loadPdf(ReportPdfService::buildEstoqueReport({}, kGeradoEm));
        const QString soResumo = vazio->pages.first();
        QVERIFY(soResumo.contains(QStringLiteral("Total Itens")));
        QVERIFY(soResumo.contains(QStringLiteral("Pagina 1 de 1")));
        QVERIFY(!soResumo.contains(QStringLiteral("Produtos Abaixo")));
        QVERIFY(!soResumo.contains(QStringLiteral("Posicao Geral")));
    }

    // A stock or minimum value given as a JSON string or array; the error message names the field
    // and shows the value as JSON text.
    void aStockValueThatIsTextFailsTheDocument_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("message");
        QTest::newRow("stock") << R"({"descricao":"Cafe","estoque_atual":"7","estoque_minimo":10})"
                               << R"(valor de "estoque_atual" nao numerico: 7)";
        QTest::newRow("minimum") << R"({"descricao":"Cafe","estoque_atual":7,"estoque_minimo":[10]})"
                                 << R"(valor de "estoque_minimo" nao numerico: [10])";
    }
    void aStockValueThatIsTextFailsTheDocument() {
        QFETCH(QString, row);
        QFETCH(QString, message);
        // The bad row goes into the below-minimum list, whose shortfall needs both values as
        // numbers.
        EstoqueReport r{.abaixoMinimo = {linha(row.toUtf8().constData())}};
        try {
            ReportPdfService::buildEstoqueReport(r, kGeradoEm);
            // Reached only if the build did not throw.
            QFAIL("the document was built");
        } catch (const FormatException &e) {
            QCOMPARE(e.message(), message);
        }
        // The position's own table prints a figure as it came; only the totals, computed by the caller,
        // refuse it there.
        EstoqueReport posicao{.posicao = {linha(row.toUtf8().constData())}};
        // The same row in the position table builds without error and still shows its description.
        QVERIFY(loadPdf(ReportPdfService::buildEstoqueReport(posicao, kGeradoEm))->all().contains(u"Cafe"));
    }
};

TAREVO_TEST_MAIN(TestReportDocuments)

} // namespace tst_report_documents

#include "tst_report_documents.moc"
