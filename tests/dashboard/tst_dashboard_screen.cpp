/*
 * Tests of the dashboard screen against the test server, with a clock that always returns 31 May
 * 2024 10:00 so "today" and the chart window never move. Each test signs in with a role, then
 * mostrar builds the screen, shows it and waits up to ten seconds for loading to end. The
 * navigation callback appends each requested index to navegados, which quickActions compares.
 * Cards are found by their title, and the list of visible cards checks which ones the role gets.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QJsonArray>
#include <QStackedWidget>
#include <QTest>

#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "helpers/formatting.h"
#include "providers/produtos_provider.h"
#include "providers/relatorios_provider.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/shell/app_shell.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "vendas_seed.h"
#include "widget_helpers.h"
#include "widgets/charts/payment_pie_chart.h"
#include "widgets/charts/sales_line_chart.h"
#include "widgets/loading_widget.h"
#include "widgets/stat_card.h"

namespace tst_dashboard_screen {

const QString GET = QStringLiteral("GET");
const QString kDiario = QStringLiteral("/api/vendas/resumo-diario");
const QDateTime kAgora(QDate(2024, 5, 31), QTime(10, 0));

// Handing this to the screen makes every date it computes relative to kAgora.
Clock relogioFixo() {
    return [] { return kAgora; };
}

// Wraps a day list in the "data" envelope the daily summary route answers with.
QJsonObject diasDoResumo(const QJsonArray &dias) {
    return QJsonObject{{"data", dias}};
}

// The dashboard against the stand-in backend, "now" being 31 May 2024 at 10:00: what an administrator and a
// manager see, today's revenue however the day is written, and the quick actions.
class TestDashboardScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    std::unique_ptr<DashboardScreen> screen;
    QList<int> navegados;

    DevServer &server() { return f->server(); }

    void entrarComo(const QString &papel) { QVERIFY(f->signInAs({{"papel", papel}})); }
    // The callback records each menu index the screen asks to open; the wait allows ten seconds
    // because the screen runs several requests before it stops loading.
    void mostrar() {
        screen = std::make_unique<DashboardScreen>(
            *f->context, [this](int i) { navegados << i; }, nullptr, relogioFixo());
        screen->resize(1024, 600);
        screen->show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
    }
    StatCard *card(const QString &titulo) {
        for (StatCard *c : screen->findChildren<StatCard *>())
            if (c->titulo() == titulo) return c;
        return nullptr;
    }
    QStringList cardsVisiveis() {
        QStringList out;
        for (StatCard *c : screen->findChildren<StatCard *>())
            if (c->isVisibleTo(screen.get())) out << c->titulo();
        return out;
    }
    // Two sales of today and one of yesterday through the checkout's route, then dated.
    void venderHojeEOntem() {
        ApiClient &api = f->context->api();
        for (const auto &[quando, preco] :
             {std::pair{"2024-05-31T09:00:00", 27.9}, std::pair{"2024-05-31T09:30:00", 10.0},
              std::pair{"2024-05-30T15:00:00", 5.0}}) {
            const QJsonObject venda = registrarVenda(api, {{1, 1, preco}});
            // Each sale is made through the normal route and then redated in the store, so it ends
            // up on the day the test needs.
            server().store().update("vendas", venda.value("id").toInteger(), {{"criado_em", quando}});
        }
    }

private slots:
    void init() {
        f = std::make_unique<ContextFixture>();
        navegados.clear();
    }
    void cleanup() {
        screen.reset();
        f.reset();
    }

    // Register 3 starts at 350 and took the 42.90, and register 1 is closed with 100, so the
    // balance is 350 + 42.90 + 100 = 492.90 in the success colour.
    void anAdministratorSeesEverything() {
        entrarComo("admin");
        venderHojeEOntem();
        // A closed register's balance counts too.
        server().store().update("caixas", 1, {{"saldo_atual", 100.0}});
        screen = std::make_unique<DashboardScreen>(
            *f->context, [this](int i) { navegados << i; }, nullptr, relogioFixo());
        // The spinner first.
        QVERIFY(screen->isLoading());
        // Before the screen is shown, either the loading widget counts as visible or the stack
        // sits on its first page, the spinner's.
        QVERIFY(screen->findChild<LoadingWidget *>()->isVisibleTo(screen.get()) ||
                screen->findChild<QStackedWidget *>()->currentIndex() == 0);
        QCOMPARE(screen->findChild<LoadingWidget *>()->message(), QStringLiteral("Carregando dados..."));
        screen->resize(1024, 600);
        screen->show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);

        QCOMPARE(cardsVisiveis(), QStringList({"Total de Produtos", "Estoque Baixo", "Total de Vendas",
                                               "Saldo em Caixa", "Faturamento Hoje"}));
        QCOMPARE(card("Total de Produtos")->valor(), QStringLiteral("30"));
        QCOMPARE(card("Total de Vendas")->valor(), QStringLiteral("5")); // the two seeded quotes count
        // Register 3 had 350 and took the three sales' cash; register 1 is closed with 100.
        QCOMPARE(card("Saldo em Caixa")->valor(), formatMoney(350 + 42.9 + 100));
        QCOMPARE(card("Faturamento Hoje")->valor(), formatMoney(37.9));
        QCOMPARE(card("Saldo em Caixa")->cor(), AppTheme::success());

        // The daily summary asks for 24 to 31 May, the seven days before "now" through today;
        // yesterday and today give the line chart two points, and the single payment form gives
        // the pie one slice.
        const DevRequest pedido = server().requestsTo(GET, kDiario).last();
        QCOMPARE(pedido.queryValue("data_inicio"), QStringLiteral("2024-05-24"));
        QCOMPARE(pedido.queryValue("data_fim"), QStringLiteral("2024-05-31"));
        auto *linha = screen->findChild<SalesLineChart *>();
        QVERIFY(linha->isVisibleTo(screen.get()));
        QCOMPARE(linha->dados().size(), 2);
        QCOMPARE(screen->findChild<PaymentPieChart *>()->dados().size(), 1);
    }

    // A manager (any role but "admin") sees three cards, no charts, and no chart request goes out.
    void aManagerSeesThreeCards() {
        entrarComo("gerente");
        mostrar();
        QCOMPARE(cardsVisiveis(), QStringList({"Total de Produtos", "Estoque Baixo", "Total de Vendas"}));
        QVERIFY(!screen->findChild<SalesLineChart *>()->isVisibleTo(screen.get()));
        for (const char *path : {"/api/vendas/resumo-diario", "/api/vendas/por-forma-pagamento",
                                 "/api/vendas/receita-por-categoria"})
            QVERIFY(server().requestsTo(GET, QLatin1String(path)).isEmpty());
    }

    // Today's row is found by the date part even in a UTC timestamp. With no row for today the
    // revenue is 0, and when two rows share today the first one counts, so a row without
    // total_vendas gives 0 rather than the 5 after it.
    void todaysRevenue_data() {
        QTest::addColumn<QJsonArray>("dias");
        QTest::addColumn<QString>("faturamento");
        QTest::newRow("no row for today")
            << QJsonArray{QJsonObject{{"data", "2024-05-30"}, {"total_vendas", 80}}} << formatMoney(0);
        QTest::newRow("a date") << QJsonArray{QJsonObject{{"data", "2024-05-31"}, {"total_vendas", 12.5}}}
                                << formatMoney(12.5);
        QTest::newRow("a timestamp of today")
            << QJsonArray{QJsonObject{{"data", "2024-05-30T00:00:00.000Z"}, {"total_vendas", 1}},
                          QJsonObject{{"data", "2024-05-31T00:00:00.000Z"}, {"total_vendas", 99.9}}}
            << formatMoney(99.9);
        QTest::newRow("the first row of today")
            << QJsonArray{QJsonObject{{"data", "2024-05-31"}},
                          QJsonObject{{"data", "2024-05-31"}, {"total_vendas", 5}}}
            << formatMoney(0);
    }
    void todaysRevenue() {
        QFETCH(QJsonArray, dias);
        QFETCH(QString, faturamento);
        entrarComo("admin");
        server().overrideRoute(GET, kDiario, DevOverride::json(200, diasDoResumo(dias)));
        mostrar();
        QCOMPARE(card("Faturamento Hoje")->valor(), faturamento);
    }

    // Today's total that is no number fails the dashboard's own step: the figures stay, the spinner ends.
    void aTotalThatIsNoNumberKeepsTheFigures() {
        entrarComo("admin");
        mostrar();
        QCOMPARE(card("Total de Produtos")->valor(), QStringLiteral("30"));
        server().store().replaceAll("produtos", QJsonArray{});
        server().overrideRoute(
            GET, kDiario,
            DevOverride::json(
                200, diasDoResumo({QJsonObject{{"data", "2024-05-31"}, {"total_vendas", "muito"}}})));
        buttonNamed(screen.get(), QStringLiteral("Atualizar"))->click();
        QVERIFY(screen->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        QCOMPARE(card("Total de Produtos")->valor(), QStringLiteral("30"));
        QCOMPARE(screen->totalProdutos(), 30);
    }

    // The seeded shop has two products under their minimum, shown as 2 in the danger colour; an
    // empty answer gives 0 and no colour at all.
    void lowStockIsRedFromOne() {
        entrarComo("gerente");
        mostrar(); // the demo shop has two products below their minimum
        QCOMPARE(card("Estoque Baixo")->valor(), QStringLiteral("2"));
        QCOMPARE(card("Estoque Baixo")->cor(), AppTheme::danger());
        server().overrideRoute(GET, QStringLiteral("/api/estoque/abaixo-minimo"),
                               DevOverride::json(200, QJsonObject{{"data", QJsonArray{}}}));
        buttonNamed(screen.get(), QStringLiteral("Atualizar"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        QCOMPARE(card("Estoque Baixo")->valor(), QStringLiteral("0"));
        QVERIFY(!card("Estoque Baixo")->cor().isValid()); // the normal text colour
    }

    // The quick actions hand their menu entry to the frame, by click, keyboard or accessibility action.
    void quickActions() {
        entrarComo("operador");
        mostrar();
        buttonNamed(screen.get(), QStringLiteral("Abrir PDV"))->click();
        QAbstractButton *produto = buttonNamed(screen.get(), QStringLiteral("Novo Produto"));
        produto->setFocus();
        QTest::keyClick(produto, Qt::Key_Return);
        QAccessibleInterface *estoque =
            QAccessible::queryAccessibleInterface(buttonNamed(screen.get(), QStringLiteral("Ver Estoque")));
        estoque->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // (The accessibility action clicks as a short animation.)
        QTRY_COMPARE(navegados, QList<int>({1, 2, 3}));
    }

    // In the frame, an action the user may not open does nothing.
    void aQuickActionWithoutTheRightDoesNothing() {
        entrarComo("operador"); // no right to the products
        AppShell shell(*f->context);
        shell.resize(1024, 600);
        shell.show();
        DashboardScreen *dashboard = nullptr;
        QTRY_VERIFY((dashboard = shell.findChild<DashboardScreen *>()));
        QTRY_VERIFY_WITH_TIMEOUT(!dashboard->isLoading(), 10000);
        buttonNamed(dashboard, QStringLiteral("Novo Produto"))->click();
        QCOMPARE(shell.selectedIndex(), 0);
    }

    // Leaving during a load: the answers that arrive afterwards change nothing.
    void leavingDuringALoad() {
        entrarComo("admin");
        server().overrideRoute(GET, QStringLiteral("/api/produtos"), DevOverride::delayed(300));
        screen = std::make_unique<DashboardScreen>(
            *f->context, [](int) {}, nullptr, relogioFixo());
        QTRY_VERIFY(!server().requestsTo(GET, QStringLiteral("/api/produtos")).isEmpty());
        screen.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!f->provider<RelatoriosProvider>().isLoadingGraficos(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!f->provider<ProdutosProvider>().isLoading(), 5000);
    }
};

TAREVO_TEST_MAIN(TestDashboardScreen)

} // namespace tst_dashboard_screen

#include "tst_dashboard_screen.moc"
