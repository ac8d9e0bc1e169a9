/*
 * Tests the product entry panel built straight on the fixture's cart provider and image cache,
 * without the sale screen around it. Text reaches the panel in one of two ways. Typing key by key
 * sends searches as you type. enterCom sets the text silently and presses Enter, so only the
 * look-up runs. Slow or failing answers are injected with route overrides. The tests then count
 * requests by path and query, wait for scansPendentes to drain to zero and check the order of cart
 * lines through linhas. Each test gets a new fixture and panel, and the panel is destroyed first
 * because it holds the fixture's provider.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QNetworkAccessManager>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>

#include "pdv_fixture.h"
#include "screens/pdv/widgets/pdv_control_panel.h"
#include "services/api_client.h"
#include "services/image_cache.h"
#include "test_main.h"
#include "widgets/record_table_model.h"

namespace tst_pdv_control_panel {

const QString GET = QStringLiteral("GET");
// The tests expect a scan of this code to land as product id 1.
const QString kArroz = QStringLiteral("7891000000076");
// The tests expect a scan of this code to land as product id 2.
const QString kFeijao = QStringLiteral("7891000000144");

// The product entry panel, driven by typing into its code field against the stand-in backend: scans,
// scale labels, the search as you type, and what it shows of the cart.
class TestPdvControlPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<PdvFixture> f;
    std::unique_ptr<PdvControlPanel> panel;
    // Counts calls of the panel's finalizar action and is reset in init, so a test sees only its
    // own clicks.
    int finalizar = 0;

    QLineEdit *campo() { return panel->campoCodigo(); }
    // Product ids of the cart lines in cart order, so the tests can check both ordering and
    // merging of repeated scans.
    QList<qint64> linhas() {
        QList<qint64> ids;
        for (const CartItem &i : f->pdv().itens())
            ids << i.produtoId;
        return ids;
    }
    // Searches the server received for exactly this text.
    int buscas(const QString &texto) {
        int n = 0;
        // Only the busca query value is compared, so "ag" and "agua" are counted apart.
        for (const DevRequest &r : f->server().requestsTo(GET, "/api/produtos"))
            if (r.queryValue("busca") == texto) ++n;
        return n;
    }
    // Every product search, whatever its text.
    int buscasTotais() { return f->pedidos(GET, "/api/produtos"); }
    // Puts a text in the field without the searches that typing it would send, and presses Enter.
    void enterCom(const QString &texto) {
        {
            // The blocker lives only inside this block, so the Return below is handled normally.
            const QSignalBlocker semBusca(campo());
            campo()->setText(texto);
        }
        QTest::keyClick(campo(), Qt::Key_Return);
    }
    // Looks the label up by object name and dereferences it at once, so a missing name crashes the
    // test.
    QString texto(const char *nome) { return panel->findChild<QLabel *>(QLatin1String(nome))->text(); }

private slots:
    void init() {
        f = std::make_unique<PdvFixture>();
        finalizar = 0;
        PdvControlPanel::Acoes acoes;
        // Only finalizar is counted; the other actions are no-ops because no test here checks
        // them.
        acoes.finalizar = [this] { ++finalizar; };
        acoes.cancelar = [] {};
        acoes.cliente = [] {};
        acoes.orcamento = [] {};
        panel = std::make_unique<PdvControlPanel>(f->pdv(), f->context->provider<ImageCache>(), acoes);
        panel->resize(320, 700);
        panel->show();
        // Focus on the field so key clicks and Down into the result list start where the cashier
        // types.
        campo()->setFocus();
    }

    void cleanup() {
        panel.reset();
        f.reset();
    }

    void codigoComBrancosConsultaSemEles() {
        // The spaces are trimmed before the look-up, so the path carries the bare code.
        enterCom(QStringLiteral(" 7891000000076 "));
        QTRY_COMPARE(linhas(), (QList<qint64>{1}));
        QCOMPARE(f->pedidos(GET, "/api/produtos/barcode/7891000000076"), 1);
        // The single request shows that neither a search nor any other look-up ran.
        QCOMPARE(f->server().requests().size(), 1); // no search, no other look-up
        QVERIFY(campo()->text().isEmpty());
    }

    void soBrancosNaoFazNada() {
        // Text that is only whitespace queues no scan and sends nothing.
        enterCom(QStringLiteral("   "));
        QCOMPARE(panel->scansPendentes(), 0);
        QVERIFY(f->server().requests().isEmpty());
    }

    // Each row gives the product the label must resolve to and the quantity the panel must put on
    // the line. Weight rows take the weight from the label. Price rows must turn the label's price
    // into a quantity using the product's price per kg. The product sold by the gram gets its
    // quantity in grams, 250.0 where the kg product gets 0.350.
    void rotuloDeBalanca_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<qint64>("produto");
        QTest::addColumn<double>("quantidade");
        // Alcatra (00018) at 49.90 per kg; the ham (00031) sold by the gram at 39.90 per kg.
        QTest::newRow("weight, kg") << ean13("200001800350") << qint64(18) << 0.350;
        QTest::newRow("weight, grams") << ean13("200003100250") << qint64(31) << 250.0;
        QTest::newRow("price, kg") << ean13("250001802495") << qint64(18) << 0.5;
        QTest::newRow("price, grams") << ean13("250003101995") << qint64(31) << 500.0;
    }

    void rotuloDeBalanca() {
        QFETCH(QString, codigo);
        escanear(campo(), codigo);
        QTRY_COMPARE(f->pdv().quantidadeLinhas(), 1);
        QTEST(f->pdv().item(0).produtoId, "produto");
        QTEST(f->pdv().item(0).quantidade, "quantidade");
        QVERIFY(campo()->text().isEmpty());
        // A scale label is resolved without any barcode look-up.
        QCOMPARE(f->pedidos(GET, "/api/produtos/barcode/" + codigo), 0);
    }

    void rotuloSemProdutoNaoTentaMaisNada() {
        const QString codigo = ean13("200099900350");
        enterCom(codigo);
        QTRY_COMPARE(panel->falha(), std::optional<QString>(
                                         QStringLiteral("Produto com codigo interno 00999 nao encontrado.")));
        // One look-up by internal code and nothing after it: no barcode look-up and no search.
        QCOMPARE(f->pedidos(GET, "/api/produtos/interno/00999"), 1);
        QCOMPARE(f->pedidos(GET, "/api/produtos/barcode/" + codigo), 0);
        QCOMPARE(buscasTotais(), 0);
        QCOMPARE(campo()->text(), codigo); // kept, to be corrected
        QVERIFY(f->pdv().isEmpty());
        QVERIFY(panel->findChild<QLabel *>("falhaBusca")->isVisible());
    }

    // Text that is no barcode: the barcode look-up fails, and the same text is then searched. Each
    // row gives the lines added, whether the result list opens, and the failure shown.
    void codigoSemProdutoCaiNaBusca_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<bool>("lista");
        QTest::addColumn<QString>("falha");
        QTest::newRow("one match is added") << "Acucar Refinado" << 1 << false << "";
        QTest::newRow("several open the list") << "agua" << 0 << true << "";
        QTest::newRow("none shows the look-up's failure")
            << "xyzzy" << 0 << false << "Produto nao encontrado";
    }

    void codigoSemProdutoCaiNaBusca() {
        QFETCH(QString, texto);
        QFETCH(bool, lista);
        QFETCH(QString, falha);
        enterCom(texto);
        // Waiting for the queue to drain covers both the look-up and the search that follows it.
        QTRY_COMPARE(panel->scansPendentes(), 0);
        QCOMPARE(f->pedidos(GET, "/api/produtos/barcode/" + texto), 1);
        QCOMPARE(buscas(texto), 1);
        QTEST(f->pdv().quantidadeLinhas(), "linhas");
        QCOMPARE(panel->resultadosVisiveis(), lista);
        QCOMPARE(panel->falha().value_or(QString()), falha);
        // Only a product that landed empties the field.
        QCOMPARE(campo()->text().isEmpty(), f->pdv().quantidadeLinhas() == 1);
    }

    void umCaractereNaoBusca() {
        QTest::keyClick(campo(), 'a');
        QCOMPARE(buscasTotais(), 0);
        QVERIFY(!panel->resultadosVisiveis());
        QTest::keyClick(campo(), 'g');
        QTRY_VERIFY(panel->resultadosVisiveis());
        QCOMPARE(buscas("ag"), 1);
        // The search for "ag" returns three products on this server.
        QCOMPARE(panel->resultados().size(), 3);
        // Back to one character: the list closes and nothing is asked.
        QTest::keyClick(campo(), Qt::Key_Backspace);
        QVERIFY(!panel->resultadosVisiveis());
        // The count stays at 1: the backspace sent nothing.
        QCOMPARE(buscasTotais(), 1);
    }

    void respostaAtrasadaNaoSubstituiNada() {
        // The answer for "78" fails, and late; "789" is answered at once.
        DevOverride lenta =
            DevOverride::delayed(500, DevResponse::error(500, QStringLiteral("Lento demais")));
        // Only the first search is slowed, which is "78" since a single character never searches,
        // while "789" gets the normal answer.
        lenta.once = true;
        f->server().overrideRoute(GET, "/api/produtos", lenta);
        QSignalSpy changed(&f->pdv(), &PdvProvider::changed);
        QTest::keyClicks(campo(), "78");
        QTest::keyClick(campo(), '9');
        QTRY_VERIFY(panel->resultadosVisiveis());
        const qsizetype resultados = panel->resultados().size();
        QVERIFY(resultados > 1);
        // The failed "78" arrives (the provider says so) and changes nothing the panel shows.
        QTRY_VERIFY(changed.count() > 0);
        QCOMPARE(f->pdv().error(),
                 std::optional<QString>(QStringLiteral("Erro ao buscar produtos: Lento demais")));
        QVERIFY(panel->resultadosVisiveis());
        QCOMPARE(panel->resultados().size(), resultados);
        // The provider records the error, yet the panel shows no failure and keeps the list for
        // "789".
        QVERIFY(!panel->falha());
    }

    void respostaTardiaNaoReabreALista() {
        // Every answer the client has received and handed on.
        auto *rede = f->context->api().findChild<QNetworkAccessManager *>();
        // Counts finished replies on the client's network manager, catching the slow answer even
        // if the panel ignores it.
        QSignalSpy respostas(rede, &QNetworkAccessManager::finished);
        DevOverride lenta = DevOverride::delayed(250);
        lenta.once = true;
        f->server().overrideRoute(GET, "/api/produtos", lenta);
        // "a" alone sends nothing, so the one request is the slow search for "ag".
        QTest::keyClicks(campo(), "ag");
        QTest::keyClick(campo(), Qt::Key_Backspace);
        QVERIFY(!panel->resultadosVisiveis());
        // The answer arrives after the backspace has closed the list, and the list stays closed.
        QTRY_COMPARE(respostas.count(), 1);
        QVERIFY(!panel->resultadosVisiveis());
        QVERIFY(!panel->falha());
    }

    void doisScansRapidosChegamNaOrdem() {
        // The first look-up is slow; the second scan is typed while it waits.
        DevOverride lenta = DevOverride::delayed(300);
        // Only the first look-up of kArroz is delayed, so kFeijao's answer comes back first.
        lenta.once = true;
        f->server().overrideRoute(GET, "/api/produtos/barcode/" + kArroz, lenta);
        escanear(campo(), kArroz);
        escanear(campo(), kFeijao);
        // Both scans are pending at once; the cart still gets them in scan order, with kFeijao
        // last.
        QCOMPARE(panel->scansPendentes(), 2);
        QTRY_COMPARE(panel->scansPendentes(), 0);
        QCOMPARE(linhas(), (QList<qint64>{1, 2}));
        QVERIFY(campo()->text().isEmpty());
        QCOMPARE(f->pdv().ultimoProduto()->id, 2);
    }

    void scanQueChegaNaoApagaOQueSeDigitouDepois() {
        DevOverride lenta = DevOverride::delayed(300);
        lenta.once = true;
        f->server().overrideRoute(GET, "/api/produtos/barcode/" + kArroz, lenta);
        escanear(campo(), kArroz);
        // The next code is being typed when the first lands.
        QTest::keyClicks(campo(), "78910");
        QTRY_COMPARE(linhas(), (QList<qint64>{1}));
        QCOMPARE(campo()->text(), QStringLiteral("78910"));
        // Completes "78910" into kFeijao's code.
        QTest::keyClicks(campo(), "00000144");
        QTest::keyClick(campo(), Qt::Key_Return);
        QTRY_COMPARE(linhas(), (QList<qint64>{1, 2}));
        QVERIFY(campo()->text().isEmpty());
    }

    // Two scans of one code merge into one line with quantity 2, even when the first look-up is
    // slow.
    void mesmoCodigoDuasVezes() {
        DevOverride lenta = DevOverride::delayed(200);
        lenta.once = true;
        f->server().overrideRoute(GET, "/api/produtos/barcode/" + kArroz, lenta);
        escanear(campo(), kArroz);
        escanear(campo(), kArroz);
        QTRY_COMPARE(panel->scansPendentes(), 0);
        QCOMPARE(linhas(), (QList<qint64>{1}));
        QCOMPARE(f->pdv().item(0).quantidade, 2.0);
        QVERIFY(campo()->text().isEmpty());
    }

    void enterDeNovoNoMesmoCodigoEhOMesmoScan() {
        // A nervous cashier presses Enter again while the look-up is slow.
        f->server().overrideRoute(GET, "/api/produtos/barcode/" + kArroz, DevOverride::delayed(200));
        escanear(campo(), kArroz);
        QTest::keyClick(campo(), Qt::Key_Return);
        QTest::keyClick(campo(), Qt::Key_Enter);
        // Pressing Enter again on the same text joins the pending scan and queues nothing.
        QCOMPARE(panel->scansPendentes(), 1);
        QTRY_COMPARE(panel->scansPendentes(), 0);
        QCOMPARE(f->pdv().itens().size(), 1);
        QCOMPARE(f->pdv().item(0).quantidade, 1.0);
        QCOMPARE(f->pedidos(GET, "/api/produtos/barcode/" + kArroz), 1);
        // Once it landed the field is empty: Enter does nothing more.
        QTest::keyClick(campo(), Qt::Key_Return);
        QCOMPARE(panel->scansPendentes(), 0);
    }

    void scanEmCursoNaoEntraNaVendaSeguinte() {
        // The sale is cancelled (or recorded) while a scan's look-up is still on its way.
        f->pdv().adicionarProduto(f->produto(3));
        f->server().overrideRoute(GET, "/api/produtos/barcode/" + kArroz, DevOverride::delayed(200));
        // Emitted when the scan's result is handled, even though nothing was added.
        QSignalSpy aplicados(panel.get(), &PdvControlPanel::scansAplicados);
        escanear(campo(), kArroz);
        f->pdv().limparCarrinho();
        QTRY_COMPARE(aplicados.count(), 1);
        QVERIFY(f->pdv().isEmpty());
        // The next sale starts normally.
        f->server().clearOverrides();
        escanear(campo(), kFeijao);
        QTRY_COMPARE(linhas(), (QList<qint64>{2}));
    }

    void scanDuranteAGravacaoVaiParaDepoisDela_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<qint64>>("depois");
        // Recorded: the cart is emptied and the line scanned meanwhile starts the next one.
        QTest::newRow("recorded") << 201 << QList<qint64>{1};
        // Refused: the cart stays for another try, with the new line after the others.
        QTest::newRow("refused") << 500 << QList<qint64>{3, 1};
    }

    void scanDuranteAGravacaoVaiParaDepoisDela() {
        QFETCH(int, status);
        f->pdv().adicionarProduto(f->produto(3));
        DevOverride lenta = status == 201 ? DevOverride::delayed(300)
                                          : DevOverride::delayed(300, DevResponse::error(500, "Falhou"));
        // Delays the POST that salvarOrcamento sends, so the scan happens while the save is
        // running; status picks success or a 500 error.
        f->server().overrideRoute("POST", "/api/vendas", lenta);
        auto *rede = f->context->api().findChild<QNetworkAccessManager *>();
        QSignalSpy respostas(rede, &QNetworkAccessManager::finished);
        auto gravando = f->pdv().salvarOrcamento();
        enterCom(kArroz); // no searches as you type: the one answer is the look-up's
        // The look-up answers at once; its line waits for the quote.
        QTRY_COMPARE(respostas.count(), 1);
        QCOMPARE(linhas(), (QList<qint64>{3}));
        // The answered scan stays pending while the save runs.
        QCOMPARE(panel->scansPendentes(), 1);
        const RegistroDocumento registro = awaitTask(std::move(gravando));
        // The save counts as recorded only on 201.
        QCOMPARE(bool(registro), status == 201);
        QTRY_COMPARE(panel->scansPendentes(), 0);
        QTEST(linhas(), "depois");
        QCOMPARE(f->pdv().ultimoProduto()->id, 1);
        QVERIFY(campo()->text().isEmpty());
    }

    void escolherNaLista() {
        QTest::keyClicks(campo(), "agua");
        QTRY_VERIFY(panel->resultadosVisiveis());
        auto *lista = panel->findChild<QListView *>("resultadosBusca");
        QVERIFY(lista->isVisible());
        watchModel(lista->model());
        // With the keyboard: Down into the list, Down to the second row, Enter.
        QTest::keyClick(campo(), Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Return);
        QCOMPARE(f->pdv().quantidadeLinhas(), 1);
        QCOMPARE(f->pdv().item(0).produtoId, panel->resultados().value(1).id);
        QVERIFY(!panel->resultadosVisiveis());
        QVERIFY(campo()->text().isEmpty());
        // After a pick the list closes, the field is empty and the focus is back on the field,
        // ready for the next code.
        QVERIFY(campo()->hasFocus());

        // With the mouse.
        QTest::keyClicks(campo(), "agua");
        QTRY_VERIFY(panel->resultadosVisiveis());
        const QRect primeira = lista->visualRect(lista->model()->index(0, 0));
        // A click on the first row adds it as a second line.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, primeira.center());
        QCOMPARE(f->pdv().quantidadeLinhas(), 2);
    }

    void oQueOPainelMostra() {
        QCOMPARE(texto("itensNoCarrinho"), QStringLiteral("0 itens no carrinho"));
        // An empty cart disables Finalizar, Salvar Orcamento and Cancelar; only Informar Cliente
        // stays enabled.
        QVERIFY(!buttonNamed(panel.get(), "Finalizar")->isEnabled());
        QVERIFY(!buttonNamed(panel.get(), "Salvar Orcamento")->isEnabled());
        QVERIFY(!buttonNamed(panel.get(), "Cancelar")->isEnabled());
        QVERIFY(buttonNamed(panel.get(), "Informar Cliente")->isEnabled());
        QVERIFY(!panel->findChild<QWidget *>("descontoBox")->isVisible());

        f->pdv().adicionarProduto(f->produto(3));
        QCOMPARE(texto("itensNoCarrinho"), QStringLiteral("1 item no carrinho"));
        f->pdv().adicionarProduto(f->produto(3), 2);
        // The count is of units, not lines: 1 plus 2 of the same product gives 3.
        QCOMPARE(texto("itensNoCarrinho"), QStringLiteral("3 itens no carrinho"));
        // Three units of product 3 total 14,97, so each costs 4,99, and the currency is formatted
        // with a non-breaking space.
        QCOMPARE(texto("totalValor"), QStringLiteral("R$\u00A014,97"));
        f->pdv().aplicarDesconto(10, true);
        QVERIFY(panel->findChild<QWidget *>("descontoBox")->isVisible());
        // 10 percent of 14,97 is 1,497, shown as 1,50.
        QCOMPARE(texto("descontoValor"), QStringLiteral("Desconto: -R$\u00A01,50"));

        QAbstractButton *finalizarBotao = buttonNamed(panel.get(), "Finalizar");
        QVERIFY(finalizarBotao->isEnabled());
        QTest::mouseClick(finalizarBotao, Qt::LeftButton);
        QCOMPARE(finalizar, 1);
    }

    void botoesParadosEnquantoGrava() {
        f->pdv().adicionarProduto(f->produto(3));
        f->server().overrideRoute("POST", "/api/vendas", DevOverride::delayed(200));
        auto gravando = f->pdv().salvarOrcamento();
        QVERIFY(f->pdv().isLoading());
        // While the provider is saving, all four buttons are disabled; each failure names the
        // button.
        for (const char *nome : {"Finalizar", "Salvar Orcamento", "Cancelar", "Informar Cliente"})
            QVERIFY2(!buttonNamed(panel.get(), nome)->isEnabled(), nome);
        awaitTask(std::move(gravando));
        // Informar Cliente is enabled again once the save has finished.
        QVERIFY(buttonNamed(panel.get(), "Informar Cliente")->isEnabled());
    }
};

TAREVO_TEST_MAIN(TestPdvControlPanel)

} // namespace tst_pdv_control_panel

#include "tst_pdv_control_panel.moc"
