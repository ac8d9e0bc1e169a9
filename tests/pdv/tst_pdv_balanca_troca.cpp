/*
 * Drives the sale screen through its F4 and F6 keys against a fixture with a logged-in operator
 * and an open register. Each test gets a new fixture in init and builds the screen with abrirTela,
 * which waits for the register provider to finish loading. Keys go to the control panel's code
 * field. Dialogs are found with shownDialog and polled with QTRY_ macros because they open and
 * close asynchronously. Requests are counted on the fixture by method and path to show what
 * reached the server.
 */
#include <QTableView>

#include "pdv_fixture.h"
#include "screens/pdv/pdv_screen.h"
#include "screens/pdv/scale_dialog.h"
#include "screens/pdv/troca_devolucao_dialog.h"
#include "screens/pdv/troca_devolucao_session.h"
#include "screens/pdv/widgets/pdv_control_panel.h"
#include "services/scale_service.h"
#include "test_main.h"
#include "vendas_seed.h"

namespace tst_pdv_balanca_troca {

// Method name passed to f->pedidos, which counts requests by method and path.
const QString POST = QStringLiteral("POST");

// F4 and F6 on the sale screen: the scale's weight goes into the last line, and an exchange or return
// recorded at the counter leaves the sale in progress as it was.
class TestPdvBalancaTroca : public QObject {
    Q_OBJECT

    std::unique_ptr<PdvFixture> f;
    // Built by abrirTela from the fixture's context, so cleanup resets it before the fixture it
    // refers to.
    std::unique_ptr<PdvScreen> screen;

    void abrirTela() {
        screen = std::make_unique<PdvScreen>(*f->context, [] {});
        screen->resize(1024, 600);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        // Tests act only after the register provider has loaded, so F4 and F6 meet a settled
        // screen.
        QTRY_VERIFY(!f->caixas().isLoading());
    }
    // Every key goes to the code field, where the cashier types.
    void tecla(Qt::Key key) { QTest::keyClick(screen->controlPanel()->campoCodigo(), key); }
    // Returns null while no dialog of type D is shown, which the QTRY_ checks poll on.
    template <typename D> D *dialogo() { return shownDialog<D>(screen.get()); }

private slots:
    void init() {
        f = std::make_unique<PdvFixture>();
        QVERIFY(f->entrarComo("operador"));
        // The register must be open for the screen to take a sale.
        f->caixa1("aberto");
    }

    void cleanup() {
        screen.reset();
        f.reset();
    }

    void f6RecordsAReturnAndLeavesTheCartAlone() {
        const QJsonObject venda = registrarVenda(f->context->api(), {{1, 2, 27.9}, {10, 6, 2.5}});
        abrirTela();
        f->pdv().adicionarProduto(f->produto(3), 2);
        f->pdv().adicionarProduto(f->produto(13), 1.25);
        f->pdv().aplicarDesconto(1.5, false);
        f->pdv().setCliente(2, QStringLiteral("Joao Carlos Pereira"));
        // Snapshot of the sale in progress, compared line by line after the return is recorded.
        const QList<CartItem> antes = f->pdv().itens();

        tecla(Qt::Key_F6);
        QTRY_VERIFY(dialogo<TrocaDevolucaoDialog>());
        auto *troca = dialogo<TrocaDevolucaoDialog>();
        QLineEdit *numero = nullptr;
        // The dialog has several line edits, so the sale number field is picked by its accessible
        // name.
        for (QLineEdit *e : troca->findChildren<QLineEdit *>())
            if (e->accessibleName() == QLatin1String("Numero da venda")) numero = e;
        numero->setText(venda["numero"].toString());
        QTest::keyClick(numero, Qt::Key_Return);
        // Return starts the look-up, which finishes asynchronously.
        QTRY_VERIFY(troca->sessao().venda());
        QAbstractItemModel *itens = troca->findChild<QTableView *>()->model();
        // Marks the second line of the past sale for return.
        itens->setData(itens->index(1, 0), Qt::Checked, Qt::CheckStateRole);
        buttonNamed(troca, QStringLiteral("Confirmar Devolucao"))->click();
        QTRY_VERIFY(!dialogo<TrocaDevolucaoDialog>());
        QVERIFY(snackText(screen.get()).startsWith(QStringLiteral("Devolucao #")));

        QCOMPARE(f->pdv().itens(), antes);
        QCOMPARE(f->pdv().desconto(), 1.5);
        QCOMPARE(f->pdv().clienteId(), std::optional<qint64>(2));
        QCOMPARE(f->pedidos(POST, "/api/vendas"), 1); // only the past sale
        // Exactly one return is posted.
        QCOMPARE(f->pedidos(POST, "/api/devolucoes"), 1);
    }

    void f6WorksWithAnEmptyCart() {
        abrirTela();
        tecla(Qt::Key_F6);
        QTRY_VERIFY(dialogo<TrocaDevolucaoDialog>());
        QTest::keyClick(dialogo<TrocaDevolucaoDialog>(), Qt::Key_Escape);
        QTRY_VERIFY(!dialogo<TrocaDevolucaoDialog>());
        QVERIFY(f->pdv().isEmpty());
    }

    void f4WeighsTheLastLineOnTheSimulator() {
        f->configurar(QStringLiteral("balanca_simulador"), QStringLiteral("1"));
        abrirTela();
        // The simulator setting comes with the configuration, so F4 is pressed only once it has
        // loaded.
        QTRY_VERIFY(!f->context->provider<ConfiguracoesProvider>().configuracoes().isEmpty());
        f->pdv().adicionarProduto(f->produto(3), 1);
        f->pdv().adicionarProduto(f->produto(13), 1);
        tecla(Qt::Key_F4);
        QTRY_VERIFY(dialogo<ScaleDialog>());
        auto *balanca = dialogo<ScaleDialog>();
        QAbstractButton *usar = buttonNamed(balanca, QStringLiteral("Usar Peso"));
        // The weight is read only after Usar Peso is enabled, then taken from the dialog's last
        // reading.
        QTRY_VERIFY(usar->isEnabled());
        const double peso = balanca->ultimaLeitura()->weight;
        usar->click();
        QTRY_COMPARE(f->pdv().item(1).quantidade, peso);
        QCOMPARE(f->pdv().item(0).quantidade, 1.0);
        // Continuous reading has stopped once the dialog is gone.
        QVERIFY(!f->context->scale().isReadingContinuously());
    }

    void f4WithoutAScaleShowsTheNotice() {
        // No scale is configured here, so F4 brings up the notice instead of the scale dialog.
        abrirTela();
        tecla(Qt::Key_F4);
        QDialog *aviso = nullptr;
        QTRY_VERIFY((aviso = dialogo<QDialog>()) != nullptr);
        QCOMPARE(aviso->windowTitle(), QStringLiteral("Balanca"));
        QVERIFY(
            labelTexts(aviso).contains(QStringLiteral("Nenhuma balanca configurada.\n"
                                                      "Configure a porta serial em Configuracoes > Sistema,\n"
                                                      "ou use o modo simulador para testes.")));
        buttonNamed(aviso, QStringLiteral("Fechar"))->click();
        QTRY_VERIFY(!dialogo<QDialog>());
    }
};

TAREVO_TEST_MAIN(TestPdvBalancaTroca)

} // namespace tst_pdv_balanca_troca

#include "tst_pdv_balanca_troca.moc"
