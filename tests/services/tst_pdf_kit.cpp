/*
 * Checks the pdf layout kit by rendering Documents and reading them back. load turns a Document
 * into PDF bytes, opens them in a QPdfDocument for page count and size, and runs pdftotext for
 * each page's words and boxes. The tests cover page breaks with a repeated header and footer,
 * blocks and table headers moved whole to the next page, a roll page that grows with its content,
 * and landscape. Separate tests measure text with Metrics on a 72-dpi QPdfWriter, which checks
 * line wrapping, the cutting of long words, cached widths and the resolution of column widths.
 */
#include "services/pdf/pdf_document.h"
#include "test_main.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace tst_pdf_kit {

using namespace pdf;

// Qt Pdf's text extraction takes sparse layouts (table columns) for vertical writing, so the words
// and their boxes come from poppler's pdftotext.
struct Word {
    QString text;
    // In points with the origin at the page's top left, taken from pdftotext's xMin/yMin and
    // xMax/yMax.
    QRectF box;
};

struct Page {
    QList<Word> words;

    // Words on one line (the same top) joined by a space, lines from the top down.
    QStringList lines() const {
        QList<Word> sorted = words;
        // Tops within half a point count as one line, which is then ordered left to right.
        std::sort(sorted.begin(), sorted.end(), [](const Word &a, const Word &b) {
            if (qAbs(a.box.top() - b.box.top()) > 0.5) return a.box.top() < b.box.top();
            return a.box.left() < b.box.left();
        });
        QStringList out;
        // The sentinel lies far above any page, so the first word always starts a line and
        // out.last() is never taken on an empty list.
        qreal top = -1000;
        for (const Word &w : sorted) {
            if (qAbs(w.box.top() - top) > 0.5)
                out << w.text;
            else
                out.last() += u' ' + w.text;
            top = w.box.top();
        }
        return out;
    }
    // The box of the first word that is s.
    QRectF box(const QString &s) const {
        // When no word matches, the null rect returned has top and bottom of 0.
        for (const Word &w : words)
            if (w.text == s) return w.box;
        return {};
    }
};

// doc reads from buffer, and buffer holds bytes' data. Declaring buffer before doc makes doc be
// destroyed first, while its device still exists.
struct Loaded {
    QByteArray bytes;
    std::unique_ptr<QBuffer> buffer = std::make_unique<QBuffer>();
    std::unique_ptr<QPdfDocument> doc = std::make_unique<QPdfDocument>(nullptr);
    QList<Page> pages;

    int pageCount() const { return doc->pageCount(); }
};

// pdftotext reads a file, so the bytes go to a temporary file, which is closed first so they are
// flushed. The result is empty if the file cannot be opened or the process takes more than 30 s.
QList<Page> readWords(const QByteArray &pdf) {
    QTemporaryFile file;
    if (!file.open()) return {};
    file.write(pdf);
    file.close();
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-bbox", file.fileName(), "-"});
    if (!pdftotext.waitForFinished(30000)) return {};
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());

    QList<Page> pages;
    static const QRegularExpression tag(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    // A "<page " match opens a new Page, and each word after it is added to the latest page.
    for (const QRegularExpressionMatch &m : tag.globalMatch(html)) {
        if (m.captured(0) == u"<page ") {
            pages << Page();
            continue;
        }
        QString text = m.captured(5);
        // &amp; is replaced last, so "&amp;lt;" becomes the text "&lt;", not "<".
        text.replace("&lt;", "<")
            .replace("&gt;", ">")
            .replace("&quot;", "\"")
            .replace("&apos;", "'")
            .replace("&amp;", "&");
        pages.last().words << Word{text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))};
    }
    return pages;
}

std::unique_ptr<Loaded> load(const Document &document) {
    auto l = std::make_unique<Loaded>();
    l->bytes = document.toPdf();
    l->buffer->setData(l->bytes);
    // The buffer must be open for reading before the document loads from it.
    l->buffer->open(QIODevice::ReadOnly);
    l->doc->load(l->buffer.get());
    l->pages = readWords(l->bytes);
    return l;
}

QString item(int i) {
    // The number is zero-padded to three digits: item(7) gives "Item 007", which keeps text order
    // equal to number order.
    return QStringLiteral("Item %1").arg(i, 3, 10, QChar(u'0'));
}

// A report: header, footer with page numbers, and a table of n rows.
Document report(int rows, QPageLayout::Orientation orientation = QPageLayout::Portrait) {
    Document doc = Document::a4(orientation);
    doc.setHeader([](int, int) { return text("Relatorio de Vendas", {14, true}); }, 8);
    doc.setFooter(
        [](int page, int count) {
            return text(QStringLiteral("Pagina %1 de %2").arg(page).arg(count), {8}, Qt::AlignRight);
        },
        8);
    QList<QStringList> data;
    for (int i = 1; i <= rows; ++i)
        data << QStringList{item(i), "Produto de teste", QString::number(i * 1.5, 'f', 2)};
    TableStyle style;
    style.header = {9, true};
    style.body = {9};
    style.cellPadding = {3, 2, 3, 2};
    style.gridWidth = 0.5;
    style.headerFill = QColor(230, 230, 230);
    doc.add(text("Periodo: 01/03/2024 a 31/03/2024", {10}));
    doc.add(spacer(6));
    // CODIGO and DESCRICAO share the width left over by VALOR in the ratio 1:3, and VALOR is a
    // fixed 80, right-aligned.
    doc.add(table({{"CODIGO", flex(1)}, {"DESCRICAO", flex(3)}, {"VALOR", fixed(80), Qt::AlignRight}}, data,
                  style));
    return doc;
}

class TestPdfKit : public QObject {
    Q_OBJECT

private slots:
    void pageBreaksWithHeaderFooterAndNumbers();
    void landscape();
    void blockMovesWholeToNextPage();
    void tableHeaderNotLeftAlone();
    void rollGrowsWithContent();
    void wrap_data();
    void wrap();
    void cutPiecesAreTheLongestThatFit_data();
    void cutPiecesAreTheLongestThatFit();
    void resolveWidths();
    void naturalWidths();
};

void TestPdfKit::pageBreaksWithHeaderFooterAndNumbers() {
    const auto l = load(report(200));
    const int pages = l->pageCount();
    // 200 rows must take at least four pages; 595x842 is A4 in points.
    QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
    QCOMPARE(l->pages.size(), pages);
    QCOMPARE(l->doc->pagePointSize(0).toSize(), QSize(595, 842));

    int seen = 0;
    for (int p = 0; p < pages; ++p) {
        const Page &page = l->pages[p];
        const QStringList lines = page.lines();
        QCOMPARE(lines.first(), "Relatorio de Vendas");
        // The footer is the page's last line and carries its number out of the real page count.
        QCOMPARE(lines.last(), QStringLiteral("Pagina %1 de %2").arg(p + 1).arg(pages));
        // The table's header row is repeated on every page.
        QVERIFY(lines.contains("CODIGO DESCRICAO VALOR"));

        // Rows sit between the header and the footer, in order, none lost or repeated.
        const qreal headerBottom = page.box("Relatorio").bottom();
        // The footer must start more than 36 pt above the page's bottom edge.
        const qreal footerTop = page.box("Pagina").top();
        QVERIFY(footerTop < 842 - 36);
        for (const QString &line : lines) {
            if (!line.startsWith("Item ")) continue;
            // seen runs on across pages, so rows must continue in order over each break.
            ++seen;
            QCOMPARE(line, item(seen) + " Produto de teste " + QString::number(seen * 1.5, 'f', 2));
            // mid(5) drops "Item ", so the box looked up is that of the number word alone, such as
            // "007".
            const QRectF row = page.box(item(seen).mid(5));
            QVERIFY(row.top() > headerBottom && row.bottom() < footerTop);
        }
    }
    QCOMPARE(seen, 200);
}

void TestPdfKit::landscape() {
    const auto l = load(report(100, QPageLayout::Landscape));
    QCOMPARE(l->doc->pagePointSize(0).toSize(), QSize(842, 595));
    QVERIFY(l->pageCount() > 1);
    // A landscape page holds fewer rows than a portrait one.
    QVERIFY(l->pageCount() > load(report(100))->pageCount());
}

void TestPdfKit::blockMovesWholeToNextPage() {
    Document doc = Document::a4(QPageLayout::Portrait);
    // The spacer draws no text and leaves less room than the padded four-line box needs, so the
    // whole box goes to page 2 and page 1 stays wordless.
    doc.add(spacer(842 - 72 - 50));
    BoxStyle style;
    style.radius = 4;
    style.padding = {6, 6, 6, 6};
    doc.add(box(column({text("Linha um", {10}), text("Linha dois", {10}), text("Linha tres", {10}),
                        text("Linha quatro", {10})}),
                style));
    const auto l = load(doc);
    QCOMPARE(l->pageCount(), 2);
    QVERIFY(l->pages[0].words.isEmpty());
    QCOMPARE(l->pages[1].lines(), (QStringList{"Linha um", "Linha dois", "Linha tres", "Linha quatro"}));
}

void TestPdfKit::tableHeaderNotLeftAlone() {
    Document doc = Document::a4(QPageLayout::Portrait);
    // Room for the header row (12 pt) but not for the header and a row.
    doc.add(spacer(842 - 72 - 18));
    // Only 18 pt remain: enough for the 12 pt header row alone, not for it and a body row, so the
    // header goes on to page 2 with the rows.
    doc.add(table({{"CODIGO"}, {"VALOR"}}, {{"A", "1"}, {"B", "2"}}, {{10, true}, {10}}));
    const auto l = load(doc);
    QCOMPARE(l->pageCount(), 2);
    QVERIFY(l->pages[0].words.isEmpty());
    QCOMPARE(l->pages[1].lines(), (QStringList{"CODIGO VALOR", "A 1", "B 2"}));
}

void TestPdfKit::rollGrowsWithContent() {
    const auto receipt = [](int lines) {
        // A roll is one page whose height follows its content; its width of 80 mm is 80*72/25.4,
        // about 226.8 pt.
        Document doc = Document::roll(80, 4);
        for (int i = 0; i < lines; ++i)
            doc.add(row("Item", QString::number(i), {8}));
        doc.add(divider({0.5, Qt::gray, 4, 4, true}));
        return load(doc);
    };
    const auto shortOne = receipt(5);
    const auto longOne = receipt(105);
    QCOMPARE(shortOne->pageCount(), 1);
    QCOMPARE(longOne->pageCount(), 1);
    QVERIFY(qAbs(shortOne->doc->pagePointSize(0).width() - 80 * 72 / 25.4) < 0.01);
    // 100 more lines of 8 pt text at 1.2 leading.
    QVERIFY(qAbs(longOne->doc->pagePointSize(0).height() - shortOne->doc->pagePointSize(0).height() - 960) <=
            1);
    // i runs from 0 to 104 and the divider adds no text, so "Item 104" is the last line.
    QCOMPARE(longOne->pages[0].lines().last(), "Item 104");
}

void TestPdfKit::wrap_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QStringList>("expected");
    // maxLines 0 sets no limit; with 2, the text beyond the second line is dropped ("at most two
    // lines").
    QTest::newRow("fits") << "Caixa Principal" << 200.0 << 0 << QStringList{"Caixa Principal"};
    QTest::newRow("wraps at spaces") << "ajuste de caixa manual extra" << 60.0 << 0
                                     << QStringList{"ajuste de", "caixa manual", "extra"};
    QTest::newRow("no-break space of money")
        << QStringLiteral("R$\u00A0123.456,78") << 55.0 << 0 << QStringList{"R$", "123.456,78"};
    // A word wider than 40 pt is cut into pieces of four Ws, and the rest goes on a last line.
    QTest::newRow("long word cut") << "WWWWWWWWWW" << 40.0 << 0 << QStringList{"WWWW", "WWWW", "WW"};
    QTest::newRow("at most two lines")
        << "um dois tres quatro cinco seis" << 36.0 << 2 << QStringList{"um dois", "tres"};
    QTest::newRow("line breaks") << "linha 1\nlinha 2" << 200.0 << 0 << QStringList{"linha 1", "linha 2"};
    // Empty text still gives one empty line, not an empty list.
    QTest::newRow("empty") << "" << 50.0 << 0 << QStringList{""};
}

void TestPdfKit::wrap() {
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(int, maxLines);
    QFETCH(QStringList, expected);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dpi a device unit is one point, so widths compare directly with the column widths in
    // points.
    writer.setResolution(72);
    const Metrics m(&writer);
    const TextStyle style{10};
    const QStringList lines = m.wrap(text, style, width, maxLines);
    for (const QString &line : lines)
        QVERIFY2(m.width(line, style) <= width, qPrintable(line));
    QCOMPARE(lines, expected);
}

// A word wider than its column is cut into the longest pieces that fit, whatever its letters, however
// often the same texts are measured again (a column of barcodes, a supplier on every row).
void TestPdfKit::cutPiecesAreTheLongestThatFit_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("size");
    QTest::newRow("barcode") << "7891234567895" << 18.5 << 7.0;
    QTest::newRow("name") << "Distribuidora" << 33.7 << 7.0;
    QTest::newRow("kerned pairs") << "AVAVAVTATAWAWA" << 30.0 << 10.0;
    QTest::newRow("accents") << QStringLiteral("AçãoÉpicaMúltipla") << 25.0 << 9.0;
    QTest::newRow("one letter a line") << "WWW" << 1.0 << 10.0;
}

void TestPdfKit::cutPiecesAreTheLongestThatFit() {
    QFETCH(QString, word);
    QFETCH(double, width);
    QFETCH(double, size);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    const Metrics m(&writer);
    const TextStyle style{size};
    // The second round measures the same texts again, so cached widths must give the same pieces.
    for (int round = 0; round < 2; ++round) {
        const QStringList pieces = m.wrap(word, style, width);
        QCOMPARE(pieces.join(QString()), word);
        QVERIFY(pieces.size() > 1);
        qsizetype at = 0;
        for (const QString &piece : pieces) {
            at += piece.size();
            QVERIFY(!piece.isEmpty());
            // A piece of one letter stands even when wider than the column.
            QVERIFY2(piece.size() == 1 || m.width(piece, style) <= width, qPrintable(piece));
            // Each piece is the longest that fits: adding the next letter of the word makes it
            // wider than the column.
            if (at < word.size()) QVERIFY2(m.width(piece + word.at(at), style) > width, qPrintable(piece));
        }
    }
    // The widths kept for texts measured again are the ones measured the first time.
    const Metrics fresh(&writer);
    for (const QString &text : {word, word.left(3), QStringLiteral("R$ 12,50")})
        QCOMPARE(m.width(text, style), fresh.width(text, style));
}

void TestPdfKit::resolveWidths() {
    // Traced: the fixed 28+20 take 48 of 150, and the three gaps of 2 between four columns take 6,
    // leaving 96. That is split 1:2 into 32 and 64.
    const QList<qreal> w = pdf::resolveWidths({fixed(28), flex(1), fixed(20), flex(2)}, 150, 2);
    QCOMPARE(w.size(), 4);
    QCOMPARE(w[0], 28.0);
    QCOMPARE(w[2], 20.0);
    QVERIFY(qFuzzyCompare(w[1], 32.0));
    QVERIFY(qFuzzyCompare(w[3], 64.0));
    // Fixed columns wider than the page leave nothing to the flexible ones.
    QCOMPARE(pdf::resolveWidths({fixed(100), flex(1)}, 50)[1], 0.0);
}

// Natural columns share the width in proportion to their widest line, title and padding included.
void TestPdfKit::naturalWidths() {
    Document doc = Document::a4(QPageLayout::Portrait, {40, 40, 40, 40});
    TableStyle style;
    style.header = {9, true};
    style.body = {8};
    style.cellPadding = {8, 4, 8, 4};
    const QString longa = QStringLiteral("Cartao Credito Parcelado");
    doc.add(table({{"FORMA", natural()}, {"QTD", natural()}}, {{longa, "3"}, {"PIX", "12"}}, style));
    const auto l = load(doc);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    const Metrics m(&writer);
    // Each column adds 8 of padding on either side, 16 in all, to its widest line.
    const qreal primeira = m.width(longa, style.body) + 16;
    // For QTD the bold title is wider than its values "3" and "12".
    const qreal segunda = m.width("QTD", style.header) + 16;
    // The width between the margins of 40 on a 595.28 pt A4 page.
    const qreal largura = 595.28 - 80;
    // The second column's title starts after the first column and its own padding.
    const qreal esperado = 40 + largura * primeira / (primeira + segunda) + 8;
    QVERIFY2(qAbs(l->pages[0].box("QTD").left() - esperado) < 1,
             qPrintable(QStringLiteral("%1 vs %2").arg(l->pages[0].box("QTD").left()).arg(esperado)));
}

TAREVO_TEST_MAIN(TestPdfKit)

} // namespace tst_pdf_kit

#include "tst_pdf_kit.moc"
