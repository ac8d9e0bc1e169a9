/*
 * Drives ApiClient against a local test backend and bare sockets. It checks how the client turns
 * answers into objects holding a data key, and how statuses and bodies become failure messages. It
 * also checks when the sign-out callback runs, which Authorization and Content-Type headers go
 * out, how queries are encoded, and how transport failures are classed by whether the request may
 * have been carried out. Before every test function, init builds a fresh backend and client,
 * resets the callback record and adds an /api/eco route. Requests are coroutine tasks waited on
 * with awaitTask or failureOf, and the backend's request log is read afterwards to see what went
 * out and how often.
 */
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <vector>

#include "lost_answer.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_api_client {

using namespace std::chrono_literals;

// Turns the expected-answer column into an object; an empty or non-object input gives an empty
// object, but only success rows, whose answer is always a JSON object, reach this.
QJsonObject parse(const QByteArray &json) {
    return QJsonDocument::fromJson(json).object();
}

// Fixture whose members are rebuilt by init before every test function, so no token, override,
// request log or counter carries over from one slot to the next.
class TestApiClient : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> backend;
    // Held through a pointer so destroyedClientEndsItsRequests can destroy the client mid-test
    // while its requests are still awaited.
    std::unique_ptr<ApiClient> api;
    // Number of times the sign-out callback ran since init; tests compare it with the number of
    // 401 answers that should end the session.
    int unauthorized = 0;
    // Where the sign-out callback ran: always the window's thread, even after a decoding on a worker.
    QThread *unauthorizedThread = nullptr;

    // Appends a path to the backend's base address; backend is null until init has run.
    QString url(const QString &path) const { return backend->url() + path; }

private slots:
    // Runs before each test function, replacing both backend and client; the callback captures
    // this, which lives as long as the fixture that owns the client.
    void init() {
        backend = std::make_unique<TestBackend>(false);
        api = std::make_unique<ApiClient>();
        unauthorized = 0;
        unauthorizedThread = nullptr;
        // Records the calling thread too, so envelope can check that a 401 in a large answer still
        // signs out on the fixture's own thread.
        api->setOnUnauthorized([this] {
            ++unauthorized;
            unauthorizedThread = QThread::currentThread();
        });
        // /api/eco is the default route for tests that only need some successful answer or a look
        // at the request log.
        backend->server().route(QStringLiteral("GET"), QStringLiteral("/api/eco"),
                                [](DevServer &, const DevRequest &) {
                                    return DevResponse::data(QJsonObject{{QStringLiteral("ok"), true}});
                                });
    }

    // Each row is a raw answer. Success rows give the object the client must return; failure rows
    // give the exception message; callbacks is how many times the session must end. Together they
    // show that a success body that is not a JSON object becomes {"data":null}, while a failure
    // without a readable error becomes "Servidor retornou resposta invalida (HTTP n)".
    void envelope_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("answer"); // expected object, empty when a failure is expected
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("callbacks");

        const QByteArray json = "application/json";
        QTest::newRow("200 object") << 200 << json << QByteArray(R"({"data":{"id":7},"total":1})")
                                    << QByteArray(R"({"data":{"id":7},"total":1})") << QString() << 0;
        QTest::newRow("201 object") << 201 << json << QByteArray(R"({"data":[1,2]})")
                                    << QByteArray(R"({"data":[1,2]})") << QString() << 0;
        // A 204 or an empty 200 has nothing to parse, yet the client still returns an object
        // holding data, so callers can read data without a check.
        QTest::newRow("204 empty") << 204 << json << QByteArray() << QByteArray(R"({"data":null})")
                                   << QString() << 0;
        QTest::newRow("200 empty") << 200 << json << QByteArray() << QByteArray(R"({"data":null})")
                                   << QString() << 0;
        // A top-level array is not an object: it is dropped rather than wrapped, so data comes
        // back null.
        QTest::newRow("200 list") << 200 << json << QByteArray("[1,2,3]") << QByteArray(R"({"data":null})")
                                  << QString() << 0;
        QTest::newRow("200 html") << 200 << QByteArray("text/html") << QByteArray("<html></html>")
                                  << QByteArray(R"({"data":null})") << QString() << 0;
        QTest::newRow("400 error text") << 400 << json << QByteArray(R"({"error":"Estoque insuficiente"})")
                                        << QByteArray() << QStringLiteral("Estoque insuficiente") << 0;
        // An error that is not a string is turned into text: 42 becomes the message "42".
        QTest::newRow("400 error number")
            << 400 << json << QByteArray(R"({"error":42})") << QByteArray() << QStringLiteral("42") << 0;
        // An object without error, or with error null, falls back to "Erro desconhecido"; a body
        // that is not an object at all gives the HTTP-status message instead, as the 502 and 404
        // rows show.
        QTest::newRow("400 without error") << 400 << json << QByteArray(R"({"message":"x"})") << QByteArray()
                                           << QStringLiteral("Erro desconhecido") << 0;
        QTest::newRow("422 error null") << 422 << json << QByteArray(R"({"error":null})") << QByteArray()
                                        << QStringLiteral("Erro desconhecido") << 0;
        QTest::newRow("500 error") << 500 << json << QByteArray(R"({"error":"Falha interna"})")
                                   << QByteArray() << QStringLiteral("Falha interna") << 0;
        QTest::newRow("502 html") << 502 << QByteArray("text/html")
                                  << QByteArray("<html><body>Bad Gateway</body></html>") << QByteArray()
                                  << QStringLiteral("Servidor retornou resposta invalida (HTTP 502)") << 0;
        QTest::newRow("404 empty") << 404 << json << QByteArray() << QByteArray()
                                   << QStringLiteral("Servidor retornou resposta invalida (HTTP 404)") << 0;
        // A 401 fails like any other error and also runs the sign-out callback once, whether or
        // not its body parses.
        QTest::newRow("401 object") << 401 << json << QByteArray(R"({"error":"Sessao expirada"})")
                                    << QByteArray() << QStringLiteral("Sessao expirada") << 1;
        QTest::newRow("401 html") << 401 << QByteArray("text/html") << QByteArray("<h1>401</h1>")
                                  << QByteArray()
                                  << QStringLiteral("Servidor retornou resposta invalida (HTTP 401)") << 1;
        // The charset parameter picks the decoding, and the Latin-1 body must come out as the same
        // accented text as the expected message.
        QTest::newRow("latin-1 charset") << 400 << QByteArray("application/json; charset=ISO-8859-1")
                                         << QByteArray("{\"error\":\"Opera\xe7\xe3o n\xe3o permitida\"}")
                                         << QByteArray() << QStringLiteral("Operação não permitida") << 0;
        // A lone lead byte at the end leaves the UTF-8 text invalid; the whole body is then
        // treated as unreadable, so even the valid error in front of it is not used.
        QTest::newRow("utf-8 cut inside a character")
            << 400 << QByteArray("application/json; charset=utf-8") << QByteArray("{\"error\":\"x\"}\xc3")
            << QByteArray() << QStringLiteral("Servidor retornou resposta invalida (HTTP 400)") << 0;
        // Without a charset, JSON is still decoded as UTF-8, so the same cut body fails the same
        // way.
        QTest::newRow("json cut inside a character")
            << 400 << json << QByteArray("{\"error\":\"x\"}\xc3") << QByteArray()
            << QStringLiteral("Servidor retornou resposta invalida (HTTP 400)") << 0;
        QTest::newRow("utf-8 default for json")
            << 400 << json << QStringLiteral(R"({"error":"Operação não permitida"})").toUtf8() << QByteArray()
            << QStringLiteral("Operação não permitida") << 0;

        // Large answers are decoded away from the window's thread, by the same rules.
        QByteArray rows;
        // Adds rows until the body is at least twice parseInPlaceLimit, so these rows cross that
        // limit whatever its value; the accented text in each row puts UTF-8 decoding on that path
        // too.
        for (int i = 0; rows.size() < 2 * ApiClient::parseInPlaceLimit; ++i)
            rows += (i ? "," : "") +
                    QStringLiteral(R"({"id":%1,"descricao":"Pão de açúcar %1"})").arg(i).toUtf8();
        // The answer equals the body, so the parsed result must match it field for field.
        const QByteArray big = "{\"data\":[" + rows + "],\"total\":1}";
        QTest::newRow("large object") << 200 << json << big << big << QString() << 0;
        // Same size as big but not JSON, so the large path must also fall back to data null.
        QTest::newRow("large html") << 200 << QByteArray("text/html") << QByteArray(big.size(), 'x')
                                    << QByteArray(R"({"data":null})") << QString() << 0;
        // Spaces padded inside a string value make the body large while error stays readable, and
        // the Latin-1 charset must still apply.
        QTest::newRow("large latin-1 error")
            << 400 << QByteArray("application/json; charset=ISO-8859-1")
            << QByteArray("{\"error\":\"Opera\xe7\xe3o n\xe3o permitida\",\"pad\":\"") +
                   QByteArray(big.size(), ' ') + "\"}"
            << QByteArray() << QStringLiteral("Operação não permitida") << 0;
        // Dropping the last brace leaves a large body that no longer parses, so a 401 past the
        // limit gets the HTTP-status message and still signs out once, on the fixture's thread.
        QTest::newRow("large 401") << 401 << json << big.left(big.size() - 1) << QByteArray()
                                   << QStringLiteral("Servidor retornou resposta invalida (HTTP 401)") << 1;
    }

    // Serves the row's raw answer on /api/teste and keeps either the result or the ApiException
    // message; any other exception type is not caught and fails the test.
    void envelope() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);
        QFETCH(int, callbacks);

        backend->server().overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/teste"),
                                        DevOverride::raw(status, body, contentType));
        QJsonObject result;
        std::optional<QString> failed;
        try {
            result = awaitTask(api->get(url(QStringLiteral("/api/teste"))));
        } catch (const ApiException &e) {
            failed = e.message();
        }
        if (failure.isEmpty()) {
            QVERIFY2(!failed, qPrintable(failed.value_or(QString())));
            QCOMPARE(result, parse(answer));
            QVERIFY(result.contains(QStringLiteral("data")));
        } else {
            QCOMPARE(failed.value_or(QStringLiteral("<no failure>")), failure);
        }
        QCOMPARE(unauthorized, callbacks);
        // thread() is the thread the fixture object lives in, which runs the tests.
        if (callbacks) QCOMPARE(unauthorizedThread, thread());
    }

    // Three requests, with no token, with a token and with the token cleared; only the middle one
    // may carry Authorization, so clearing with nullopt removes the header rather than sending an
    // empty Bearer.
    void headersFollowTheToken() {
        awaitTask(api->get(url(QStringLiteral("/api/eco"))));
        api->setToken(QStringLiteral("abc.def"));
        awaitTask(api->get(url(QStringLiteral("/api/eco"))));
        api->setToken(std::nullopt);
        awaitTask(api->get(url(QStringLiteral("/api/eco"))));

        const auto log = backend->server().requestsTo(QStringLiteral("GET"), QStringLiteral("/api/eco"));
        QCOMPARE(log.size(), 3);
        QVERIFY(log[0].header("Authorization").isEmpty());
        QCOMPARE(log[1].header("Authorization"), QByteArray("Bearer abc.def"));
        QVERIFY(log[2].header("Authorization").isEmpty());
        // Every GET carries application/json as Content-Type even without a body, unlike getBytes,
        // which sends none.
        for (const DevRequest &r : log)
            QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    }

    // Sends seven writes through the different body overloads and compares, in order, method,
    // Content-Type, raw body and Authorization. A call without a body sends plain application/json
    // and nothing else; a JSON body adds charset=utf-8; postRaw sends text/plain with the text's
    // UTF-8 bytes.
    void bodiesAndContentTypes() {
        api->setToken(QStringLiteral("t"));
        // One JSON override answers every method on /api/x and POST on /api/y, so all seven calls
        // succeed.
        const auto ok = DevOverride::json(200, QJsonObject{{QStringLiteral("data"), QJsonObject()}});
        for (const char *method : {"POST", "PUT", "PATCH", "DELETE"})
            backend->server().overrideRoute(QLatin1String(method), QStringLiteral("/api/x"), ok);
        backend->server().overrideRoute(QStringLiteral("POST"), QStringLiteral("/api/y"), ok);

        const QJsonObject body{{QStringLiteral("nome"), QStringLiteral("Café")}};
        awaitTask(api->post(url(QStringLiteral("/api/x"))));
        awaitTask(api->post(url(QStringLiteral("/api/x")), body));
        // An empty object is still a body: it goes out as {} with the charset, unlike the PATCH
        // below, which has none.
        awaitTask(api->put(url(QStringLiteral("/api/x")), QJsonObject()));
        awaitTask(api->patch(url(QStringLiteral("/api/x"))));
        awaitTask(api->del(url(QStringLiteral("/api/x"))));
        const QJsonArray list{QJsonObject{{QStringLiteral("a"), 1}}};
        awaitTask(api->postJson(url(QStringLiteral("/api/y")), list));
        awaitTask(api->postRaw(url(QStringLiteral("/api/y")), QStringLiteral("INSERT ção;")));

        const auto &log = backend->server().requests();
        // requests() is the whole log since init, so a count of exactly seven also shows no call
        // went out twice.
        QCOMPARE(log.size(), 7);
        struct Expected {
            const char *method;
            QByteArray contentType;
            QByteArray body;
        };
        const Expected expected[] = {
            {"POST", "application/json", ""},
            {"POST", "application/json; charset=utf-8", QStringLiteral(R"({"nome":"Café"})").toUtf8()},
            {"PUT", "application/json; charset=utf-8", "{}"},
            {"PATCH", "application/json", ""},
            {"DELETE", "application/json", ""},
            {"POST", "application/json; charset=utf-8", R"([{"a":1}])"},
            {"POST", "text/plain; charset=utf-8", QStringLiteral("INSERT ção;").toUtf8()},
        };
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(log[i].method, QLatin1String(expected[i].method));
            QCOMPARE(log[i].header("Content-Type"), expected[i].contentType);
            QCOMPARE(log[i].body, expected[i].body);
            QCOMPARE(log[i].header("Authorization"), QByteArray("Bearer t"));
        }
    }

    // Rows show that a parameter map is encoded in its own order with + for spaces and a bare key
    // for an empty value, that it replaces any query already in the address, and that without a
    // map the address's own query goes out untouched.
    void queryEncoding_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("withMap");
        QTest::addColumn<QString>("query");

        QTest::newRow("order and plus for space")
            << QStringLiteral("/api/eco") << true << QStringLiteral("busca=arroz+tipo+1&ativo=1&vazio");
        QTest::newRow("map replaces own query") << QStringLiteral("/api/eco?velho=1") << true
                                                << QStringLiteral("busca=arroz+tipo+1&ativo=1&vazio");
        QTest::newRow("own query kept")
            << QStringLiteral("/api/eco?valor=12.5") << false << QStringLiteral("valor=12.5");
    }

    void queryEncoding() {
        QFETCH(QString, address);
        QFETCH(bool, withMap);
        QFETCH(QString, query);
        if (withMap) {
            // The null QString for vazio goes out as the key alone, with no equals sign.
            const QueryParams params = {{QStringLiteral("busca"), QStringLiteral("arroz tipo 1")},
                                        {QStringLiteral("ativo"), QStringLiteral("1")},
                                        {QStringLiteral("vazio"), QString()}};
            awaitTask(api->get(url(address), params));
        } else {
            awaitTask(api->get(url(address)));
        }
        // Only the last logged request is read, and its query is compared as the server received
        // it, still encoded.
        QCOMPARE(backend->server().requests().last().query, query);
    }

    // Reserved characters in a value are percent-encoded, + included so the server does not read
    // it as a space, and ç goes out as its UTF-8 bytes %C3%A7; queryValue decodes back to the
    // original.
    void queryReservedCharacters() {
        const QueryParams params = {{QStringLiteral("busca"), QStringLiteral("a&b=c/ç#?+")}};
        awaitTask(api->get(url(QStringLiteral("/api/eco")), params));
        const DevRequest &r = backend->server().requests().last();
        QCOMPARE(r.query, QStringLiteral("busca=a%26b%3Dc%2F%C3%A7%23%3F%2B"));
        QCOMPARE(r.queryValue(QStringLiteral("busca")), QStringLiteral("a&b=c/ç#?+"));
    }

    void pathsGoToTheAddressHeldWhenSent_data() {
        QTest::addColumn<bool>("withQuery");
        QTest::newRow("plain") << false;
        QTest::newRow("with query") << true;
    }

    // Sends the same server-relative path from ApiConfig::vendaById twice, with the config pointed
    // at each backend in turn. Each backend must log exactly one GET to /api/vendas/7, with x=1
    // only when the row adds a query, so each request goes to the address the config holds at that
    // moment.
    void pathsGoToTheAddressHeldWhenSent() {
        // A path on the server (an endpoint's) is completed with the client's address at each request.
        QFETCH(bool, withQuery);
        TestBackend other(false);
        const auto send = [&] {
            const QString path = ApiConfig::vendaById(7);
            return withQuery ? api->get(path, QueryParams{{QStringLiteral("x"), QStringLiteral("1")}})
                             : api->get(path);
        };
        // Replacing the whole config switches the base address for the requests that follow.
        api->config() = ApiConfig(backend->url());
        (void)failureOf(send()); // no such sale: only where the request went matters
        api->config() = ApiConfig(other.url());
        (void)failureOf(send()); // no such sale: only where the request went matters
        for (TestBackend *server : {backend.get(), &other}) {
            const QList<DevRequest> sent =
                (*server)->requestsTo(QStringLiteral("GET"), QStringLiteral("/api/vendas/7"));
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent.first().query, withQuery ? QStringLiteral("x=1") : QString());
        }
    }

    // A refused connection, then a server that never answers, then an ordinary request that must
    // succeed afterwards.
    void transportFailures() {
        // A port that nobody listens on.
        QTcpServer probe;
        // Port 0 lets the system choose a free port; closing the listener at once leaves a port
        // that nobody serves, so the connection is refused.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        QCOMPARE(failureOf(api->get(QStringLiteral("http://127.0.0.1:%1/api/eco").arg(closedPort))),
                 QStringLiteral("Sem conexao com o servidor. Verifique se ele esta ligado."));

        // A server that accepts and never answers.
        api->setTimeouts(300ms, 300ms);
        // The silent override takes the request and never answers; with the 300 ms timeouts, both
        // get and getBytes must fail with the time-out message rather than hang.
        backend->server().overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/mudo"),
                                        DevOverride::silent());
        QCOMPARE(failureOf(api->get(url(QStringLiteral("/api/mudo")))),
                 QStringLiteral("Tempo de conexao esgotado. O servidor nao respondeu."));
        QCOMPARE(failureOf(api->getBytes(url(QStringLiteral("/api/mudo")))),
                 QStringLiteral("Tempo de conexao esgotado. O servidor nao respondeu."));

        // The client keeps no state of a failure.
        QVERIFY(!failureOf(api->get(url(QStringLiteral("/api/eco")))));
    }

    // Each reply is written raw by a bare QTcpServer, which then closes the socket; failure is
    // expected for a GET, writeFailure for a POST without a body to the same address.
    void brokenAnswers_data() {
        QTest::addColumn<QByteArray>("reply"); // written as is, then the connection is closed
        QTest::addColumn<QString>("failure");
        // A write that Qt would have sent again on a new connection had its body allowed it.
        QTest::addColumn<QString>("writeFailure");
        const QString semConexao =
            QStringLiteral("Sem conexao com o servidor. Verifique se ele esta ligado.");
        // Content-Length promises 200 bytes but far fewer arrive before the close, and both
        // methods report no connection.
        QTest::newRow("cut in the middle of the body")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                          "200\r\n\r\n{\"data\":[{\"id\":1},")
            << semConexao << semConexao;
        // An empty reply closes with no answer at all; the GET then gets "Sem conexao" while the
        // POST gets "Falha de comunicacao", so the two methods are told apart.
        QTest::newRow("closed before any answer")
            << QByteArray() << semConexao << QStringLiteral("Falha de comunicacao com o servidor.");
    }

    void brokenAnswers() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, failure);
        QFETCH(QString, writeFailure);
        // A bare server lets each reply be written byte for byte, malformed or cut short.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // For each connection, reads whatever arrived, writes the row's reply and closes; the
        // accepted socket is a child of the server, so it goes away with it.
        connect(&server, &QTcpServer::newConnection, &server, [&server, reply] {
            QTcpSocket *socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, reply] {
                // The request itself is thrown away; only the reply matters.
                socket->readAll();
                socket->write(reply);
                socket->disconnectFromHost();
            });
        });
        const QString address = QStringLiteral("http://127.0.0.1:%1/api/caixas").arg(server.serverPort());
        QCOMPARE(failureOf(api->get(address)), failure);
        QCOMPARE(failureOf(api->post(address)), writeFailure);
    }

    // Whether a failed request may have been carried out: only an answer with a status or a connection never
    // made says it was not; a time-out or a connection lost on the way leaves it unknown. A request goes out
    // once either way.
    void deliveryOfAFailure_data() {
        // caso picks how the server misbehaves; entrega is the Delivery value expected on the
        // exception, kept as int for the data table.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("entrega");
        QTest::newRow("refused with a status") << "recusa" << int(ApiException::Delivery::Answered);
        QTest::newRow("server error") << "erro" << int(ApiException::Delivery::Answered);
        QTest::newRow("nobody listening") << "fechado" << int(ApiException::Delivery::NotSent);
        QTest::newRow("no answer in time") << "mudo" << int(ApiException::Delivery::Unanswered);
        QTest::newRow("connection lost, nothing done") << "caiu" << int(ApiException::Delivery::Unanswered);
        QTest::newRow("connection lost after the work")
            << "caiu depois" << int(ApiException::Delivery::Unanswered);
    }
    // Posts one body under the row's failure and checks four things: the exception's Delivery;
    // that outcomeUnknown holds exactly when it is Unanswered; that the backend logged one
    // request; and that the clock offset was learned only from an answered failure.
    void deliveryOfAFailure() {
        QFETCH(QString, caso);
        QFETCH(int, entrega);
        api->setTimeouts(300ms, 300ms);
        // The server's clock ten minutes behind the till's.
        backend->server().setClockOffset(-600);
        const QString post = QStringLiteral("POST");
        const QString path = QStringLiteral("/api/registro");
        backend->server().route(post, path, [](DevServer &, const DevRequest &) {
            return DevResponse::data(QJsonObject{{QStringLiteral("id"), 1}}, 201);
        });
        QString address = url(path);
        if (caso == u"recusa")
            backend->server().overrideRoute(post, path,
                                            DevOverride::json(400, {{"error", "Caixa esta fechado"}}));
        else if (caso == u"erro")
            backend->server().overrideRoute(post, path, DevOverride::json(500, {{"error", "Falha interna"}}));
        else if (caso == u"mudo")
            backend->server().overrideRoute(post, path, DevOverride::silent());
        else if (caso.startsWith(u"caiu"))
            backend->server().overrideRoute(post, path, DevOverride::dropped(caso == u"caiu depois"));
        // The probe is closed when this block ends, so the port it picked refuses the post that
        // follows.
        if (caso == u"fechado") {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            address = QStringLiteral("http://127.0.0.1:%1/api/registro").arg(probe.serverPort());
        }
        std::optional<ApiException::Delivery> delivery;
        QJsonObject body{{QStringLiteral("tipo"), QStringLiteral("Venda")}};
        try {
            awaitTask(api->post(address, body));
        } catch (const ApiException &e) {
            delivery = e.delivery();
            QCOMPARE(outcomeUnknown(e), e.delivery() == ApiException::Delivery::Unanswered);
        }
        // Every row expects a failure; a post that succeeds leaves delivery empty and fails here.
        QVERIFY(delivery);
        QCOMPARE(int(*delivery), entrega);
        // fechado goes to another port, so the backend's log says nothing about it.
        if (caso != u"fechado") QCOMPARE(backend->server().requestsTo(post, path).size(), 1);
        // A refusal and a server error are answers too: their Date tells the server's clock.
        const std::optional<qint64> diferenca = api->relogio().diferencaMs();
        // An offset is expected only after an answered failure, whose Date the client reads even
        // on 400 and 500.
        QCOMPARE(diferenca.has_value(), entrega == int(ApiException::Delivery::Answered));
        if (diferenca)
            QVERIFY2(qAbs(*diferenca + 600 * 1000) <= 2000, qPrintable(QString::number(*diferenca)));
    }

    // Qt sends a request again by itself when a kept-alive connection closes before the answer: a write
    // without a body too (a cancellation, a deletion) would then be carried out twice, or answer a refusal
    // for what its first try did. It goes out once and its loss reaches the caller.
    void aWriteWithoutABodyGoesOutOnceOverADroppedConnection_data() {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<bool>("feito");
        // Each method gets one row where the connection drops after the work is done and one where
        // it drops before.
        for (const char *metodo : {"DELETE", "POST", "PATCH"}) {
            QTest::addRow("%s, dropped after the work", metodo) << QString::fromLatin1(metodo) << true;
            QTest::addRow("%s, dropped before it", metodo) << QString::fromLatin1(metodo) << false;
        }
    }
    // Leaves a kept-alive connection from an earlier GET, then drops the connection on a write
    // without a body. The caller must get a failure whose outcome is unknown, and the server must
    // log exactly one attempt, so nothing was sent again.
    void aWriteWithoutABodyGoesOutOnceOverADroppedConnection() {
        QFETCH(QString, metodo);
        QFETCH(bool, feito);
        const QString path = QStringLiteral("/api/registros/7");
        backend->server().route(metodo, path, [](DevServer &, const DevRequest &) {
            return DevResponse::data(QJsonObject{{QStringLiteral("message"), QStringLiteral("ok")}});
        });
        // A connection kept alive by an answer before, as the client's own loads leave it.
        awaitTask(api->get(url(QStringLiteral("/api/health"))));
        // dropped(feito) decides whether the route's work is done before the connection is cut.
        backend->server().overrideRoute(metodo, path, DevOverride::dropped(feito));
        std::optional<QString> falha;
        try {
            if (metodo == u"DELETE")
                awaitTask(api->del(url(path)));
            else if (metodo == u"POST")
                awaitTask(api->post(url(path)));
            else
                awaitTask(api->patch(url(path)));
        } catch (const std::exception &e) {
            // Any std::exception counts here, not only ApiException, as long as its outcome is
            // unknown.
            QVERIFY(outcomeUnknown(e));
            falha = failureText(e);
        }
        QVERIFY2(falha, "the loss did not reach the caller");
        QCOMPARE(backend->server().requestsTo(metodo, path).size(), 1);
    }

    // A read that waits for a free connection while a write's connection drops reaches the server all the
    // same: Qt 6.4 fails every request waiting in a pool when one of its connections drops after earlier
    // losses spent its resends, and a write whose answer was lost never gets them back. Five slow reads
    // keep five of the six connections to the server busy; writes lose their answers on the sixth, and the
    // last one drops while a read waits.
    void aReadWaitingWhileAWriteDropsReachesTheServer_data() {
        QTest::addColumn<int>("perdasAntes");
        QTest::newRow("the first loss of that connection") << 0;
        QTest::newRow("after two losses on it") << 2;
    }
    // Five held reads keep connections busy; perdasAntes writes then lose their answers; a last
    // write loses its answer only once a read has been queued. The read must still succeed and
    // reach the server once, and the held reads are released at the end so their tasks finish
    // inside the test.
    void aReadWaitingWhileAWriteDropsReachesTheServer() {
        QFETCH(int, perdasAntes);
        DevServer &server = backend->server();
        const QString escrita = QStringLiteral("/api/registros/7");
        server.route(QStringLiteral("POST"), escrita, [](DevServer &, const DevRequest &) {
            return DevResponse::data(QJsonObject{{QStringLiteral("message"), QStringLiteral("ok")}});
        });
        server.route(QStringLiteral("GET"), QStringLiteral("/api/lenta"),
                     [](DevServer &, const DevRequest &) { return DevResponse::data(QJsonObject()); });
        // Captured by reference: the held route answers only once soltar turns true, so the five
        // reads stay open until the end.
        bool soltar = false;
        server.overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/lenta"),
                             DevOverride::heldUntil([&soltar] { return soltar; }));
        std::vector<QCoro::Task<QJsonObject>> lentas;
        for (int i = 0; i < 5; ++i)
            lentas.push_back(api->get(url(QStringLiteral("/api/lenta"))));
        // Waits until all five reads are at the server, so they hold their connections before any
        // write goes out.
        waitUntil(
            [&] {
                return server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/lenta")).size() == 5;
            },
            QStringLiteral("five slow reads under way"));
        // Each earlier loss is a write whose answer is dropped after the work, and whose failure
        // must reach the caller.
        for (int i = 0; i < perdasAntes; ++i) {
            loseNextAnswer(server, QStringLiteral("POST"), escrita, true);
            QVERIFY(failureOf(api->post(url(escrita))));
        }
        bool leituraEnviada = false;
        // The last loss waits on leituraEnviada, so the connection drops only after the read has
        // been started behind it.
        loseNextAnswer(server, QStringLiteral("POST"), escrita, true,
                       [&leituraEnviada] { return leituraEnviada; });
        QCoro::Task<QJsonObject> envio = api->post(url(escrita));
        // The write must be at the server, perdasAntes + 1 posts in all, before the read starts.
        waitUntil(
            [&] { return server.requestsTo(QStringLiteral("POST"), escrita).size() == perdasAntes + 1; },
            QStringLiteral("the write at the stand-in"));
        QCoro::Task<QJsonObject> leitura = api->get(url(QStringLiteral("/api/eco")));
        leituraEnviada = true;
        // The write fails, but the read started during its drop must succeed and reach /api/eco
        // exactly once.
        QVERIFY(failureOf(std::move(envio)));
        const std::optional<QString> falha = failureOf(std::move(leitura));
        QVERIFY2(!falha, qPrintable(falha.value_or(QString())));
        QCOMPARE(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/eco")).size(), 1);
        // Releasing and awaiting the held reads lets their tasks end before the fixture is torn
        // down.
        soltar = true;
        for (QCoro::Task<QJsonObject> &lenta : lentas)
            awaitTask(std::move(lenta));
    }

    // A refusal keeps its status: a 404 tells that what the request names is not there.
    void aRefusalKeepsItsStatus() {
        // First a real 404 with its message, then the same path over a dropped connection, which
        // must not count as not found.
        const QString path = QStringLiteral("/api/registros/8");
        backend->server().route(QStringLiteral("GET"), path, [](DevServer &, const DevRequest &) {
            return DevResponse::error(404, QStringLiteral("Registro nao encontrado"));
        });
        try {
            awaitTask(api->get(url(path)));
            // Reached only if the get returned, which fails the test.
            QFAIL("a 404 is a failure");
        } catch (const ApiException &e) {
            QCOMPARE(e.status(), 404);
            QVERIFY(answeredNotFound(e));
            QCOMPARE(e.message(), QStringLiteral("Registro nao encontrado"));
        }
        backend->server().overrideRoute(QStringLiteral("GET"), path, DevOverride::dropped(false));
        try {
            awaitTask(api->get(url(path)));
            QFAIL("a dropped connection is a failure");
        } catch (const std::exception &e) {
            QVERIFY(!answeredNotFound(e));
        }
    }

    // The address has an unclosed IPv6 bracket and cannot be parsed; the failure must not be an
    // ApiException, which here counts as a server failure, yet it must carry text.
    void unparsableAddressIsAnOrdinaryFailure() {
        std::optional<QString> failed;
        try {
            awaitTask(api->get(QStringLiteral("http://[::1")));
        } catch (const ApiException &) {
            QFAIL("an unparsable address is not a server failure");
        } catch (const std::exception &e) {
            failed = failureText(e);
        }
        QVERIFY(failed.has_value());
        QVERIFY(!failed->isEmpty());
    }

    // tamanho adds that many bytes after a fixed 12-byte head; a failure status gives "Erro ao
    // baixar arquivo: n", and 401 also signs out once.
    void getBytes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("callbacks");
        QTest::addColumn<int>("tamanho");
        QTest::newRow("200") << 200 << QString() << 0 << 0;
        // Copied out of the reply a slice at a time: every byte in its place.
        QTest::newRow("200, several megabytes") << 200 << QString() << 0 << 3 * 1024 * 1024 + 17;
        QTest::newRow("404") << 404 << QStringLiteral("Erro ao baixar arquivo: 404") << 0 << 0;
        QTest::newRow("401") << 401 << QStringLiteral("Erro ao baixar arquivo: 401") << 1 << 0;
        QTest::newRow("500") << 500 << QStringLiteral("Erro ao baixar arquivo: 500") << 0 << 0;
    }

    void getBytes() {
        QFETCH(int, status);
        QFETCH(QString, failure);
        QFETCH(int, callbacks);
        QFETCH(int, tamanho);
        // The explicit length 12 keeps the embedded zero byte; a constructor given only the char
        // pointer would stop there.
        QByteArray bytes("-- dump\n\xff\xfe\x00\x01", 12);
        // Values cycle through 0 to 250, so each byte depends on its position and a shifted or
        // repeated slice would not compare equal.
        for (int i = 0; i < tamanho; ++i)
            bytes.append(char(i % 251));
        backend->server().overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/backup/gerar"),
                                        DevOverride::raw(status, bytes, "application/octet-stream"));
        api->setToken(QStringLiteral("tok"));
        QByteArray answer;
        std::optional<QString> failed;
        try {
            answer = awaitTask(api->getBytes(url(QStringLiteral("/api/backup/gerar"))));
        } catch (const ApiException &e) {
            failed = e.message();
        }
        if (failure.isEmpty())
            QCOMPARE(answer, bytes);
        else
            QCOMPARE(failed.value_or(QString()), failure);
        QCOMPARE(unauthorized, callbacks);
        const DevRequest &r = backend->server().requests().last();
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok"));
        // getBytes sends no Content-Type, unlike get, but still sends the token.
        QVERIFY(r.header("Content-Type").isEmpty());
    }

    // A 401 signs out only the session whose token it refused: one replaced meanwhile by a new sign-in stays.
    void aRefusalSignsOutOnlyTheTokenItRefused_data() {
        QTest::addColumn<bool>("bytes");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<int>("callbacks");
        QTest::newRow("json, same token") << false << false << 1;
        QTest::newRow("json, token replaced") << false << true << 0;
        QTest::newRow("bytes, same token") << true << false << 1;
        QTest::newRow("bytes, token replaced") << true << true << 0;
    }

    // A 401 delayed by 300 ms; while it is pending, the row may sign in with a new token. The
    // callback must run only when the token that was refused is still the current one.
    void aRefusalSignsOutOnlyTheTokenItRefused() {
        QFETCH(bool, bytes);
        QFETCH(bool, replaced);
        QFETCH(int, callbacks);
        const QString recusa = QStringLiteral("/api/recusa");
        backend->server().overrideRoute(
            QStringLiteral("GET"), recusa,
            DevOverride::delayed(300, DevResponse::error(401, QStringLiteral("Token expirado"))));
        api->setToken(QStringLiteral("antigo"));
        // Captures nothing and takes its inputs as parameters, which the coroutine copies into its
        // frame; it turns an ApiException into false, so awaiting it never throws.
        auto request = [](ApiClient *client, QString address, bool bytes) -> QCoro::Task<bool> {
            try {
                if (bytes)
                    co_await client->getBytes(address);
                else
                    co_await client->get(address);
            } catch (const ApiException &) {
                co_return false;
            }
            co_return true;
        };
        QCoro::Task<bool> asking = request(api.get(), url(recusa), bytes);
        // QTRY_COMPARE runs the event loop until the request is logged, so the token changes after
        // the old one was sent and before the delayed 401 arrives.
        QTRY_COMPARE(backend->server().requestsTo(QStringLiteral("GET"), recusa).size(), 1);
        if (replaced) api->setToken(QStringLiteral("novo"));
        // Every row expects the request to fail.
        QVERIFY(!awaitTask(std::move(asking)));
        QCOMPARE(unauthorized, callbacks);
    }

    // A form's look-up: its 401 leaves the session alone, it gives up at its own limit while the client's
    // time-out is far longer, and it carries the token and the query as any GET does.
    void aLookUpNeitherSignsOutNorWaitsPastItsLimit() {
        // First a 401 through getWithoutSignOut with a 2 s limit, which must send the query and
        // the token but leave the session; then a silent route with a 300 ms limit, which must
        // time out well under 5 s.
        api->setToken(QStringLiteral("tok"));
        const QString consulta = QStringLiteral("/api/consulta");
        const QueryParams limite{{QStringLiteral("limit"), QStringLiteral("500")}};
        backend->server().overrideRoute(
            QStringLiteral("GET"), consulta,
            DevOverride::json(401, {{QStringLiteral("error"), QStringLiteral("x")}}));
        QVERIFY(failureOf(api->getWithoutSignOut(url(consulta), limite, 2s)));
        QCOMPARE(unauthorized, 0);
        const DevRequest &r = backend->server().requests().last();
        QCOMPARE(r.query, QStringLiteral("limit=500"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok"));

        // Clearing before each override leaves only the new one in force.
        backend->server().clearOverrides();
        backend->server().overrideRoute(QStringLiteral("GET"), consulta, DevOverride::silent());
        QElapsedTimer relogio;
        relogio.start();
        // std::nullopt sends no query; 300ms is the look-up's own limit.
        QCOMPARE(failureOf(api->getWithoutSignOut(url(consulta), std::nullopt, 300ms)),
                 QStringLiteral("Tempo de conexao esgotado. O servidor nao respondeu."));
        // 5000 ms is the bound the look-up must beat; the client's own timeouts stay as init left
        // them.
        QVERIFY2(relogio.elapsed() < 5000, qPrintable(QString::number(relogio.elapsed())));

        // The same 401 through an ordinary GET still ends the session.
        backend->server().clearOverrides();
        backend->server().overrideRoute(
            QStringLiteral("GET"), consulta,
            DevOverride::json(401, {{QStringLiteral("error"), QStringLiteral("x")}}));
        QVERIFY(failureOf(api->get(url(consulta))));
        QCOMPARE(unauthorized, 1);
    }

    // A client that goes away with requests under way ends each of them at once, with a failure and
    // without signing out; a request started from such a failure fails without being sent.
    void destroyedClientEndsItsRequests_data() {
        QTest::addColumn<bool>("bytes");
        QTest::newRow("json") << false;
        QTest::newRow("bytes") << true;
    }

    // Two coroutines each start a request on a silent route and, once it fails, try another.
    // Destroying the client must end all four awaits straight away with the communication-failure
    // message, without signing out and without a further request at the server.
    void destroyedClientEndsItsRequests() {
        QFETCH(bool, bytes);
        const QString mudo = QStringLiteral("/api/mudo");
        backend->server().overrideRoute(QStringLiteral("GET"), mudo, DevOverride::silent());
        QStringList failures;
        int ended = 0;
        // Results go through pointers to the test's locals, which outlive both tasks.
        auto request = [](ApiClient *client, QString address, bool bytes, QStringList *failures,
                          int *ended) -> QCoro::Task<> {
            try {
                if (bytes)
                    co_await client->getBytes(address);
                else
                    co_await client->get(address);
            } catch (const std::exception &e) {
                failures->append(failureText(e));
            }
            try {
                co_await client->get(address);
            } catch (const std::exception &e) {
                failures->append(failureText(e));
            }
            ++*ended;
        };
        // Each task runs up to its first await, so both requests go out before the client is
        // destroyed.
        auto first = request(api.get(), url(mudo), bytes, &failures, &ended);
        auto second = request(api.get(), url(mudo), bytes, &failures, &ended);
        QTRY_COMPARE(backend->server().requestsTo(QStringLiteral("GET"), mudo).size(), 2);

        // The destructor ends both pending requests; each coroutine resumes and makes its second
        // get while the client is going away.
        api.reset();
        // Already 2 right after reset, so both coroutines ran to the end inside the destructor.
        QCOMPARE(ended, 2);
        QCOMPARE(failures, QStringList(4, QStringLiteral("Falha de comunicacao com o servidor.")));
        QCOMPARE(unauthorized, 0);
        // Running the event loop afterwards must change nothing: no later completion, and still
        // only the two first requests at the server.
        QCoreApplication::processEvents();
        QCOMPARE(ended, 2);
        QCOMPARE(backend->server().requestsTo(QStringLiteral("GET"), mudo).size(), 2);
    }

    // A silent request and a quick one run at the same time with 400 ms timeouts; the quick one
    // must return its answer and the slow one must still time out, so each keeps its own deadline.
    void concurrentRequestsEachKeepTheirOwnDeadline() {
        api->setTimeouts(400ms, 400ms);
        backend->server().overrideRoute(QStringLiteral("GET"), QStringLiteral("/api/mudo"),
                                        DevOverride::silent());
        // Started here but awaited only after the quick request has finished.
        auto slow = api->get(url(QStringLiteral("/api/mudo")));
        const QJsonObject fast = awaitTask(api->get(url(QStringLiteral("/api/eco"))));
        QCOMPARE(fast.value(QStringLiteral("data")).toObject().value(QStringLiteral("ok")).toBool(), true);
        QCOMPARE(failureOf(std::move(slow)),
                 QStringLiteral("Tempo de conexao esgotado. O servidor nao respondeu."));
    }
};

TAREVO_TEST_MAIN(TestApiClient)

} // namespace tst_api_client

#include "tst_api_client.moc"
