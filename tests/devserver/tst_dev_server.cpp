/*
 * Drives the server of a TestBackend with an ApiClient using full URLs joined onto backend->url(),
 * covering paging, filtering and search on the seeded produtos, plain create-read-update-delete on
 * a collection added at run time, routing errors, the request log, and route overrides that fail,
 * delay, hold, stay silent or fire once. init makes a new backend and client for each test; with
 * no cleanup, the previous pair is destroyed when init assigns the new one. The override tests
 * lean on the client's timeouts, set just before each request they govern.
 */
#include <QJsonArray>
#include <QTest>

#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_dev_server {

using namespace std::chrono_literals;

class TestDevServer : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<ApiClient> api;

    QString url(const QString &path) const { return backend->url() + path; }

    // Waited GET of the produtos list with the given query parameters.
    QJsonObject list(const QueryParams &params) {
        return awaitTask(api->get(url(QStringLiteral("/api/produtos")), params));
    }

private slots:
    void init() {
        backend = std::make_unique<TestBackend>();
        api = std::make_unique<ApiClient>();
    }

    void health() {
        const QJsonObject answer = awaitTask(api->get(url(QStringLiteral("/api/health"))));
        QCOMPARE(answer.value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
    }

    // The seed holds 30 products with ids from 1 in list order, and total counts every match
    // before paging. limit 5 offset 10 skips ids 1 to 10 and returns 11 to 15; page 3 with
    // per_page 12 skips 2 × 12 = 24 rows, leaving ids 25 to 30, so 6 rows starting at 25.
    void listing_data() {
        QTest::addColumn<QueryParams>("params");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("total");
        QTest::addColumn<qint64>("firstId");
        QTest::newRow("all") << QueryParams{} << 30 << 30 << qint64(1);
        QTest::newRow("limit offset") << QueryParams{{QStringLiteral("limit"), QStringLiteral("5")},
                                                     {QStringLiteral("offset"), QStringLiteral("10")}}
                                      << 5 << 30 << qint64(11);
        QTest::newRow("page per_page") << QueryParams{{QStringLiteral("page"), QStringLiteral("3")},
                                                      {QStringLiteral("per_page"), QStringLiteral("12")}}
                                       << 6 << 30 << qint64(25);
        QTest::newRow("equality filter")
            << QueryParams{{QStringLiteral("categoria_id"), QStringLiteral("3")}} << 5 << 5 << qint64(13);
        // An upper-case, accented term still finds one product, so the search compares after
        // folding accents and case.
        QTest::newRow("search folds accents and case")
            << QueryParams{{QStringLiteral("busca"), QStringLiteral("AÇÚCAR")}} << 1 << 1 << qint64(3);
        QTest::newRow("search and filter")
            << QueryParams{{QStringLiteral("busca"), QStringLiteral("agua")},
                           {QStringLiteral("categoria_id"), QStringLiteral("6")}}
            << 1 << 1 << qint64(26);
        QTest::newRow("nothing") << QueryParams{{QStringLiteral("busca"), QStringLiteral("xyz")}} << 0 << 0
                                 << qint64(0);
    }

    void listing() {
        QFETCH(QueryParams, params);
        QFETCH(int, rows);
        QFETCH(int, total);
        QFETCH(qint64, firstId);
        const QJsonObject answer = list(params);
        const QJsonArray data = answer.value(QStringLiteral("data")).toArray();
        QCOMPARE(data.size(), rows);
        QCOMPARE(answer.value(QStringLiteral("total")).toInt(), total);
        // firstId is only checked when rows came back, so the empty row's 0 is never compared.
        if (rows) QCOMPARE(data.first().toObject().value(QStringLiteral("id")).toInteger(), firstId);
    }

    void createGetUpdateDelete() {
        // A plain collection, as areas without rules of their own get it.
        backend->server().addCollection(QStringLiteral("/api/etiquetas"), QStringLiteral("etiquetas"));
        // The collection starts with one record of id 7, so the created record getting 8 shows new
        // ids follow on from the existing ones rather than from the row count.
        backend->server().store().replaceAll(QStringLiteral("etiquetas"),
                                             QJsonArray{QJsonObject{{QStringLiteral("id"), 7}}});
        const QJsonObject nova{{QStringLiteral("nome"), QStringLiteral("Congelados")},
                               {QStringLiteral("ativo"), 1}};
        const QJsonObject created = awaitTask(api->post(url(QStringLiteral("/api/etiquetas")), nova))
                                        .value(QStringLiteral("data"))
                                        .toObject();
        const qint64 id = created.value(QStringLiteral("id")).toInteger();
        QCOMPARE(id, 8);

        const QString one = url(QStringLiteral("/api/etiquetas/%1").arg(id));
        const QJsonObject changes{{QStringLiteral("nome"), QStringLiteral("Frios")}};
        awaitTask(api->put(one, changes));
        QCOMPARE(awaitTask(api->get(one))
                     .value(QStringLiteral("data"))
                     .toObject()
                     .value(QStringLiteral("nome"))
                     .toString(),
                 QStringLiteral("Frios"));

        awaitTask(api->del(one));
        QCOMPARE(failureOf(api->get(one)), QStringLiteral("Registro nao encontrado"));
    }

    void unknownRoutesAndMethods() {
        QCOMPARE(failureOf(api->get(url(QStringLiteral("/api/nada")))),
                 QStringLiteral("Rota nao encontrada"));
        // A known path with a wrong method gets a different message from an unknown path.
        QCOMPARE(failureOf(api->post(url(QStringLiteral("/api/health")))),
                 QStringLiteral("Metodo nao permitido"));
    }

    void requestLog() {
        api->setToken(QStringLiteral("segredo"));
        const QJsonObject body{{QStringLiteral("nome"), QStringLiteral("Ração")}};
        awaitTask(api->post(url(QStringLiteral("/api/categorias")), body));
        // The log keeps method, path, headers and body of each request; the client's token shows
        // up as a Bearer authorization header, and the POST is the only request to that method and
        // path.
        const DevRequest &r = backend->server().requests().last();
        QCOMPARE(r.method, QStringLiteral("POST"));
        QCOMPARE(r.path, QStringLiteral("/api/categorias"));
        QCOMPARE(r.header("authorization"), QByteArray("Bearer segredo"));
        QCOMPARE(r.json().value(QStringLiteral("nome")).toString(), QStringLiteral("Ração"));
        QCOMPARE(
            backend->server().requestsTo(QStringLiteral("POST"), QStringLiteral("/api/categorias")).size(),
            1);
    }

    void overrides() {
        auto &server = backend->server();
        const QString path = QStringLiteral("/api/categorias");

        server.overrideRoute(
            QStringLiteral("GET"), path,
            DevOverride::json(500, QJsonObject{{QStringLiteral("error"), QStringLiteral("Banco fora")}}));
        // The client's failure text is the error field of the overriding JSON body.
        QCOMPARE(failureOf(api->get(url(path))), QStringLiteral("Banco fora"));

        server.overrideRoute(QStringLiteral("GET"), path,
                             DevOverride::html(502, QStringLiteral("<h1>Bad Gateway</h1>")));
        // An HTML body is not JSON, so the client reports an invalid response naming the status.
        QCOMPARE(failureOf(api->get(url(path))),
                 QStringLiteral("Servidor retornou resposta invalida (HTTP 502)"));

        // A delayed answer arrives whole once the wait is long enough, and is too late for a short one.
        server.overrideRoute(QStringLiteral("GET"), path, DevOverride::delayed(300));
        // A 300 ms delay against 100 ms timeouts times out; with 5 s timeouts the same override
        // delivers the route's normal list.
        api->setTimeouts(100ms, 100ms);
        QCOMPARE(failureOf(api->get(url(path))),
                 QStringLiteral("Tempo de conexao esgotado. O servidor nao respondeu."));
        api->setTimeouts(5000ms, 5000ms);
        QCOMPARE(awaitTask(api->get(url(path))).value(QStringLiteral("data")).toArray().size(), 7);

        // A held answer is the route's own, sent only once the test's condition holds.
        auto liberado = std::make_shared<bool>(false);
        server.overrideRoute(QStringLiteral("GET"), path,
                             DevOverride::heldUntil([liberado] { return *liberado; }));
        api->setTimeouts(200ms, 200ms);
        // While the shared flag is false the held answer never goes out and the short timeouts
        // expire; the timer then sets it 50 ms into the next, longer wait, and the held request
        // gets the route's own list.
        QCOMPARE(failureOf(api->get(url(path))),
                 QStringLiteral("Tempo de conexao esgotado. O servidor nao respondeu."));
        api->setTimeouts(5000ms, 5000ms);
        QTimer::singleShot(50, [liberado] { *liberado = true; });
        QCOMPARE(awaitTask(api->get(url(path))).value(QStringLiteral("data")).toArray().size(), 7);

        // A silent override never answers, so only the timeout ends the request.
        server.overrideRoute(QStringLiteral("GET"), path, DevOverride::silent());
        api->setTimeouts(200ms, 200ms);
        QCOMPARE(failureOf(api->get(url(path))),
                 QStringLiteral("Tempo de conexao esgotado. O servidor nao respondeu."));

        // Only the overridden method and path are affected; clearing restores the route.
        QVERIFY(!failureOf(api->get(url(QStringLiteral("/api/produtos")))));
        // clearOverrides removes the silent override, so the route answers again.
        server.clearOverrides();
        QVERIFY(!failureOf(api->get(url(path))));

        DevOverride once =
            DevOverride::json(503, QJsonObject{{QStringLiteral("error"), QStringLiteral("Ocupado")}});
        // With once set, the first GET gets the 503 body's error and the override is then dropped,
        // so the next GET succeeds.
        once.once = true;
        server.overrideRoute(QStringLiteral("GET"), path, once);
        QCOMPARE(failureOf(api->get(url(path))), QStringLiteral("Ocupado"));
        QVERIFY(!failureOf(api->get(url(path))));
    }

    void clientGoneBeforeADelayedAnswer() {
        // The held answer must not touch a socket the client already closed.
        backend->server().overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/categorias"),
                                        DevOverride::delayed(200));
        {
            // Destroyed at the end of this block once its 50 ms timeouts fail, while the server
            // still holds the 200 ms answer for the closed connection.
            ApiClient shortLived;
            shortLived.setTimeouts(50ms, 50ms);
            QVERIFY(failureOf(shortLived.get(url(QStringLiteral("/api/categorias")))));
        }
        // This answer is due after the abandoned one, so the server has been through it by then.
        QVERIFY(!failureOf(api->get(url(QStringLiteral("/api/categorias")))));
    }
};

TAREVO_TEST_MAIN(TestDevServer)

} // namespace tst_dev_server

#include "tst_dev_server.moc"
