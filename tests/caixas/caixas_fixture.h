#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>

#include "app/app_context.h"
#include "config/api_config.h"
#include "providers/caixas_provider.h"
#include "test_support.h"
#include "widgets/snack_bar.h"

#include <memory>

// A fresh shared context against its own seeded stand-in backend.
struct CaixasFixture {
    TempSettings settings;
    TestBackend backend;
    std::unique_ptr<AppContext> context;

    CaixasFixture() {
        awaitTask(ApiConfig::setServerUrl(backend.url()));
        context = std::make_unique<AppContext>();
    }

    DevServer &server() { return backend.server(); }
    CaixasProvider &provider() { return context->provider<CaixasProvider>(); }
    QJsonObject caixa(qint64 id) {
        return server().store().get(QStringLiteral("caixas"), id).value_or(QJsonObject());
    }
};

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

inline QString snackText(QWidget *anyWidget) {
    SnackBar *bar = SnackBar::current(anyWidget);
    return bar ? bar->text() : QString();
}
