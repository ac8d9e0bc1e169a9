/*
 * Checks that a screen reader finds a name on every control. One case checks the buttons placed
 * inside a line edit, and Qt's own clear button. A data-driven case signs in as admin and builds
 * each record screen, then waits until its list has rows and no spinner shows. It checks that
 * unnamedControls reports nothing, clicks the screen's button for a new record, and repeats the
 * check on the dialog that opens.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QTest>

#include <memory>

#include "context_fixture.h"
#include "providers/menu_entries.h"
#include "screens/shell/screen_registry.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"
#include "widgets/field_actions.h"
#include "widgets/spinner.h"

namespace tst_accessible_names {

// Whether a list under root shows rows: the screen's data has come.
bool showsRows(QWidget *root) {
    for (QAbstractItemView *view : root->findChildren<QAbstractItemView *>())
        if (view->isVisibleTo(root) && view->model() && view->model()->rowCount() > 0) return true;
    return false;
}

// A spinner visible within root means loading is still underway, so a walk now could miss or
// misjudge controls.
bool busy(QWidget *root) {
    for (Spinner *spinner : root->findChildren<Spinner *>())
        if (spinner->isVisibleTo(root)) return true;
    return false;
}

// The dialog shown now over everything else, or null.
QDialog *shownDialog() {
    // Returns the first visible QDialog among the top-level widgets, so any other dialog left open
    // could be picked instead of the form.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// Builds the failure text, e.g. {"A", "B"} gives "without a name: A; B".
QString names(const QStringList &unnamed) {
    return QStringLiteral("without a name: ") + unnamed.join(QStringLiteral("; "));
}

// A screen reader names every control of the record screens and of the form each opens, the buttons inside
// the fields (search, clear, calendar) included.
class TestAccessibleNames : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;

private slots:
    // Each test function and each data row gets its own fixture, dropped again in cleanup.
    void init() { f = std::make_unique<ContextFixture>(); }
    void cleanup() { f.reset(); }

    void fieldActionsAreNamed() {
        QLineEdit field;
        field.setAccessibleName(QStringLiteral("Buscar cliente"));
        FieldActions::add(&field, QIcon(), QLineEdit::LeadingPosition, QStringLiteral("Buscar"));
        FieldActions::enableClearButton(&field);
        QCOMPARE(unnamedControls(&field), QStringList());
        QStringList buttons;
        for (QToolButton *button : field.findChildren<QToolButton *>())
            buttons << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Buscar"), QStringLiteral("Limpar")}));

        // Qt's own clear button has no name of its own: the walk sees it.
        QLineEdit bare;
        bare.setAccessibleName(QStringLiteral("Buscar"));
        bare.setClearButtonEnabled(true);
        // Exactly one control is reported: the built-in clear button, while the field itself is
        // named.
        QCOMPARE(unnamedControls(&bare).size(), 1);
    }

    void everyControlOfTheRecordScreensIsNamed_data() {
        QTest::addColumn<int>("menu");
        QTest::addColumn<QString>("nova"); // the button that opens the screen's form
        QTest::newRow("contas a pagar") << MenuIndex::contasPagar << "Nova Conta";
        QTest::newRow("contas a receber") << MenuIndex::contasReceber << "Nova Conta";
        QTest::newRow("fornecedores") << MenuIndex::fornecedores << "Novo Fornecedor";
        QTest::newRow("compras") << MenuIndex::compras << "Nova Compra";
        QTest::newRow("consignacoes") << MenuIndex::consignacoes << "Nova Consignação";
        QTest::newRow("clientes") << MenuIndex::clientes << "Novo Cliente";
        QTest::newRow("produtos") << MenuIndex::produtos << "Novo Produto";
    }

    void everyControlOfTheRecordScreensIsNamed() {
        QFETCH(int, menu);
        QFETCH(QString, nova);
        QVERIFY(f->signInAs({{"papel", "admin"}}));
        // The two callbacks do nothing, since only the widget tree is inspected.
        const ScreenArgs args{*f->context, [](int) {}, [] {}};
        std::unique_ptr<QWidget> screen(ScreenRegistry::create(menu, args));
        screen->resize(1280, 800);
        screen->show();
        // First waits up to 10 s for data, then for spinners to hide, so the walk sees the loaded
        // screen.
        QTRY_VERIFY_WITH_TIMEOUT(showsRows(screen.get()), 10000);
        QTRY_VERIFY(!busy(screen.get()));
        const QStringList naTela = unnamedControls(screen.get());
        QVERIFY2(naTela.isEmpty(), qPrintable(names(naTela)));

        QAbstractButton *abrir = buttonNamed(screen.get(), nova);
        QVERIFY(abrir);
        abrir->click();
        QDialog *form = nullptr;
        // The assignment inside the macro is retried until a dialog shows, leaving form pointing
        // at it.
        QTRY_VERIFY((form = shownDialog()));
        QTRY_VERIFY_WITH_TIMEOUT(!busy(form), 10000);
        const QStringList noFormulario = unnamedControls(form);
        QVERIFY2(noFormulario.isEmpty(), qPrintable(names(noFormulario)));
        // Closes the form so it is not left visible for a later shownDialog call.
        form->reject();
    }
};

TAREVO_TEST_MAIN(TestAccessibleNames)

} // namespace tst_accessible_names

#include "tst_accessible_names.moc"
