#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>

#include "config/api_config.h"
#include "context_fixture.h"
#include "providers/caixas_provider.h"
#include "widget_helpers.h"

// A fresh shared context against its own seeded stand-in backend.
struct CaixasFixture : ContextFixture {
    CaixasProvider &provider() { return context->provider<CaixasProvider>(); }
    QJsonObject caixa(qint64 id) {
        return server().store().get(QStringLiteral("caixas"), id).value_or(QJsonObject());
    }
};
