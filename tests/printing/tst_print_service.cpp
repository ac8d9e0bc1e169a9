/*
 * Tests PrintService end to end. PDFs built with pdf::Document are printed to a file through
 * setOutputFile, then read back with QPdfDocument to check page count, Title metadata, page size
 * and where dark pixels fall. raster() is checked as a sequence of page images, and a broken
 * document is checked on both paths. The dialog path is driven by rejecting or destroying the
 * QPrintDialog that printPdf opens for a parent widget. The one PrintService member lives as long
 * as the test object, so cleanup clears its output file between tests.
 */
#include "printing/print_service.h"
#include "services/pdf/pdf_document.h"
#include "test_main.h"
#include "test_support.h"

#include <QApplication>
#include <QBuffer>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace tst_print_service {

// Two A4 pages with dark text at the top left of each.
QByteArray twoPages() {
    // Portrait A4 is 595 x 842 points, the size each printed page must keep and the size
    // rasterPages scales to 200 dpi.
    pdf::Document doc = pdf::Document::a4(QPageLayout::Portrait);
    doc.add(pdf::text("Primeira pagina", {24, true}));
    doc.add(pdf::spacer(720)); // with the second line, more than the 770 points a page holds
    doc.add(pdf::text("Segunda pagina", {24, true}));
    return doc.toPdf();
}

// At 72 dpi rasterPages expects this page to be 164 pixels wide, which is what 58 mm comes to in
// points (58 / 25.4 × 72 ≈ 164.4).
QByteArray receipt() {
    pdf::Document doc = pdf::Document::roll(58, 3);
    doc.add(pdf::text("TAREVO PDV", {9, true}, Qt::AlignHCenter));
    return doc.toPdf();
}

// The QPdfDocument reads from the buffer, so both are kept together. The buffer is declared first,
// so it is built before doc and destroyed after it.
struct Loaded {
    QBuffer buffer;
    QPdfDocument doc{nullptr};
    explicit Loaded(const QByteArray &bytes) {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        doc.load(&buffer);
    }
};

// Answers an empty array when the file cannot be opened, so a missing output makes the checks that
// follow fail rather than this helper.
QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Scans the rectangle inclusively, pixel by pixel. Dark means a gray level below 100 on the 0 to
// 255 scale, so white paper and faint edges don't count.
bool hasDarkPixel(const QImage &image, const QRect &area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) return true;
    return false;
}

// Answers the first visible print dialog among the top-level widgets, or null, so QTRY_VERIFY can
// poll until printPdf has shown it.
QPrintDialog *visiblePrintDialog() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QPrintDialog *>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

class TestPrintService : public QObject {
    Q_OBJECT

    PrintService printer;

private slots:
    // printer outlives each test, so the file set by one test is cleared here. The dialog tests
    // set none and start without one.
    void cleanup() { printer.setOutputFile({}); }
    void printsEveryPageToTheOutputFile();
    void defaultJobName();
    void receiptKeepsItsPageSize();
    void invalidDocumentFails();
    void rasterPages();
    void rasterInvalidDocumentFails();
    void cancelledDialogAnswersFalse();
    void dialogGoneWithItsParentAnswersFalse();
};

void TestPrintService::printsEveryPageToTheOutputFile() {
    QTemporaryDir dir;
    const QString out = dir.filePath("impresso.pdf");
    printer.setOutputFile(out);
    // The job name passed here must come back as the printed PDF's Title metadata.
    QVERIFY(awaitTask(printer.printPdf(twoPages(), "Fechamento Caixa 1 05/03/2024")));

    Loaded printed(readFile(out));
    QCOMPARE(printed.doc.pageCount(), 2);
    QCOMPARE(printed.doc.metaData(QPdfDocument::MetaDataField::Title).toString(),
             "Fechamento Caixa 1 05/03/2024");
    for (int page = 0; page < 2; ++page) {
        // toSize rounds the point size, so A4 compares as exactly 595 x 842.
        QCOMPARE(printed.doc.pagePointSize(page).toSize(), QSize(595, 842));
        // The page's text is there, at the top left, as on the original.
        const QImage image = printed.doc.render(page, QSize(595, 842));
        // Rendered at one pixel per point, each page's line sits within 36..185 x 36..65. The wide
        // block lower down stays blank, so no page carries both lines.
        QVERIFY(hasDarkPixel(image, QRect(36, 36, 150, 30)));
        QVERIFY(!hasDarkPixel(image, QRect(36, 400, 500, 300)));
    }
}

void TestPrintService::defaultJobName() {
    QTemporaryDir dir;
    printer.setOutputFile(dir.filePath("sem_nome.pdf"));
    // With no job name the title falls back to PrintService::defaultJobName.
    QVERIFY(awaitTask(printer.printPdf(receipt())));
    Loaded printed(readFile(dir.filePath("sem_nome.pdf")));
    QCOMPARE(printed.doc.metaData(QPdfDocument::MetaDataField::Title).toString(),
             PrintService::defaultJobName);
    QCOMPARE(PrintService::defaultJobName, "Document");
}

void TestPrintService::receiptKeepsItsPageSize() {
    QTemporaryDir dir;
    printer.setOutputFile(dir.filePath("cupom.pdf"));
    const QByteArray bytes = receipt();
    QVERIFY(awaitTask(printer.printPdf(bytes, "Cupom")));
    Loaded original(bytes), printed(readFile(dir.filePath("cupom.pdf")));
    QCOMPARE(printed.doc.pageCount(), 1);
    // The printer's page box holds whole points.
    QVERIFY(qAbs(printed.doc.pagePointSize(0).width() - original.doc.pagePointSize(0).width()) < 0.5);
    QVERIFY(qAbs(printed.doc.pagePointSize(0).height() - original.doc.pagePointSize(0).height()) < 0.5);
}

void TestPrintService::invalidDocumentFails() {
    QTemporaryDir dir;
    printer.setOutputFile(dir.filePath("nada.pdf"));
    // Bytes that are not a PDF fail the task with this message instead of answering false, and no
    // output file is left behind.
    QCOMPARE(failureOf(printer.printPdf("isto nao e um PDF")),
             std::optional<QString>("Documento PDF invalido"));
    QVERIFY(!QFile::exists(dir.filePath("nada.pdf")));
}

void TestPrintService::rasterPages() {
    const QByteArray bytes = twoPages();
    QList<QImage> pages;
    for (const QImage &page : PrintService::raster(bytes))
        pages << page;
    QCOMPARE(pages.size(), 2);
    for (const QImage &page : pages) {
        // 200 dpi: 595 x 842 points.
        QCOMPARE(page.size(), QSize(1653, 2339));
        QCOMPARE(page.format(), QImage::Format_RGB32);
        // Resolution is stored per metre: 200 / 0.0254 ≈ 7874 dots.
        QCOMPARE(page.dotsPerMeterX(), qRound(200 / 0.0254));
        // The corner is pure white, so pages are painted on white rather than left blank in
        // RGB32's undefined bytes.
        QCOMPARE(page.pixel(0, 0), qRgb(255, 255, 255));
        // At 200 dpi the 36-point margin becomes about 100 pixels (36 × 200 / 72), hence this box
        // for the top-left text.
        QVERIFY(hasDarkPixel(page, QRect(100, 100, 400, 80)));
    }

    int count = 0;
    // The second argument is the resolution. At 72 dpi one pixel is one point.
    for (const QImage &page : PrintService::raster(receipt(), 72)) {
        QCOMPARE(page.width(), 164);
        ++count;
    }
    QCOMPARE(count, 1);
}

void TestPrintService::rasterInvalidDocumentFails() {
    QString failure;
    // A broken document surfaces as a std::exception from raster or its iteration, carrying the
    // same message printPdf fails with.
    try {
        for (const QImage &page : PrintService::raster("nada"))
            Q_UNUSED(page);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    QCOMPARE(failure, "Documento PDF invalido");
}

void TestPrintService::cancelledDialogAnswersFalse() {
    QWidget parent;
    parent.show();
    // With a parent and no output file, printPdf shows a print dialog, and the task stays pending
    // while it is open.
    QCoro::Task<bool> task = printer.printPdf(receipt(), "Cupom", &parent);
    QTRY_VERIFY(visiblePrintDialog());
    QVERIFY(!task.isReady());
    // Rejecting stands for the user's Cancel. The task must then finish with false rather than
    // fail.
    visiblePrintDialog()->reject();
    QTRY_VERIFY(task.isReady());
    QCOMPARE(awaitTask(std::move(task)), false);
}

void TestPrintService::dialogGoneWithItsParentAnswersFalse() {
    auto parent = std::make_unique<QWidget>();
    parent->show();
    QCoro::Task<bool> task = printer.printPdf(receipt(), "Cupom", parent.get());
    QTRY_VERIFY(visiblePrintDialog());
    // The QPointer turns null once the dialog is deleted. That shows the dialog was owned by
    // parent and went with it.
    QPointer<QPrintDialog> dialog = visiblePrintDialog();
    parent.reset();
    QVERIFY(!dialog);
    QTRY_VERIFY(task.isReady());
    QCOMPARE(awaitTask(std::move(task)), false);
}

TAREVO_TEST_MAIN(TestPrintService)

} // namespace tst_print_service

#include "tst_print_service.moc"
