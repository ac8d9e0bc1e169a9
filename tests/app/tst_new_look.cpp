#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "app/tarevo_app.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "memory_credential_store.h"
#include "providers/auth_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/menu_entries.h"
#include "providers/theme_provider.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/relatorios/relatorios_screen.h"
#include "screens/relatorios/secao_produtos.h"
#include "screens/shell/app_shell.h"
#include "screens/shell/sidebar.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "vendas_seed.h"
#include "widgets/charts/grafico_base.h"
#include "widgets/charts/payment_pie_chart.h"
#include "widgets/charts/sales_line_chart.h"
#include "widgets/spinner.h"

using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
// Qt's libraries are not instrumented: a widget that Qt reads after it was freed goes unnoticed while the
// freed memory keeps its old bytes. Filled when freed, such a read fails at once, with Qt's stack.
extern "C" const char *__asan_default_options() {
    return "max_free_fill_size=4096";
}
#endif

namespace {

const QColor kVerde = QColor::fromRgba(0xFF2E7D32);

// Today's sales of the demo shop paid in each method, one of them by a seller with a commission, so that
// every chart of the dashboard and of the reports holds data.
void venderEmCadaForma(ApiClient &api) {
    struct Venda {
        const char *forma;
        qint64 produto;
        double quantidade;
        double preco;
    };
    for (const Venda &v : {Venda{"dinheiro", 1, 2, 27.9}, Venda{"pix", 9, 3, 9.99},
                           Venda{"cartao_credito", 18, 1.5, 49.9}, Venda{"cartao_debito", 25, 2, 14.5}}) {
        const double total = std::round(v.quantidade * v.preco * 100.0) / 100.0;
        registrarVenda(api, {{v.produto, v.quantidade, v.preco}},
                       {{"vendedor_id", 4},
                        {"pagamentos", QJsonArray{QJsonObject{{"forma_pagamento", QLatin1String(v.forma)},
                                                              {"valor", total}}}}});
    }
}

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

// Names every widget that goes away while Qt walks the widgets for a new look. The look is applied by the
// first handler of the theme's change (the root's); the watch opens in a handler connected before it and
// closes in one connected after it.
class VigiaDoPasseio : public QObject {
public:
    void abrirAntes(ThemeProvider &theme) {
        connect(&theme, &ThemeProvider::changed, this, [this] {
            _vivos.clear();
            for (QWidget *w : QApplication::allWidgets())
                _vivos.append({w, caminho(w)});
        });
    }
    void fecharDepois(ThemeProvider &theme) {
        connect(&theme, &ThemeProvider::changed, this, [this] {
            for (const auto &[widget, nome] : std::as_const(_vivos))
                if (!widget) apagados << nome;
            _vivos.clear();
        });
    }

    QStringList apagados;

private:
    // The widget's class and its parents' ("QWidget < QWidget < PaymentPieChart").
    static QString caminho(QWidget *w) {
        QStringList nomes;
        for (int i = 0; w && i < 4; ++i, w = w->parentWidget())
            nomes << QString::fromLatin1(w->metaObject()->className());
        return nomes.join(QStringLiteral(" < "));
    }

    QList<std::pair<QPointer<QWidget>, QString>> _vivos;
};

} // namespace

// A new look reaches every widget of the window at once (Qt walks them all for the new style sheet,
// palette and font): whatever a screen shows then, with its data, charts included, the frame stays up. The
// sanitized suite names the freed widget when a screen deletes one during that walk.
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

    // Applies a few new looks over the screen shown and checks that it, its charts and their legends stand,
    // and that nothing went away while Qt walked the widgets.
    void mudarOVisual(AppContext &context, AppShell *shell, const VigiaDoPasseio &vigia, int vezes = 2) {
        QPointer<QWidget> tela = shell->currentScreen();
        QVERIFY(tela);
        const QList<QPointer<charts::GraficoBase>> graficos = graficosComDados(tela);
        for (int vez = 0; vez < vezes; ++vez) {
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

    // A start under the shop's own colour, signed in as the administrator ten times: the stored colour comes
    // when the dashboard's charts already hold their data, and the frame stays up each time.
    void signInUnderTheShopsColour() {
        TempSettings settings;
        TestBackend backend;
        saveServerUrl(backend.url());
        backend->store().update("configuracoes", 4, {{"valor", "#2e7d32"}});
        {
            AppContext vendedor(std::make_unique<MemoryCredentialStore>());
            QTRY_VERIFY(!vendedor.auth().isLoading());
            QVERIFY(awaitTask(vendedor.auth().login(QStringLiteral("admin"), QStringLiteral("admin123"))));
            venderEmCadaForma(vendedor.api());
        }
        QTemporaryDir programa;

        for (int vez = 1; vez <= 10; ++vez) {
            AppContext context(std::make_unique<MemoryCredentialStore>());
            VigiaDoPasseio vigia;
            vigia.abrirAntes(context.theme());
            QPointer<TarevoApp> app = new TarevoApp(context, opcoes(programa));
            const std::unique_ptr<TarevoApp> dono(app.data());
            vigia.fecharDepois(context.theme());
            // The settings answer only once the dashboard's charts hold their data.
            auto graficosProntos = std::make_shared<bool>(false);
            backend->overrideRoute(
                "GET", "/api/configuracoes", DevOverride::heldUntil([app, graficosProntos] {
                    auto *pizza = app ? app->findChild<PaymentPieChart *>() : nullptr;
                    auto *linha = app ? app->findChild<SalesLineChart *>() : nullptr;
                    *graficosProntos = pizza && !pizza->vazio() && linha && !linha->vazio();
                    return *graficosProntos;
                }));
            app->resize(1280, 800);
            app->show();
            QTRY_VERIFY_WITH_TIMEOUT(app->home()->findChild<QLineEdit *>(), 10000);
            for (QLineEdit *campo : app->home()->findChildren<QLineEdit *>()) {
                if (campo->accessibleName() == QStringLiteral("Usuario")) QTest::keyClicks(campo, "admin");
                if (campo->accessibleName() == QStringLiteral("Senha")) QTest::keyClicks(campo, "admin123");
            }
            auto *entrar = app->home()->findChild<QAbstractButton *>(QStringLiteral("entrar"));
            QVERIFY(entrar);
            entrar->click();
            QTRY_VERIFY_WITH_TIMEOUT(app->home()->findChild<AppShell *>(), 10000);

            QTRY_COMPARE_WITH_TIMEOUT(context.theme().primaryColor(), kVerde, 15000);
            QVERIFY2(*graficosProntos, qPrintable(QStringLiteral("entrada %1").arg(vez)));
            QVERIFY2(vigia.apagados.isEmpty(), qPrintable(vigia.apagados.join(QStringLiteral(", "))));
            QCOMPARE(AppTheme::primaryColor(), kVerde);
            auto *shell = app->home()->findChild<AppShell *>();
            QVERIFY(shell);
            auto *pizza = shell->findChild<PaymentPieChart *>();
            QVERIFY(pizza && !pizza->vazio());
            QTRY_COMPARE(pizza->coresDesenhadas().primaria, kVerde);
            QCOMPARE(pizza->rotulosDaLegenda().size(), pizza->dados().size());
            backend->clearOverrides();
        }
    }
};

QTEST_MAIN(TestNewLook)
#include "tst_new_look.moc"
