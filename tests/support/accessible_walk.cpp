/*
 * Walks the accessibility tree of Qt widgets and asks each interface the questions a platform
 * bridge asks, including out-of-range indexes, offsets and coordinates. Rule-breaking answers are
 * recorded as faults, and controls without a name are recorded as unnamed. walk visits the tree
 * from a root, then every widget in the same window, probing each interface and remembering its
 * child, row, column and character counts in _seen. askAgain probes those interfaces again against
 * the remembered counts, so changes between the two calls get checked, then walks every remembered
 * root anew.
 */
#include "accessible_walk.h"

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include "widgets/accessible_interfaces.h"

// Of Qt's platform layer, whose headers are not installed, the two calls that switch accessibility on.
class QPlatformAccessibility {
public:
    // Declared with the same names and signatures as Qt's, so the linker binds the calls to Qt's
    // definitions; only a non-virtual member function and a static member are used, so no class
    // layout has to match.
    void setActive(bool active);
};
class QPlatformIntegration {
public:
    QPlatformAccessibility *accessibility() const;
};
class QGuiApplicationPrivate {
public:
    static QPlatformIntegration *platform_integration;
};

// Needs the application object to exist first, since the platform integration is created with it.
void switchOnAccessibility() {
    QGuiApplicationPrivate::platform_integration->accessibility()->setActive(true);
}

namespace {

// How a fault names the object: its role, its name, and the widget it speaks for.
QString describe(QAccessibleInterface *iface) {
    // The role is printed in hex; a push button named OK reads as 2b "OK".
    QString what = QString::number(int(iface->role()), 16) + QLatin1Char(' ') + QLatin1Char('"') +
                   iface->text(QAccessible::Name) + QLatin1Char('"');
    QObject *o = iface->object();
    // Items without an object of their own, such as cells, are named by their parent's object.
    if (!o && iface->parent()) o = iface->parent()->object();
    if (o) {
        what += QLatin1String(" of ") + QLatin1String(o->metaObject()->className());
        if (!o->objectName().isEmpty()) what += QLatin1Char(' ') + o->objectName();
    }
    return what;
}

// The scroll areas that Qt answers with its interface for scroll areas: the others have interfaces of their
// own.
bool isPlainScrollArea(QWidget *w) {
    return qobject_cast<QAbstractScrollArea *>(w) && !qobject_cast<QTextEdit *>(w) &&
           !qobject_cast<QPlainTextEdit *>(w) && !qobject_cast<QTreeView *>(w) &&
           !qobject_cast<QMdiArea *>(w);
}

// The children asked for by index: all of a short list; the first and the last of a long one (a table's
// cells), which is where the indexes that change are.
QList<int> sample(int count) {
    // For a count of 100 this yields 0 to 47 and 92 to 99; for 50 or fewer, every index; for 0,
    // none.
    QList<int> indexes;
    for (int i = 0; i < count; ++i)
        if (i < 48 || i >= count - 8) indexes << i;
    return indexes;
}

// Bounds the recursion in visit; a visit deeper than this returns at once.
constexpr int maxDepth = 64;

} // namespace

AccessibleWalk::AccessibleWalk()
    : _foreign(std::make_unique<QWidget>()) {
    // The layout is installed on _foreign, so the label added to it becomes its child and is
    // deleted with it.
    new QVBoxLayout(_foreign.get());
    _foreign->layout()->addWidget(new QLabel(QStringLiteral("Outra janela")));
}

AccessibleWalk::~AccessibleWalk() = default;

void AccessibleWalk::walk(QWidget *root) {
    // Roots are kept, without duplicates, so askAgain can walk them again.
    if (!_roots.contains(root)) _roots << root;
    // _visited is cleared per walk so every walk probes again, while _seen keeps its counts until
    // askAgain.
    _visited.clear();
    visit(QAccessible::queryAccessibleInterface(root), 0);
    for (QWidget *w : root->findChildren<QWidget *>()) {
        // Menus and dialogs over the window are windows of their own, walked as such.
        if (w->window() != root->window()) continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        if (!iface) continue;
        // Only plain scroll areas are checked here; the other kinds excluded by isPlainScrollArea
        // have interfaces of their own.
        if (isPlainScrollArea(w) && !AccessibleInterfaces::isOwn(iface))
            fault(iface, QStringLiteral(
                             "is answered by Qt's own interface of its kind, which reads past its lists"));
        // Starting one below maxDepth lets the widget and its direct children be visited; anything
        // already reached from the root is skipped through _visited.
        visit(iface, maxDepth - 1);
    }
}

void AccessibleWalk::askAgain() {
    // A copy is iterated because the loop removes entries from _seen.
    const QHash<QAccessible::Id, Seen> before = _seen;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QAccessibleInterface *iface = QAccessible::accessibleInterface(it.key());
        // Gone, or refused by the bridge before it asks anything.
        if (!iface || !iface->isValid()) {
            _seen.remove(it.key());
            continue;
        }
        // The old counts are passed, so a child count that has shrunk since is asked at its former
        // indexes.
        probe(iface, it.value());
    }
    _seen.clear();
    // walk may append to _roots, so it is iterated from a copy; the QPointer turns null for a root
    // that was destroyed since, and that root is skipped.
    const QList<QPointer<QWidget>> roots = _roots;
    for (const QPointer<QWidget> &root : roots)
        if (root) walk(root);
}

void AccessibleWalk::visit(QAccessibleInterface *iface, int depth) {
    if (!iface || !iface->isValid() || depth > maxDepth) return;
    // The id also registers the interface in Qt's cache, which askAgain later looks it up in.
    const QAccessible::Id id = QAccessible::uniqueId(iface);
    if (_visited.contains(id)) return;
    _visited.insert(id);
    Seen now;
    now.children = iface->childCount();
    if (QAccessibleTableInterface *table = iface->tableInterface()) {
        now.rows = table->rowCount();
        now.columns = table->columnCount();
    }
    if (QAccessibleTextInterface *text = iface->textInterface()) now.characters = text->characterCount();
    // On a first visit the remembered counts are the current ones.
    probe(iface, now);
    checkName(iface);
    _seen.insert(id, now);
    // Only a sample of children is followed, so a large table is visited at its ends and not cell
    // by cell.
    for (int i : sample(now.children))
        visit(iface->child(i), depth + 1);
}

void AccessibleWalk::probe(QAccessibleInterface *iface, const Seen &before) {
    if (!iface->isValid()) return;
    // Every index probed below is measured against this fresh count, not against before.
    const int count = iface->childCount();
    // (Qt's tables and tab bars make up a child at -1; no bridge asks for a negative index.)
    (void)iface->child(-1);
    // Past the end, nothing: neither a child made up nor one that is not counted (Qt's tool buttons answered
    // their menu at 0 while counting no child).
    for (int i :
         {count, count + 1, before.children - 2, before.children - 1, before.children, before.children + 1})
        if (QAccessibleInterface *child = i >= count ? iface->child(i) : nullptr)
            fault(iface, QStringLiteral("answers a child at %1 of %2").arg(i).arg(count));
    const QList<int> indexes = sample(count);
    for (int i : indexes) {
        // Of the sample, only the first three and the last three round-trip; with 100 children, 0,
        // 1, 2, 97, 98 and 99; below six children, every one.
        if (i > 2 && i < count - 3) continue;
        QAccessibleInterface *child = iface->child(i);
        if (child && child->isValid() && iface->indexOfChild(child) != i)
            fault(iface,
                  QStringLiteral("gives its child %1 the index %2").arg(i).arg(iface->indexOfChild(child)));
    }
    // (Qt's calendar answers 0 for anything but a list; a bridge asks an object's index only of its parent.)
    (void)iface->indexOfChild(QAccessible::queryAccessibleInterface(_foreign->findChild<QLabel *>()));

    (void)iface->focusChild();
    // Answers in this block are thrown away; the calls are made only so that a crash or assertion
    // inside them shows in the run.
    const QRect rect = iface->rect();
    (void)iface->childAt(rect.center().x(), rect.center().y());
    (void)iface->childAt(-1, -1);
    (void)iface->childAt(rect.right() + 10, rect.bottom() + 10);
    for (const auto &relation : iface->relations())
        if (relation.first) (void)relation.first->text(QAccessible::Name);
    for (QAccessible::Text t :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help,
          QAccessible::Accelerator, QAccessible::DebugDescription, QAccessible::UserText})
        (void)iface->text(t);
    (void)iface->state();
    (void)iface->role();
    (void)iface->window();
    if (QAccessibleInterface *parent = iface->parent()) (void)parent->role();

    if (QAccessibleActionInterface *actions = iface->actionInterface()) {
        // A name outside the list is added, to ask about an action the interface does not have.
        const QStringList names = actions->actionNames() << QStringLiteral("nenhuma");
        for (const QString &name : names) {
            (void)actions->localizedActionName(name);
            (void)actions->localizedActionDescription(name);
            (void)actions->keyBindingsForAction(name);
        }
    }
    if (QAccessibleValueInterface *value = iface->valueInterface()) {
        (void)value->currentValue();
        (void)value->minimumValue();
        (void)value->maximumValue();
        (void)value->minimumStepSize();
    }
    // Text and tables get the old counts so they are asked at positions that existed before.
    if (QAccessibleTextInterface *text = iface->textInterface()) probeText(text, before.characters);
    if (QAccessibleTableInterface *table = iface->tableInterface()) probeTable(iface, table, before);
    if (iface->tableCellInterface()) probeCell(iface);
}

void AccessibleWalk::probeTable(QAccessibleInterface *iface, QAccessibleTableInterface *table,
                                const Seen &before) {
    const int rows = table->rowCount();
    const int columns = table->columnCount();
    (void)table->caption();
    (void)table->summary();
    (void)table->selectedCellCount();
    (void)table->selectedColumnCount();
    (void)table->selectedRowCount();
    (void)table->selectedColumns();
    (void)table->selectedRows();
    for (QAccessibleInterface *cell : table->selectedCells())
        if (cell) probeCell(cell);
    // With 3 rows now and 5 before, rows -1, 0, 2, 3, 4, 4 and 5 are asked; columns follow the
    // same pattern.
    const QList<int> someRows{-1, 0, rows - 1, rows, rows + 1, before.rows - 1, before.rows};
    const QList<int> someColumns{
        -1, 0, columns - 1, columns, columns + 1, before.columns - 1, before.columns};
    for (int r : someRows) {
        (void)table->rowDescription(r);
        (void)table->isRowSelected(r);
    }
    for (int c : someColumns) {
        (void)table->columnDescription(c);
        (void)table->isColumnSelected(c);
    }
    for (int r : someRows)
        for (int c : someColumns) {
            // Every coordinate, even -1 or past the end, must answer a real cell.
            QAccessibleInterface *cell = table->cellAt(r, c);
            // Qt 6.4's bridge reads the answer through for IsSelected, GetRowExtentAt, GetColumnExtentAt and
            // GetRowColumnExtentsAtIndex, whatever row and column the client names.
            if (!cell || !cell->tableCellInterface()) {
                fault(iface, QStringLiteral("answers no cell at row %1, column %2 of %3 x %4")
                                 .arg(r)
                                 .arg(c)
                                 .arg(rows)
                                 .arg(columns));
                continue;
            }
            (void)iface->indexOfChild(cell);
            // Each answered cell is probed like a visited one, including its headers.
            probeCell(cell);
        }
}

void AccessibleWalk::probeCell(QAccessibleInterface *cell) {
    QAccessibleTableCellInterface *place = cell->tableCellInterface();
    (void)cell->text(QAccessible::Name);
    (void)cell->text(QAccessible::Description);
    (void)cell->state();
    (void)cell->rect();
    (void)place->rowIndex();
    (void)place->columnIndex();
    (void)place->rowExtent();
    (void)place->columnExtent();
    (void)place->isSelected();
    (void)place->table();
    // Row and column headers are probed the same way.
    for (const QList<QAccessibleInterface *> &headers : {place->rowHeaderCells(), place->columnHeaderCells()})
        for (QAccessibleInterface *header : headers) {
            if (!header) continue;
            (void)header->text(QAccessible::Name);
            (void)header->rect();
            (void)header->state();
            // Qt's cells hand over header cells made for the caller, which only the cache can delete.
            if (!AccessibleInterfaces::isOwn(header))
                QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
        }
}

void AccessibleWalk::probeText(QAccessibleTextInterface *text, int before) {
    const int n = text->characterCount();
    (void)text->cursorPosition();
    (void)text->selectionCount();
    // start and end serve only as out-parameters shared by every call below.
    int start = 0;
    int end = 0;
    // Selection indexes just before, at and after the first are asked.
    for (int s : {-1, 0, 1})
        text->selection(s, &start, &end);
    (void)text->text(-1, n + 1);
    (void)text->text(0, n);
    (void)text->text(n, 0);
    (void)text->text(n + 1, n + 2);
    (void)text->offsetAtPoint(QPoint(-1, -1));
    // With 5 characters now and 7 before, the offsets are -2, -1, 0, 4, 5, 6, 6, 7 and 8.
    for (int offset : {-2, -1, 0, n - 1, n, n + 1, before - 1, before, before + 1}) {
        (void)text->characterRect(offset);
        (void)text->attributes(offset, &start, &end);
        // Each offset is asked at every boundary type, in all three directions.
        for (QAccessible::TextBoundaryType b :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            (void)text->textBeforeOffset(offset, b, &start, &end);
            (void)text->textAtOffset(offset, b, &start, &end);
            (void)text->textAfterOffset(offset, b, &start, &end);
        }
    }
}

void AccessibleWalk::checkName(QAccessibleInterface *iface) {
    const QAccessible::Role role = iface->role();
    const auto *widget = qobject_cast<QWidget *>(iface->object());
    const bool view = iface->tableInterface() != nullptr;
    const bool header = role == QAccessible::ColumnHeader || role == QAccessible::RowHeader ||
                        qobject_cast<const QHeaderView *>(widget);
    // (A widget whose focus goes to another, its focus proxy, is read through that one, checked itself.)
    const bool control = widget && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
    // Only tables, headers and controls must be named; a name of only spaces counts as none.
    if ((!view && !header && !control) || !iface->text(QAccessible::Name).trimmed().isEmpty()) return;
    QString line = describe(iface);
    QAccessibleInterface *parent = iface->parent();
    // An item without a widget is identified by its index under its parent.
    if (!widget && parent) line += QStringLiteral(" (its child %1)").arg(parent->indexOfChild(iface));
    // The window title is looked up on the widget, or for an item, on its parent's object.
    const QObject *o = widget ? iface->object() : parent ? parent->object() : nullptr;
    if (const auto *w = qobject_cast<const QWidget *>(o); w && !w->window()->windowTitle().isEmpty())
        line += QStringLiteral(" in \"%1\"").arg(w->window()->windowTitle());
    // Each unnamed line is kept once, however many walks find it.
    if (!_unnamed.contains(line)) _unnamed << line;
}

void AccessibleWalk::fault(QAccessibleInterface *iface, const QString &what) {
    const QString line = describe(iface) + QLatin1Char(' ') + what;
    // Repeated walks and askAgain hit the same interfaces, so each fault line is kept once.
    if (!_faults.contains(line)) _faults << line;
}
