#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include "widgets/choice_row.h"
#include "widgets/search_picker.h"

// Choosing through a search picker as a user does: the field and the rows are found by their accessible
// names, the text is typed and the row chosen from the keyboard.

// The visible search field named `name` under root, or null.
inline QLineEdit *searchField(QWidget *root, const QString &name) {
    for (QLineEdit *e : root->findChildren<QLineEdit *>())
        if (e->accessibleName() == name && e->isVisible()) return e;
    return nullptr;
}

// The visible row to choose from named `name` under root, or null.
inline ChoiceRow *choiceRow(QWidget *root, const QString &name) {
    for (ChoiceRow *r : root->findChildren<ChoiceRow *>())
        if (r->accessibleName() == name && r->isVisible()) return r;
    return nullptr;
}

// The search picker a field belongs to, or null.
inline SearchPicker *pickerOf(QWidget *field) {
    for (QWidget *w = field; w; w = w->parentWidget())
        if (auto *picker = qobject_cast<SearchPicker *>(w)) return picker;
    return nullptr;
}

// Replaces the text of the field named `field` with `text`, keystroke by keystroke, waits for the answer and
// the row named `row` in it, and chooses that row with Enter. False when the field, the answer or the row
// never shows.
[[nodiscard]] inline bool chooseFromSearch(QWidget *root, const QString &field, const QString &text,
                                           const QString &row) {
    QLineEdit *campo = searchField(root, field);
    if (!campo) return false;
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, text);
    SearchPicker *picker = pickerOf(campo);
    if (!picker || !QTest::qWaitFor([picker] { return !picker->modelo()->isLoading(); }, 5000)) return false;
    ChoiceRow *linha = nullptr;
    if (!QTest::qWaitFor([&] { return (linha = choiceRow(root, row)) != nullptr; }, 5000)) return false;
    linha->setFocus();
    QTest::keyClick(linha, Qt::Key_Return);
    return true;
}
