#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "config/api_config.h"
#include "pdv_session_fixture.h"
#include "widget_helpers.h"
#include "widgets/choice_row.h"
#include "widgets/snack_bar.h"

#include <memory>

// PdvSessionFixture and the window the checkout's dialogs open over (where their messages show).
struct PdvDialogsFixture : PdvSessionFixture {
    // Goes, with the dialogs over it, before the shared objects they read.
    std::unique_ptr<QWidget> window;

    PdvDialogsFixture() {
        window = std::make_unique<QWidget>();
        window->resize(1024, 768);
        window->show();
    }

    QString snack() { return snackText(window.get()); }
    SnackBar::Kind snackKind() {
        SnackBar *bar = SnackBar::current(window.get());
        return bar ? bar->kind() : SnackBar::Kind::Default;
    }
};

// The visible row of a list to choose from whose accessible name is `name`, or null.
inline ChoiceRow *linha(QWidget *root, const QString &name) {
    for (ChoiceRow *r : root->findChildren<ChoiceRow *>())
        if (r->accessibleName() == name && r->isVisible()) return r;
    return nullptr;
}

// The visible field whose accessible name is `name`, or null.
inline QLineEdit *campo(QWidget *root, const QString &name) {
    for (QLineEdit *e : root->findChildren<QLineEdit *>())
        if (e->accessibleName() == name && e->isVisible()) return e;
    return nullptr;
}

// The texts of the visible labels, no-break spaces as plain ones.
inline QStringList textos(QWidget *root) {
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty()) out << l->text().replace(QChar(0x00A0), u' ');
    return out;
}

inline QString plain(QString s) {
    return s.replace(QChar(0x00A0), u' ');
}

// Clicks a visible button or row by its accessible name, failing the test when it is missing or disabled.
#define CLICAR(root, name)                                                                                   \
    do {                                                                                                     \
        QWidget *w_ = buttonNamed((root), (name));                                                           \
        if (!w_) w_ = linha((root), (name));                                                                 \
        QVERIFY2(w_, qPrintable(QStringLiteral("nothing named ") + (name)));                                 \
        QVERIFY2(w_->isEnabled(), qPrintable(QStringLiteral("disabled: ") + (name)));                        \
        if (auto *b_ = qobject_cast<QAbstractButton *>(w_))                                                  \
            b_->click();                                                                                     \
        else                                                                                                 \
            QTest::mouseClick(w_, Qt::LeftButton);                                                           \
    } while (false)
