#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>

#include "config/api_config.h"
#include "context/app_context.h"
#include "memory_credential_store.h"
#include "providers/caixas_provider.h"
#include "test_support.h"
#include "widget_helpers.h"

#include <memory>

// A fresh shared context against its own seeded stand-in backend.
struct CaixasFixture {
    TempSettings settings;
    TestBackend backend;
    std::unique_ptr<AppContext> context;

    CaixasFixture() {
        saveServerUrl(backend.url());
        context = std::make_unique<AppContext>(std::make_unique<MemoryCredentialStore>());
    }

    DevServer &server() { return backend.server(); }
    CaixasProvider &provider() { return context->provider<CaixasProvider>(); }
    QJsonObject caixa(qint64 id) {
        return server().store().get(QStringLiteral("caixas"), id).value_or(QJsonObject());
    }
};
