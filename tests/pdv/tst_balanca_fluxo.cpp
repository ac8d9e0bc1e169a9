#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "models/produto.h"
#include "pdv_seed.h"
#include "providers/configuracoes_provider.h"
#include "providers/pdv_provider.h"
#include "screens/pdv/balanca_fluxo.h"
#include "screens/pdv/scale_dialog.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"
#include "widgets/snack_bar.h"

namespace tst_balanca_fluxo {

using namespace std::chrono_literals;

using Valores = QList<std::pair<QString, QString>>;

} // namespace tst_balanca_fluxo

// The macro must sit at global scope, hence the closed and reopened namespace; it lets the data
// rows carry a Valores column.
Q_DECLARE_METATYPE(tst_balanca_fluxo::Valores)

namespace tst_balanca_fluxo {

// The text of the orange snack bar shown when the noted line no longer holds the product that was
// being weighed.
const QString kAlterado = QStringLiteral("Carrinho foi alterado. Adicione o produto e pese novamente.");

// The notice shares the title "Balanca" with the scale dialog, so the scale dialog is excluded by
// type and only the notice matches.
QDialog *aviso(QWidget *raiz) {
    for (QDialog *d : raiz->findChildren<QDialog *>())
        if (d->isVisible() && d->windowTitle() == QLatin1String("Balanca") && !qobject_cast<ScaleDialog *>(d))
            return d;
    return nullptr;
}

// F4 at the checkout: the scale settings decide between the scale dialog and the notice, and the weight
// goes into the line that was last when the dialog opened.
class TestBalancaFluxo : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    std::unique_ptr<ConfiguracoesProvider> configuracoes;
    std::unique_ptr<PdvProvider> pdv;
    std::unique_ptr<ScaleService> balanca;
    std::unique_ptr<QWidget> tela;

    Produto produto(qint64 id) {
        return Produto::fromJson(*f->server().store().get(QStringLiteral("produtos"), id));
    }

    // The scale settings, replaced whole, then loaded as the checkout loads them on entry.
    void configurar(const Valores &valores) {
        QJsonArray entradas;
        for (const auto &[chave, valor] : valores)
            entradas.append(QJsonObject{{"chave", chave}, {"valor", valor}});
        // replaceAll drops any key a previous row set, so an empty Valores means no scale settings
        // at all.
        f->server().store().replaceAll(QStringLiteral("configuracoes"), entradas);
        awaitTask(configuracoes->carregarConfigs());
    }

    // Returned unawaited so the test can click through the dialogs while the flow is suspended on
    // them.
    QCoro::Task<> f4() { return mostrarBalanca(tela.get(), *configuracoes, *pdv, *balanca); }

    // Waits for a stable positive weight in the open scale dialog and takes it.
    double usarPeso() {
        ScaleDialog *dialogo = nullptr;
        // QTRY_VERIFY returns from the enclosing function on failure, so it runs in a void lambda;
        // the null check that follows turns that failure into -1.
        [&] { QTRY_VERIFY((dialogo = shownDialog<ScaleDialog>(tela.get())) != nullptr); }();
        if (!dialogo) return -1;
        QAbstractButton *usar = buttonNamed(dialogo, QStringLiteral("Usar Peso"));
        [&] { QTRY_VERIFY(usar->isEnabled()); }();
        // Read before the click, which closes the dialog; this is the value the caller compares
        // the cart line with.
        const double peso = dialogo->ultimaLeitura()->weight;
        usar->click();
        return peso;
    }

private slots:
    void init() {
        f = std::make_unique<ApiFixture>();
        configuracoes = std::make_unique<ConfiguracoesProvider>(&f->api());
        pdv = std::make_unique<PdvProvider>(&f->api());
        balanca = std::make_unique<ScaleService>([]() { return QStringList{}; });
        ScaleService::Timing timing;
        timing.interval = 20ms;
        balanca->setTiming(timing);
        tela = std::make_unique<QWidget>();
        tela->resize(800, 600);
        tela->show();
    }

    void cleanup() {
        // Torn down in reverse order of creation: the providers hold the fixture's API, so the
        // fixture goes last.
        tela.reset();
        balanca.reset();
        pdv.reset();
        configuracoes.reset();
        f.reset();
    }

    void weightGoesIntoTheLastLineInItsUnit_data() {
        QTest::addColumn<bool>("gramas");
        QTest::newRow("kg") << false;
        QTest::newRow("grams") << true;
    }

    void weightGoesIntoTheLastLineInItsUnit() {
        QFETCH(bool, gramas);
        // "1" turns the simulator on, as "true" does further down; "TRUE" in capitals does not.
        configurar({{"balanca_simulador", "1"}});
        pdv->adicionarProduto(produto(1));
        pdv->adicionarProduto(gramas ? Produto::fromJson(pdv_seed::presuntoEmGramas(f->server()))
                                     : produto(13));
        auto fluxo = f4();
        const double peso = usarPeso();
        awaitTask(std::move(fluxo));
        QCOMPARE(pdv->item(1).quantidade, gramas ? peso * 1000.0 : peso);
        QCOMPARE(pdv->item(0).quantidade, 1.0);
        QVERIFY(balanca->isSimulator());
        QVERIFY(!balanca->isReadingContinuously());
    }

    // The line noted when the dialog opened takes the weight while it still holds the same product, also
    // when other lines came after it; otherwise nothing changes and an orange message says why.
    void theNotedLineMustStillBeThere_data() {
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<bool>("pesado");
        QTest::newRow("empty cart") << "vazio" << false;
        QTest::newRow("line replaced meanwhile") << "trocada" << false;
        QTest::newRow("line added after it") << "acrescida" << true;
    }

    void theNotedLineMustStillBeThere() {
        QFETCH(QString, mudanca);
        QFETCH(bool, pesado);
        configurar({{"balanca_simulador", "true"}});
        // Rows: "vazio" opens the dialog with nothing to note; "trocada" removes the noted line,
        // so product 14 then sits at index 0; "acrescida" only appends 14 after 13.
        if (mudanca != QLatin1String("vazio")) pdv->adicionarProduto(produto(13));
        auto fluxo = f4();
        // The cashier goes on scanning while the scale dialog is open.
        if (mudanca == QLatin1String("trocada")) pdv->removerItem(0);
        if (mudanca != QLatin1String("vazio")) pdv->adicionarProduto(produto(14));
        const double peso = usarPeso();
        awaitTask(std::move(fluxo));
        SnackBar *bar = SnackBar::current(tela.get());
        if (pesado) {
            QCOMPARE(pdv->item(0).quantidade, peso);
            QCOMPARE(pdv->item(1).quantidade, 1.0);
            QVERIFY(!bar);
            return;
        }
        for (int i = 0; i < pdv->quantidadeLinhas(); ++i)
            QCOMPARE(pdv->item(i).quantidade, 1.0);
        QVERIFY(bar);
        QCOMPARE(bar->text(), kAlterado);
        QCOMPARE(bar->kind(), SnackBar::Kind::Warning);
    }

    void aConfiguredPortResetsAndConfiguresTheService() {
        // Simulator "0" with a port set: although the service was on the simulator, the flow must
        // switch it to COM3 with the elgin protocol before the dialog shows.
        configurar({{"balanca_porta", "COM3"}, {"balanca_protocolo", "elgin"}, {"balanca_simulador", "0"}});
        balanca->enableSimulator();
        auto fluxo = f4();
        ScaleDialog *dialogo = nullptr;
        QTRY_VERIFY((dialogo = shownDialog<ScaleDialog>(tela.get())) != nullptr);
        QVERIFY(!balanca->isSimulator());
        QCOMPARE(balanca->portName(), QStringLiteral("COM3"));
        QCOMPARE(balanca->protocol(), ScaleProtocol::elgin);
        dialogo->reject(); // COM3 is not a port of this machine: the dialog shows the failure
        awaitTask(std::move(fluxo));
        // A rejected dialog adds nothing and raises no snack bar.
        QCOMPARE(pdv->quantidadeLinhas(), 0);
        QVERIFY(!SnackBar::current(tela.get()));
    }

    void withoutAScaleTheNoticeOffersTheSimulator_data() {
        QTest::addColumn<Valores>("valores");
        QTest::newRow("nothing") << Valores{};
        QTest::newRow("empty port") << Valores{{"balanca_porta", ""}};
        QTest::newRow("TRUE in capitals") << Valores{{"balanca_simulador", "TRUE"}};
    }

    void withoutAScaleTheNoticeOffersTheSimulator() {
        QFETCH(Valores, valores);
        configurar(valores);
        // Set beforehand so the simulator path can be shown to leave port and protocol as they
        // were.
        balanca->configure(QStringLiteral("COM5"), ScaleProtocol::filizola);
        // "Fechar": nothing else.
        auto fechado = f4();
        QDialog *primeiro = nullptr;
        QTRY_VERIFY((primeiro = aviso(tela.get())) != nullptr);
        QVERIFY(primeiro->findChild<QLabel *>() != nullptr);
        buttonNamed(primeiro, QStringLiteral("Fechar"))->click();
        awaitTask(std::move(fechado));
        // Closing the notice opens no scale dialog.
        QVERIFY(!shownDialog<ScaleDialog>(tela.get()));

        // "Testar com Simulador": the scale dialog on the simulator, the service neither reset nor
        // configured.
        pdv->adicionarProduto(produto(13));
        auto simulado = f4();
        QDialog *segundo = nullptr;
        QTRY_VERIFY((segundo = aviso(tela.get())) != nullptr);
        buttonNamed(segundo, QStringLiteral("Testar com Simulador"))->click();
        const double peso = usarPeso();
        awaitTask(std::move(simulado));
        QCOMPARE(balanca->portName(), QStringLiteral("COM5"));
        QCOMPARE(balanca->protocol(), ScaleProtocol::filizola);
        // With a single line in the cart, index 0 is the last line and takes the weight.
        QCOMPARE(pdv->item(0).quantidade, peso);
    }
};

TAREVO_TEST_MAIN(TestBalancaFluxo)

} // namespace tst_balanca_fluxo

#include "tst_balanca_fluxo.moc"
