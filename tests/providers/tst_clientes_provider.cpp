/*
 * Tests the customers provider against the DevServer of an ApiFixture, built fresh for each slot.
 * Loads are paged GETs to /api/clientes with limit 50 and an offset, plus busca when one is set,
 * and loads() reads them back from the server's log to check queries and count reloads. Writes
 * send the draft's toJson and reload under the held search when they succeed. Refusals reach the
 * caller without a reload and leave the load's error text alone. The last group loses a create's
 * answer and checks how verificarCliente matches the server's customers: by document or name plus
 * the fields sent, leaving out those held before the try, reading every page, and staying pending
 * when the search fails.
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "lost_answer.h"
#include "providers/clientes_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_clientes_provider {

const QString GET = QStringLiteral("GET");
const QString kPath = QStringLiteral("/api/clientes");

// A minimal customer row, always active, for seeding the store directly.
QJsonObject clienteJson(qint64 id, const QString &nome, const QString &tipo) {
    return {{"id", id}, {"nome", nome}, {"tipo_pessoa", tipo}, {"ativo", 1}};
}

// A draft with only a name and an optional document; an empty document means none was given.
ClienteDraft novoCliente(const QString &nome, const QString &documento = QString()) {
    return {.nome = nome, .cpfCnpj = documento};
}

// Takes the record by value, so the caller's object is untouched, and calls can nest to change
// several fields at once.
QJsonObject com(QJsonObject registro, const QString &chave, const QJsonValue &valor) {
    registro.insert(chave, valor);
    return registro;
}

// The customers against the stand-in backend: what each load and write sends, what the provider keeps, and
// the backend keeping customers as a server would.
class TestClientesProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    std::unique_ptr<ClientesProvider> provider;

    DevServer &server() { return f->server(); }
    // Only GETs to the list path count as loads; writes and per-customer paths are left out.
    QList<DevRequest> loads() { return server().requestsTo(GET, kPath); }
    // Replaces the whole customer table. Names are padded to three digits, so i = 7 gives "Cliente
    // 007", and every third one is a company: i = 3, 6, 9 get "J", the rest "F".
    void seedClientes(int count) {
        QJsonArray rows;
        for (int i = 1; i <= count; ++i)
            rows.append(clienteJson(i, QStringLiteral("Cliente %1").arg(i, 3, 10, QLatin1Char('0')),
                                    i % 3 == 0 ? "J" : "F"));
        server().store().replaceAll(QStringLiteral("clientes"), rows);
    }

private slots:
    void init() {
        f = std::make_unique<ApiFixture>();
        provider = std::make_unique<ClientesProvider>(&f->api());
    }

    void cleanup() {
        provider.reset();
        f.reset();
    }

    // Before any load, the page is 1 even though nothing has been read.
    void startsEmpty() {
        QVERIFY(provider->clientes().isEmpty());
        QCOMPARE(provider->total(), 0);
        QCOMPARE(provider->page(), 1);
        QVERIFY(!provider->isLoading());
        QVERIFY(!provider->error());
        QVERIFY(!provider->busca());
    }

    // Neither no search nor an empty one adds busca; a text with blanks is sent exactly as typed,
    // blanks included.
    void searchTextSentAsTyped_data() {
        QTest::addColumn<std::optional<QString>>("busca");
        QTest::addColumn<bool>("sent");
        QTest::newRow("none") << std::optional<QString>() << false;
        QTest::newRow("empty") << std::optional<QString>(QString()) << false;
        QTest::newRow("blanks kept") << std::optional<QString>(QStringLiteral("  Maria ")) << true;
    }

    void searchTextSentAsTyped() {
        QFETCH(std::optional<QString>, busca);
        QFETCH(bool, sent);
        provider->setBusca(busca);
        awaitTask(provider->carregarClientes());
        const auto log = loads();
        QCOMPARE(log.size(), 1);
        // The query must start with limit and offset in that order, with busca, when present,
        // after them.
        const QUrlQuery query = log.first().urlQuery();
        QCOMPARE(query.queryItemValue("limit"), QStringLiteral("50"));
        QCOMPARE(query.queryItemValue("offset"), QStringLiteral("0"));
        QCOMPARE(query.hasQueryItem("busca"), sent);
        // queryValue compares the decoded value, so the surrounding blanks must survive encoding.
        if (sent) QCOMPARE(log.first().queryValue("busca"), *busca);
        QVERIFY(query.query().startsWith(QStringLiteral("limit=50&offset=0")));
    }

    // 120 customers: the first page holds 50 rows, while total reports the server's count of 120.
    void firstPageAndTheServersCount() {
        seedClientes(120);
        QSignalSpy changed(provider.get(), &ClientesProvider::changed);
        awaitTask(provider->carregarClientes());
        QCOMPARE(provider->clientes().size(), 50);
        QCOMPARE(provider->total(), 120);
        // "Cliente 001" comes first, so the padding keeps the seeded names in numeric order.
        QCOMPARE(provider->clientes().first().nome, QStringLiteral("Cliente 001"));
        QCOMPARE(changed.count(), 2); // loading, then loaded
        QVERIFY(!provider->isLoading());
    }

    // A missing or null total falls back to the two rows received; a whole number is taken as
    // given even when it differs from the row count.
    void totalOfTheAnswer_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("error");
        const QByteArray rows = R"([{"id":1,"nome":"A"},{"id":2,"nome":"B"}])";
        QTest::newRow("no total") << QByteArray(R"({"data":)" + rows + "}") << 2 << QString();
        QTest::newRow("null total") << QByteArray(R"({"data":)" + rows + R"(,"total":null})") << 2
                                    << QString();
        QTest::newRow("whole total") << QByteArray(R"({"data":)" + rows + R"(,"total":37})") << 37
                                     << QString();
        // The rows are kept; the count stays the previous one and the load reports the failure.
        QTest::newRow("fractional total") << QByteArray(R"({"data":)" + rows + R"(,"total":2.5})") << 4
                                          << QStringLiteral("Numero inteiro invalido no campo \"total\"");
    }

    void totalOfTheAnswer() {
        QFETCH(QByteArray, body);
        QFETCH(int, total);
        QFETCH(QString, error);
        // This first load sets the count to 4, which is the value the fractional case keeps.
        awaitTask(provider->carregarClientes()); // the four seeded customers
        server().overrideRoute(GET, kPath, DevOverride::raw(200, body, "application/json"));
        awaitTask(provider->carregarClientes());
        QCOMPARE(provider->clientes().size(), 2);
        QCOMPARE(provider->total(), total);
        // No error is compared as an empty string so that every row can share one comparison.
        QCOMPARE(provider->error().value_or(QString()), error);
    }

    // Both a server error and a data field that is not a list fail the load, with different texts.
    void failedLoadKeepsTheList_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"error":"Banco fora do ar"})") << QStringLiteral("Banco fora do ar");
        QTest::newRow("data not a list")
            << 200 << QByteArray(R"({"data":{"id":1}})") << QStringLiteral("Lista invalida em \"clientes\"");
    }

    void failedLoadKeepsTheList() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        awaitTask(provider->carregarClientes());
        QCOMPARE(provider->clientes().size(), 4);
        server().overrideRoute(GET, kPath, DevOverride::raw(status, body, "application/json"));
        awaitTask(provider->carregarClientes());
        QCOMPARE(provider->error(), std::optional<QString>(error));
        QCOMPARE(provider->clientes().size(), 4);
        // The total from the last good load stays as well as its rows.
        QCOMPARE(provider->total(), 4);
        QVERIFY(!provider->isLoading());

        // The next load clears the text.
        server().clearOverrides();
        awaitTask(provider->carregarClientes());
        QVERIFY(!provider->error());
    }

    // Only the first GET is delayed by 300 ms because the override is marked once; the second
    // search is answered at once.
    void olderSearchNeverReplacesANewerOne() {
        DevOverride lenta = DevOverride::delayed(300);
        lenta.once = true;
        server().overrideRoute(GET, kPath, lenta);
        provider->setBusca(QStringLiteral("Maria"));
        // The first load's task is held unawaited so the second search can start while it still
        // runs.
        auto primeira = provider->carregarClientes();
        // Waits until the first request has reached the server, so the second one is really the
        // later one.
        QTRY_COMPARE(loads().size(), 1);
        provider->setBusca(QStringLiteral("Padaria"));
        awaitTask(provider->carregarClientes());
        QCOMPARE(provider->clientes().size(), 1);
        // The loading flag stays on while any load is still running, not just the latest one.
        QVERIFY(provider->isLoading()); // the first search still runs
        awaitTask(std::move(primeira));
        QVERIFY(!provider->isLoading());
        // The late answer for "Maria" is dropped: the list still holds the single "Padaria" row.
        QCOMPARE(provider->clientes().size(), 1);
        QCOMPARE(provider->clientes().first().nome, QStringLiteral("Padaria Sol Nascente ME"));
    }

    // The search set before the create decides the reload, so the new customer must match
    // "Oficina" to appear.
    void createSendsTheBodyAndReloads() {
        provider->setBusca(QStringLiteral("Oficina"));
        ClienteDraft cliente =
            novoCliente(QStringLiteral("Oficina do Ze"), QStringLiteral("12.345.678/0001-99"));
        cliente.tipoPessoa = QStringLiteral("J");
        cliente.estado = QStringLiteral("XX");
        cliente.limiteCredito = 250.0;
        QVERIFY(!failureOf(provider->criarCliente(cliente)));
        const auto posts = server().requestsTo(QStringLiteral("POST"), kPath);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json(), cliente.toJson());
        // Reloaded under the search the provider holds.
        QCOMPARE(loads().size(), 1);
        QCOMPARE(loads().first().queryValue("busca"), QStringLiteral("Oficina"));
        QCOMPARE(provider->clientes().size(), 1);
        const Cliente &c = provider->clientes().first();
        QCOMPARE(c.tipoPessoa, QStringLiteral("J"));
        // estado goes out and comes back as given, without any check on its value.
        QCOMPARE(c.estado, std::optional<QString>(QStringLiteral("XX")));
        QCOMPARE(c.limiteCredito, 250.0);
        QVERIFY(c.ativo);
    }

    // operation picks the call in the switch below: 0 create, 1 update, 2 deactivate, 3 delete.
    void refusedWriteReachesTheCallerWithoutReload_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("error");
        QTest::newRow("duplicate document") << 0 << QStringLiteral("CPF/CNPJ ja cadastrado");
        QTest::newRow("blank name on update") << 1 << QStringLiteral("Nome e obrigatorio");
        QTest::newRow("unknown customer deactivated") << 2 << QStringLiteral("Cliente nao encontrado");
        QTest::newRow("unknown customer deleted") << 3 << QStringLiteral("Cliente nao encontrado");
    }

    void refusedWriteReachesTheCallerWithoutReload() {
        QFETCH(int, operation);
        QFETCH(QString, error);
        std::optional<QString> failure;
        switch (operation) {
        case 0:
            // The document is one the seeded data already holds, so the server refuses it.
            failure = failureOf(provider->criarCliente(novoCliente("Outra", "123.456.789-09")));
            break;
        case 1:
            failure = failureOf(provider->atualizarCliente(1, novoCliente("   ")));
            break;
        case 2:
            // 999 is an id the seeded data does not hold.
            failure = failureOf(provider->inativarCliente(999));
            break;
        default:
            failure = failureOf(provider->excluirCliente(999));
        }
        QCOMPARE(failure, std::optional<QString>(error));
        QVERIFY(loads().isEmpty());
        // A refused write leaves the load's error text empty, so the screen's list shows no load
        // error.
        QVERIFY(!provider->error()); // the writes never touch the load's error text
    }

    void updateAndDeactivate() {
        ClienteDraft cliente =
            novoCliente(QStringLiteral("Maria A. Souza"), QStringLiteral("123.456.789-09"));
        cliente.limiteCredito = 650.5;
        QVERIFY(!failureOf(provider->atualizarCliente(1, cliente)));
        // An update is a PUT to the customer's own path with the whole draft as body.
        const auto puts = server().requestsTo(QStringLiteral("PUT"), kPath + "/1");
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first().json(), cliente.toJson());
        QCOMPARE(loads().size(), 1);

        QVERIFY(!failureOf(provider->inativarCliente(1)));
        // Deactivating a customer that is already inactive is accepted again and sends the same
        // empty-bodied PATCH.
        QVERIFY(!failureOf(provider->inativarCliente(1))); // an inactive customer: the same request again
        const auto patches = server().requestsTo(QStringLiteral("PATCH"), kPath + "/1/inativar");
        QCOMPARE(patches.size(), 2);
        QVERIFY(patches.first().body.isEmpty());
        // One reload for the update and one for each of the two deactivations, three in all.
        QCOMPARE(loads().size(), 3);
        // Read straight from the store: deactivation keeps the fields the update wrote and only
        // clears ativo.
        const Cliente maria = Cliente::fromJson(*server().store().get("clientes", 1));
        QVERIFY(!maria.ativo);
        QCOMPARE(maria.nome, QStringLiteral("Maria A. Souza"));
        QCOMPARE(maria.limiteCredito, 650.5);
    }

    // With history, the server deactivates instead of deleting and says so; without history, the
    // record is removed.
    void deletionAnswersTheServersData_data() {
        QTest::addColumn<bool>("withHistory");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("inativado");
        QTest::newRow("with history")
            << true << QStringLiteral("Cliente possui historico e foi inativado") << true;
        QTest::newRow("without history") << false << QStringLiteral("Cliente excluido") << false;
    }

    void deletionAnswersTheServersData() {
        QFETCH(bool, withHistory);
        QFETCH(QString, message);
        QFETCH(bool, inativado);
        // Every seeded customer has a service order; a new one has none.
        qint64 id = 1;
        // A customer created here has no service order, so its deletion is a real one.
        if (!withHistory)
            id = server()
                     .store()
                     .create("clientes", novoCliente("Sem historico").toJson())
                     .value("id")
                     .toInteger();
        const Exclusao exclusao = awaitTask(provider->excluirCliente(id));
        // With both arguments empty, texto gives back the server's own message.
        QCOMPARE(exclusao.texto(QString(), QString()), message);
        QCOMPARE(exclusao.inativado, inativado);
        // The task completes only after the list has been reloaded once.
        QCOMPARE(loads().size(), 1); // reloaded before answering
        const auto record = server().store().get("clientes", id);
        // The record remains only when it had history, and then it is inactive.
        QCOMPARE(bool(record), withHistory);
        if (record) QVERIFY(!Cliente::fromJson(*record).ativo);
    }

    // A 204 with no body is still a successful deletion: no message, not deactivated, and one
    // reload.
    void deletionAcceptedWithoutDataIsASuccess() {
        server().overrideRoute(QStringLiteral("DELETE"), kPath + "/2",
                               DevOverride::raw(204, QByteArray(), "application/json"));
        const Exclusao exclusao = awaitTask(provider->excluirCliente(2));
        QVERIFY(!exclusao.mensagem && !exclusao.inativado);
        QCOMPARE(loads().size(), 1);
    }

    // ------------------------------------------------------------ a create whose answer never came

    // "Joana Prado" loses its answer before the server records it; what the server holds then decides the
    // search. The list carries no creation time: only a customer of the same document (or, without one, of
    // the same name) and the same fields sent, not held before the try, passes for it.
    void createLookAlikes_data() {
        // comDocumento chooses the draft with or without a document; servidor holds the records
        // the server has after the try; conhecidoAntes loads the first one before it.
        QTest::addColumn<bool>("comDocumento");
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<bool>("conhecidoAntes");
        QTest::addColumn<int>("resultado");
        // Builds the record the lost create would have written, with ativo set as the server
        // stores it.
        const auto assim = [](bool documento) {
            ClienteDraft joana = novoCliente(QStringLiteral("Joana Prado"),
                                             documento ? QStringLiteral("321.654.987-00") : QString());
            joana.telefone = QStringLiteral("11 5555-0101");
            joana.cidade = QStringLiteral("Campinas");
            joana.limiteCredito = 150;
            return com(joana.toJson(), "ativo", 1);
        };
        const QJsonObject joana = assim(true);
        const QJsonObject semDocumento = assim(false);
        const auto nenhum = int(ResultadoVerificacao::NaoRegistrado);
        QTest::newRow("nothing") << true << QList<QJsonObject>{} << false << nenhum;
        QTest::newRow("recorded") << true << QList<QJsonObject>{joana} << false
                                  << int(ResultadoVerificacao::Registrado);
        // The match tolerates how a server writes fields back: a false reseller flag, the limit as
        // the text "150.00", and the telephone with surrounding blanks.
        QTest::newRow("recorded, as a server writes it back")
            << true
            << QList<QJsonObject>{com(com(com(joana, "is_vendedora", false), "limite_credito", "150.00"),
                                      "telefone", " 11 5555-0101 ")}
            << false << int(ResultadoVerificacao::Registrado);
        // With a document sent, that document alone is not enough: the name must match too.
        QTest::newRow("the same document, another name")
            << true << QList<QJsonObject>{com(joana, "nome", "Joana P. Lima")} << false << nenhum;
        QTest::newRow("another document")
            << true << QList<QJsonObject>{com(joana, "cpf_cnpj", "321.654.987-01")} << false << nenhum;
        QTest::newRow("another telephone")
            << true << QList<QJsonObject>{com(joana, "telefone", "11 5555-0102")} << false << nenhum;
        // A reseller flag that was never sent makes the record a different customer.
        QTest::newRow("a reseller") << true << QList<QJsonObject>{com(joana, "is_vendedora", 1)} << false
                                    << nenhum;
        // A limit stored as a boolean does not count as the 150 that was sent.
        QTest::newRow("the limit written back as a flag")
            << true << QList<QJsonObject>{com(joana, "limite_credito", false)} << false << nenhum;
        QTest::newRow("the same, held before the try") << true << QList<QJsonObject>{joana} << true << nenhum;
        // Of two identical records, the one held before is left out and the other is the create.
        QTest::newRow("recorded, another alike held before")
            << true << QList<QJsonObject>{joana, joana} << true << int(ResultadoVerificacao::Registrado);
        QTest::newRow("two alike after the try")
            << true << QList<QJsonObject>{joana, joana} << false << int(ResultadoVerificacao::Ambiguo);
        QTest::newRow("no document: the same name and fields")
            << false << QList<QJsonObject>{semDocumento} << false << int(ResultadoVerificacao::Registrado);
        // A draft without a document does not match a record of the same name that has one.
        QTest::newRow("no document: the same name with a document")
            << false << QList<QJsonObject>{joana} << false << nenhum;
        QTest::newRow("no document: the same name, another city")
            << false << QList<QJsonObject>{com(semDocumento, "cidade", "Sorocaba")} << false << nenhum;
        QTest::newRow("no document: two alike after the try")
            << false << QList<QJsonObject>{semDocumento, semDocumento} << false
            << int(ResultadoVerificacao::Ambiguo);
    }
    void createLookAlikes() {
        QFETCH(bool, comDocumento);
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, conhecidoAntes);
        QFETCH(int, resultado);
        // What the client held before the try: the first look-alike, loaded with the list.
        if (conhecidoAntes) {
            // takeFirst keeps this record out of the loop below, so it exists only from before the
            // try.
            server().store().create("clientes", servidor.takeFirst());
            awaitTask(provider->carregarClientes());
        }
        // The same draft that assim turns into the records above.
        ClienteDraft joana = novoCliente(QStringLiteral("Joana Prado"),
                                         comDocumento ? QStringLiteral("321.654.987-00") : QString());
        joana.telefone = QStringLiteral("11 5555-0101");
        joana.cidade = QStringLiteral("Campinas");
        joana.limiteCredito = 150;
        // With false, the lost POST is not recorded, so only the records created after it can
        // match.
        loseNextAnswer(server(), QStringLiteral("POST"), kPath, false);
        QVERIFY(failureOf(provider->criarCliente(joana)));
        QVERIFY(provider->cadastroPendente().incerto());
        for (const QJsonObject &c : servidor)
            server().store().create("clientes", c);
        // Loads are counted from here so the checks below see only the verification's own reads.
        const qsizetype cargas = loads().size();
        QCOMPARE(int(awaitTask(provider->verificarCliente())), resultado);
        QCOMPARE(server().requestsTo(QStringLiteral("POST"), kPath).size(), 1);
        // Found, the list is reloaded as after a create answered.
        const bool achado = resultado == int(ResultadoVerificacao::Registrado);
        // Only an ambiguous result leaves the create uncertain; found or not found both settle it.
        QCOMPARE(provider->cadastroPendente().incerto(), resultado == int(ResultadoVerificacao::Ambiguo));
        QCOMPARE(provider->cadastroPendente().encontradoId().has_value(), achado);
        // Every outcome reads the server, so at least one load follows the count.
        QVERIFY(loads().size() > cargas);
        if (achado)
            QVERIFY(std::any_of(provider->clientes().begin(), provider->clientes().end(),
                                [](const Cliente &c) { return c.nome == u"Joana Prado"; }));
    }

    // The same customer (no document: named by its name) recorded by this client and answered just before is
    // not the one whose answer was lost, though the list held under the screen's search does not show it:
    // not found, sent once more.
    void thePreviousIdenticalCustomerOfThisClient() {
        // The search hides the first Joana from the list the provider holds after its create.
        provider->setBusca(QStringLiteral("Maria"));
        ClienteDraft joana = novoCliente(QStringLiteral("Joana Prado"));
        joana.cidade = QStringLiteral("Campinas");
        awaitTask(provider->criarCliente(joana));
        // A create that was answered leaves nothing pending.
        QVERIFY(!provider->cadastroPendente().incerto());
        QVERIFY(!provider->clientes().isEmpty());
        QVERIFY(std::none_of(provider->clientes().begin(), provider->clientes().end(),
                             [](const Cliente &c) { return c.nome == u"Joana Prado"; }));
        loseNextAnswer(server(), QStringLiteral("POST"), kPath, false);
        QVERIFY(failureOf(provider->criarCliente(joana)));
        QVERIFY(provider->cadastroPendente().incerto());
        // The server holds a matching Joana from the first create, yet she is not taken for the
        // lost one.
        QCOMPARE(awaitTask(provider->verificarCliente()), ResultadoVerificacao::NaoRegistrado);
        QVERIFY(!provider->cadastroPendente().incerto());
        QVERIFY(!failureOf(provider->criarCliente(joana)));
        // The first create, the lost one and the one sent again: three POSTs, of which the store
        // keeps two.
        QCOMPARE(server().requestsTo(QStringLiteral("POST"), kPath).size(), 3);
        QCOMPARE(server()
                     .store()
                     .find("clientes", [](const QJsonObject &c) { return c.value("nome") == "Joana Prado"; })
                     .size(),
                 2);
    }

    // Every customer is looked at, page after page of the list, whatever search the screen left.
    void searchReadsEveryPage() {
        // 120 seeded plus the create the server records make 121 customers, more than two pages of
        // 50.
        seedClientes(120);
        provider->setBusca(QStringLiteral("Cliente 00"));
        // With true, the server stores the customer even though its answer is lost.
        loseNextAnswer(server(), QStringLiteral("POST"), kPath, true);
        QVERIFY(failureOf(provider->criarCliente(novoCliente(QStringLiteral("Zuleica Moraes")))));
        const qsizetype antes = loads().size();
        QCOMPARE(awaitTask(provider->verificarCliente()), ResultadoVerificacao::Registrado);
        QStringList offsets;
        // Reads carrying busca are skipped, so only the verification's own paged reads are kept.
        for (const DevRequest &r : loads().mid(antes))
            if (!r.urlQuery().hasQueryItem("busca")) offsets.append(r.queryValue("offset"));
        // 121 customers need three pages, at offsets 0, 50 and 100, without the screen's search.
        QCOMPARE(offsets, (QStringList{"0", "50", "100"}));
        const QList<QJsonObject> zuleica = server().store().find("clientes", [](const QJsonObject &c) {
            return c.value("nome") == QStringLiteral("Zuleica Moraes");
        });
        QCOMPARE(zuleica.size(), 1);
        // The pending create keeps the id the server gave the customer it found.
        QCOMPARE(provider->cadastroPendente().encontradoId(), zuleica.first().value("id").toInteger());
    }

    // A refusal is an answer: nothing is unknown, and there is nothing to look for.
    void aRefusalIsNoLostAnswer() {
        QVERIFY(failureOf(provider->criarCliente(novoCliente("Outra", "123.456.789-09"))));
        QVERIFY(!provider->cadastroPendente().incerto());
        // With nothing pending, verification answers not recorded without reading the server.
        QCOMPARE(awaitTask(provider->verificarCliente()), ResultadoVerificacao::NaoRegistrado);
        QVERIFY(loads().isEmpty());
    }

    // A search that fails keeps the create pending, with the failure's text.
    void aFailedSearchLeavesItPending() {
        loseNextAnswer(server(), QStringLiteral("POST"), kPath, false);
        QVERIFY(failureOf(provider->criarCliente(novoCliente(QStringLiteral("Joana Prado")))));
        server().overrideRoute(GET, kPath, DevOverride::json(500, {{"error", "Sem banco"}}));
        // A failed search is its own result and keeps the server's error text on the pending
        // create.
        QCOMPARE(awaitTask(provider->verificarCliente()), ResultadoVerificacao::Falhou);
        QCOMPARE(provider->cadastroPendente().falha(), std::optional<QString>(QStringLiteral("Sem banco")));
        QVERIFY(provider->cadastroPendente().incerto());
        server().clearOverrides();
        // Once the list reads again, the same pending create is settled as not recorded and its
        // failure text is cleared.
        QCOMPARE(awaitTask(provider->verificarCliente()), ResultadoVerificacao::NaoRegistrado);
        QVERIFY(!provider->cadastroPendente().falha());
    }
};

TAREVO_TEST_GUILESS_MAIN(TestClientesProvider)

} // namespace tst_clientes_provider

#include "tst_clientes_provider.moc"
