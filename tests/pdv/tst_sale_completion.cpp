/*
 * Exercises what follows a recorded sale by calling concluirVenda, _showSuccess and
 * _visualizarCupom on a shown host widget and then reading the dialogs they open through visible
 * labels and named buttons. Small builders turn a total into a one-item sale JSON and wrap it,
 * with an operator name, an issuer and a roll width, into a VendaConcluida. init gives each test a
 * fresh 1024x600 host, and cleanup destroys it and clears the print service's output file, so no
 * dialog or print target carries over into the next row. The preview tests wait for the
 * asynchronous rendering to finish before they read pages or click Imprimir.
 */
#include "screens/pdv/sale_completion.h"

#include "printing/print_service.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QJsonArray>
#include <QLabel>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace tst_sale_completion {

using namespace pdv;

// Collects the visible, non-empty label texts under root and turns no-break spaces into plain
// ones, so money text formatted with U+00A0 compares equal to literals such as "Total: R$ 100,00".
QStringList texts(QWidget *root) {
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty()) out << l->text().replace(QChar(0x00A0), u' ');
    return out;
}

// Builds a one-line sale whose item total, subtotal, total and single cash payment all equal
// total, with two units at total/2 each (venda(42.5) gives 21.25 a unit); valor_recebido is always
// total + 50 and troco is 50.
QJsonObject venda(double total) {
    return {{"numero", "57"},
            {"criado_em", "2024-03-05T14:07:09"},
            {"itens", QJsonArray{QJsonObject{{"produto_descricao", "Arroz"},
                                             {"quantidade", 2},
                                             {"unidade", "un"},
                                             {"preco_unitario", total / 2},
                                             {"total", total}}}},
            {"subtotal", total},
            {"total", total},
            {"pagamentos", QJsonArray{QJsonObject{{"forma_pagamento", "dinheiro"}, {"valor", total}}}},
            {"valor_recebido", total + 50},
            {"troco", 50}};
}

// Passing nullopt gives a completion with no document, which the flow rows use for a sale recorded
// without one; the troco argument is what the success rows vary, and largura is the roll width in
// millimetres read by the preview test.
VendaConcluida concluida(std::optional<QJsonObject> v, double troco = 0, int largura = 80) {
    return {v ? std::optional(VendaDocumento::fromJson(*v)) : std::nullopt, QStringLiteral("Pedro Santos"),
            Emitente::fromJson(QJsonObject{{"nome_fantasia", "Mercadinho Boa Vista"}}), largura, troco};
}

class TestSaleCompletion : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void whatFollowsTheSale_data();
    void whatFollowsTheSale();
    void successShowsTotalAndChange_data();
    void successShowsTotalAndChange();
    void previewStaysAboveTheSuccessDialog();
    void previewShowsThePagesAndPrints_data();
    void previewShowsThePagesAndPrints();
    void previewOfABrokenSale();

private:
    // Parent of every dialog the code under test opens; it is recreated for each test, so
    // shownDialog finds only that test's dialogs.
    std::unique_ptr<QWidget> _host;
    // Shared by all tests; only the printing test redirects its output, and cleanup undoes that.
    PrintService _printService;
};

void TestSaleCompletion::init() {
    _host = std::make_unique<QWidget>();
    _host->resize(1024, 600);
    _host->show();
}

void TestSaleCompletion::cleanup() {
    _host.reset();
    // Without this, a later print would still target a file inside a QTemporaryDir that has
    // already been removed.
    _printService.setOutputFile({});
}

void TestSaleCompletion::whatFollowsTheSale_data() {
    QTest::addColumn<QString>("impressao");
    QTest::addColumn<bool>("documento");
    QTest::addColumn<bool>("sucesso");
    QTest::addColumn<bool>("verCupom");
    QTest::addColumn<bool>("preview");
    // Each row gives the impressao setting, whether a document exists, and which of the success
    // dialog, its Ver Cupom button and the preview should appear: automatico opens the preview in
    // place of the success dialog, desativado hides Ver Cupom, and any other value, the empty
    // string included, acts like perguntar.
    QTest::newRow("automatico") << "automatico" << true << false << false << true;
    QTest::newRow("desativado") << "desativado" << true << true << false << false;
    QTest::newRow("perguntar") << "perguntar" << true << true << true << false;
    QTest::newRow("empty") << "" << true << true << true << false;
    QTest::newRow("other value") << "sempre" << true << true << true << false;
    // Recorded without a document: success all the same, nothing to print.
    QTest::newRow("automatico, no document") << "automatico" << false << true << false << false;
    QTest::newRow("perguntar, no document") << "perguntar" << false << true << false << false;
}

void TestSaleCompletion::whatFollowsTheSale() {
    QFETCH(QString, impressao);
    QFETCH(bool, documento);
    QFETCH(bool, sucesso);
    QFETCH(bool, verCupom);
    QFETCH(bool, preview);
    concluirVenda(_host.get(), concluida(documento ? std::optional(venda(100)) : std::nullopt), impressao,
                  _printService);
    SaleSuccessDialog *dialog = shownDialog<SaleSuccessDialog>(_host.get());
    QCOMPARE(dialog != nullptr, sucesso);
    QCOMPARE(shownDialog<ReceiptPreviewDialog>(_host.get()) != nullptr, preview);
    if (dialog) {
        QVERIFY(texts(dialog).contains("Venda Finalizada!"));
        QVERIFY(buttonNamed(dialog, "OK"));
        QCOMPARE(buttonNamed(dialog, "Ver Cupom") != nullptr, verCupom);
        // QTRY_VERIFY polls because the dialog may close only once the event loop has processed
        // the click.
        buttonNamed(dialog, "OK")->click();
        QTRY_VERIFY(!shownDialog<SaleSuccessDialog>(_host.get()));
    }
}

void TestSaleCompletion::successShowsTotalAndChange_data() {
    QTest::addColumn<QJsonObject>("sale");
    QTest::addColumn<double>("troco");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("trocoTexto");
    QTest::newRow("cash with change") << venda(100) << 50.0 << "Total: R$ 100,00"
                                      << "Troco: R$ 50,00";
    QTest::newRow("card") << venda(100) << 0.0 << "Total: R$ 100,00"
                          << "";
    // 0.004 of change rounds to nothing, and the empty expectation means no Troco line is shown at
    // all rather than a zero.
    QTest::newRow("less than a cent of change") << venda(100) << 0.004 << "Total: R$ 100,00"
                                                << "";
    // A sale with only a number still opens the dialog, and its total shows as zero.
    QTest::newRow("answer without total") << QJsonObject{{"numero", "3"}} << 0.0 << "Total: R$ 0,00"
                                          << "";
}

void TestSaleCompletion::successShowsTotalAndChange() {
    QFETCH(QJsonObject, sale);
    QFETCH(double, troco);
    QFETCH(QString, total);
    QFETCH(QString, trocoTexto);
    _showSuccess(_host.get(), concluida(sale, troco), "perguntar", _printService);
    SaleSuccessDialog *dialog = shownDialog<SaleSuccessDialog>(_host.get());
    QVERIFY(dialog);
    const QStringList t = texts(dialog);
    QVERIFY2(t.contains(total), qPrintable(t.join('|')));
    // value(0) is an empty string when no visible label mentions Troco, which is how the rows
    // without change are checked.
    QCOMPARE(t.filter("Troco").value(0), trocoTexto);
}

void TestSaleCompletion::previewStaysAboveTheSuccessDialog() {
    _showSuccess(_host.get(), concluida(venda(100), 50), "perguntar", _printService);
    SaleSuccessDialog *sucesso = shownDialog<SaleSuccessDialog>(_host.get());
    buttonNamed(sucesso, "Ver Cupom")->click();
    // Looked up under the success dialog, not the host, so the preview has to be its child to
    // pass.
    ReceiptPreviewDialog *preview = shownDialog<ReceiptPreviewDialog>(sucesso);
    QVERIFY(preview);
    QCOMPARE(preview->size(), QSize(420, 600));
    QTRY_VERIFY(!preview->preview()->isLoading());
    buttonNamed(preview, "Fechar")->click();
    QTRY_VERIFY(!shownDialog<ReceiptPreviewDialog>(_host.get()));
    // Closing the preview must leave the success dialog open underneath.
    QVERIFY(sucesso->isVisible());

    // Each opening builds the document anew.
    buttonNamed(sucesso, "Ver Cupom")->click();
    preview = shownDialog<ReceiptPreviewDialog>(sucesso);
    QVERIFY(preview);
    // Checked at once after the click: the second opening starts loading again instead of showing
    // the pages rendered before.
    QVERIFY(preview->preview()->isLoading());
    QTRY_VERIFY(!preview->preview()->isLoading());
    QCOMPARE(preview->preview()->pages().size(), 1);
}

void TestSaleCompletion::previewShowsThePagesAndPrints_data() {
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("pixels");
    QTest::newRow("80 mm") << 80 << 630;
    QTest::newRow("58 mm") << 58 << 457;
}

void TestSaleCompletion::previewShowsThePagesAndPrints() {
    QFETCH(int, largura);
    QFETCH(int, pixels);
    QTemporaryDir dir;
    const QString printed = dir.filePath("impresso.pdf");
    // Printing then writes a PDF to this file, which is opened below to check its page size.
    _printService.setOutputFile(printed);

    auto *dialog = _visualizarCupom(_host.get(), concluida(venda(42.5), 0, largura), _printService);
    ReceiptPreviewWidget *preview = dialog->preview();
    QVERIFY(preview->isLoading());
    // No print button exists until rendering has finished.
    QVERIFY(!buttonNamed(dialog, "Imprimir"));
    QTRY_VERIFY(!preview->isLoading());
    QVERIFY(!preview->error());
    // One tall page at 200 dpi: the roll's width in pixels.
    QCOMPARE(preview->pages().size(), 1);
    // One pixel of slack for rounding: 80 mm at 200 dpi is 80 * 200 / 25.4 ≈ 629.9, and 58 mm is ≈
    // 456.7.
    QVERIFY(qAbs(preview->pages().first().width() - pixels) <= 1);
    // Taller than wide, since the whole receipt is one continuous page.
    QVERIFY(preview->pages().first().height() > preview->pages().first().width());

    buttonNamed(dialog, "Imprimir")->click();
    QTRY_VERIFY(QFile::exists(printed));
    QFile file(printed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QBuffer buffer;
    buffer.setData(file.readAll());
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument pdf(nullptr);
    pdf.load(&buffer);
    QCOMPARE(pdf.pageCount(), 1);
    // Page width in points is millimetres times 72 / 25.4, e.g. 80 mm gives about 226.8 pt; the
    // product largura * 72 is an exact integer before the division.
    QVERIFY(qAbs(pdf.pagePointSize(0).width() - largura * 72 / 25.4) < 1.0);
    // Printing leaves the preview open.
    QVERIFY(dialog->isVisible());
}

void TestSaleCompletion::previewOfABrokenSale() {
    QJsonObject sale = venda(10);
    // Replacing the items array with a string makes document generation fail.
    sale["itens"] = "nenhum";
    auto *dialog = _visualizarCupom(_host.get(), concluida(sale), _printService);
    QTRY_VERIFY(!dialog->preview()->isLoading());
    QVERIFY(dialog->preview()->error());
    const QStringList t = texts(dialog);
    QVERIFY(t.contains("Erro ao gerar cupom"));
    // The error detail mentions itens in exactly one visible label.
    QVERIFY2(t.filter("itens").size() == 1, qPrintable(t.join('|')));
    QVERIFY(!buttonNamed(dialog, "Imprimir"));
    // After a failure no PDF bytes are kept.
    QVERIFY(!dialog->preview()->pdfBytes());
}

TAREVO_TEST_MAIN(TestSaleCompletion)

} // namespace tst_sale_completion

#include "tst_sale_completion.moc"
