/*
 * Starts the real program with temporary settings and a test backend, and waits for its window. It
 * then checks that every scroll area's accessible interface is the program's own, including those
 * of widgets made after the start. Last, it walks the accessible tree, resizes the window and asks
 * again. The test fails on any fault reported or on any element without a name.
 */
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QGraphicsView>
#include <QScrollArea>
#include <QTableView>
#include <QTest>

#include "accessible_walk.h"
#include "app/startup.h"
#include "test_main.h"
#include "test_support.h"
#include "widgets/accessible_interfaces.h"

namespace tst_accessible_start {

// From its start, the program answers assistive technology about scroll areas and tables through its own
// interfaces, which check every index a client sends: the window's own, and those of every screen and dialog
// made after.
class TestAccessibleStart : public QObject {
    Q_OBJECT

private slots:
    // Accessibility is switched on before any widget exists, so every interface below is created
    // while it is active.
    void initTestCase() { switchOnAccessibility(); }

    void theProgramAnswersWithItsOwnInterfacesFromItsStart() {
        TempSettings settings;
        TestBackend backend;
        Startup::nameApplication();
        // The backend's URL is stored before Startup is built.
        saveServerUrl(backend.url());
        Startup startup;
        QWidget &window = startup.window();
        // The test waits up to 10 s for the program to show its window.
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);

        for (QAbstractScrollArea *area : window.findChildren<QAbstractScrollArea *>())
            QVERIFY2(AccessibleInterfaces::isOwn(QAccessible::queryAccessibleInterface(area)),
                     area->metaObject()->className());
        // These widgets are made after the window is up, so their interfaces are created only now,
        // when they are queried.
        for (QWidget *later : {static_cast<QWidget *>(new QScrollArea(&window)),
                               static_cast<QWidget *>(new QGraphicsView(&window)),
                               static_cast<QWidget *>(new QTableView(&window))}) {
            // They are named so the walk below does not list them as unnamed.
            later->setAccessibleName(QString::fromLatin1(later->metaObject()->className()));
            QVERIFY2(AccessibleInterfaces::isOwn(QAccessible::queryAccessibleInterface(later)),
                     later->metaObject()->className());
        }

        AccessibleWalk reader;
        reader.walk(&window);
        window.resize(1024, 600);
        // The elements are asked again once the window has a new size, and faults from both rounds
        // are collected.
        reader.askAgain();
        QVERIFY2(reader.faults().isEmpty(), qPrintable(reader.faults().join(QLatin1Char('\n'))));
        QVERIFY2(reader.unnamed().isEmpty(),
                 qPrintable(QStringLiteral("without a name:\n") + reader.unnamed().join(QLatin1Char('\n'))));
    }
};

TAREVO_TEST_MAIN(TestAccessibleStart)

} // namespace tst_accessible_start

#include "tst_accessible_start.moc"
