#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "app/tarevo_app.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "look_walk_watch.h"
#include "providers/auth_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/menu_entries.h"
#include "providers/theme_provider.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/relatorios/relatorios_screen.h"
#include "screens/relatorios/secao_produtos.h"
#include "screens/shell/app_shell.h"
#include "screens/shell/sidebar.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "vendas_seed.h"
#include "widgets/charts/grafico_base.h"
#include "widgets/charts/payment_pie_chart.h"
#include "widgets/charts/sales_line_chart.h"
#include "widgets/spinner.h"

namespace tst_new_look {

using namespace std::chrono_literals;

TarevoApp::Options opcoes(const QTemporaryDir &programa) {
    TarevoApp::Options o;
    o.programDir = programa.path(); // no server beside it: a terminal
    o.probeTimeout = 10s;
    o.retryInterval = 10s;
    o.localIps = [] { return QStringList(); };
    return o;
}

SidebarMenuItem *entrada(AppShell *shell, int indice) {
    if (!shell->sidebar()) return nullptr;
    for (SidebarMenuItem *item : shell->sidebar()->findChildren<SidebarMenuItem *>())
        if (item->index() == indice) return item;
    return nullptr;
}

// Nothing of the screen is waiting for the server any more.
bool semEspera(QWidget *tela) {
    if (!tela) return false;
    for (Spinner *s : tela->findChildren<Spinner *>())
        if (s->isVisible()) return false;
    return true;
}

// Every chart of the screen shown now that holds data, with what it held.
QList<QPointer<charts::GraficoBase>> graficosComDados(QWidget *tela) {
    QList<QPointer<charts::GraficoBase>> out;
    for (charts::GraficoBase *g : tela->findChildren<charts::GraficoBase *>())
        if (g->isVisible() && !g->vazio()) out << g;
    return out;
}

// A new look reaches every widget of the window at once (Qt walks them all for the new style sheet,
// palette and font): whatever a screen shows then, with its data, charts included, the frame stays up and no
// widget goes away during the walk (the watch names one that does; in the sanitized build Qt's read of it
// fails at once).
class TestNewLook : public QObject {
    Q_OBJECT

    // The looks applied one after the other: mode and primary colour change each time.
    QCoro::Task<> novoVisual(AppContext &context) {
        static const QRgb cores[] = {0xFF2E7D32, 0xFFC62828, 0xFF6A1B9A, 0xFF1565C0};
        ConfiguracoesProvider &configs = context.provider<ConfiguracoesProvider>();
        co_await context.theme().toggleTheme(configs);
        co_await context.theme().setPrimaryColor(QColor::fromRgba(cores[_visuais++ % 4]), configs);
    }
    int _visuais = 0;

    // Applies new looks over the screen shown (a second one over charts, drawn again after the first) and
    // checks that it, its charts and their legends stand, and that nothing went away while Qt walked the
    // widgets.
    void mudarOVisual(AppContext &context, AppShell *shell, const VigiaDoPasseio &vigia,
                      std::optional<int> vezes = std::nullopt) {
        QPointer<QWidget> tela = shell->currentScreen();
        QVERIFY(tela);
        const QList<QPointer<charts::GraficoBase>> graficos = graficosComDados(tela);
        for (int vez = 0; vez < vezes.value_or(graficos.isEmpty() ? 1 : 2); ++vez) {
            awaitTask(novoVisual(context));
            QVERIFY2(vigia.apagados.isEmpty(), qPrintable(vigia.apagados.join(QStringLiteral(", "))));
            QVERIFY(tela);
            QCOMPARE(shell->currentScreen(), tela.data());
            for (const QPointer<charts::GraficoBase> &g : graficos) {
                QVERIFY(g);
                QVERIFY(!g->vazio());
            }
            for (PaymentPieChart *pizza : tela->findChildren<PaymentPieChart *>())
                QTRY_COMPARE(pizza->rotulosDaLegenda().size(), pizza->dados().size());
        }
        // The charts are drawn in the last look's colours.
        const QColor primaria = AppTheme::primaryColor();
        for (const QPointer<charts::GraficoBase> &g : graficos)
            QTRY_COMPARE(g->coresDesenhadas().primaria, primaria);
    }

private slots:
    // Every screen of the menu, with the demo shop's records and today's sales, under new looks in a row; the
    // reports in each of their sections.
    void everyScreenUnderNewLooks_data() {
        QTest::addColumn<int>("indice");
        for (const MenuEntry &menu : menuEntries())
            QTest::newRow(menu.label) << menu.index;
    }
    void everyScreenUnderNewLooks() {
        QFETCH(int, indice);
        ContextFixture f;
        QVERIFY(f.signInAs({{"papel", "admin"}}));
        venderEmCadaForma(f.api());
        QTemporaryDir programa;
        VigiaDoPasseio vigia;
        vigia.abrirAntes(f.context->theme());
        TarevoApp app(*f.context, opcoes(programa));
        vigia.fecharDepois(f.context->theme());
        QSignalSpy temaDoServidor(&f.context->theme(), &ThemeProvider::changed);
        app.resize(1280, 800);
        app.show();
        AppShell *shell = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((shell = app.home()->findChild<AppShell *>()), 10000);
        QPointer<AppShell> frame(shell);
        // The look stored on the server comes first.
        QTRY_COMPARE_WITH_TIMEOUT(temaDoServidor.count(), 1, 10000);

        SidebarMenuItem *item = entrada(shell, indice);
        QVERIFY(item);
        QTest::mouseClick(item, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(semEspera(shell->currentScreen()), 10000);

        if (auto *dashboard = qobject_cast<DashboardScreen *>(shell->currentScreen())) {
            QTRY_VERIFY_WITH_TIMEOUT(!dashboard->findChild<PaymentPieChart *>()->vazio(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!dashboard->findChild<SalesLineChart *>()->vazio(), 10000);
        }
        if (auto *relatorios = qobject_cast<RelatoriosScreen *>(shell->currentScreen())) {
            for (int secao : {RelatoriosScreen::Vendas, RelatoriosScreen::Produtos, RelatoriosScreen::Estoque,
                              RelatoriosScreen::Comissoes}) {
                relatorios->escolherSecao(secao);
                // The products' chart stands beside their ranking.
                if (secao == RelatoriosScreen::Produtos)
                    relatorios->produtos()->setAba(SecaoProdutos::RankingGeral);
                QTRY_VERIFY_WITH_TIMEOUT(semEspera(relatorios), 10000);
                QTRY_VERIFY2_WITH_TIMEOUT(!graficosComDados(relatorios).isEmpty(),
                                          qPrintable(RelatoriosScreen::rotuloDaSecao(secao)), 10000);
                mudarOVisual(*f.context, shell, vigia, 1);
                if (QTest::currentTestFailed()) return;
            }
        } else {
            mudarOVisual(*f.context, shell, vigia);
            if (QTest::currentTestFailed()) return;
        }
        if (indice == MenuIndex::pdv) {
            QVERIFY(shell->isPdvMode());
            QTest::keyClick(shell->currentScreen(), Qt::Key_Escape);
            QVERIFY(!shell->isPdvMode());
        }
        QVERIFY(frame);
    }
};

TAREVO_TEST_MAIN(TestNewLook)

} // namespace tst_new_look

#include "tst_new_look.moc"
