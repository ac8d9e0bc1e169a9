/*
 * Tests RecordTableModel, a Qt table model whose columns are RecordColumn descriptors that turn a
 * record into text, tooltip, alignment, colour, font and check state. Helpers build Item lists
 * from short specs, log every notification the model sends and measure insertions. The tests cover
 * the roles each column gives, check-box edits, the minimal row-wise notifications setRows sends
 * by position or by key, random lists, records without equality, filling in slices over turns of
 * the event loop, and a newer list cancelling a fill under way. A ChangeLog is attached only after
 * the first fill, so each log holds just the update under test.
 */
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include "test_main.h"
#include "widget_helpers.h"
#include "widgets/record_table_model.h"

#include <algorithm>
#include <memory>

namespace tst_record_table_model {

// The defaulted equality lets the model tell unchanged rows from changed ones. It also lets
// QCOMPARE compare whole lists.
struct Item {
    qint64 id = 0;
    QString nome;
    double preco = 0;
    bool marcado = false;

    bool operator==(const Item &) const = default;
};

// A record without equality: every kept row counts as changed.
struct Plain {
    QString nome;
};

// "1a" is id 1 named "a"; "3b*" is id 3 named "b" and checked.
QList<Item> items(const QString &spec) {
    QList<Item> list;
    for (const QString &word : spec.split(u' ', Qt::SkipEmptyParts)) {
        Item item;
        // The id is the first character alone, so ids run from 0 to 9. A non-digit gives 0.
        item.id = word.left(1).toLongLong();
        item.nome = word.mid(1).remove(u'*');
        item.marcado = word.endsWith(u'*');
        list << item;
    }
    return list;
}

// Three columns. Nome has text and a tooltip. Preco is right-aligned, bold and red when negative.
// Marcado has only a check state and a setter, so it shows no text.
QList<RecordColumn<Item>> columns() {
    return {
        {.header = QStringLiteral("Nome"),
         .text = [](const Item &i) { return i.nome; },
         .toolTip = [](const Item &i) { return QStringLiteral("Item %1").arg(i.id); }},
        {.header = QStringLiteral("Preco"),
         .text = [](const Item &i) { return QString::number(i.preco, 'f', 2); },
         .alignment = Qt::AlignRight | Qt::AlignVCenter,
         .foreground = [](const Item &i) { return i.preco < 0 ? QColor(Qt::red) : QColor(); },
         .font = [](const Item &) { return boldFont(); }},
        {.header = QStringLiteral("Marcado"),
         .checkState = [](const Item &i) { return i.marcado ? Qt::Checked : Qt::Unchecked; },
         .setCheckState =
             [](Item &i, Qt::CheckState state) {
                 if (i.id == 9) return false; // a record that refuses
                 i.marcado = state == Qt::Checked;
                 return true;
             }},
    };
}

// Every notification a model sends, in order, as "insert 0-2", "remove 1-1", "change 3-3", "reset".
class ChangeLog {
public:
    // Each connection uses the model as context, so it goes away with the model.
    explicit ChangeLog(QAbstractItemModel *model) {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [this](const QModelIndex &, int f, int l) { add("insert", f, l); });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                         [this](const QModelIndex &, int f, int l) { add("remove", f, l); });
        QObject::connect(
            model, &QAbstractItemModel::dataChanged, model,
            [this](const QModelIndex &a, const QModelIndex &b) { add("change", a.row(), b.row()); });
        // Reset and layout are logged as bare words so that tests can check they never occur.
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { entries << "reset"; });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, model, [this] { entries << "layout"; });
    }
    QString text() const { return entries.join(QStringLiteral("; ")); }
    QStringList entries;

private:
    void add(const char *what, int first, int last) {
        entries << QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last);
    }
};

// `count` records with ids from 1 and names made of `prefix` and the id.
QList<Item> numbered(int count, const QString &prefix) {
    QList<Item> list;
    for (int i = 1; i <= count; ++i)
        list << Item{i, prefix + QString::number(i), 0, false};
    return list;
}

// The largest number of rows any one notification inserted.
int largestInsertion(const ChangeLog &log) {
    int largest = 0;
    for (const QString &entry : log.entries) {
        if (!entry.startsWith(QLatin1String("insert "))) continue;
        // mid(7) skips "insert ", so "insert 2-4" gives 4 - 2 + 1 = 3 rows.
        const QStringList range = entry.mid(7).split(u'-');
        largest = std::max(largest, range.at(1).toInt() - range.at(0).toInt() + 1);
    }
    return largest;
}

// The display text of column 0 for each row, joined by spaces.
QString names(const RecordTableModel<Item> &model) {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, 0).data().toString();
    return out.join(u' ');
}

class TestRecordTableModel : public QObject {
    Q_OBJECT

private slots:
    void rolesFollowTheColumns() {
        RecordTableModel<Item> model(columns());
        watchModel(&model);
        QList<Item> list = items(QStringLiteral("1a 2b*"));
        // A negative price for the second row, to reach the red foreground.
        list[1].preco = -2.5;
        model.setRows(list);

        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Preco"));
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        // Without an alignment the view keeps its own, for the header too.
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).isValid());
        QVERIFY(!model.index(0, 0).data(Qt::TextAlignmentRole).isValid());

        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("b"));
        QCOMPARE(model.index(1, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Item 2"));
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("-2.50"));
        QCOMPARE(model.index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        QVERIFY(!model.index(0, 1).data(Qt::ForegroundRole).isValid()); // an invalid colour: the view's
        QVERIFY(model.index(0, 1).data(Qt::FontRole).value<QFont>().bold());
        // Only the price column has a font function.
        QVERIFY(!model.index(0, 0).data(Qt::FontRole).isValid());
        QCOMPARE(model.index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(model.index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // The check column has no text function, so it gives no display value.
        QVERIFY(!model.index(0, 2).data().isValid());
        // Rows are checkable only in a column with setCheckState, and no column is editable.
        QVERIFY(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable));
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    }

    void theUserTogglesACheckBox() {
        RecordTableModel<Item> model(columns());
        watchModel(&model);
        // Id 9 makes the second row the one whose setter refuses.
        model.setRows(items(QStringLiteral("1a 9z")));
        ChangeLog log(&model);
        // An accepted toggle writes into the stored record and notifies just that cell's row.
        QVERIFY(model.setData(model.index(0, 2), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.record(0).marcado);
        QCOMPARE(log.text(), QStringLiteral("change 0-0"));
        // A column without a setter, another role, a record that refuses: nothing changes.
        QVERIFY(!model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(!model.setData(model.index(0, 2), QStringLiteral("x"), Qt::EditRole));
        QVERIFY(!model.setData(model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(!model.record(1).marcado);
        QCOMPARE(log.text(), QStringLiteral("change 0-0"));
    }

    void setRowsTellsOnlyWhatDiffers_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<QString>("changes");
        // "by key, scattered" turns 1a 2b 3c 4d 5e into 2b 6f 4d 5x 7g. Rows are removed from the
        // end first (3 at 2, then 1 at 0), giving 2b 4d 5e. Inserting 6f at 1 and 7g at 4 gives 2b
        // 6f 4d 5e 7g. The rename of 5 is then "change 3-3".
        QTest::newRow("fill") << ""
                              << "1a 2b 3c" << false << "insert 0-2";
        QTest::newRow("empty") << "1a 2b 3c"
                               << "" << false << "remove 0-2";
        QTest::newRow("same") << "1a 2b"
                              << "1a 2b" << false << "";
        // Even without a key, a record put in front of equal ones is one insertion, not three
        // changes.
        QTest::newRow("newest first") << "1a 2b"
                                      << "3c 1a 2b" << false << "insert 0-0";
        QTest::newRow("appended") << "1a 2b"
                                  << "1a 2b 3c" << false << "insert 2-2";
        QTest::newRow("one removed") << "1a 2b 3c"
                                     << "1a 3c" << false << "remove 1-1";
        QTest::newRow("one changed") << "1a 2b 3c"
                                     << "1a 2x 3c" << false << "change 1-1";
        QTest::newRow("changed and grown") << "1a 2b 3c"
                                           << "1a 4x 5y 3c" << false << "change 1-1; insert 2-2";
        // Changes that are not next to each other are told one by one, not as one span 0-3.
        QTest::newRow("two changed apart") << "1a 2b 3c 4d"
                                           << "1x 2b 3c 4y" << false << "change 0-0; change 3-3";
        QTest::newRow("by key, scattered")
            << "1a 2b 3c 4d 5e"
            << "2b 6f 4d 5x 7g" << true << "remove 2-2; remove 0-0; insert 1-1; insert 4-4; change 3-3";
        QTest::newRow("by key, renamed in place") << "1a 2b"
                                                  << "1a 2z" << true << "change 1-1";
        // A reorder by key is told as a change over the moved span, with no layout notification.
        QTest::newRow("by key, reordered") << "1a 2b 3c"
                                           << "3c 1a 2b" << true << "change 0-2";
        // A repeated key is a new row, inserted where it appears.
        QTest::newRow("by key, repeated") << "1a 2b"
                                          << "1a 1b 2b" << true << "insert 1-1";
    }

    void setRowsTellsOnlyWhatDiffers() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, keyed);
        QFETCH(QString, changes);
        RecordTableModel<Item> model(columns());
        if (keyed) model.setRowKey(&Item::id);
        watchModel(&model);
        model.setRows(items(before));
        ChangeLog log(&model);
        model.setRows(items(after));
        QCOMPARE(log.text(), changes);
        // Besides the notifications, the stored rows must equal the new list.
        QCOMPARE(model.rows(), items(after));
    }

    // Whatever the lists, the model ends showing the new one, by row-wise notifications the tester accepts.
    void setRowsOnRandomLists_data() {
        QTest::addColumn<bool>("keyed");
        QTest::newRow("by position") << false;
        QTest::newRow("by key") << true;
    }

    // Fixed seeds make any failing round repeat from run to run.
    void setRowsOnRandomLists() {
        QFETCH(bool, keyed);
        RecordTableModel<Item> model(columns());
        // A key function returning a string, next to the member pointer used elsewhere. The model
        // takes both.
        if (keyed) model.setRowKey([](const Item &i) { return QString::number(i.id); });
        watchModel(&model);
        QRandomGenerator random(keyed ? 7 : 11);
        ChangeLog log(&model);
        for (int round = 0; round < 300; ++round) {
            QList<Item> list;
            // Lists of 0 to 11 records, ids 0 to 8, names a to c.
            const int size = random.bounded(12);
            for (int i = 0; i < size; ++i) {
                // Small ranges so that rows repeat, survive and change between rounds.
                Item item;
                item.id = random.bounded(9);
                item.nome = QString(QChar(u'a' + random.bounded(3)));
                list << item;
            }
            model.setRows(list);
            QCOMPARE(model.rows(), list);
            QCOMPARE(names(model), [&] {
                QStringList n;
                for (const Item &i : list)
                    n << i.nome;
                return n.join(u' ');
            }());
        }
        // Across all 300 rounds every update must be told row by row.
        QVERIFY(!log.entries.contains(QStringLiteral("reset")));
        QVERIFY(!log.entries.contains(QStringLiteral("layout")));
    }

    void recordsWithoutEqualityChangeRowWise() {
        RecordTableModel<Plain> model(
            {{.header = QStringLiteral("Nome"), .text = [](const Plain &p) { return p.nome; }}});
        watchModel(&model);
        model.setRows({{QStringLiteral("a")}});
        ChangeLog log(&model);
        // Plain has no equality, so the kept row "a" counts as changed and "b" is inserted.
        model.setRows({{QStringLiteral("a")}, {QStringLiteral("b")}});
        QCOMPARE(log.text(), QStringLiteral("change 0-0; insert 1-1"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("b"));
        // As many records as shown: every row changes, in one notification.
        model.setRows({{QStringLiteral("c")}, {QStringLiteral("d")}});
        QCOMPARE(log.text(), QStringLiteral("change 0-0; insert 1-1; change 0-1"));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("c"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("d"));
    }

    // A list growing by more than a slice arrives a slice per turn of the event loop and ends whole, told
    // to the views row-wise; one growing by less is shown at once.
    void slicesEndWithTheWholeList_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<int>("atOnce"); // rows shown when the call returns
        QTest::newRow("fill") << 0 << 10 << false << 3;
        QTest::newRow("grow") << 2 << 11 << false << 5;
        QTest::newRow("grow by key") << 2 << 11 << true << 5;
        QTest::newRow("within a slice") << 8 << 10 << false << 10;
        QTest::newRow("shrink") << 10 << 4 << false << 4;
    }

    void slicesEndWithTheWholeList() {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(bool, keyed);
        QFETCH(int, atOnce);
        RecordTableModel<Item> model(columns());
        if (keyed) model.setRowKey(&Item::id);
        watchModel(&model);
        model.setRows(numbered(before, QStringLiteral("a")));
        ChangeLog log(&model);
        const QList<Item> fresh = numbered(after, QStringLiteral("b"));
        model.setRowsInSlices(fresh, 3);
        QCOMPARE(model.rowCount(), atOnce);
        QCOMPARE(model.rowsToCome(), after - atOnce);
        // QTRY_COMPARE runs the event loop while it waits, which is what delivers the later
        // slices.
        QTRY_COMPARE(model.rowsToCome(), 0);
        QCOMPARE(model.rows(), fresh);
        // No insertion may be larger than the slice.
        QVERIFY2(largestInsertion(log) <= 3, qPrintable(log.text()));
        QVERIFY(!log.entries.contains(QStringLiteral("reset")));
    }

    // Whatever replaces a list still arriving (the same rows sorted otherwise, a filtered few, nothing),
    // the rows of the older list stop coming: the model ends showing the newer list alone.
    void aNewerListDuringASliceFillNeverMixesWithIt_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("keyed");
        QTest::newRow("sorted otherwise, in slices") << "sorted" << false;
        QTest::newRow("sorted otherwise by key, in slices") << "sorted" << true;
        QTest::newRow("filtered, in slices") << "filtered" << false;
        QTest::newRow("filtered by key, at once") << "filtered at once" << true;
        QTest::newRow("longer, in slices") << "longer" << false;
        QTest::newRow("cleared") << "cleared" << false;
    }

    void aNewerListDuringASliceFillNeverMixesWithIt() {
        QFETCH(QString, how);
        QFETCH(bool, keyed);
        RecordTableModel<Item> model(columns());
        if (keyed) model.setRowKey(&Item::id);
        watchModel(&model);
        // Slices of 4 from an empty model. The loop below stops once two slices have arrived, or
        // after 100 turns.
        model.setRowsInSlices(numbered(30, QStringLiteral("a")), 4);
        // A turn of the loop at a time, until the fill is under way.
        for (int turn = 0; turn < 100 && model.rowCount() < 8; ++turn)
            QCoreApplication::processEvents();
        // Exactly 8 rows confirms that the fill stopped between slices with rows still to come.
        QCOMPARE(model.rowCount(), 8);
        QVERIFY(model.rowsToCome() > 0);

        QList<Item> newer;
        if (how == QLatin1String("sorted")) {
            newer = numbered(30, QStringLiteral("b"));
            std::reverse(newer.begin(), newer.end());
        } else if (how.startsWith(QLatin1String("filtered"))) {
            for (const Item &item : numbered(30, QStringLiteral("b")))
                if (item.id % 3 == 0) newer << item;
        } else if (how == QLatin1String("longer")) {
            newer = numbered(45, QStringLiteral("b"));
        }
        // Each replacement is sent mid-fill. In "cleared", newer stays empty.
        if (how == QLatin1String("cleared"))
            model.clear();
        else if (how == QLatin1String("filtered at once"))
            model.setRows(newer);
        else
            model.setRowsInSlices(newer, 4);

        QTRY_COMPARE(model.rowsToCome(), 0);
        // More turns of the loop bring nothing of the older list.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        // The model holds the newer list alone, with no row of the older list.
        QCOMPARE(model.rows(), newer);
    }

    void singleRowOperations() {
        RecordTableModel<Item> model(columns());
        watchModel(&model);
        ChangeLog log(&model);
        // Trace: append 1a gives a, then insert 2b at 0 gives b a. Replacing row 1 gives b z and
        // appending 3c gives b z c. Removing row 0 leaves z c, and refreshAll changes rows 0-1.
        // The first clear removes 0-1.
        model.appendRecord(items(QStringLiteral("1a")).first());
        model.insertRecord(0, items(QStringLiteral("2b")).first());
        model.replaceRecord(1, items(QStringLiteral("1z")).first());
        model.appendRecord(items(QStringLiteral("3c")).first());
        model.removeRecord(0);
        model.refreshAll();
        QCOMPARE(names(model), QStringLiteral("z c"));
        model.clear();
        model.clear(); // nothing left: no notification
        QCOMPARE(log.text(), QStringLiteral("insert 0-0; insert 0-0; change 1-1; insert 2-2; remove 0-0; "
                                            "change 0-1; remove 0-1"));
        QCOMPARE(model.rowCount(), 0);
    }
};

TAREVO_TEST_MAIN(TestRecordTableModel)

} // namespace tst_record_table_model

#include "tst_record_table_model.moc"
