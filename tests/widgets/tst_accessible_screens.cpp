/*
 * Walks each registered menu screen with an accessibility walker while it loads, then asks it
 * again after each change of contents. Each data row gets its own fixture and window, and cleanup
 * drops the window before the fixture. A row fails if the walker recorded faults or unnamed
 * objects, or asked nothing at all.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "accessible_walk.h"
#include "context_fixture.h"
#include "providers/menu_entries.h"
#include "screens/shell/screen_registry.h"
#include "test_main.h"
#include "test_support.h"
#include "widgets/accessible_interfaces.h"
#include "widgets/spinner.h"

namespace tst_accessible_screens {

// Loading means a Spinner under root is visible relative to root, so this holds before root is
// shown.
bool loading(QWidget *root) {
    for (Spinner *spinner : root->findChildren<Spinner *>())
        if (spinner->isVisibleTo(root)) return true;
    return false;
}

// The search box of a screen that has one.
QLineEdit *searchBox(QWidget *root) {
    // The first visible field in findChildren order that matches by name or placeholder wins;
    // nullptr makes the test skip its search steps.
    for (QLineEdit *field : root->findChildren<QLineEdit *>())
        if (field->isVisibleTo(root) && (field->objectName() == QLatin1String("busca") ||
                                         field->placeholderText().startsWith(QLatin1String("Buscar"))))
            return field;
    return nullptr;
}

// Every screen of the menu, walked by a screen reader while it loads, and asked again with what it counted as
// its contents change: the data comes, the window shrinks to a till's 1024 x 600 (scroll bars come), a search
// finds nothing and then everything again, the window grows back (scroll bars go).
class TestAccessibleScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    std::unique_ptr<QWidget> window;

    // Waits at most 20 seconds for every spinner to hide; what names the wait.
    void settle(const QString &what) {
        waitUntil([&] { return !loading(window.get()); }, what, std::chrono::seconds(20));
    }

private slots:
    void initTestCase() {
        // Done once, before any row builds a widget.
        AccessibleInterfaces::install();
        switchOnAccessibility();
    }

    void init() { f = std::make_unique<ContextFixture>(); }
    void cleanup() {
        // The window goes first because the screen was built with a reference to the fixture's
        // context.
        window.reset();
        f.reset();
    }

    void everyScreenAnswersWhatItCountedBefore_data() {
        QTest::addColumn<int>("menu");
        // One row per registry entry, labelled by its menu label and carrying its index.
        for (const ScreenEntry &entry : ScreenRegistry::entries())
            QTest::newRow(entry.menu.label) << entry.menu.index;
    }
    void everyScreenAnswersWhatItCountedBefore() {
        QFETCH(int, menu);
        QVERIFY(f->signInAs({{"papel", "admin"}}));
        window = std::make_unique<QWidget>();
        new QVBoxLayout(window.get());
        const ScreenArgs args{*f->context, [](int) {}, [] {}};
        window->layout()->addWidget(ScreenRegistry::create(menu, args));
        window->resize(1280, 800);
        window->show();

        AccessibleWalk reader;
        // Walking before settle covers the screen while its spinners still show.
        reader.walk(window.get());
        settle(QStringLiteral("the screen's first load"));
        reader.askAgain();

        window->resize(1024, 600);
        reader.askAgain();

        if (QLineEdit *search = searchBox(window.get())) {
            // Return submits the query; clearing and submitting again brings every row back.
            search->setText(QStringLiteral("nada com este nome zzz"));
            QTest::keyClick(search, Qt::Key_Return);
            settle(QStringLiteral("a search that finds nothing"));
            reader.askAgain();
            search->clear();
            QTest::keyClick(search, Qt::Key_Return);
            settle(QStringLiteral("the search emptied"));
            reader.askAgain();
        }

        window->resize(1280, 800);
        reader.askAgain();
        QVERIFY2(reader.faults().isEmpty(), qPrintable(reader.faults().join(QLatin1Char('\n'))));
        QVERIFY2(reader.unnamed().isEmpty(),
                 qPrintable(QStringLiteral("without a name:\n") + reader.unnamed().join(QLatin1Char('\n'))));
        // Keeps a walk that asked nothing from passing on two empty lists.
        QVERIFY(reader.asked() > 0);
    }
};

TAREVO_TEST_MAIN(TestAccessibleScreens)

} // namespace tst_accessible_screens

#include "tst_accessible_screens.moc"
