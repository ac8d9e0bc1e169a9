/*
 * Checks that the accessibility interfaces of scroll areas, item views, text fields and other
 * controls answer consistently when contents change between a client's count and its next
 * requests. Accessibility is switched on once in initTestCase, after the program's interfaces are
 * installed. Each test then builds its widgets in a fresh window that init makes and cleanup
 * destroys. Many tests let an AccessibleWalk reader walk the window, change the widgets, call
 * askAgain so the reader repeats its earlier requests, and then require its fault list to be
 * empty. The model helpers give every cell the text "row.column", so expected names such as "29.2"
 * follow directly from indexes.
 */
#include <QAccessible>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "accessible_walk.h"
#include "test_main.h"
#include "widgets/accessible_interfaces.h"
#include "widgets/record_table_model.h"

namespace tst_accessible_interfaces {

using Build = std::function<QAbstractScrollArea *(QWidget *parent)>;

// Builds a count-by-three model owned by parent. Each cell reads "r.c", so row 29, column 2 reads
// "29.2". The headers A, B and C are what later tests compare with 'A' + c.
QStandardItemModel *rows(int count, QObject *parent) {
    auto *model = new QStandardItemModel(count, 3, parent);
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < 3; ++c)
            model->setItem(r, c, new QStandardItem(QStringLiteral("%1.%2").arg(r).arg(c)));
    model->setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    return model;
}

// Puts each fault the reader collected on its own line, for the message a failing QVERIFY2 prints.
QString faults(const AccessibleWalk &walk) {
    return walk.faults().join(QLatin1Char('\n'));
}

// Any kind other than "table" or "list" yields a tree, so a misspelled kind quietly tests a tree.
QAbstractItemView *viewOf(const QString &kind, QWidget *parent) {
    if (kind == QLatin1String("table")) return new QTableView(parent);
    if (kind == QLatin1String("list")) return new QListView(parent);
    return new QTreeView(parent);
}

// A record of a list shown through the program's table model, as the product list shows its pages.
struct Linha {
    // The only field: it is both the row key given to setRowKey and the number that every column's
    // text is built from.
    int id = 0;
    // With id as the only field, two records compare equal exactly when their ids match.
    bool operator==(const Linha &) const = default;
};

// Builds a record model whose three columns render "id.column", the same texts rows() gives. Tests
// can therefore swap one model for the other and keep the same expected names; for example,
// Linha{5} in column 1 reads "5.1".
RecordTableModel<Linha> *records(int count, QObject *parent) {
    QList<RecordColumn<Linha>> columns;
    for (const char *header : {"A", "B", "C"}) {
        // The size is read before the append, so the lambda captures the index this column will
        // take: 0, 1 and 2 for A, B and C.
        const int column = int(columns.size());
        columns << RecordColumn<Linha>{
            .header = QString::fromLatin1(header),
            .text = [column](const Linha &l) { return QStringLiteral("%1.%2").arg(l.id).arg(column); }};
    }
    auto *model = new RecordTableModel<Linha>(columns, parent);
    // The longer list built in aListThatChangesKeepsTheCellsAClientHolds starts with these same
    // ids 0 to 49, so the earlier rows keep their keys.
    model->setRowKey(&Linha::id);
    QList<Linha> lista;
    for (int i = 0; i < count; ++i)
        lista << Linha{i};
    model->setRows(lista);
    return model;
}

// What assistive technology hears of scroll areas and lists whose contents change between a client's count
// and its next requests: none past the end, never a crash.
class TestAccessibleInterfaces : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;

private slots:
    // Runs once before every test function. The isActive check fails the run at the start, rather
    // than letting later checks run while accessibility is off.
    void initTestCase() {
        AccessibleInterfaces::install();
        switchOnAccessibility();
        QVERIFY(QAccessible::isActive());
    }

    // A new top-level window with a vertical layout for every test function and data row. Widgets
    // and models parented to it go with it in cleanup.
    void init() {
        window = std::make_unique<QWidget>();
        new QVBoxLayout(window.get());
    }
    // Destroying the window takes its views and models with it, so no widget from one row is still
    // alive in the next.
    void cleanup() { window.reset(); }

    // A scroll bar goes at a resize while the client still counts its container among the children.
    void aScrollBarGoesBetweenTheCountAndTheRequest_data() {
        QTest::addColumn<Build>("build");
        // A 900 by 900 content in a 200 by 200 window needs both scroll bars under the default
        // as-needed policy.
        QTest::newRow("scroll area") << Build([](QWidget *parent) {
            auto *area = new QScrollArea(parent);
            auto *content = new QWidget;
            content->setMinimumSize(900, 900);
            area->setWidget(content);
            return static_cast<QAbstractScrollArea *>(area);
        });
        // The scene is larger than the view, so both scroll bars appear without a policy being
        // set.
        QTest::newRow("graphics view") << Build([](QWidget *parent) {
            auto *view = new QGraphicsView(parent);
            view->setScene(new QGraphicsScene(0, 0, 900, 900, view));
            return static_cast<QAbstractScrollArea *>(view);
        });
        QTest::newRow("chart view") << Build([](QWidget *parent) {
            // (A chart view keeps its scroll bars off unless asked.)
            auto *view = new QChartView(parent);
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            return static_cast<QAbstractScrollArea *>(view);
        });
        // With no content at all, only the AlwaysOn policy puts the scroll bars there.
        QTest::newRow("plain scroll area") << Build([](QWidget *parent) {
            auto *area = new QAbstractScrollArea(parent);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            return area;
        });
    }
    void aScrollBarGoesBetweenTheCountAndTheRequest() {
        QFETCH(Build, build);
        // The area is parented to the window, so cleanup deletes it.
        QAbstractScrollArea *area = build(window.get());
        window->layout()->addWidget(area);
        window->resize(200, 200);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(area);
        // The viewport and both scroll bars' containers.
        QTRY_COMPARE(iface->childCount(), 3);

        // The walk records what each interface answered while the viewport and both bar containers
        // were still counted.
        AccessibleWalk reader;
        reader.walk(window.get());
        // Turning both bars off removes their containers, so only the viewport stays counted.
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QTRY_COMPARE(iface->childCount(), 1);
        // Indexes 1 and 2 were valid children a moment ago; now they must give null rather than a
        // stale or dangling interface.
        QCOMPARE(iface->child(1), nullptr);
        QCOMPARE(iface->child(2), nullptr);
        // The horizontal bar's interface still exists, but the area must no longer count it among
        // its children.
        QCOMPARE(iface->indexOfChild(QAccessible::queryAccessibleInterface(area->horizontalScrollBar())), -1);
        // Repeats every request from the walk with the old indexes, now partly past the end.
        reader.askAgain();
        QVERIFY2(reader.faults().isEmpty(), qPrintable(faults(reader)));
        // Ensures the empty fault list comes from requests actually repeated, not from a reader
        // that asked nothing.
        QVERIFY(reader.asked() > 0);
        QVERIFY(AccessibleInterfaces::isOwn(iface));
    }

    // A list reloaded to fewer rows, or to another model, while the client still counts the rows it read.
    void aListChangesBetweenTheCountAndTheRequest_data() {
        // change picks the branch of the switch below: 0 removes rows, 1 clears the model, 2 swaps
        // the model, 3 removes every row.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("change");
        for (const char *kind : {"table", "list", "tree"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s reloaded to fewer rows", kind) << k << 0;
            QTest::addRow("%s reset", kind) << k << 1;
            QTest::addRow("%s given another model", kind) << k << 2;
            QTest::addRow("%s emptied, with nothing current", kind) << k << 3;
        }
    }
    void aListChangesBetweenTheCountAndTheRequest() {
        QFETCH(QString, kind);
        QFETCH(int, change);
        QAbstractItemView *view = nullptr;
        if (kind == QLatin1String("table")) {
            view = new QTableView(window.get());
        } else if (kind == QLatin1String("list")) {
            view = new QListView(window.get());
        } else {
            view = new QTreeView(window.get());
        }
        QStandardItemModel *model = rows(30, view);
        view->setModel(model);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        window->layout()->addWidget(view);
        window->resize(400, 300);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Row 28 is made current so that the focus child lies among the rows about to go. Column 1
        // is used for a table or tree; a list shows only column 0.
        view->setCurrentIndex(model->index(28, kind == QLatin1String("list") ? 0 : 1));

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
        // The count before the change; every branch below must leave fewer children than this.
        const int before = iface->childCount();
        AccessibleWalk reader;
        reader.walk(window.get());
        // (A list shows its model's first column alone.)
        const int lastColumn = kind == QLatin1String("list") ? 0 : 2;
        // The last cell of the last row. Its id is kept so that, after the change, the test can
        // see whether the object survived and how it answers.
        QAccessibleInterface *lastRow = iface->tableInterface()->cellAt(29, lastColumn);
        QCOMPARE(lastRow->text(QAccessible::Name), QStringLiteral("29.%1").arg(lastColumn));
        const QAccessible::Id lastRowId = QAccessible::uniqueId(lastRow);

        switch (change) {
        case 0:
            // Removing 27 rows from row 3 on leaves rows 0 to 2, so row 29 no longer exists.
            model->removeRows(3, 27);
            break;
        case 1:
            // clear also drops the columns and header labels, so the column and row counts are set
            // back to 3. Every earlier cell loses its index.
            model->clear();
            model->setColumnCount(3);
            model->setRowCount(3);
            break;
        case 2:
            // The new three-row model is owned by the view, like the old one, which stays alive
            // but is no longer shown.
            view->setModel(rows(3, view));
            break;
        case 3:
            // With no rows left, the current index becomes invalid, and the view must report no
            // focus child instead of the cell at row 28.
            model->removeRows(0, 30);
            QCOMPARE(view->currentIndex(), QModelIndex());
            QCOMPARE(iface->focusChild(), nullptr);
            break;
        }
        // For example, a table of 30 rows might count hundreds of children before the change and
        // only a few after. Both the old last index and the first index past the new end must give
        // null.
        const int after = iface->childCount();
        QVERIFY(after < before);
        QCOMPARE(iface->child(before - 1), nullptr);
        QCOMPARE(iface->child(after), nullptr);
        // The cell read before the change is gone, or tells that it is; the row asked for again is not there.
        if (QAccessibleInterface *old = QAccessible::accessibleInterface(lastRowId)) QVERIFY(!old->isValid());
        // Asking for row 29 again must still return an interface with a cell interface. It has to
        // report itself invalid with row index -1, unselected and outside the children, instead of
        // returning null.
        QAccessibleInterface *gone = iface->tableInterface()->cellAt(29, lastColumn);
        QVERIFY(gone && gone->tableCellInterface());
        QVERIFY(!gone->isValid());
        QCOMPARE(gone->tableCellInterface()->rowIndex(), -1);
        QVERIFY(!gone->tableCellInterface()->isSelected());
        QCOMPARE(iface->indexOfChild(gone), -1);

        // The reader repeats its requests from before the change, including those for cells that
        // no longer exist.
        reader.askAgain();
        QVERIFY2(reader.faults().isEmpty(), qPrintable(faults(reader)));
        QVERIFY(AccessibleInterfaces::isOwn(iface));
    }

    // The word or the sentence at an offset of a field, the caret's after the last letter included, as a
    // screen reader asks at every move of the caret.
    void aFieldReadsTheItemAtAnOffset_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("start");
        // The boundary columns are plain ints holding QAccessible::TextBoundaryType values, cast
        // back when the request is made.
        const int word = QAccessible::WordBoundary;
        const int sentence = QAccessible::SentenceBoundary;
        const int character = QAccessible::CharBoundary;
        // After the last letter nothing starts: no item, as for a character there (Qt 6.4 hung looking for
        // it).
        QTest::newRow("word after the last letter") << "Maria Silva" << 11 << word << "" << 11;
        // An offset of -1 stands for the end of the text, so it answers as offset 11 does: no
        // item, starting at 11.
        QTest::newRow("word at the end of the text") << "Maria Silva" << -1 << word << "" << 11;
        QTest::newRow("sentence after the last letter")
            << "Pago. Troco de R$ 5" << 19 << sentence << "" << 19;
        // When the text ends in a space, the offset after it gives that space back, from 5.
        QTest::newRow("space at the end") << "Maria " << 6 << word << " " << 5;
        // Offset 8 falls inside "Silva", which starts at 6 and ends at 11.
        QTest::newRow("last word") << "Maria Silva" << 8 << word << "Silva" << 6;
        QTest::newRow("word inside") << "Maria Silva" << 2 << word << "Maria" << 0;
        // Offset 10 falls in the second sentence, which starts after "Pago. ", at 6.
        QTest::newRow("last sentence") << "Pago. Troco de R$ 5" << 10 << sentence << "Troco de R$ 5" << 6;
        // For a character after the last one, the expected bounds are -1 and -1, unlike the word
        // case at 11.
        QTest::newRow("character after the last") << "Maria" << 5 << character << "" << -1;
        // Offset 6 is beyond the five letters of "Maria", so there is no item and both bounds are
        // -1.
        QTest::newRow("past the end") << "Maria" << 6 << word << "" << -1;
    }
    void aFieldReadsTheItemAtAnOffset() {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(int, boundary);
        QFETCH(QString, item);
        QFETCH(int, start);
        // The field is never shown; the text interface answers from its contents alone.
        auto *field = new QLineEdit(text, window.get());
        QAccessibleTextInterface *reading = QAccessible::queryAccessibleInterface(field)->textInterface();
        int from = 0;
        int to = 0;
        QCOMPARE(reading->textAtOffset(offset, QAccessible::TextBoundaryType(boundary), &from, &to), item);
        QCOMPARE(from, start);
        // The end is derived from the start and the item's length: "Silva" from 6 ends at 11. An
        // empty item from 11 ends at 11, and a start of -1 means an end of -1.
        QCOMPARE(to, start < 0 ? -1 : start + int(item.size()));
        // The text interface checked above must have come from an interface for which
        // AccessibleInterfaces::isOwn holds.
        QVERIFY(AccessibleInterfaces::isOwn(QAccessible::queryAccessibleInterface(field)));
    }

    // A table's cells and headers read as Qt's read: what the model gives for assistive technology, else what
    // it shows; a header cell's text; the row's selection through the cell's action.
    void cellsReadAsTheModelSays() {
        auto *view = new QTableView(window.get());
        QStandardItemModel *model = rows(4, view);
        // The accessible text role takes the place of the display text "1.0" in the cell's name.
        // Cell (1,1), which has no such role, still reads "1.1".
        model->item(1, 0)->setData(QStringLiteral("Primeira coluna da linha 1"), Qt::AccessibleTextRole);
        model->item(1, 0)->setData(QStringLiteral("Enter: abrir"), Qt::AccessibleDescriptionRole);
        // A checked, checkable cell must report both flags in its state.
        model->item(2, 1)->setCheckable(true);
        model->item(2, 1)->setCheckState(Qt::Checked);
        view->setModel(model);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Rows are selected whole and one at a time, so toggling cell (1,0) must select row 1 and
        // mark cell (1,2) selected too.
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        window->layout()->addWidget(view);
        window->show();

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
        QCOMPARE(iface->role(), QAccessible::Table);
        QAccessibleTableInterface *table = iface->tableInterface();
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->columnDescription(1), QStringLiteral("B"));
        QAccessibleInterface *cell = table->cellAt(1, 0);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Primeira coluna da linha 1"));
        QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("Enter: abrir"));
        QCOMPARE(table->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("1.1"));
        QVERIFY(table->cellAt(2, 1)->state().checkable);
        QVERIFY(table->cellAt(2, 1)->state().checked);
        // The cell's parent is the table interface, and its child index leads back to the very
        // same object.
        QCOMPARE(cell->parent(), iface);
        QCOMPARE(iface->child(iface->indexOfChild(cell)), cell);
        // A cell in column 0 has exactly one column header, the header cell named "A".
        const QList<QAccessibleInterface *> header = cell->tableCellInterface()->columnHeaderCells();
        QCOMPARE(header.size(), 1);
        QCOMPARE(header.first()->role(), QAccessible::ColumnHeader);
        QCOMPARE(header.first()->text(QAccessible::Name), QStringLiteral("A"));

        // Toggling goes through the cell's action, as a screen reader would choose a row.
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(table->selectedRows(), QList<int>{1});
        QVERIFY(table->cellAt(1, 2)->state().selected);
        // Moving the current index makes the cell at (3,2) the focus child the table reports.
        view->setCurrentIndex(model->index(3, 2));
        QCOMPARE(iface->focusChild(), table->cellAt(3, 2));
    }

    // The other interfaces that the screens meet (a combo box and its list, tab bars, a text edit, fields, a
    // spin box such as the calendar's year, stacked pages), asked with every out-of-range argument before and
    // after their contents change. A field or a spin box asked for the word at the end of its text hung in
    // Qt's interface.
    // Qt's own file dialog, shown where the system has none (a till's bare X session): its detail view is a
    // tree, read as its folder is left for one with fewer files.
    void theFileDialogAnswersWhatItCountedBefore() {
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        QDir raiz(pasta.path());
        // The subfolder will hold a single file, so entering it shrinks the tree to one row.
        QVERIFY(raiz.mkdir(QStringLiteral("menor")));
        for (int i = 0; i < 30; ++i) {
            // Files are named extrato-00.csv to extrato-29.csv. Opening one for writing creates it
            // empty, and the QFile closes it when it goes out of scope.
            QFile arquivo(raiz.filePath(QStringLiteral("extrato-%1.csv").arg(i, 2, 10, QLatin1Char('0'))));
            QVERIFY(arquivo.open(QIODevice::WriteOnly));
        }
        QFile sozinho(raiz.filePath(QStringLiteral("menor/produtos.csv")));
        QVERIFY(sozinho.open(QIODevice::WriteOnly));
        sozinho.close();

        QFileDialog dialogo(window.get(), QStringLiteral("Importar CSV"), pasta.path());
        // The detail view mode is what gives the dialog a tree with columns instead of a plain
        // list.
        dialogo.setViewMode(QFileDialog::Detail);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        QTreeView *detalhes = nullptr;
        // The dialog may hold more than one tree; the last visible one found is taken as its
        // detail view.
        for (QTreeView *arvore : dialogo.findChildren<QTreeView *>())
            if (arvore->isVisible()) detalhes = arvore;
        QVERIFY(detalhes);
        // The dialog's model fills its rows later, so the test waits: 30 files plus the subfolder
        // make at least 31 rows.
        QTRY_VERIFY(detalhes->model()->rowCount(detalhes->rootIndex()) >= 31);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(detalhes);
        QVERIFY(AccessibleInterfaces::isOwn(iface));

        AccessibleWalk reader;
        reader.walk(&dialogo);
        // Leaving the root for "menor" drops the tree from at least 31 rows to one, after the
        // reader has counted the larger folder.
        dialogo.setDirectory(raiz.filePath(QStringLiteral("menor")));
        QTRY_COMPARE(detalhes->model()->rowCount(detalhes->rootIndex()), 1);
        reader.askAgain();
        // Its parts have names, from Qt or from the program's interfaces (its header, its boxes' lists).
        QVERIFY2(reader.unnamed().isEmpty(), qPrintable(reader.unnamed().join(QLatin1Char('\n'))));
        // Hiding the dialog, and asking again afterwards, covers requests made after the dialog
        // closes.
        dialogo.reject();
        reader.askAgain();
        QVERIFY2(reader.faults().isEmpty(), qPrintable(faults(reader)));
    }

    // A list shows one column of its model (its model column) and names its items by their rows, as its
    // own focus events do: the item a screen reader is pointed at is the one the user moved to.
    void aListReadsItsModelColumn() {
        auto *view = new QListView(window.get());
        view->setModel(rows(5, view));
        // The list shows model column 1, so its items read "r.1" although the list itself has one
        // column.
        view->setModelColumn(1);
        window->layout()->addWidget(view);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());

        // The handler is a plain function with no captures, so it reports through a static.
        // Resetting it to -1 makes a missing focus event fail the comparison below.
        static int anunciado;
        anunciado = -1;
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            if (event->type() == QAccessible::Focus && qobject_cast<QListView *>(event->object()))
                anunciado = event->child();
        });
        // Moving to (2,1) fires the focus event that is recorded. The handler is removed right
        // away so it cannot affect later checks or tests.
        view->setCurrentIndex(view->model()->index(2, 1));
        QAccessible::installUpdateHandler(nullptr);

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
        QCOMPARE(iface->childCount(), 5);
        QCOMPARE(iface->tableInterface()->columnCount(), 1);
        // The focus event points at child 2: one child per row, with no header.
        QCOMPARE(anunciado, 2);
        QAccessibleInterface *item = iface->child(anunciado);
        QVERIFY(item);
        QCOMPARE(item->text(QAccessible::Name), QStringLiteral("2.1"));
        QCOMPARE(iface->focusChild(), item);
        QCOMPARE(iface->indexOfChild(item), 2);
        // The item is found at column 0 of the list's single column, even though it shows model
        // column 1.
        QCOMPARE(iface->tableInterface()->cellAt(2, 0), item);
        QCOMPARE(item->tableCellInterface()->columnIndex(), 0);
        // Column 1 lies outside the list's one column, so a cell asked for there must report
        // itself invalid.
        QVERIFY(!iface->tableInterface()->cellAt(2, 1)->isValid());
    }

    void theOtherControlsCheckTheirIndexes() {
        auto *combo = new QComboBox(window.get());
        combo->addItems({QStringLiteral("Dinheiro"), QStringLiteral("PIX"), QStringLiteral("Cartao")});
        auto *editable = new QComboBox(window.get());
        editable->setEditable(true);
        editable->addItem(QStringLiteral("Sao Paulo"));
        auto *tabs = new QTabBar(window.get());
        for (const char *tab : {"Geral", "Estoque", "Fiscal"})
            tabs->addTab(QString::fromLatin1(tab));
        auto *notes = new QPlainTextEdit(QStringLiteral("Primeira linha\nSegunda linha"), window.get());
        auto *field = new QLineEdit(QStringLiteral("Maria"), window.get());
        auto *password = new QLineEdit(QStringLiteral("segredo"), window.get());
        password->setEchoMode(QLineEdit::Password);
        auto *spin = new QSpinBox(window.get());
        spin->setValue(2026);
        auto *pages = new QStackedWidget(window.get());
        for (int i = 0; i < 3; ++i)
            pages->addWidget(new QWidget);
        // Every control goes into the window's layout, so all of them are shown and reached by the
        // walk.
        for (QWidget *w :
             std::initializer_list<QWidget *>{combo, editable, tabs, notes, field, password, spin, pages})
            window->layout()->addWidget(w);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        AccessibleWalk reader;
        reader.walk(window.get());
        // Each change below shrinks what a control counted: the combo boxes emptied, the tabs cut
        // to one, the text cut to one letter, the fields emptied, the spin box given a new value
        // and one page deleted.
        combo->clear();
        editable->clear();
        while (tabs->count() > 1)
            tabs->removeTab(tabs->count() - 1);
        notes->setPlainText(QStringLiteral("L"));
        field->clear();
        password->clear();
        spin->setValue(7);
        // Deleting the widget also takes it out of the stack, which leaves two pages.
        delete pages->widget(2);
        reader.askAgain();
        QVERIFY2(reader.faults().isEmpty(), qPrintable(faults(reader)));
    }

    // A list that grows (a next page appended, as the product list's "Carregar mais" does), or whose rows
    // move, keeps every cell a client holds: the same object, at its row's new place; the rows gone take
    // theirs with them.
    void aListThatChangesKeepsTheCellsAClientHolds_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("rowAfter");
        for (const char *kind : {"table", "list", "tree"}) {
            // rowAfter is where the held cell at row 5 should be after the change. Appending
            // leaves it at 5, inserting ten rows above moves it to 15, and removing two above
            // moves it to 3.
            QTest::addRow("%s, a page appended", kind) << kind << "append" << 5;
            QTest::addRow("%s of records, a longer list shown", kind) << kind << "records" << 5;
        }
        QTest::newRow("table, rows put above") << "table"
                                               << "insert above" << 15;
        QTest::newRow("list, rows taken from above") << "list"
                                                     << "remove above" << 3;
    }
    void aListThatChangesKeepsTheCellsAClientHolds() {
        QFETCH(QString, kind);
        QFETCH(QString, change);
        QFETCH(int, rowAfter);
        QAbstractItemView *view = viewOf(kind, window.get());
        QStandardItemModel *model = nullptr;
        RecordTableModel<Linha> *lista = nullptr;
        // The "records" rows use the program's record model; every other row uses the standard
        // model, which the remaining branches change.
        if (change == QLatin1String("records")) {
            view->setModel(lista = records(50, view));
        } else {
            view->setModel(model = rows(50, view));
        }
        window->layout()->addWidget(view);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
        // Column 1 for a table or tree, and column 0 for a list, so the held cell's name is "5.1"
        // or "5.0".
        const int column = kind == QLatin1String("list") ? 0 : 1;
        const QString name = QStringLiteral("5.%1").arg(column);
        QAccessibleInterface *held = iface->tableInterface()->cellAt(5, column);
        QCOMPARE(held->text(QAccessible::Name), name);
        // The unique id is kept so the test can later check that it still maps to the same object.
        const QAccessible::Id id = QAccessible::uniqueId(held);
        AccessibleWalk reader;
        reader.walk(window.get());

        if (change == QLatin1String("records")) {
            // The longer list starts with the 50 records already shown and adds ids 50 to 99.
            QList<Linha> maior = lista->rows();
            for (int i = 50; i < 100; ++i)
                maior << Linha{i};
            lista->setRows(maior);
        } else if (change == QLatin1String("append")) {
            // Appends rows 50 to 99 with the same "r.c" texts, as a next page would be.
            for (int r = 50; r < 100; ++r) {
                QList<QStandardItem *> itens;
                for (int c = 0; c < 3; ++c)
                    itens << new QStandardItem(QStringLiteral("%1.%2").arg(r).arg(c));
                model->appendRow(itens);
            }
        } else if (change == QLatin1String("insert above")) {
            // Ten empty rows are inserted above, so the held row moves from 5 to 15.
            model->insertRows(0, 10);
        } else {
            // Removing the first two rows moves the held row from 5 to 3.
            model->removeRows(0, 2);
        }

        // The id taken before the change must still lead to the same interface object, which stays
        // valid and keeps its name.
        QCOMPARE(QAccessible::accessibleInterface(id), held);
        QVERIFY(held->isValid());
        QCOMPARE(held->text(QAccessible::Name), name);
        QCOMPARE(held->tableCellInterface()->rowIndex(), rowAfter);
        QCOMPARE(iface->tableInterface()->cellAt(rowAfter, column), held);
        QCOMPARE(iface->child(iface->indexOfChild(held)), held);
        // After growing, the last row is 99, and its cell must read "99.column".
        const int last = view->model()->rowCount() - 1;
        if (change == QLatin1String("append") || change == QLatin1String("records"))
            QCOMPARE(iface->tableInterface()->cellAt(last, column)->text(QAccessible::Name),
                     QStringLiteral("99.%1").arg(column));
        reader.askAgain();
        QVERIFY2(reader.faults().isEmpty(), qPrintable(faults(reader)));
    }

    // Where a client finds each child of a view is where Qt's own focus events point it: a table's header
    // row and its row headers' column, a tree's header row (hidden or not), a list's one column. Every cell
    // names the headers of its row and column.
    void aViewPlacesItsChildrenWhereItsFocusEventsPoint_data() {
        QTest::addColumn<QString>("kind");
        // The two header flags also enter the index arithmetic below, since each adds a row or a
        // column of header cells.
        QTest::addColumn<int>("headerRow");    // 1: the column headers' row comes first
        QTest::addColumn<int>("headerColumn"); // 1: each row starts with its header
        QTest::newRow("table") << "table" << 1 << 1;
        QTest::newRow("list") << "list" << 0 << 0;
        QTest::newRow("tree") << "tree" << 1 << 0;
    }
    void aViewPlacesItsChildrenWhereItsFocusEventsPoint() {
        QFETCH(QString, kind);
        QFETCH(int, headerRow);
        QFETCH(int, headerColumn);
        QAbstractItemView *view = viewOf(kind, window.get());
        QStandardItemModel *model = rows(4, view);
        model->setVerticalHeaderLabels({QStringLiteral("Linha 0"), QStringLiteral("Linha 1"),
                                        QStringLiteral("Linha 2"), QStringLiteral("Linha 3")});
        view->setModel(model);
        window->layout()->addWidget(view);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
        const int columns = kind == QLatin1String("list") ? 1 : 3;
        // Children per row: 3 + 1 for a table, 3 for a tree and 1 for a list. With 4 rows, the
        // count is 20, 15 and 4.
        const int width = columns + headerColumn;
        QCOMPARE(iface->childCount(), (4 + headerRow) * width);
        static int anunciado;
        // The static is used because the handler cannot capture. It is reset before every move, so
        // a missing event leaves -1.
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            if (event->type() == QAccessible::Focus && qobject_cast<QAbstractItemView *>(event->object()))
                anunciado = event->child();
        });
        // QCOMPARE returns from the test function on failure, so the guard removes the handler on
        // every exit, not only on success.
        const auto restore = qScopeGuard([] { QAccessible::installUpdateHandler(nullptr); });
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < columns; ++c) {
                // Clearing first makes every move a real change. A view may already hold (0,0) as
                // current after taking focus, and setting the same index again would send no focus
                // event.
                view->setCurrentIndex({});
                anunciado = -1;
                view->setCurrentIndex(model->index(r, c));
                // Row-major with headers counted: in a table, cell (2,1) is at (2+1)*4 + 1 + 1 =
                // 14.
                const int index = (r + headerRow) * width + c + headerColumn;
                QCOMPARE(anunciado, index);
                QAccessibleInterface *cell = iface->child(index);
                QVERIFY(cell);
                QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("%1.%2").arg(r).arg(c));
                QCOMPARE(iface->indexOfChild(cell), index);
                QCOMPARE(iface->focusChild(), cell);
                QCOMPARE(iface->tableInterface()->cellAt(r, c), cell);
                QCOMPARE(cell->tableCellInterface()->rowIndex(), r);
                QCOMPARE(cell->tableCellInterface()->columnIndex(), c);

                const QList<QAccessibleInterface *> colunas = cell->tableCellInterface()->columnHeaderCells();
                QCOMPARE(colunas.size(), headerRow);
                if (headerRow) {
                    QCOMPARE(colunas.first()->role(), QAccessible::ColumnHeader);
                    // rows() names the columns A, B and C, so column c's header reads 'A' + c.
                    QCOMPARE(colunas.first()->text(QAccessible::Name), QString(QLatin1Char('A' + c)));
                    // Column headers fill the first row of children, after the table's corner
                    // slot.
                    QCOMPARE(iface->indexOfChild(colunas.first()), c + headerColumn);
                    QCOMPARE(iface->child(c + headerColumn), colunas.first());
                }
                const QList<QAccessibleInterface *> linhas = cell->tableCellInterface()->rowHeaderCells();
                QCOMPARE(linhas.size(), headerColumn);
                if (headerColumn) {
                    QCOMPARE(linhas.first()->role(), QAccessible::RowHeader);
                    QCOMPARE(linhas.first()->text(QAccessible::Name), QStringLiteral("Linha %1").arg(r));
                    // A row's header is the first child on its row of children, at (r + headerRow)
                    // * width.
                    QCOMPARE(iface->indexOfChild(linhas.first()), (r + headerRow) * width);
                    QCOMPARE(iface->child((r + headerRow) * width), linhas.first());
                }
            }
        }
    }

    // A cell belongs to the view it was read from: another view, over the same model or one alike, gives
    // it no place among its children.
    void aViewGivesNoPlaceToAnotherViewsCell_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("sameModel");
        for (const char *kind : {"table", "list", "tree"}) {
            QTest::addRow("%s over a model alike", kind) << kind << false;
            QTest::addRow("%s over the same model", kind) << kind << true;
        }
    }
    void aViewGivesNoPlaceToAnotherViewsCell() {
        QFETCH(QString, kind);
        QFETCH(bool, sameModel);
        QAbstractItemView *ours = viewOf(kind, window.get());
        QAbstractItemView *theirs = viewOf(kind, window.get());
        // ours owns the model. In the sameModel rows, theirs shows that very model instead of its
        // own copy.
        QStandardItemModel *model = rows(4, ours);
        ours->setModel(model);
        theirs->setModel(sameModel ? model : rows(4, theirs));
        window->layout()->addWidget(ours);
        window->layout()->addWidget(theirs);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(ours);
        QAccessibleInterface *other = QAccessible::queryAccessibleInterface(theirs);
        const int lastColumn = kind == QLatin1String("list") ? 0 : 2;
        // Three cells are checked: the first cell, a middle cell of the first column and the last
        // cell.
        for (const auto &[r, c] : {std::pair{0, 0}, std::pair{2, 0}, std::pair{3, lastColumn}}) {
            // theirs gives the cell a place, ours gives it -1, and ours' own cell at the same
            // coordinates does have a place.
            QAccessibleInterface *cell = other->tableInterface()->cellAt(r, c);
            QVERIFY(cell->isValid());
            QVERIFY(other->indexOfChild(cell) >= 0);
            QCOMPARE(iface->indexOfChild(cell), -1);
            QVERIFY(iface->indexOfChild(iface->tableInterface()->cellAt(r, c)) >= 0);
        }
        // Its headers too.
        for (int i = 0; i < other->childCount() && i < 4; ++i)
            QCOMPARE(iface->indexOfChild(other->child(i)), -1);
    }

    // A row chosen through its cell's action, as a screen reader chooses it, replaces the choice where the
    // view lets one row be chosen, and joins it where several may be.
    void aRowChosenThroughItsActionReplacesTheChoice_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("behavior");
        QTest::addColumn<QList<int>>("chosen");
        const int single = QAbstractItemView::SingleSelection;
        const int rowsOnly = QAbstractItemView::SelectRows;
        const int items = QAbstractItemView::SelectItems;
        // Toggling row 1 and then row 3 leaves only row 3 under single selection; multi and
        // extended selection keep both rows.
        QTest::newRow("single-selection list") << "list" << single << items << QList<int>{3};
        QTest::newRow("single-selection table by rows") << "table" << single << rowsOnly << QList<int>{3};
        QTest::newRow("single-selection table by cells") << "table" << single << items << QList<int>{3};
        QTest::newRow("single-selection tree") << "tree" << single << rowsOnly << QList<int>{3};
        QTest::newRow("multi-selection list keeps both")
            << "list" << int(QAbstractItemView::MultiSelection) << items << QList<int>{1, 3};
        QTest::newRow("extended-selection table keeps both")
            << "table" << int(QAbstractItemView::ExtendedSelection) << rowsOnly << QList<int>{1, 3};
    }
    void aRowChosenThroughItsActionReplacesTheChoice() {
        QFETCH(QString, kind);
        QFETCH(int, mode);
        QFETCH(int, behavior);
        QFETCH(QList<int>, chosen);
        QAbstractItemView *view = viewOf(kind, window.get());
        view->setModel(rows(5, view));
        view->setSelectionMode(QAbstractItemView::SelectionMode(mode));
        view->setSelectionBehavior(QAbstractItemView::SelectionBehavior(behavior));
        window->layout()->addWidget(view);
        window->show();
        QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(view)->tableInterface();
        // Each row is toggled through its first cell's action, row 1 before row 3.
        for (int r : {1, 3})
            table->cellAt(r, 0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QList<int> linhas;
        // With whole-row selection, a row yields several selected cells, so row indexes are
        // collected once each. They are sorted because the order of selectedCells is not what is
        // compared.
        for (QAccessibleInterface *cell : table->selectedCells())
            if (!linhas.contains(cell->tableCellInterface()->rowIndex()))
                linhas << cell->tableCellInterface()->rowIndex();
        std::sort(linhas.begin(), linhas.end());
        QCOMPARE(linhas, chosen);
        // Every row's first cell must report selected exactly when its row is among those
        // expected.
        for (int r = 0; r < 5; ++r)
            QCOMPARE(table->cellAt(r, 0)->tableCellInterface()->isSelected(), chosen.contains(r));
    }

    // A tool button's children and their count agree: Qt's counted none while answering the button's menu
    // at 0, a menu whose parent did not count it either. Its actions do what a click does, the menu of a
    // button that opens it at once included.
    void aToolButtonsChildrenAgreeWithTheirCount_data() {
        QTest::addColumn<bool>("withMenu");
        QTest::addColumn<int>("popupMode");
        QTest::addColumn<QString>("action");
        // A button with a menu must offer the show-menu action in every popup mode; a button
        // without one must offer press.
        const QString showMenu = QAccessibleActionInterface::showMenuAction();
        QTest::newRow("menu at once") << true << int(QToolButton::InstantPopup) << showMenu;
        QTest::newRow("menu beside the button") << true << int(QToolButton::MenuButtonPopup) << showMenu;
        QTest::newRow("menu after a hold") << true << int(QToolButton::DelayedPopup) << showMenu;
        QTest::newRow("without a menu")
            << false << int(QToolButton::DelayedPopup) << QAccessibleActionInterface::pressAction();
    }
    void aToolButtonsChildrenAgreeWithTheirCount() {
        QFETCH(bool, withMenu);
        QFETCH(int, popupMode);
        QFETCH(QString, action);
        auto *button = new QToolButton(window.get());
        button->setText(QStringLiteral("Operacoes em lote"));
        QMenu *menu = nullptr;
        if (withMenu) {
            menu = new QMenu(button);
            menu->addAction(QStringLiteral("Importar produtos (CSV)"));
            button->setMenu(menu);
        }
        button->setPopupMode(QToolButton::ToolButtonPopupMode(popupMode));
        window->layout()->addWidget(button);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Operacoes em lote"));
        // The button reports a popup exactly when a menu is set.
        QCOMPARE(iface->state().hasPopup, withMenu);
        const int count = iface->childCount();
        // The loop runs two indexes past the count: indexes below the count must give a child that
        // maps back to its index and to this parent, and the two past it must give null.
        for (int i = 0; i <= count + 1; ++i) {
            QAccessibleInterface *child = iface->child(i);
            QCOMPARE(child != nullptr, i < count);
            if (!child) continue;
            QCOMPARE(iface->indexOfChild(child), i);
            QCOMPARE(child->parent(), iface);
        }
        // The menu's interface must not be counted among the button's children.
        if (menu) QCOMPARE(iface->indexOfChild(QAccessible::queryAccessibleInterface(menu)), -1);

        bool shown = false;
        bool clicked = false;
        // Marks that the menu was shown and closes it from a zero timer. The timer fires inside
        // the menu's own event loop, so a blocking popup returns and the test goes on.
        if (menu)
            connect(menu, &QMenu::aboutToShow, menu, [&] {
                shown = true;
                QTimer::singleShot(0, menu, &QMenu::close);
            });
        connect(button, &QToolButton::clicked, button, [&] { clicked = true; });
        // The action expected for this row must be among those the button offers before it is run.
        QVERIFY(iface->actionInterface()->actionNames().contains(action));
        iface->actionInterface()->doAction(action);
        // The menu or the click may arrive only on a later turn of the event loop, so the check
        // retries.
        QTRY_VERIFY(withMenu ? shown : clicked);
    }
};

TAREVO_TEST_MAIN(TestAccessibleInterfaces)

} // namespace tst_accessible_interfaces

#include "tst_accessible_interfaces.moc"
