#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "context_fixture.h"
#include "providers/consignacoes_provider.h"
#include "widget_helpers.h"

// A fresh shared context against its own seeded stand-in backend (four consignments, one per status: 1
// "aberta", 2 "parcial", 3 "fechada" (an "entrada"), 4 "cancelada"; register 3 is the open one).
struct ConsignacoesFixture : ContextFixture {
    static inline const QString GET = QStringLiteral("GET");
    static inline const QString POST = QStringLiteral("POST");
    static inline const QString kPath = QStringLiteral("/api/consignacoes");

    ConsignacoesProvider &provider() { return context->provider<ConsignacoesProvider>(); }
    int pedidos(const QString &method, const QString &path) {
        return int(server().requestsTo(method, path).size());
    }
    QList<DevRequest> cargas() { return server().requestsTo(GET, kPath); }

    void fecharCaixas() {
        for (const QJsonValue &c : server().store().all(QStringLiteral("caixas")))
            server().store().update(QStringLiteral("caixas"), c.toObject().value("id").toInteger(),
                                    QJsonObject{{"status", "fechado"}});
    }

    // A list answer of `linhas` rows ("aberta", "saida") with `total` in "pagination".
    static QJsonObject pagina(int linhas, int total) {
        QJsonArray rows;
        for (int i = 1; i <= linhas; ++i)
            rows.append(QJsonObject{{"id", 100 + i},
                                    {"numero", QStringLiteral("%1").arg(100 + i)},
                                    {"tipo", "saida"},
                                    {"status", "aberta"}});
        return QJsonObject{{"data", rows}, {"pagination", QJsonObject{{"total", total}}}};
    }
};
