#pragma once

#include <QTest>

#include "config/api_config.h"
#include "context/app_context.h"
#include "memory_credential_store.h"
#include "providers/produtos_provider.h"
#include "routes.h"
#include "test_support.h"
#include "widget_helpers.h"

#include <memory>

// A fresh shared context against its own stand-in backend (the demo shop, plus generated products when
// asked), signed in with a role.
struct ProdutosFixture {
    TempSettings settings;
    TestBackend backend;
    std::unique_ptr<AppContext> context;

    explicit ProdutosFixture(const QString &papel = QStringLiteral("admin"), int produtosGerados = 0) {
        if (produtosGerados > 0) seedProdutos(backend.server(), produtosGerados);
        saveServerUrl(backend.url());
        context = std::make_unique<AppContext>(std::make_unique<MemoryCredentialStore>());
        QJsonObject usuario{{"papel", papel}};
        if (!signInAs(*context, backend.server(), usuario)) qFatal("sign-in failed");
        backend.server().clearLog();
    }

    DevServer &server() { return backend.server(); }
    ProdutosProvider &provider() { return context->provider<ProdutosProvider>(); }
    QList<DevRequest> pedidos(const QString &metodo, const QString &caminho) {
        return server().requestsTo(metodo, caminho);
    }
    QList<DevRequest> listagens() { return pedidos(QStringLiteral("GET"), QStringLiteral("/api/produtos")); }
    QJsonObject produto(qint64 id) {
        return server().store().get(QStringLiteral("produtos"), id).value_or(QJsonObject());
    }
};
