/*
 * Tests ReportPdfService's product list. It checks the catalogue of selectable columns from
 * produtoColunasDisponiveis, and each column's cell text for a product parsed from JSON. It also
 * checks the PDF from buildProdutoListReport as read back by loadPdf. Layout is checked in points
 * against 28 pt side margins: column order and widths from their proportions, portrait and
 * landscape page sizes, paging with repeated header rows, the issuer header and the closing
 * summary. The asynchronous generateProdutoListReport is awaited with awaitTask and must give the
 * same kind of document.
 */
#include "services/report_pdf_service.h"
#include "test_main.h"
#include "test_metatypes.h"
#include "test_support.h"

#include "pdf_text.h"

#include <QBuffer>
#include <QDateTime>
#include <QJsonDocument>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QtTest>

#include <memory>
#include <numeric>

namespace tst_report_pdf_service {

// The fixed generation time every document prints as "Gerado em: 05/03/2024 14:07".
const QDateTime kGeradoEm(QDate(2024, 3, 5), QTime(14, 7));

using Pdf = LoadedPdf;

std::unique_ptr<Pdf> load(const QByteArray &bytes) {
    return loadPdf(bytes);
}

// A product with a fixed barcode and fixed prices; only its description and its stock, 10 unless
// given, vary.
Produto produto(const QString &descricao, double estoque = 10) {
    Produto p;
    p.descricao = descricao;
    p.codigoBarras = QStringLiteral("7891000000076");
    p.precoVenda = 27.9;
    p.precoCusto = 18.5;
    p.estoqueAtual = estoque;
    return p;
}

// Names run from "Produto 001" to "Produto n". Three-digit padding keeps any name up to 999 from
// being part of another, which the order checks rely on; the suffix is appended after the number.
QList<Produto> produtos(int n, const QString &suffix = QString()) {
    QList<Produto> out;
    for (int i = 1; i <= n; ++i)
        out << produto(QStringLiteral("Produto %1").arg(i, 3, 10, QLatin1Char('0')) + suffix);
    return out;
}

// Filters the catalogue, so the result keeps the catalogue's order, not that of keys. Unknown keys
// are dropped, and an empty keys list gives an empty list.
QList<ProdutoColuna> colunas(const QStringList &keys) {
    QList<ProdutoColuna> out;
    for (const ProdutoColuna &c : ReportPdfService::produtoColunasDisponiveis())
        if (keys.contains(c.key)) out << c;
    return out;
}

// Builds the product list with the fixed time and loads the bytes for reading.
std::unique_ptr<Pdf> build(ProdutoListReport report) {
    return load(ReportPdfService::buildProdutoListReport(report, kGeradoEm));
}

Emitente emitente(const char *json) {
    return Emitente::fromJson(QJsonDocument::fromJson(json).object());
}

// The printed product list read back: its columns, widths, pages, header, footer and summary.
class TestReportPdfService : public QObject {
    Q_OBJECT

private slots:
    // The catalogue must hold these fourteen columns in this order.
    void theFourteenColumns() {
        const QList<ProdutoColuna> all = ReportPdfService::produtoColunasDisponiveis();
        QStringList keys, labels;
        QList<double> widths;
        for (const ProdutoColuna &c : all) {
            keys << c.key;
            labels << c.label;
            widths << c.proporcao;
        }
        QCOMPARE(keys, QStringList({"descricao", "codigo_barras", "codigo_interno", "categoria", "unidade",
                                    "preco_custo", "preco_venda", "preco_atacado", "margem", "estoque_atual",
                                    "estoque_minimo", "ncm", "fornecedor", "tamanho"}));
        QCOMPARE(labels, QStringList({"Descrição", "Cód. Barras", "Cód. Interno", "Categoria", "Un",
                                      "Preço Custo", "Preço Venda", "Preço Atacado", "Margem %", "Estoque",
                                      "Est. Mín.", "NCM", "Fornecedor", "Tamanho"}));
        // The widths are relative shares, weighed only against the sum of the columns chosen for a
        // report, as columnsInOrderWithWidthsInProportion computes.
        QCOMPARE(widths, QList<double>({3, 1.5, 1, 1.5, 0.6, 1.2, 1.2, 1.2, 1, 1, 1, 1, 1.5, 1}));
    }

    // Each row gives a column key, a product in JSON and that column's expected cell text. Money
    // uses the Brazilian format with a no-break space after "R$", and a price sent as the string
    // "27.9" is still read. A missing unit becomes "un", and a missing or zero wholesale price
    // prints "-". Margins show one decimal, whole stock prints plain, and fractional stock shows
    // three decimals. Several keys read differently named JSON fields, such as categoria_nome and
    // margem_lucro.
    void cellTexts_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("description") << "descricao"
                                     << R"({"descricao":"Arroz 5kg"})"
                                     << "Arroz 5kg";
        QTest::newRow("no barcode") << "codigo_barras"
                                    << "{}"
                                    << "";
        QTest::newRow("internal code") << "codigo_interno"
                                       << R"({"codigo_interno":"A1"})"
                                       << "A1";
        QTest::newRow("category") << "categoria"
                                  << R"({"categoria_nome":"Bebidas"})"
                                  << "Bebidas";
        QTest::newRow("unit when the server sent none") << "unidade"
                                                        << "{}"
                                                        << "un";
        // 1234.5 gives "R$", a no-break space and "1.234,50": a dot groups thousands and a comma
        // marks the decimals.
        QTest::newRow("cost") << "preco_custo"
                              << R"({"preco_custo":1234.5})"
                              << "R$\u00a01.234,50";
        QTest::newRow("price") << "preco_venda"
                               << R"({"preco_venda":"27.9"})"
                               << "R$\u00a027,90";
        QTest::newRow("wholesale") << "preco_atacado"
                                   << R"({"preco_atacado":25.9})"
                                   << "R$\u00a025,90";
        QTest::newRow("no wholesale") << "preco_atacado"
                                      << "{}"
                                      << "-";
        QTest::newRow("wholesale zero is none") << "preco_atacado"
                                                << R"({"preco_atacado":0})"
                                                << "-";
        QTest::newRow("margin") << "margem"
                                << R"({"margem_lucro":33.333})"
                                << "33.3%";
        QTest::newRow("margin zero") << "margem"
                                     << "{}"
                                     << "0.0%";
        QTest::newRow("whole stock") << "estoque_atual"
                                     << R"({"estoque_atual":12.0})"
                                     << "12";
        QTest::newRow("negative whole stock") << "estoque_atual"
                                              << R"({"estoque_atual":-3})"
                                              << "-3";
        // A fraction prints with three decimals, so 2.5 becomes "2.500", while 12.0 above printed
        // as "12".
        QTest::newRow("fractional stock") << "estoque_atual"
                                          << R"({"estoque_atual":2.5})"
                                          << "2.500";
        QTest::newRow("small fraction") << "estoque_minimo"
                                        << R"({"estoque_minimo":0.125})"
                                        << "0.125";
        QTest::newRow("ncm") << "ncm"
                             << R"({"ncm_code":"6109.10.00"})"
                             << "6109.10.00";
        QTest::newRow("supplier") << "fornecedor"
                                  << R"({"fornecedor_nome":"Distribuidora"})"
                                  << "Distribuidora";
        QTest::newRow("size") << "tamanho"
                              << R"({"tamanho":"M"})"
                              << "M";
    }

    void cellTexts() {
        QFETCH(QString, key);
        QFETCH(QString, json);
        QFETCH(QString, text);
        // Parses the JSON into a product and picks the single column for the key; the size check
        // catches a key the catalogue lacks.
        const Produto p = Produto::fromJson(QJsonDocument::fromJson(json.toUtf8()).object());
        const QList<ProdutoColuna> c = colunas({key});
        QCOMPARE(c.size(), 1);
        QCOMPARE(c.first().value(p), text);
    }

    void pageSize_data() {
        QTest::addColumn<bool>("paisagem");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("portrait") << false << QSizeF(595, 842);
        QTest::newRow("landscape") << true << QSizeF(842, 595);
    }

    void pageSize() {
        QFETCH(bool, paisagem);
        QFETCH(QSizeF, size);
        // Three products fit on one page in either orientation.
        const auto pdf = build({.paisagem = paisagem, .produtos = produtos(3)});
        QCOMPARE(pdf->doc->pageCount(), 1);
        // toSize rounds the fractional A4 sizes, so 842 × 595 stands for landscape.
        QCOMPARE(pdf->doc->pagePointSize(0).toSize(), size.toSize());
    }

    // Titles stand centred in their cells, so their centres give the columns' widths.
    void columnsInOrderWithWidthsInProportion_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("paisagem");
        QTest::addColumn<QStringList>("labels");
        // The default four columns, tried in both orientations.
        const QStringList padrao{"descricao", "codigo_barras", "preco_venda", "estoque_atual"};
        const QStringList rotulos{"Descrição", "Cód. Barras", "Preço Venda", "Estoque"};
        QTest::newRow("default columns, landscape") << padrao << true << rotulos;
        QTest::newRow("default columns, portrait") << padrao << false << rotulos;
        // Whatever the order of ticking, the columns follow the catalogue, because colunas filters
        // the catalogue.
        QTest::newRow("size after category, whatever the order of ticking")
            << QStringList{"tamanho", "categoria", "descricao"} << true
            << QStringList{"Descrição", "Categoria", "Tamanho"};
        // With no columns chosen, the description alone is printed.
        QTest::newRow("no columns prints the description alone")
            << QStringList{} << false << QStringList{"Descrição"};
    }

    void columnsInOrderWithWidthsInProportion() {
        QFETCH(QStringList, keys);
        QFETCH(bool, paisagem);
        QFETCH(QStringList, labels);
        const QList<ProdutoColuna> chosen = colunas(keys);
        const auto pdf = build({.colunas = chosen, .paisagem = paisagem, .produtos = produtos(2)});
        // The content starts 28 pt from the left and spans the page width less 28 pt on each side.
        const qreal left = 28;
        const qreal width = pdf->doc->pagePointSize(0).width() - 2 * 28;
        QList<double> shares;
        // An empty choice is weighed as the description alone, matching what gets printed.
        for (const ProdutoColuna &c : chosen.isEmpty() ? colunas({"descricao"}) : chosen)
            shares << c.proporcao;
        const double total = std::accumulate(shares.begin(), shares.end(), 0.0);

        qsizetype previous = -1;
        qreal start = left;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const qsizetype at = pdf->pages.first().indexOf(labels[i]);
            // The titles must appear in this order in the page text.
            QVERIFY2(at > previous, qPrintable(labels[i]));
            previous = at;
            // Each cell takes its share of the content width. In portrait with the default
            // columns: 539.28 × 3 / 6.7 ≈ 241.5 for the description, whose title centre is then
            // about 28 + 120.7 = 148.7.
            const qreal cell = width * shares[i] / total;
            const QRectF box = pdf->box(0, labels[i]);
            QVERIFY2(qAbs(box.center().x() - (start + cell / 2)) < 1.5,
                     qPrintable(QStringLiteral("%1 at %2, cell centre %3")
                                    .arg(labels[i])
                                    .arg(box.center().x())
                                    .arg(start + cell / 2)));
            start += cell;
        }
        // "Margem %" is never chosen in these rows, so it must not be printed.
        QVERIFY(!pdf->all().contains(QStringLiteral("Margem %")));
    }

    void pagesAndFooters_data() {
        QTest::addColumn<bool>("paisagem");
        QTest::newRow("portrait") << false;
        QTest::newRow("landscape") << true;
    }

    void pagesAndFooters() {
        QFETCH(bool, paisagem);
        // (Text long enough to cover the line: the PDF reader used here reads a page whose text covers
        // more of its height than of its width as vertical writing.)
        const auto pdf =
            build({.colunas = colunas({"descricao", "codigo_barras", "preco_venda", "preco_custo", "ncm"}),
                   .emitente = emitente(R"({"nome_fantasia":"Mercadinho Boa Vista"})"),
                   .paisagem = paisagem,
                   .produtos = produtos(120, QStringLiteral(" embalagem economica com cinco quilos"))});
        // 120 long rows must spill onto at least two pages.
        const int count = pdf->doc->pageCount();
        QVERIFY(count >= 2);
        for (int i = 0; i < count; ++i) {
            const QString page = pdf->pages[i];
            QVERIFY(page.contains(QStringLiteral("Pagina %1 de %2").arg(i + 1).arg(count)));
            QVERIFY(page.contains(QStringLiteral("Mercadinho Boa Vista")));
            QVERIFY(page.contains(QStringLiteral("Lista de Produtos - Todas as categorias")));
            QVERIFY(page.contains(QStringLiteral("Gerado em: 05/03/2024 14:07")));
            // Only pages that hold product rows ("Produto 0…" or "Produto 1…") must repeat the
            // title row.
            if (page.contains(QStringLiteral("Produto 0")) || page.contains(QStringLiteral("Produto 1")))
                QVERIFY2(page.contains(QStringLiteral("Descrição")), "the title row repeats on every page");
        }
        // Every product once, in order.
        qsizetype previous = -1;
        const QString all = pdf->all();
        for (int i = 1; i <= 120; ++i) {
            const QString name = QStringLiteral("Produto %1").arg(i, 3, 10, QLatin1Char('0'));
            const qsizetype at = all.indexOf(name);
            // Every product appears once, after the one before it; a missing name gives -1 and
            // fails the order check.
            QVERIFY2(at > previous && all.indexOf(name, at + 1) < 0, qPrintable(name));
            previous = at;
        }
        // The closing summary on the last page counts the 120 products.
        QVERIFY(pdf->pages.last().contains(QStringLiteral("Produtos")));
        QVERIFY(pdf->pages.last().contains(QStringLiteral("120")));
        // No stock total is printed because the estoque_atual column is not among those chosen.
        QVERIFY(!all.contains(QStringLiteral("Estoque total")));
    }

    void landscapeHoldsFewerRowsPerPage() {
        const ProdutoListReport report{.colunas = colunas({"descricao"}), .produtos = produtos(120)};
        ProdutoListReport deitado = report;
        deitado.paisagem = true;
        // A landscape page is shorter, so the same 120 rows need more pages.
        QVERIFY(build(deitado)->doc->pageCount() > build(report)->doc->pageCount());
    }

    // No products at all: a single page with the empty message.
    void emptyListSaysSo() {
        const auto pdf = build({.nomeCategoria = QStringLiteral("Padaria"),
                                .colunas = colunas({"descricao", "estoque_atual"}),
                                .paisagem = true});
        QCOMPARE(pdf->doc->pageCount(), 1);
        const QString page = pdf->pages.first();
        QVERIFY(page.contains(QStringLiteral("Nenhum produto encontrado")));
        QVERIFY(page.contains(QStringLiteral("Lista de Produtos - Categoria: Padaria")));
        QVERIFY(page.contains(QStringLiteral("Pagina 1 de 1")));
        // Neither the title row nor the summary is drawn; "Produtos\r" matches the summary label
        // ending its line, not the document title.
        QVERIFY(!page.contains(QStringLiteral("Descrição")));
        QVERIFY(!page.contains(QStringLiteral("Produtos\r")) &&
                !page.contains(QStringLiteral("Estoque total")));
    }

    // Stocks summed into the "Estoque total" figure: 2 + 0.5 − 1 prints as "1.500". Ten times 0.1
    // in doubles sums to just under 1, yet it must print as "1".
    void stockSum_data() {
        QTest::addColumn<QList<double>>("stocks");
        QTest::addColumn<QString>("sum");
        QTest::newRow("fractions") << QList<double>{2, 0.5, -1} << "1.500";
        QTest::newRow("whole") << QList<double>{2, 3} << "5";
        QTest::newRow("tenths add up to a whole") << QList<double>(10, 0.1) << "1";
    }

    void stockSum() {
        QFETCH(QList<double>, stocks);
        QFETCH(QString, sum);
        QList<Produto> list;
        for (double s : stocks)
            list << produto(QStringLiteral("P"), s);
        const auto pdf = build({.colunas = colunas({"descricao", "estoque_atual"}), .produtos = list});
        const QString page = pdf->pages.last();
        const qsizetype at = page.indexOf(QStringLiteral("Estoque total"));
        QVERIFY(at > 0);
        // The figure stands above its label.
        QVERIFY2(page.left(at).trimmed().endsWith(sum), qPrintable(page.left(at).right(40)));
        // The stock total's label stands level with or below the "Produtos" label.
        QVERIFY(pdf->box(0, QStringLiteral("Estoque total")).top() >
                pdf->box(0, QStringLiteral("Produtos")).top() - 1);
    }

    void header_data() {
        QTest::addColumn<QString>("json"); // "" for no issuer
        QTest::addColumn<std::optional<QString>>("categoria");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // With no issuer the header falls back to "Tarevo PDV", prints no CNPJ or phone line, and
        // names no category.
        QTest::newRow("no issuer") << "" << std::optional<QString>()
                                   << QStringList{"Tarevo PDV", "Todas as categorias"}
                                   << QStringList{"CNPJ", "Tel:"};
        // A full issuer shows its trade name, a CNPJ and phone line, and an address line. The
        // company name and the postal code are left out.
        QTest::newRow("full issuer")
            << R"({"nome_fantasia":"  Mercadinho  ","razao_social":"Mercadinho Ltda","cnpj":"12.345.678/0001-90",
                 "telefone":"(41) 3333-4444","endereco":"Rua A","numero":"10","bairro":"Centro",
                 "cidade":"Curitiba","estado":"PR","cep":"80000-000"})"
            << std::optional<QString>("Bebidas")
            << QStringList{"Mercadinho", "CNPJ: 12.345.678/0001-90 Tel: (41) 3333-4444",
                           "Rua A, 10 - Centro - Curitiba/PR", "Lista de Produtos - Categoria: Bebidas"}
            << QStringList{"Mercadinho Ltda", "80000-000", "Todas"};
        // An empty trade name still takes precedence over the company name, so the fallback name
        // shows; an empty category still reads "Todas as categorias".
        QTest::newRow("an empty trade name still wins")
            << R"({"nome_fantasia":"","razao_social":"Mercadinho Ltda"})" << std::optional<QString>("")
            << QStringList{"Tarevo PDV", "Todas as categorias"} << QStringList{"Mercadinho Ltda"};
        // Without a trade name the company name is used; an empty phone number drops "Tel:".
        QTest::newRow("company name without a trade name")
            << R"({"razao_social":"Mercadinho Ltda","cnpj":"12.345.678/0001-90","telefone":""})"
            << std::optional<QString>() << QStringList{"Mercadinho Ltda", "CNPJ: 12.345.678/0001-90"}
            << QStringList{"Tel:"};
        // No street means no address line at all, even with a city and state.
        QTest::newRow("no street, no address line")
            << R"({"nome_fantasia":"Loja","cidade":"Curitiba","estado":"PR"})" << std::optional<QString>()
            << QStringList{"Loja"} << QStringList{"Curitiba"};
        // The number and city parts are skipped, so the street goes straight to " - PR".
        QTest::newRow("street without number or city")
            << R"({"nome_fantasia":"Loja","endereco":"Rua B","estado":"PR"})" << std::optional<QString>()
            << QStringList{"Rua B - PR"} << QStringList{"Rua B,"};
        // JSON numbers in the issuer fields are printed as their text.
        QTest::newRow("numbers are printed as text")
            << R"({"nome_fantasia":42,"telefone":33334444})" << std::optional<QString>()
            << QStringList{"42", "Tel: 33334444"} << QStringList{"CNPJ"};
    }

    void header() {
        QFETCH(QString, json);
        QFETCH(std::optional<QString>, categoria);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        ProdutoListReport report{.nomeCategoria = categoria, .produtos = produtos(1)};
        // The empty string marks the row that has no issuer.
        if (!json.isEmpty()) report.emitente = emitente(json.toUtf8().constData());
        const auto pdf = build(report);
        const QString page = pdf->pages.first();
        for (const QString &text : present)
            QVERIFY2(page.contains(text), qPrintable(text + QStringLiteral(" missing in ") + page.left(300)));
        for (const QString &text : absent)
            QVERIFY2(!page.contains(text), qPrintable(text));
        // When both are present, "Tel:" must start more than 60 pt after "CNPJ:" ends.
        if (page.contains(QStringLiteral("CNPJ: ")) &&
            page.contains(QStringLiteral("Tel: "))) // four spaces apart
            QVERIFY(pdf->box(0, QStringLiteral("Tel:")).left() -
                        pdf->box(0, QStringLiteral("CNPJ:")).right() >
                    60);
        QVERIFY(page.contains(QStringLiteral("Gerado em: 05/03/2024 14:07")));
        // "Tarevo PDV" stands at the right end of the header's first line.
        const qreal right = pdf->doc->pagePointSize(0).width() - 28;
        bool atTheRight = false;
        // "Tarevo PDV" may occur more than once on the page. It passes if any occurrence ends
        // within 3 pt of the right edge and starts within the top 60 pt.
        for (qsizetype at = page.indexOf(QStringLiteral("Tarevo PDV")); at >= 0;
             at = page.indexOf(QStringLiteral("Tarevo PDV"), at + 1)) {
            // The character index found in the page text serves as the selection start, and 10 is
            // the length of "Tarevo PDV".
            const QRectF box = pdf->doc->getSelectionAtIndex(0, int(at), 10).boundingRectangle();
            atTheRight = atTheRight || (qAbs(box.right() - right) < 3 && box.top() < 60);
        }
        QVERIFY(atTheRight);
    }

    void theAsynchronousCallAnswersTheSameDocument() {
        // The asynchronous call is awaited for its bytes, which must load as a one-page document
        // listing the third product.
        const QByteArray bytes = awaitTask(ReportPdfService::generateProdutoListReport(
            {.colunas = colunas({"descricao"}), .produtos = produtos(3)}));
        const auto pdf = load(bytes);
        QCOMPARE(pdf->doc->pageCount(), 1);
        QVERIFY(pdf->pages.first().contains(QStringLiteral("Produto 003")));
    }
};

TAREVO_TEST_MAIN(TestReportPdfService)

} // namespace tst_report_pdf_service

#include "tst_report_pdf_service.moc"
