/*
 * Checks ProdutosScreen through Qt's accessibility interfaces, the way a screen reader reaches it.
 * initTestCase installs the app's accessible interfaces and switches accessibility on once for the
 * whole run. Each test gets a fresh fixture and a screen shown in a 1280x800 window, with the
 * first page of 50 rows loaded. The tests then query the grid's table interface and the batch menu
 * button's interface. cleanup drops the window before the fixture, so the screen goes while its
 * context still exists.
 */
#include <QAccessible>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "accessible_walk.h"
#include "produtos_fixture.h"
#include "screens/produtos/produtos_grid.h"
#include "screens/produtos/produtos_lote.h"
#include "screens/produtos/produtos_screen.h"
#include "test_main.h"
#include "widget_helpers.h"
#include "widgets/accessible_interfaces.h"

namespace tst_produtos_screen_reader {

// The product screen as a screen reader reads it, against the stand-in backend (30 seeded products and 90
// generated ones, in pages of 50): the cards it holds outlive the next page, and the batch menu's button
// answers the children it counts and opens its menu through its action.
class TestProdutosScreenReader : public QObject {
    Q_OBJECT

    std::unique_ptr<ProdutosFixture> f;
    std::unique_ptr<QWidget> janela;
    QPointer<ProdutosScreen> tela;

private slots:
    // Done once for the run, before any test creates widgets.
    void initTestCase() {
        AccessibleInterfaces::install();
        switchOnAccessibility();
    }

    void init() {
        f = std::make_unique<ProdutosFixture>(QStringLiteral("admin"), 90);
        janela = std::make_unique<QWidget>();
        janela->resize(1280, 800);
        auto *layout = new QVBoxLayout(janela.get());
        tela = new ProdutosScreen(*f->context, janela.get());
        layout->addWidget(tela);
        janela->show();
        // Waits for the first page, so cell lookups have rows to answer.
        QTRY_COMPARE(tela->grade()->modelo().rowCount(), 50);
        QTRY_VERIFY(!f->provider().isLoading());
    }
    void cleanup() {
        janela.reset();
        f.reset();
    }

    void theCardsHeldOutliveTheNextPage() {
        ProdutosGrid *grade = tela->grade();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grade);
        // Row 5 of the first page, taken before the next page loads.
        QAccessibleInterface *quinto = iface->tableInterface()->cellAt(5, 0);
        const QString nome = quinto->text(QAccessible::Name);
        QVERIFY(!nome.isEmpty());
        // The id lets the test look the same interface up again after the model changes.
        const QAccessible::Id id = QAccessible::uniqueId(quinto);

        auto *carregarMais = static_cast<QPushButton *>(buttonNamed(tela, QStringLiteral("Carregar mais")));
        QVERIFY(carregarMais);
        carregarMais->click();
        QTRY_COMPARE(grade->modelo().rowCount(), 100);

        // Loading page 2 must keep the same object registered under the same id, still at row 5
        // with the same name, while row 99 of the new page answers too.
        QCOMPARE(QAccessible::accessibleInterface(id), quinto);
        QVERIFY(quinto->isValid());
        QCOMPARE(quinto->tableCellInterface()->rowIndex(), 5);
        QCOMPARE(quinto->text(QAccessible::Name), nome);
        QCOMPARE(iface->tableInterface()->cellAt(5, 0), quinto);
        QVERIFY(iface->tableInterface()->cellAt(99, 0)->isValid());
    }

    void theBatchMenuButtonAnswersWhatItCounts() {
        auto *lote = tela->findChild<produtos_screen::ProdutosLoteMenu *>();
        QVERIFY(lote);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(lote);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Operacoes em lote"));
        const int count = iface->childCount();
        // The loop runs two indexes past the count, so indexes beyond the end must return null.
        // Each real child must give back its own index through indexOfChild.
        for (int i = 0; i <= count + 1; ++i) {
            QAccessibleInterface *child = iface->child(i);
            QCOMPARE(child != nullptr, i < count);
            if (child) QCOMPARE(iface->indexOfChild(child), i);
        }

        // Its menu opens through its action, as a click opens it.
        QStringList entradas;
        connect(lote->menu(), &QMenu::aboutToShow, this, [&] {
            // The reading is deferred to the next event loop pass, after the menu has shown, and
            // is bound to the menu, so the timer is dropped if the menu is destroyed first.
            QTimer::singleShot(0, lote->menu(), [&] {
                for (QAction *acao : lote->menu()->actions())
                    entradas << acao->text();
                lote->menu()->close();
            });
        });
        const QString abrir = QAccessibleActionInterface::showMenuAction();
        QVERIFY(iface->actionInterface()->actionNames().contains(abrir));
        // Opens the menu the way a screen reader does, without a click.
        iface->actionInterface()->doAction(abrir);
        QTRY_VERIFY(!entradas.isEmpty());
        QVERIFY(entradas.contains(QStringLiteral("Importar produtos (CSV)")));
    }
};

TAREVO_TEST_MAIN(TestProdutosScreenReader)

} // namespace tst_produtos_screen_reader

#include "tst_produtos_screen_reader.moc"
