/*
 * Tests the signed-in frame: the sidebar's entries and headers for each set of rights, the user
 * block and its sign-out button, switching screens, the full-screen checkout and the ways out of
 * it, the menu's scroll kept across a change of look, and when the theme is loaded. Each test gets
 * a new ContextFixture in init, signs in through openShell, and works on the AppShell that
 * openShell places alone in a 1280x800 window. cleanup resets the window before the fixture, so
 * the shell, built on a reference to the fixture's context, never outlives that context.
 */
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "providers/auth_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/theme_provider.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/pdv/pdv_screen.h"
#include "screens/shell/app_shell.h"
#include "screens/shell/sidebar.h"
#include "screens/vendas/vendas_screen.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_app_shell {

// What the sidebar's menu shows, in order: entry labels, and headers as "#" + text.
QStringList menuTexts(Sidebar *sidebar) {
    // Lists the menu as text: entries give their label and headers give "#" plus their text, so
    // the expected lists in entriesFollowTheRights_data can mix both in order.
    QStringList texts;
    auto *menu = sidebar->findChild<QWidget *>(QStringLiteral("sidebarMenu"));
    // Checking menu in the condition makes a sidebar without "sidebarMenu" yield an empty list.
    // Layout items with no widget, or with a widget that is neither an entry nor a label, add
    // nothing.
    for (int i = 0; menu && i < menu->layout()->count(); ++i) {
        QWidget *widget = menu->layout()->itemAt(i)->widget();
        if (auto *item = qobject_cast<SidebarMenuItem *>(widget))
            texts.append(item->label());
        else if (auto *label = qobject_cast<QLabel *>(widget))
            texts.append(QLatin1Char('#') + label->text());
    }
    return texts;
}

// Searches every SidebarMenuItem under the sidebar, not only the menu's layout, and returns the
// first whose label matches exactly, or nullptr.
SidebarMenuItem *entry(Sidebar *sidebar, const QString &label) {
    for (SidebarMenuItem *item : sidebar->findChildren<SidebarMenuItem *>())
        if (item->label() == label) return item;
    return nullptr;
}

// Builds a rights object with each key set to 1; for example, flags({"perm_pdv"}) gives
// {"perm_pdv": 1}. Callers insert "papel" afterwards.
QJsonObject flags(std::initializer_list<const char *> keys) {
    QJsonObject object;
    for (const char *key : keys)
        object.insert(QLatin1String(key), 1);
    return object;
}

class TestAppShell : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    std::unique_ptr<QWidget> _window;

    // A signed-in frame in a window of its own, as the root shows it.
    AppShell *openShell(QJsonObject user) {
        // A failed sign-in returns null, so the caller's QVERIFY(shell) stops the test before any
        // frame is built.
        if (!f->signInAs(user)) return nullptr;
        // Assigning replaces, and so destroys, any window a previous call left.
        _window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(_window.get());
        // With zero margins the shell fills the window, so window sizes set by the tests apply to
        // the shell directly.
        layout->setContentsMargins(0, 0, 0, 0);
        auto *shell = new AppShell(*f->context, _window.get());
        layout->addWidget(shell);
        _window->resize(1280, 800);
        _window->show();
        return shell;
    }

private slots:
    void init() {
        f = std::make_unique<ContextFixture>();
        // Waits for the session restore to finish before each test, so a later signInAs does not
        // run while it is still going.
        QTRY_VERIFY(!f->context->auth().isLoading());
    }

    void cleanup() {
        _window.reset();
        f.reset();
    }

    void entriesFollowTheRights_data() {
        QTest::addColumn<QJsonObject>("user");
        QTest::addColumn<QStringList>("shown");
        // Headers carry the "#" prefix that menuTexts adds, so these lists compare directly with
        // its output.
        const QStringList modulos = {QStringLiteral("#MÓDULOS"),
                                     "Produtos",
                                     "Estoque",
                                     "Vendas",
                                     "Compras",
                                     "Clientes",
                                     "Fornecedores",
                                     "Categorias",
                                     "Caixas",
                                     "Contas a Receber",
                                     "Contas a Pagar",
                                     "Crediario",
                                     "Servicos",
                                     "Ordens de Servico",
                                     QStringLiteral("Trocas e Devoluções"),
                                     QStringLiteral("Consignações")};
        const QStringList top = {"Dashboard", "PDV - Frente de Caixa"};

        // Admin sees every module plus Relatorios and Configuracoes, and gerente sees the same
        // without Configuracoes. An operador with no perm_ flags gets Dashboard alone, with no
        // header at all.
        QJsonObject admin{{"papel", "admin"}};
        QTest::newRow("admin") << admin
                               << top + modulos + QStringList{"#GESTAO", "Relatorios", "Configuracoes"};
        QJsonObject gerente{{"papel", "gerente"}};
        QTest::newRow("gerente") << gerente << top + modulos + QStringList{"#GESTAO", "Relatorios"};
        QJsonObject semFlags{{"papel", "operador"}};
        QTest::newRow("no flags at all") << semFlags << QStringList{"Dashboard"};
        QJsonObject pdv = flags({"perm_pdv"});
        pdv.insert("papel", "operador");
        QTest::newRow("checkout only") << pdv << top;
        QJsonObject relatorios = flags({"perm_pdv", "perm_relatorios"});
        relatorios.insert("papel", "vendedor");
        QTest::newRow("reports only") << relatorios << top + QStringList{"#GESTAO", "Relatorios"};
        QJsonObject consignacoes = flags({"perm_pdv", "perm_consignacoes"});
        consignacoes.insert("papel", "operador");
        QTest::newRow("consignments only")
            << consignacoes << top + QStringList{QStringLiteral("#MÓDULOS"), QStringLiteral("Consignações")};
        // The expected order is Vendas, Clientes, Caixas. That is the menu's own order, not the
        // order in which the flags are listed.
        QJsonObject caixa = flags({"perm_pdv", "perm_caixa", "perm_vendas", "perm_clientes"});
        caixa.insert("papel", "operador");
        QTest::newRow("cashier") << caixa
                                 << top + QStringList{QStringLiteral("#MÓDULOS"), "Vendas", "Clientes",
                                                      "Caixas"};
    }

    void entriesFollowTheRights() {
        QFETCH(QJsonObject, user);
        QFETCH(QStringList, shown);
        AppShell *shell = openShell(user);
        QVERIFY(shell);
        QCOMPARE(menuTexts(shell->sidebar()), shown);
        // The dashboard is selected and shown first.
        QVERIFY(entry(shell->sidebar(), QStringLiteral("Dashboard"))->isSelected());
        QVERIFY(qobject_cast<DashboardScreen *>(shell->currentScreen()));
    }

    void userBlock_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("papel");
        QTest::addColumn<QString>("avatar");
        // Avatar rows: "bruno Dias" gives "B", "érica" gives "É", and an empty name gives "O".
        QTest::newRow("lower-case name") << "bruno Dias"
                                         << "vendedor"
                                         << "B";
        QTest::newRow("empty name") << ""
                                    << "admin"
                                    << "O";
        QTest::newRow("accented name") << QStringLiteral("érica") << "gerente" << QStringLiteral("É");
    }

    void userBlock() {
        QFETCH(QString, nome);
        QFETCH(QString, papel);
        QFETCH(QString, avatar);
        AppShell *shell = openShell(QJsonObject{{"nome", nome}, {"papel", papel}});
        QVERIFY(shell);
        Sidebar *sidebar = shell->sidebar();
        QCOMPARE(sidebar->findChild<QLabel *>(QStringLiteral("sidebarAvatar"))->text(), avatar);
        // The name is checked through accessibleName, not text, so this check is independent of
        // what the label displays.
        QCOMPARE(sidebar->findChild<QLabel *>(QStringLiteral("sidebarUserName"))->accessibleName(), nome);
        QCOMPARE(sidebar->findChild<QLabel *>(QStringLiteral("sidebarUserRole"))->text(), papel);

        auto *sair = sidebar->findChild<QToolButton *>(QStringLiteral("sidebarLogout"));
        QCOMPARE(sair->toolTip(), QStringLiteral("Sair"));
        QTest::mouseClick(sair, Qt::LeftButton);
        QTRY_VERIFY(!f->context->auth().isAuthenticated());
        // Exactly one POST to the logout route, so the click signs out once.
        QCOMPARE(f->server().requestsTo(QStringLiteral("POST"), QStringLiteral("/api/auth/logout")).size(),
                 1);
    }

    void switchingScreens() {
        AppShell *shell = openShell(QJsonObject{{"papel", "admin"}});
        QVERIFY(shell);
        QPointer<QWidget> dashboard = shell->currentScreen();
        QTest::mouseClick(entry(shell->sidebar(), QStringLiteral("Vendas")), Qt::LeftButton);
        // Headers are not counted in the admin menu: Dashboard 0, PDV 1, Produtos 2, Estoque 3,
        // Vendas 4.
        QCOMPARE(shell->selectedIndex(), 4);
        QPointer<QWidget> vendas = shell->currentScreen();
        QVERIFY(qobject_cast<VendasScreen *>(vendas));
        QVERIFY(entry(shell->sidebar(), QStringLiteral("Vendas"))->isSelected());
        QVERIFY(!entry(shell->sidebar(), QStringLiteral("Dashboard"))->isSelected());
        // The QPointer clears when the old screen is deleted. QTRY allows that deletion to be
        // deferred.
        QTRY_VERIFY(!dashboard); // the screen left is gone with its state

        // The entry already shown keeps its screen.
        QTest::mouseClick(entry(shell->sidebar(), QStringLiteral("Vendas")), Qt::LeftButton);
        // Flushing deferred deletes here means that, had the second click replaced the screen,
        // vendas would already be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(vendas);
        QCOMPARE(shell->currentScreen(), vendas.data());
    }

    void checkoutModeRunsFullScreen() {
        AppShell *shell = openShell(QJsonObject{{"papel", "admin"}});
        QVERIFY(shell);
        // Maximized before entering the checkout, so leaving it can be checked to restore that
        // state rather than a normal window.
        _window->showMaximized();
        QTest::mouseClick(entry(shell->sidebar(), QStringLiteral("Vendas")), Qt::LeftButton);
        QPointer<QWidget> vendas = shell->currentScreen();

        QTest::mouseClick(entry(shell->sidebar(), QStringLiteral("PDV - Frente de Caixa")), Qt::LeftButton);
        QVERIFY(shell->isPdvMode());
        QVERIFY(_window->isFullScreen());
        // While in checkout mode the selected index stays on the entry shown before (Vendas, 4),
        // which is where Esc returns.
        QCOMPARE(shell->selectedIndex(), 4);
        auto *pdv = qobject_cast<PdvScreen *>(shell->currentScreen());
        QVERIFY(pdv);
        // In checkout mode sidebar() returns null, so the calls below that take entries from it
        // run only after leaving.
        QVERIFY(!shell->sidebar()); // the checkout is shown alone
        // Entering the checkout destroys the previous screen; after leaving, a new VendasScreen is
        // built.
        QTRY_VERIFY(!vendas);

        // Esc in the checkout leaves it: the window's state and the screen before come back, the screen anew.
        QTest::keyClick(pdv, Qt::Key_Escape);
        QVERIFY(!shell->isPdvMode());
        QVERIFY(!_window->isFullScreen());
        QVERIFY(_window->isMaximized());
        QVERIFY(qobject_cast<VendasScreen *>(shell->currentScreen()));
        QVERIFY(entry(shell->sidebar(), QStringLiteral("Vendas"))->isSelected());
        QVERIFY(!entry(shell->sidebar(), QStringLiteral("PDV - Frente de Caixa"))->isSelected());

        // And from a normal window, through the checkout header's menu button.
        _window->showNormal();
        QTest::mouseClick(entry(shell->sidebar(), QStringLiteral("PDV - Frente de Caixa")), Qt::LeftButton);
        QVERIFY(_window->isFullScreen());
        auto *menu = shell->currentScreen()->findChild<QToolButton *>(QStringLiteral("pdvMenu"));
        QTest::mouseClick(menu, Qt::LeftButton);
        QVERIFY(!_window->isFullScreen());
        QVERIFY(!_window->isMaximized());
        QVERIFY(qobject_cast<VendasScreen *>(shell->currentScreen()));
    }

    void leavingTheSessionLeavesFullScreen_data() {
        QTest::addColumn<bool>("unauthorized");
        QTest::newRow("sign-out") << false;
        QTest::newRow("a 401 anywhere") << true;
    }

    void leavingTheSessionLeavesFullScreen() {
        QFETCH(bool, unauthorized);
        AppShell *shell = openShell(QJsonObject{{"papel", "admin"}});
        QVERIFY(shell);
        QTest::mouseClick(entry(shell->sidebar(), QStringLiteral("PDV - Frente de Caixa")), Qt::LeftButton);
        QVERIFY(_window->isFullScreen());
        if (unauthorized) {
            // Any 401 reply is expected to end the session, so one failing GET stands in for the
            // sign-out path.
            f->server().overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/produtos"),
                                      DevOverride::json(401, {{"error", "Sessao expirada"}}));
            QVERIFY(failureOf(f->context->api().get(ApiConfig::produtos())));
        } else {
            awaitTask(f->context->auth().logout());
        }
        QTRY_VERIFY(!f->context->auth().isAuthenticated());
        // Whichever way the session ended, the shell must drop checkout mode and the window must
        // leave full screen.
        QVERIFY(!shell->isPdvMode());
        QVERIFY(!_window->isFullScreen());
    }

    // A change of look rebuilds the menu where it was scrolled to: the settings entry in use stays in view.
    void aNewLookKeepsTheMenuScrolled() {
        AppShell *shell = openShell(QJsonObject{{"papel", "admin"}});
        QVERIFY(shell);
        // A 500-pixel-tall window makes the sidebar's menu taller than its scroll area. QTRY waits
        // for the relayout to give the bar a range.
        _window->resize(1280, 500);
        const auto barra = [shell] {
            return shell->sidebar()
                ->findChild<QScrollArea *>(QStringLiteral("sidebarScroll"))
                ->verticalScrollBar();
        };
        QTRY_VERIFY(barra()->maximum() > 0);
        barra()->setValue(barra()->maximum());
        // The bottom value is captured, and after toggleTheme rebuilds the menu the bar must
        // return to that same value.
        const int rolagem = barra()->value();
        awaitTask(f->context->theme().toggleTheme(f->provider<ConfiguracoesProvider>()));
        QTRY_COMPARE(barra()->value(), rolagem);
    }

    void themeIsLoadedAfterTheFirstFrame() {
        // The spy is attached before the shell exists, so any theme change during construction
        // would be counted.
        QSignalSpy themeChanged(&f->context->theme(), &ThemeProvider::changed);
        AppShell *shell = openShell(QJsonObject{{"papel", "operador"}});
        QVERIFY(shell);
        // Zero right after openShell but one once events run: the theme loads only after the frame
        // has first been shown, and by then a ConfiguracoesProvider is registered.
        QCOMPARE(themeChanged.count(), 0);
        QTRY_COMPARE(themeChanged.count(), 1);
        QVERIFY(f->context->hasProvider<ConfiguracoesProvider>());
    }
};

TAREVO_TEST_MAIN(TestAppShell)

} // namespace tst_app_shell

#include "tst_app_shell.moc"
