/*
 * Checks the screen registry against the menu. ScreenRegistry::entries() must list every menu
 * entry exactly once, in menu order, and each entry must have a factory. Every factory must build
 * an unparented widget of its screen's type. An index with no entry must yield a bare QWidget, and
 * the menu sections must have the expected headers.
 */
#include <QTest>

#include "config/api_config.h"
#include "context/app_context.h"
#include "memory_credential_store.h"
#include "screens/caixas/caixas_screen.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/pdv/pdv_screen.h"
#include "screens/shell/screen_registry.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"

#include <QSet>

#include <memory>

namespace tst_screen_registry {

// The one table of menu entries and their screens.
class TestScreenRegistry : public QObject {
    Q_OBJECT

private slots:
    // Every menu entry once, in the menu's order, each with its screen.
    void everyEntryHasItsScreen() {
        // Entries and menu are walked side by side, so position i in one must describe the same
        // index as position i in the other.
        const auto entries = ScreenRegistry::entries();
        const auto menu = menuEntries();
        QCOMPARE(entries.size(), menu.size());
        QSet<int> seen;
        for (size_t i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries[i].menu.index, menu[i].index);
            QVERIFY2(entries[i].create, entries[i].menu.label);
            // The set catches an index listed twice, which the size comparison alone would miss.
            QVERIFY2(!seen.contains(menu[i].index), menu[i].label);
            seen.insert(menu[i].index);
            // Both lookups must return the very element held in their table, compared by address
            // rather than by value.
            QCOMPARE(menuEntry(menu[i].index), &menu[i]);
            QCOMPARE(ScreenRegistry::entry(menu[i].index), &entries[i]);
        }
        // Nineteen distinct indexes; the next number, 19, must have no menu entry, and a negative
        // index must have no registry entry.
        QCOMPARE(seen.size(), 19);
        QVERIFY(!menuEntry(19));
        QVERIFY(!ScreenRegistry::entry(-1));
    }

    void factoriesCreateTheirScreens() {
        TempSettings settings;
        TestBackend backend;
        saveServerUrl(backend.url());
        AppContext context(std::make_unique<MemoryCredentialStore>());
        int exits = 0;
        // The exit callback counts its calls so the checkout's Menu button can be traced to it;
        // the int callback is left empty.
        const ScreenArgs args{context, [](int) {}, [&] { ++exits; }};
        for (const ScreenEntry &entry : ScreenRegistry::entries()) {
            std::unique_ptr<QWidget> screen(entry.create(args));
            // No parent means the unique_ptr is the only owner and deletes the screen at the end
            // of each pass.
            QVERIFY2(screen && !screen->parent(), entry.menu.label);
        }
        std::unique_ptr<QWidget> caixas(ScreenRegistry::create(MenuIndex::caixas, args));
        QVERIFY(qobject_cast<CaixasScreen *>(caixas.get()));
        std::unique_ptr<QWidget> dashboard(ScreenRegistry::create(MenuIndex::dashboard, args));
        QVERIFY(qobject_cast<DashboardScreen *>(dashboard.get()));
        // The checkout's exit reaches the frame.
        std::unique_ptr<QWidget> pdv(ScreenRegistry::create(MenuIndex::pdv, args));
        QVERIFY(qobject_cast<PdvScreen *>(pdv.get()));
        pdv->show();
        buttonNamed(pdv.get(), QStringLiteral("Menu"))->click();
        QCOMPARE(exits, 1);
        // A number without an entry: an empty widget.
        std::unique_ptr<QWidget> none(ScreenRegistry::create(42, args));
        // Comparing meta-objects rather than using qobject_cast proves the widget is exactly a
        // QWidget and not any subclass.
        QCOMPARE(none->metaObject(), &QWidget::staticMetaObject);
    }

    void sectionsHaveTheirHeaders() {
        // The principal section has no header at all, not an empty title.
        QCOMPARE(menuSectionTitle(MenuSection::Principal), nullptr);
        QCOMPARE(QString::fromUtf8(menuSectionTitle(MenuSection::Modulos)), QStringLiteral("MÓDULOS"));
        QCOMPARE(QString::fromUtf8(menuSectionTitle(MenuSection::Gestao)), QStringLiteral("GESTAO"));
    }
};

TAREVO_TEST_MAIN(TestScreenRegistry)

} // namespace tst_screen_registry

#include "tst_screen_registry.moc"
