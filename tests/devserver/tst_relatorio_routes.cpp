/*
 * Checks the report routes of the test backend against sales registered through the API. Before
 * each test, init posts five sales with back-dated creation times and cancels one of them, so the
 * daily, payment-method, category and commission figures can be worked out by hand. The chart and
 * commission tests read those routes and compare whole rows, mostly over May. The demo test builds
 * its own backend and seeds it at a chosen moment. It then checks the recorded sales and the
 * charts for the last week and month.
 */
#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <QTest>

#include "routes.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

#include <cmath>

namespace tst_relatorio_routes {

// One sale line as the sales route reads it: product id, quantity and unit price.
QJsonObject item(qint64 produtoId, double quantidade, double preco) {
    return {{"produto_id", produtoId}, {"quantidade", quantidade}, {"preco_unitario", preco}};
}

// One payment of a sale: the method name and its amount.
QJsonObject pagamento(const QString &forma, double valor) {
    return {{"forma_pagamento", forma}, {"valor", valor}};
}

// The stand-in backend's report figures come from the sales it recorded: finished sales by day, by payment
// method and by category, and the commissions of the sellers who have a percentage.
class TestRelatorioRoutes : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> backend;
    // Both the backend and the client are rebuilt by init and released by cleanup, so each test
    // starts on its own store.
    std::unique_ptr<ApiClient> api;

    DevStore &store() { return backend->server().store(); }
    QString url(const QString &path) const { return backend->url() + path; }
    // Posts a sale on register 3, then rewrites its criado_em straight in the store, because the
    // server stamps each sale with its own clock. This is what puts each sale on the day the
    // report tests expect. Returns the new sale's id, read from the answer's data object.
    qint64 registrar(const QJsonArray &itens, const QJsonArray &pagamentos, std::optional<qint64> vendedor,
                     const QString &quando) {
        QJsonObject body{{"tipo", "Venda"}, {"caixa_id", 3}, {"itens", itens}, {"pagamentos", pagamentos}};
        if (vendedor) body.insert("vendedor_id", *vendedor);
        const qint64 id =
            awaitTask(api->post(url("/api/vendas"), body)).value("data").toObject().value("id").toInteger();
        store().update("vendas", id, {{"criado_em", quando}});
        return id;
    }
    // Unwraps the data array of a GET answer, the shape the report routes answer with.
    QJsonArray get(const QString &path, const QueryParams &query = {}) {
        return awaitTask(api->get(url(path), query)).value("data").toArray();
    }

private slots:
    void init() {
        backend = std::make_unique<TestBackend>();
        api = std::make_unique<ApiClient>();
        // Carla (seller 2) earns 1.5 %, Juliana (4) 3 %, the administrator (1) has no percentage.
        registrar({item(1, 2, 27.9)}, {pagamento("dinheiro", 55.8)}, 2, "2024-05-30T09:00:00");
        // 37.89 in items, paid 20.00 by pix and 17.89 in cash, so May's cash total becomes 55.80
        // plus 17.89.
        registrar({item(9, 1, 9.99), item(1, 1, 27.9)}, {pagamento("pix", 20), pagamento("dinheiro", 17.89)},
                  4, "2024-05-31T10:00:00");
        // Seller 1 has no percentage, so this 52.90 sale shows in the charts but gets no
        // commission row.
        registrar({item(8, 10, 5.29)}, {pagamento("cartao_debito", 52.9)}, 1, "2024-05-31T18:00:00");
        // Cancelled right after it is recorded: it counts in no chart, yet it keeps a commission
        // row.
        const qint64 cancelada =
            registrar({item(1, 1, 27.9)}, {pagamento("dinheiro", 27.9)}, 4, "2024-05-31T19:00:00");
        awaitTask(api->post(url(QStringLiteral("/api/vendas/%1/cancelar").arg(cancelada))));
        // A sale of April stays out of May's figures.
        registrar({item(1, 1, 27.9)}, {pagamento("pix", 27.9)}, 2, "2024-04-10T10:00:00");
    }
    // Releases the client before the backend it sends requests to.
    void cleanup() {
        api.reset();
        backend.reset();
    }

    void chartsOfAPeriod() {
        const QueryParams maio{{"data_inicio", "2024-05-01"}, {"data_fim", "2024-05-31"}};
        // May 31 holds 37.89 plus 52.90 = 90.79 over two sales; the cancelled 27.90 of that
        // evening and the April sale are left out.
        const QJsonArray dias = get("/api/vendas/resumo-diario", maio);
        QCOMPARE(
            dias,
            QJsonArray(
                {QJsonObject{{"data", "2024-05-30"}, {"total_vendas", 55.8}, {"quantidade_vendas", 1}},
                 QJsonObject{{"data", "2024-05-31"}, {"total_vendas", 90.79}, {"quantidade_vendas", 2}}}));
        const QJsonArray formas = get("/api/vendas/por-forma-pagamento", maio);
        // Cash adds 55.80 and 17.89 = 73.69 over two payments. Rows run from the largest total
        // down. The April pix falls outside the period, so pix holds only the 20.00.
        QCOMPARE(
            formas,
            QJsonArray({QJsonObject{{"forma_pagamento", "dinheiro"}, {"quantidade", 2}, {"total", 73.69}},
                        QJsonObject{{"forma_pagamento", "cartao_debito"}, {"quantidade", 1}, {"total", 52.9}},
                        QJsonObject{{"forma_pagamento", "pix"}, {"quantidade", 1}, {"total", 20}}}));
        const QJsonArray categorias = get("/api/vendas/receita-por-categoria", maio);
        // 83.70 is product 1's three units at 27.90 from the two counted sales; 62.89 is 9.99 plus
        // 52.90.
        QCOMPARE(categorias, QJsonArray({QJsonObject{{"categoria", "Mercearia"}, {"total", 83.7}},
                                         QJsonObject{{"categoria", "Bebidas"}, {"total", 62.89}}}));
        // A period ending with its time, as the commissions send it, includes that day.
        QCOMPARE(get("/api/vendas/resumo-diario",
                     {{"data_inicio", "2024-05-31"}, {"data_fim", "2024-05-31 23:59:59"}})
                     .size(),
                 1);
        // A period with no sale answers with an empty list, not with zero-valued days.
        QVERIFY(get("/api/vendas/resumo-diario", {{"data_inicio", "2024-06-01"}, {"data_fim", "2024-06-30"}})
                    .isEmpty());
    }

    void commissions() {
        const QJsonObject answer =
            awaitTask(api->get(url("/api/vendas/comissoes"), QueryParams{{"page", "1"}, {"per_page", "2"}}));
        // Four rows: the two sales of seller 2 and the two of seller 4, the cancelled one
        // included. With no period given, the April sale counts too.
        QCOMPARE(answer.value("pagination").toObject().value("total").toInteger(), 4);
        const QJsonArray pagina = answer.value("data").toArray();
        QCOMPARE(pagina.size(), 2);
        // Newest first: the cancelled sale's commission shows cancelled.
        QCOMPARE(pagina[0].toObject().value("status").toString(), QStringLiteral("cancelada"));
        // The second newest is seller 4's 37.89 sale of May 31 at 10:00.
        QCOMPARE(pagina[1].toObject().value("vendedor_nome").toString(), QStringLiteral("Juliana Rocha"));
        QCOMPARE(pagina[1].toObject().value("valor_comissao").toDouble(), 1.14); // 3 % of 37.89
        QCOMPARE(pagina[1].toObject().value("percentual").toDouble(), 3.0);

        // One row per seller with a percentage who sold in the period. Seller 2's April sale falls
        // outside, which leaves that seller's 55.80.
        const QJsonArray resumo = get("/api/vendas/comissoes/resumo",
                                      {{"data_inicio", "2024-05-01"}, {"data_fim", "2024-05-31 23:59:59"}});
        QCOMPARE(resumo.size(), 2);
        const QJsonObject juliana = resumo[0].toObject();
        QCOMPARE(juliana.value("vendedor_nome").toString(), QStringLiteral("Juliana Rocha"));
        QCOMPARE(juliana.value("total_vendas").toInt(), 1); // the cancelled one does not count
        QCOMPARE(juliana.value("total_vendido").toDouble(), 37.89);
        QCOMPARE(resumo[1].toObject().value("total_comissao").toDouble(), 0.84); // 1.5 % of 55.8

        const QJsonArray daCarla = get("/api/vendas/comissoes", {{"vendedor_id", "2"}});
        QCOMPARE(daCarla.size(), 2); // May and April
        // A start date that does not parse makes the request fail rather than being ignored.
        QVERIFY(failureOf(api->get(url("/api/vendas/comissoes"), QueryParams{{"data_inicio", "ontem"}})));
    }

    // The demo shop's sales lead up to the moment the backend starts, whatever the day: some every day of
    // the last 30, three today and none later than now, each one adding up; the charts of the last week and
    // of the month hold data.
    void demoSalesLeadUpToNow_data() {
        QTest::addColumn<QDateTime>("agora");
        QTest::newRow("a weekday morning") << QDateTime(QDate(2024, 5, 31), QTime(10, 0));
        // The 30-day window here runs back across February 29, and today's three sales must fit in
        // ten minutes.
        QTest::newRow("just after midnight, after a leap day") << QDateTime(QDate(2024, 3, 1), QTime(0, 10));
        QTest::newRow("a Sunday night") << QDateTime(QDate(2024, 6, 2), QTime(23, 50));
    }
    void demoSalesLeadUpToNow() {
        QFETCH(QDateTime, agora);
        TestBackend demo;
        // Counts the records that were already there before seeding.
        const qint64 antes = demo->store().all("vendas").size();
        seedVendasDemo(demo.server(), agora);
        const QList<QJsonObject> vendas = demo->store().find("vendas", [](const QJsonObject &v) {
            return v.value("tipo").toString() == QLatin1String("Venda");
        });
        // Holds only if every record the seed adds is a Venda and none of the earlier records is
        // one.
        QCOMPARE(demo->store().all("vendas").size(), antes + vendas.size());

        const QDate hoje = agora.date();
        QMap<QDate, int> porDia;
        QDateTime anterior;
        QSet<QString> formas;
        for (const QJsonObject &v : vendas) {
            const QDateTime quando = QDateTime::fromString(v.value("criado_em").toString(), Qt::ISODate);
            QVERIFY(quando.isValid());
            // Every sale falls on or after the 29th day before agora's date and no later than
            // agora itself.
            QVERIFY2(quando <= agora && quando.date() >= hoje.addDays(-29), qPrintable(quando.toString()));
            QVERIFY(quando >= anterior); // numbered in the order they were made
            anterior = quando;
            // Counts sales per calendar date, to check that the window is covered and that today
            // has exactly three.
            porDia[quando.date()] += 1;
            QCOMPARE(v.value("status").toString(), QStringLiteral("finalizada"));
            QCOMPARE(v.value("numero").toString(), QString::number(v.value("id").toInteger()));
            double itens = 0;
            for (const QJsonValue &item : v.value("itens").toArray())
                itens += item.toObject().value("total").toDouble();
            double pago = 0;
            for (const QJsonValue &p : v.value("pagamentos").toArray()) {
                pago += p.toObject().value("valor").toDouble();
                formas << p.toObject().value("forma_pagamento").toString();
            }
            const double total = v.value("total").toDouble();
            // Sums are compared in rounded cents, so float drift from adding line totals cannot
            // fail the check.
            QCOMPARE(std::llround(itens * 100), std::llround(total * 100));
            QCOMPARE(std::llround(pago * 100), std::llround(total * 100));
        }
        // The window is 30 dates long, so 30 distinct dates means every day in it has a sale.
        QCOMPARE(porDia.size(), 30);
        QCOMPARE(porDia.value(hoje), 3);
        QCOMPARE(formas, QSet<QString>({"dinheiro", "pix", "cartao_credito", "cartao_debito"}));

        const auto doPeriodo = [&](const QString &path, int dias) {
            return awaitTask(api->get(demo.url() + path,
                                      QueryParams{{"data_inicio", hoje.addDays(-dias).toString(Qt::ISODate)},
                                                  {"data_fim", hoje.toString(Qt::ISODate)}}))
                .value("data")
                .toArray();
        };
        // From seven days back to today is eight dates, each with sales, hence eight rows.
        QCOMPARE(doPeriodo("/api/vendas/resumo-diario", 7).size(), 8);
        // All four methods were used within the window, so the method chart has four rows.
        QCOMPARE(doPeriodo("/api/vendas/por-forma-pagamento", 29).size(), 4);
        QVERIFY(doPeriodo("/api/vendas/receita-por-categoria", 29).size() >= 4);
        QVERIFY(!doPeriodo("/api/vendas/comissoes/resumo", 29).isEmpty());
    }
};

TAREVO_TEST_MAIN(TestRelatorioRoutes)

} // namespace tst_relatorio_routes

#include "tst_relatorio_routes.moc"
