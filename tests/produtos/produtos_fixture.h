#pragma once

#include <QTest>

#include "config/api_config.h"
#include "context_fixture.h"
#include "providers/produtos_provider.h"
#include "routes.h"
#include "widget_helpers.h"

// A fresh shared context against its own stand-in backend (the demo shop, plus generated products when
// asked), signed in with a role.
struct ProdutosFixture : ContextFixture {
    explicit ProdutosFixture(const QString &papel = QStringLiteral("admin"), int produtosGerados = 0)
        : ContextFixture([produtosGerados](DevServer &server) {
            if (produtosGerados > 0) seedProdutos(server, produtosGerados);
        }) {
        if (!signInAs({{"papel", papel}})) qFatal("sign-in failed");
        server().clearLog();
    }

    ProdutosProvider &provider() { return context->provider<ProdutosProvider>(); }
    QList<DevRequest> pedidos(const QString &metodo, const QString &caminho) {
        return server().requestsTo(metodo, caminho);
    }
    QList<DevRequest> listagens() { return pedidos(QStringLiteral("GET"), QStringLiteral("/api/produtos")); }
    QJsonObject produto(qint64 id) {
        return server().store().get(QStringLiteral("produtos"), id).value_or(QJsonObject());
    }
};
