#pragma once

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "widgets/icon_actions_delegate.h"
#include "widgets/snack_bar.h"

// Finding what a user sees in widget tests. Controls are found by their accessible name (their visible
// text, or the tooltip of an icon-only button), as a screen reader would.

// The visible dialog of a type opened over parent, or null.
template <typename T> T *shownDialog(QWidget *parent) {
    for (T *d : parent->findChildren<T *>())
        if (d->isVisible()) return d;
    return nullptr;
}

// The visible button (any kind) whose accessible name is `name`, or null.
inline QAbstractButton *buttonNamed(QWidget *root, const QString &name) {
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        if (b->accessibleName() == name && b->isVisible()) return b;
    return nullptr;
}

// Does `action` of the control as a screen reader does, through its accessible interface; false when the
// control does not offer that action.
inline bool doAccessibleAction(QWidget *control, const QString &action) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action)) return false;
    actions->doAction(action);
    return true;
}

// Whether a row's first painted action (IconActionsDelegate) stands whole in the table's view, with nothing
// to scroll sideways: the way to the row's record needs no sideways scrolling.
inline bool rowActionInView(QTableView *table, int row, int column) {
    const QRect celula = table->visualRect(table->model()->index(row, column));
    return table->viewport()->rect().contains(IconActionsDelegate::areaDaAcao(celula, 0)) &&
           table->horizontalScrollBar()->maximum() == 0;
}

// Chooses the entry called `action` of the menu with that object name shown under root, closing the menu.
// False when no such menu is shown or it has no such entry.
inline bool chooseMenuEntry(QWidget *root, const QString &menuName, const QString &action) {
    QMenu *menu = nullptr;
    for (QMenu *m : root->findChildren<QMenu *>(menuName))
        if (m->isVisible()) menu = m;
    if (!menu) return false;
    QAction *escolhida = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == action) escolhida = a;
    menu->close();
    if (escolhida) escolhida->trigger();
    return escolhida != nullptr;
}

// Runs the action called `action` among a row's painted actions (IconActionsDelegate) as a keyboard user
// does: the row made current, its list of actions opened with the context-menu key, the action chosen.
// False when the row does not offer it.
inline bool runRowAction(QTableView *table, int row, const QString &action) {
    table->setFocus();
    table->setCurrentIndex(table->model()->index(row, 0));
    QTest::keyClick(table, Qt::Key_Menu);
    return chooseMenuEntry(table, QStringLiteral("acoesDaLinha"), action);
}

// The message shown now at the bottom of that widget's window, or empty.
inline QString snackText(QWidget *anyWidget) {
    SnackBar *bar = SnackBar::current(anyWidget);
    return bar ? bar->text() : QString();
}

// The texts of every label under root, in creation order.
inline QStringList labelTexts(QWidget *root) {
    QStringList texts;
    for (QLabel *l : root->findChildren<QLabel *>())
        texts << l->text();
    return texts;
}

// The controls under root that a screen reader would announce without a name: every control shown that
// takes the keyboard's focus, and every button that a field's action becomes (shown or not, since it shows
// as the field fills), each described by its class, object name and the name of its field.
inline QStringList unnamedControls(QWidget *root) {
    QStringList unnamed;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        auto *field = qobject_cast<QLineEdit *>(w->parentWidget());
        const bool fieldAction = field && qobject_cast<QToolButton *>(w);
        // A field inside a spin box or a drop-down is named by the control around it.
        const bool inner = field || qobject_cast<QAbstractSpinBox *>(w->parentWidget()) ||
                           qobject_cast<QComboBox *>(w->parentWidget());
        const bool control = !inner && w->isVisibleTo(root) && (w->focusPolicy() & Qt::TabFocus);
        if (!fieldAction && !control) continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        if (iface && !iface->text(QAccessible::Name).trimmed().isEmpty()) continue;
        QString what = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty()) what += QLatin1Char(' ') + w->objectName();
        if (field) what += QStringLiteral(" in the field \"%1\"").arg(field->accessibleName());
        unnamed << what;
    }
    return unnamed;
}

// Checks every change of the model against Qt's rules for the rest of its life (signals, row counts,
// parents, data of each role); a broken rule fails the running test.
inline QAbstractItemModelTester *watchModel(QAbstractItemModel *model) {
    return new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}
