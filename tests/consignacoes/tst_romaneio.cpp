/*
 * Builds consignment loading lists (romaneios) with ReportPdfService::buildRomaneioConsignacao and
 * reads their text back through loadPdf, page by page, checking the header, the partner line, the
 * item rows, the totals and the page numbering. item and consignacao assemble records, and kGerado
 * pins the generation time so the "Gerado em" line is predictable. The last test prints the list
 * from the details dialog into a temporary file while the issuer route fails.
 */
#include <QFile>
#include <QPdfDocument>
#include <QPushButton>
#include <QTemporaryDir>

#include "consignacoes_fixture.h"
#include "pdf_text.h"
#include "printing/print_service.h"
#include "screens/consignacoes/detalhes_dialog.h"
#include "services/report_pdf_service.h"
#include "test_main.h"

namespace tst_romaneio {

// Printed as "Gerado em: 10/06/2024 15:30" in every document here.
const QDateTime kGerado(QDate(2024, 6, 10), QTime(15, 30));

// Description and size are optional so tests can leave them out and check the fallbacks.
ConsignacaoItem item(qint64 produtoId, std::optional<QString> descricao, std::optional<QString> tamanho,
                     double quantidade, double preco) {
    ConsignacaoItem i;
    i.produtoId = produtoId;
    i.produtoDescricao = std::move(descricao);
    i.produtoTamanho = std::move(tamanho);
    i.quantidade = quantidade;
    i.precoUnitario = preco;
    return i;
}

// The JSON total of 100 differs on purpose from the sum of the items, and the items are set after
// fromJson replaces nothing else.
Consignacao consignacao(QList<ConsignacaoItem> itens) {
    QJsonObject json{{"id", 7},
                     {"numero", "000007"},
                     {"tipo", "saida"},
                     {"cliente_nome", "Ana Beatriz Lima"},
                     {"valor_total", 100.0},
                     {"criado_em", "2024-03-05T14:07:00"}};
    Consignacao c = Consignacao::fromJson(json);
    c.itens = std::move(itens);
    return c;
}

// The consignment's loading list, read back from its PDF, and its printing from the details.
class TestRomaneio : public QObject {
    Q_OBJECT

private slots:
    void contents() {
        // Row totals: 3 × 19.90 = 59.70, 1 × 5 = 5.00, 2.5 × 10 = 25.00, summing to 89.70. Item 42
        // has no description and prints as "#42", and the fractional quantity prints as "2.500".
        const Consignacao c = consignacao({item(1, QStringLiteral("Blusa"), QStringLiteral("M"), 3, 19.9),
                                           item(42, std::nullopt, std::nullopt, 1, 5),
                                           item(3, QStringLiteral("Saia"), QString(), 2.5, 10)});
        const auto pdf =
            loadPdf(ReportPdfService::buildRomaneioConsignacao(c, QStringLiteral("Loja Boa"), kGerado));
        // One A4 page: 595 × 842 points.
        QCOMPARE(pdf->doc->pageCount(), 1);
        QCOMPARE(pdf->doc->pagePointSize(0).toSize(), QSize(595, 842));
        const QString texto = pdf->all();
        for (const QString &esperado :
             {QStringLiteral("Romaneio de Consignacao"), QStringLiteral("Loja Boa"),
              QStringLiteral("Gerado em: 10/06/2024 15:30"), QStringLiteral("Numero: 000007"),
              QStringLiteral("Vendedora: Ana Beatriz Lima"), QStringLiteral("Data: 05/03/2024 14:07"),
              QStringLiteral("Produtos entregues em consignacao"), QStringLiteral("Blusa (M)"),
              QStringLiteral("#42"), QStringLiteral("R$ 19,90"), QStringLiteral("R$ 59,70"),
              QStringLiteral("2.500"), QStringLiteral("R$ 25,00"),
              // The record's own total, not the rows' sum (89.70).
              QStringLiteral("Total: R$ 100,00"), QStringLiteral("Declaro ter recebido os produtos acima"),
              QStringLiteral("Assinatura da vendedora"), QStringLiteral("Pagina 1 de 1")})
            QVERIFY2(texto.contains(esperado), qPrintable(esperado));
        // An empty size prints no parentheses after the name, and the rows' sum never appears as a
        // total.
        QVERIFY(!texto.contains(QStringLiteral("Saia (")));
        QVERIFY(!texto.contains(QStringLiteral("R$ 89,70")));
    }

    // The partner line reads fornecedor_nome for "entrada" and cliente_nome for "saida". A missing
    // name, or one of only spaces, gives "Sem fornecedor" or "Sem cliente".
    void partnerAndEmptyRecord_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("vendedora");
        QTest::newRow("entrada names its supplier")
            << QJsonObject{{"tipo", "entrada"}, {"fornecedor_nome", "Bebidas Vale do Sul S.A."}}
            << "Vendedora: Bebidas Vale do Sul S.A.";
        QTest::newRow("saida without a customer")
            << QJsonObject{{"tipo", "saida"}} << "Vendedora: Sem cliente";
        QTest::newRow("entrada without a supplier")
            << QJsonObject{{"tipo", "entrada"}} << "Vendedora: Sem fornecedor";
        QTest::newRow("saida with a blank customer name")
            << QJsonObject{{"tipo", "saida"}, {"cliente_nome", " "}} << "Vendedora: Sem cliente";
    }

    void partnerAndEmptyRecord() {
        QFETCH(QJsonObject, json);
        QFETCH(QString, vendedora);
        // No items, no date, no company: a whole document all the same.
        const auto pdf = loadPdf(
            ReportPdfService::buildRomaneioConsignacao(Consignacao::fromJson(json), std::nullopt, kGerado));
        QCOMPARE(pdf->doc->pageCount(), 1);
        QVERIFY(pdf->all().contains(vendedora));
        QVERIFY(pdf->all().contains(QStringLiteral("Data: -")));
        QVERIFY(pdf->all().contains(QStringLiteral("Preco Unit.")));
        QVERIFY(pdf->all().contains(QStringLiteral("Gerado em: 10/06/2024 15:30")));
        QVERIFY(pdf->all().contains(QStringLiteral("Assinatura da vendedora")));
    }

    // 120 one-unit items overflow at least three pages; each page repeats the title and the column
    // header and numbers itself "Pagina p de n" against the final count, and the last item ends on
    // the last page.
    void longListRepeatsItsTitleRowAndCountsPages() {
        QList<ConsignacaoItem> itens;
        for (int i = 1; i <= 120; ++i)
            itens.append(item(i, QStringLiteral("Produto numero %1").arg(i), std::nullopt, 1, 1));
        const auto pdf =
            loadPdf(ReportPdfService::buildRomaneioConsignacao(consignacao(itens), std::nullopt, kGerado));
        const int paginas = pdf->doc->pageCount();
        QVERIFY(paginas >= 3);
        for (int p = 0; p < paginas; ++p) {
            QVERIFY2(pdf->pages.at(p).contains(QStringLiteral("Pagina %1 de %2").arg(p + 1).arg(paginas)),
                     qPrintable(QString::number(p)));
            QVERIFY(pdf->pages.at(p).contains(QStringLiteral("Preco Unit.")));
            QVERIFY(pdf->pages.at(p).contains(QStringLiteral("Romaneio de Consignacao")));
        }
        QVERIFY(pdf->pages.last().contains(QStringLiteral("Produto numero 120")));
    }

    // The issuer route answers 500. Clicking the loading-list button still writes a non-empty PDF
    // to the temporary file and asks for the issuer once. The dialog stays open and no snack
    // appears on the window.
    void printedFromTheDetailsWhenTheIssuerFails() {
        ConsignacoesFixture f;
        f.server().overrideRoute(ConsignacoesFixture::GET, "/api/emitente",
                                 DevOverride::json(500, {{"error", "x"}}));
        QTemporaryDir pasta;
        PrintService impressao;
        impressao.setOutputFile(pasta.filePath("romaneio.pdf"));
        QWidget janela;
        janela.show();
        // awaitTask waits for the provider's fetch of consignment 1 and yields the record, which
        // is dereferenced here.
        const Consignacao c = *awaitTask(f.provider().obterConsignacao(1));
        // Parented to janela, so the dialog is deleted with the window at the end of the test.
        auto *d = new DetalhesDialog(f.provider(), impressao, c, &janela);
        d->show();
        d->romaneio()->click();
        QTRY_VERIFY(QFile::exists(pasta.filePath("romaneio.pdf")));
        QTRY_COMPARE(f.pedidos(ConsignacoesFixture::GET, "/api/emitente"), 1);
        QFile arquivo(pasta.filePath("romaneio.pdf"));
        QTRY_VERIFY(arquivo.size() > 0);
        QVERIFY(d->isVisible());
        QVERIFY(snackText(&janela).isEmpty());
    }
};

TAREVO_TEST_MAIN(TestRomaneio)

} // namespace tst_romaneio

#include "tst_romaneio.moc"
