/*
 * Exercises CaixasProvider against the DevServer held by ApiFixture. Each test drives the
 * provider's asynchronous tasks to completion with awaitTask. It then checks what the provider
 * exposes (registers, selection, movements, summary, error, loading flag) and what the server
 * logged or stored. The server is shaped per test by overriding routes, editing its store,
 * shifting its clock and dropping answers, with QtTest data tables feeding the parameterized
 * cases. The later tests cover writes whose answer is lost: the provider reports them as
 * uncertain, and a separate verification call reads the server back to decide whether the write
 * landed, sending the write only once.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "lost_answer.h"
#include "providers/caixas_provider.h"
#include "services/api_client.h"
#include "services/extrato_import_service.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_caixas_provider {

const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");

QJsonObject caixaJson(qint64 id, const QString &nome, double saldo, const QString &status) {
    return {{"id", id}, {"nome", nome}, {"saldo_atual", saldo}, {"status", status}};
}

// A movement of a register as the server keeps it, `segundos` after now.
QJsonObject movimento(qint64 caixa, const QString &tipo, double valor, const QString &descricao,
                      int segundos) {
    // The timestamp carries no zone and is taken from the local clock, so a negative `segundos`
    // puts the movement before the write under test and a positive one after it.
    return {{"caixa_id", caixa},
            {"tipo", tipo},
            {"valor", valor},
            {"descricao", descricao},
            {"categoria", "lancamento"},
            {"criado_em", QDateTime::currentDateTime().addSecs(segundos).toString("yyyy-MM-ddTHH:mm:ss")}};
}

// QJsonObject keeps its keys sorted, so the lists this is compared against are written in
// alphabetical order; a body that is not a JSON object yields an empty list.
QStringList keysOf(const QByteArray &body) {
    return QJsonDocument::fromJson(body).object().keys();
}

// The register state against the stand-in backend: what the client sends, what it keeps, and the
// backend's registers behaving like registers.
class TestCaixasProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    // Built on the fixture's ApiClient, so it must not outlive `f`.
    std::unique_ptr<CaixasProvider> provider;

    DevServer &server() { return f->server(); }
    // Reads the register straight from the server's store, bypassing the provider, so assertions
    // see what the server holds rather than what the client cached; a removed register gives
    // nullopt.
    std::optional<Caixa> caixaNoServidor(qint64 id) {
        const auto record = server().store().get(QStringLiteral("caixas"), id);
        return record ? std::optional<Caixa>(Caixa::fromJson(*record)) : std::nullopt;
    }

private slots:
    // QtTest calls init before and cleanup after every test function, so each test starts with a
    // fresh server store, route overrides, request log and provider state.
    void init() {
        f = std::make_unique<ApiFixture>();
        provider = std::make_unique<CaixasProvider>(&f->api());
    }

    // The provider goes first because it holds a pointer into the fixture's ApiClient; resetting
    // `f` first would leave it dangling during destruction.
    void cleanup() {
        provider.reset();
        f.reset();
    }

    void firstLoadSelectsTheFirstRegister() {
        // The spy is attached before the load so it catches the change emitted when loading starts
        // as well as the one when it ends.
        QSignalSpy changed(provider.get(), &CaixasProvider::changed);
        awaitTask(provider->carregarCaixas());
        QCOMPARE(provider->caixas().size(), 3);
        QVERIFY(provider->caixaSelecionada());
        QCOMPARE(provider->caixaSelecionada()->nome, QStringLiteral("Caixa 1"));
        QVERIFY(!provider->isLoading());
        QVERIFY(!provider->error());
        // At least two, not exactly two, so additional change notifications during the load do not
        // break the test.
        QVERIFY(changed.count() >= 2); // loading, then loaded
    }

    void selectionKeptByIdWithTheFreshRecord() {
        awaitTask(provider->carregarCaixas());
        // Selects the third register (id 3); the reload below must keep the selection by id and
        // swap in the fresh record, which is why the balance changed only on the server shows up
        // on the selected object.
        provider->selecionarCaixa(provider->caixas().at(2));
        server().store().update(QStringLiteral("caixas"), 3, QJsonObject{{"saldo_atual", 999.5}});
        awaitTask(provider->carregarCaixas());
        QCOMPARE(provider->caixaSelecionada()->id, 3);
        QCOMPARE(provider->caixaSelecionada()->saldoAtual, 999.5);
    }

    void selectionGoneFallsBackToTheFirst() {
        awaitTask(provider->carregarCaixas());
        provider->selecionarCaixa(provider->caixas().at(2));
        // With the selected id 3 gone from the reloaded list, selection falls back to the first
        // register, id 1.
        server().store().remove(QStringLiteral("caixas"), 3);
        awaitTask(provider->carregarCaixas());
        QCOMPARE(provider->caixaSelecionada()->id, 1);

        // An empty list is a valid answer, not an error: the list empties, nothing is selected and
        // no error is raised.
        server().store().replaceAll(QStringLiteral("caixas"), {});
        awaitTask(provider->carregarCaixas());
        QVERIFY(provider->caixas().isEmpty());
        QVERIFY(!provider->caixaSelecionada());
        QVERIFY(!provider->error());
    }

    // Two ways a load can fail: an HTTP error whose `error` text becomes the message, and a 200
    // whose `data` is an object instead of an array, which the client rejects with its own message
    // naming the list.
    void failedLoadKeepsListAndSelection_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("server error")
            << QByteArray(R"({"error":"Banco indisponivel"})") << 500 << QStringLiteral("Banco indisponivel");
        QTest::newRow("data not a list")
            << QByteArray(R"({"data":{"id":1}})") << 200 << QStringLiteral("Lista invalida em \"caixas\"");
    }

    void failedLoadKeepsListAndSelection() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        awaitTask(provider->carregarCaixas());
        // Index 1 is id 2; after the failed reload the previous three registers and this selection
        // must survive untouched.
        provider->selecionarCaixa(provider->caixas().at(1));
        // Raw override so the exact body and status reach the client's parser, including the
        // malformed 200.
        server().overrideRoute(GET, QStringLiteral("/api/caixas"),
                               DevOverride::raw(status, body, "application/json"));
        awaitTask(provider->carregarCaixas());
        QCOMPARE(provider->error(), std::optional<QString>(error));
        QCOMPARE(provider->caixas().size(), 3);
        QCOMPARE(provider->caixaSelecionada()->id, 2);
        QVERIFY(!provider->isLoading());
    }

    void olderAnswerNeverReplacesANewerOne() {
        awaitTask(provider->carregarCaixas());
        // The movements of register 3 arrive late; the user has meanwhile switched to register 1.
        server().overrideRoute(GET, QStringLiteral("/api/caixas/movimentos"), DevOverride::delayed(300));
        // The slow load for register 3 is started but not awaited, so it stays in flight while the
        // next request is made.
        auto lenta = provider->carregarMovimentos(3);
        // Waits until the delayed request has reached the server before clearing the override, so
        // only that request is slowed and the load for register 1 runs at normal speed.
        QTRY_COMPARE(server().requestsTo(GET, QStringLiteral("/api/caixas/movimentos")).size(), 1);
        server().clearOverrides();
        awaitTask(provider->carregarMovimentos(1));
        // The newer load has finished but the older one has not, so the provider still reports
        // loading until every outstanding request has answered.
        QVERIFY(provider->isLoading()); // the slow load still runs
        awaitTask(std::move(lenta));
        // The late answer for register 3 arrives last yet is discarded: the list stays at register
        // 1's (empty) movements rather than being overwritten by the older request.
        QVERIFY(provider->movimentos().isEmpty()); // register 1 has no movements
        QVERIFY(!provider->isLoading());
    }

    // Columns pick the register the movements query names: an explicit id wins, id 0 stands for no
    // argument and falls back to the selected register, and with nothing loaded and no argument
    // the request goes out with no query at all.
    void movementsQuery_data() {
        QTest::addColumn<bool>("loadFirst");
        QTest::addColumn<int>("explicitId");
        QTest::addColumn<QString>("query");
        QTest::newRow("explicit id") << true << 2 << QStringLiteral("caixa_id=2");
        QTest::newRow("selected register") << true << 0 << QStringLiteral("caixa_id=1");
        QTest::newRow("no id, nothing selected") << false << 0 << QString();
    }

    void movementsQuery() {
        QFETCH(bool, loadFirst);
        QFETCH(int, explicitId);
        QFETCH(QString, query);
        if (loadFirst) awaitTask(provider->carregarCaixas());
        awaitTask(
            provider->carregarMovimentos(explicitId ? std::optional<qint64>(explicitId) : std::nullopt));
        const auto log = server().requestsTo(GET, QStringLiteral("/api/caixas/movimentos"));
        // Exactly one request in every row, including the one with nothing to select: the provider
        // still asks the server instead of skipping the call.
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().query, query);
        QVERIFY(!provider->error());
    }

    void movementsOfTheSeededRegister() {
        awaitTask(provider->carregarMovimentos(3));
        // Register 3 is seeded on the server with three movements; the test relies on the server's
        // ordering rather than sorting on the client.
        QCOMPARE(provider->movimentos().size(), 3);
        // Newest first, as the server lists them.
        QCOMPARE(provider->movimentos().first().descricao,
                 std::optional<QString>(QStringLiteral("Material de limpeza")));
        QCOMPARE(provider->movimentos().first().tipo, QStringLiteral("saida"));
    }

    void openingSetsTheFloatAndReloads() {
        awaitTask(provider->carregarCaixas());
        // Clears the log of the initial load so the counts below see only the requests made by the
        // opening.
        server().clearLog();
        QVERIFY(awaitTask(provider->abrirCaixa(1, 150.0)));
        const auto sent = server().requestsTo(POST, QStringLiteral("/api/caixas/1/abrir"));
        QCOMPARE(sent.size(), 1);
        // The opening sends just the float as `valor_inicial`.
        QCOMPARE(sent.first().json(), (QJsonObject{{"valor_inicial", 150.0}}));
        // After a successful opening the provider reloads the registers once and then the opened
        // register's movements, in that order of concern: fresh status and balance first, then the
        // movement list.
        QCOMPARE(server().requestsTo(GET, QStringLiteral("/api/caixas")).size(), 1);
        QCOMPARE(server().requestsTo(GET, QStringLiteral("/api/caixas/movimentos")).first().query,
                 QStringLiteral("caixa_id=1"));
        QVERIFY(provider->caixaSelecionada()->isAberto());
        QCOMPARE(provider->caixaSelecionada()->saldoAtual, 150.0);
        // The opening itself shows up as the register's single movement, carrying the 150.0 float.
        QCOMPARE(provider->movimentos().size(), 1);
        QCOMPARE(provider->movimentos().first().valor, 150.0);

        // A second opening is refused by the server; the text is kept.
        QVERIFY(!awaitTask(provider->abrirCaixa(1, 10.0)));
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Caixa ja esta aberto")));
    }

    void openingWhoseReloadFailsStillSucceeds() {
        // Only the movements reload is made to fail; the opening's own POST still succeeds.
        server().overrideRoute(GET, QStringLiteral("/api/caixas/movimentos"),
                               DevOverride::json(500, {{"error", "Falhou a lista"}}));
        // Opening is reported as done even though the follow-up reload failed, while the reload's
        // message is surfaced as the error; the server record confirms register 2 is open.
        QVERIFY(awaitTask(provider->abrirCaixa(2, 0.0)));
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Falhou a lista")));
        QVERIFY(caixaNoServidor(2)->isAberto());
    }

    void entryAlwaysSendsItsDescription() {
        // An empty description is still sent, as an empty string, rather than dropped from the
        // body.
        QCOMPARE(awaitTask(provider->lancamento(3, QStringLiteral("saida"), 20.5, QString())),
                 Desfecho::Registrado);
        const auto sent = server().requestsTo(POST, QStringLiteral("/api/caixas/lancamento"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json(),
                 (QJsonObject{{"caixa_id", 3}, {"tipo", "saida"}, {"valor", 20.5}, {"descricao", ""}}));
        // The id must go out as a JSON number, not a string; QJsonValue stores every JSON number
        // as a double, hence isDouble.
        QVERIFY(sent.first().json().value("caixa_id").isDouble());
        // 329.5 after an exit of 20.5 implies the seeded balance of register 3 is 350.0, the base
        // the other balance checks below also start from.
        QCOMPARE(caixaNoServidor(3)->saldoAtual, 329.5);
        QCOMPARE(provider->movimentos().first().valor, 20.5);
    }

    void entryIntoAClosedRegisterFails() {
        // Register 1 starts closed, so the server refuses the entry and the outcome is Falhou with
        // the server's text as the error.
        QCOMPARE(awaitTask(provider->lancamento(1, QStringLiteral("entrada"), 10, QStringLiteral("x"))),
                 Desfecho::Falhou);
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Caixa esta fechado")));
        QVERIFY(
            server().requestsTo(GET, QStringLiteral("/api/caixas")).isEmpty()); // no reload after a failure
    }

    // Unlike an entry, a transfer omits `descricao` when it is empty; the key lists are sorted to
    // match keysOf.
    void transferBody_data() {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("without description")
            << QString() << QStringList{"caixa_destino_id", "caixa_origem_id", "valor"};
        QTest::newRow("with description")
            << QStringLiteral("Sangria")
            << QStringList{"caixa_destino_id", "caixa_origem_id", "descricao", "valor"};
    }

    void transferBody() {
        QFETCH(QString, descricao);
        QFETCH(QStringList, keys);
        // Register 2 starts closed, so it is opened with a zero float before it can receive the
        // transfer; the log is cleared afterwards so only the transfer's requests are inspected.
        awaitTask(provider->abrirCaixa(2, 0));
        server().clearLog();
        QCOMPARE(awaitTask(provider->transferencia(3, 2, 100.0, descricao)), Desfecho::Registrado);
        const auto sent = server().requestsTo(POST, QStringLiteral("/api/caixas/transferencia"));
        QCOMPARE(keysOf(sent.first().body), keys);
        // From the seeded 350.0, the origin drops by 100.0 to 250.0 and the destination rises from
        // 0.0 to 100.0.
        QCOMPARE(caixaNoServidor(3)->saldoAtual, 250.0);
        QCOMPARE(caixaNoServidor(2)->saldoAtual, 100.0);
        // The origin's movements are reloaded.
        QCOMPARE(server().requestsTo(GET, QStringLiteral("/api/caixas/movimentos")).first().query,
                 QStringLiteral("caixa_id=3"));
    }

    void batchImportAnswersTheCount() {
        const QList<CsvItem> itens{{QStringLiteral("Conta de luz"), 89.9, QStringLiteral("saida")},
                                   {QStringLiteral("Recebimento"), 320.5, QStringLiteral("entrada")}};
        // Returns an optional answer: empty on failure, otherwise the server's reply with its
        // imported count, here as the text "2".
        const auto answer = awaitTask(provider->importarCsvBatch(3, itens));
        QVERIFY(answer);
        QCOMPARE(answer->importados, std::optional<QString>("2"));
        const auto sent =
            server().requestsTo(POST, QStringLiteral("/api/caixas/lancamento/batch")).first().json();
        QCOMPARE(sent.value("caixa_id").toInt(), 3);
        QCOMPARE(sent.value("itens").toArray().first().toObject(),
                 (QJsonObject{{"descricao", "Conta de luz"}, {"valor", 89.9}, {"tipo", "saida"}}));
        // 350.0 minus 89.9 plus 320.5 gives 580.6; the three seeded movements plus the two
        // imported lines give five.
        QCOMPARE(caixaNoServidor(3)->saldoAtual, 580.6);
        QCOMPARE(provider->movimentos().size(), 5);

        QVERIFY(!awaitTask(provider->importarCsvBatch(1, itens))); // closed register
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Caixa esta fechado")));
    }

    // ------------------------------------------------------------ writes whose answer never came

    // A withdrawal of R$ 50,00 "Troco" on register 3 loses its answer before the server records it; what the
    // server holds then decides the search: look-alikes never pass for it, only a movement recorded after the
    // try, not held before it, by type, amount and description; two such cannot be told apart.
    void entryLookAlikes_data() {
        // `servidor` lists the movements the server holds, `conhecidoAntes` says whether the first
        // of them was loaded by the client before the try, `relogio` offsets the server's clock in
        // seconds, and `resultado` is the expected verification result as an int so it fits a
        // table column.
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<bool>("conhecidoAntes");
        QTest::addColumn<int>("relogio");
        QTest::addColumn<int>("resultado");
        const auto igual = [](int segundos) { return movimento(3, "saida", 50, "Troco", segundos); };
        const int nao = int(ResultadoVerificacao::NaoRegistrado);
        const int sim = int(ResultadoVerificacao::Registrado);
        QTest::newRow("nothing") << QList<QJsonObject>{} << false << 0 << nao;
        QTest::newRow("the same a minute earlier") << QList<QJsonObject>{igual(-60)} << false << 0 << nao;
        QTest::newRow("another register")
            << QList<QJsonObject>{movimento(2, "saida", 50, "Troco", 2)} << false << 0 << nao;
        QTest::newRow("an entry") << QList<QJsonObject>{movimento(3, "entrada", 50, "Troco", 2)} << false << 0
                                  << nao;
        QTest::newRow("a cent more") << QList<QJsonObject>{movimento(3, "saida", 50.01, "Troco", 2)} << false
                                     << 0 << nao;
        QTest::newRow("another description")
            << QList<QJsonObject>{movimento(3, "saida", 50, "Sangria", 2)} << false << 0 << nao;
        // Recorded after the try yet already known to the client, so it cannot be the lost write:
        // the rule is being unknown before the try, not just the timestamp.
        QTest::newRow("the same, held before the try") << QList<QJsonObject>{igual(2)} << true << 0 << nao;
        QTest::newRow("recorded") << QList<QJsonObject>{igual(2)} << false << 0 << sim;
        // The first copy is known beforehand and excluded, leaving exactly one new match, which
        // counts as recorded.
        QTest::newRow("recorded, another held before")
            << QList<QJsonObject>{igual(2), igual(2)} << true << 0 << sim;
        // Two new matches cannot be told apart, so the result is Ambiguo rather than a guess.
        QTest::newRow("two alike after the try")
            << QList<QJsonObject>{igual(2), igual(3)} << false << 0 << int(ResultadoVerificacao::Ambiguo);
        // The server's clock is not the till's: its records' times are on its own clock.
        addServerClockRows([&](const QByteArray &nome, int relogio, int segundos, bool registrado) {
            QTest::newRow(nome.constData())
                << QList<QJsonObject>{igual(segundos)} << false << relogio << (registrado ? sim : nao);
        });
    }
    void entryLookAlikes() {
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, conhecidoAntes);
        QFETCH(int, relogio);
        QFETCH(int, resultado);
        // The server's clock is moved before anything is created, and each row's timestamps are
        // shifted by the same offset so they are written on the server's clock.
        setServerClock(server(), f->api(), relogio);
        for (QJsonObject &m : servidor)
            m = shiftedTime(m, "criado_em", relogio);
        // What the client held before the try: the first look-alike, loaded with the register's movements.
        if (conhecidoAntes) {
            // takeFirst removes the known movement from the list, so the loop after the try
            // creates only the movements that appear afterwards.
            server().store().create("caixa_movimentos", servidor.takeFirst());
            awaitTask(provider->carregarMovimentos(3));
        }
        loseNextAnswer(server(), POST, "/api/caixas/lancamento", false);
        // With the answer dropped the outcome is Incerto, not Falhou, and an error is still set
        // for the user.
        QCOMPARE(awaitTask(provider->lancamento(3, "saida", 50, "Troco")), Desfecho::Incerto);
        QVERIFY(provider->error());
        for (const QJsonObject &m : servidor)
            server().store().create("caixa_movimentos", m);
        // The look-alikes are added after the uncertain try, so verification sees them as the
        // server would if the write had landed.
        QCOMPARE(int(awaitTask(provider->verificarLancamento())), resultado);
        // Verification only reads: the server saw a single POST in every row.
        QCOMPARE(server().requestsTo(POST, "/api/caixas/lancamento").size(), 1);
    }

    // The same where the server's zone is not the till's, or its wall clock was set right by hand over a
    // wrong zone: each time is held to the first try on the clock it is written on.
    void entryLookAlikesOnTheServersZone_data() { serverZoneTable(); }
    // Columns come from serverZoneTable: the server clock offset and zone, whether records are
    // written with a zone, the look-alike's offset in seconds, whether the wall clock is known,
    // whether the look-alike exists before the try, and the expected result.
    void entryLookAlikesOnTheServersZone() {
        QFETCH(qint64, relogio);
        QFETCH(qint64, fuso);
        QFETCH(bool, comZona);
        QFETCH(int, segundos);
        QFETCH(bool, paredeConhecida);
        QFETCH(bool, antes);
        QFETCH(bool, registrado);
        setServerZone(server(), f->api(), relogio, fuso, paredeConhecida);
        // Places one matching withdrawal on the server's clock, with or without a zone, through
        // placedOnServer.
        const auto parecido = [&] {
            server().store().create(
                "caixa_movimentos",
                placedOnServer(movimento(3, "saida", 50, "Troco", segundos), "criado_em", server(), comZona));
        };
        // Here the look-alike created before the try is not loaded by the client, so only its time
        // relative to the try can decide the result.
        if (antes) parecido();
        loseNextAnswer(server(), POST, "/api/caixas/lancamento", false);
        QCOMPARE(awaitTask(provider->lancamento(3, "saida", 50, "Troco")), Desfecho::Incerto);
        if (!antes) parecido();
        QCOMPARE(awaitTask(provider->verificarLancamento()),
                 registrado ? ResultadoVerificacao::Registrado : ResultadoVerificacao::NaoRegistrado);
        QCOMPARE(server().requestsTo(POST, "/api/caixas/lancamento").size(), 1);
    }

    // A transfer of R$ 80,00 "Reforco" from register 3 to register 2 is found by its two movements, each on
    // its register, recorded after the try on the server's clock.
    void transferLookAlikes_data() {
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<int>("relogio");
        QTest::addColumn<int>("resultado");
        // A transfer leaves two movements, an exit from the origin and an entry into the
        // destination, both with the same amount, description and offset.
        const auto ambos = [](int segundos) {
            return QList<QJsonObject>{movimento(3, "saida", 80, "Reforco", segundos),
                                      movimento(2, "entrada", 80, "Reforco", segundos)};
        };
        const int nao = int(ResultadoVerificacao::NaoRegistrado);
        const int sim = int(ResultadoVerificacao::Registrado);
        QTest::newRow("both sides") << ambos(1) << 0 << sim;
        QTest::newRow("neither") << QList<QJsonObject>{} << 0 << nao;
        QTest::newRow("both sides, a minute earlier") << ambos(-60) << 0 << nao;
        // The exit matches but the entry lands in register 1 instead of 2; with only one side
        // found the result is Ambiguo, not recorded.
        QTest::newRow("into another register")
            << QList<QJsonObject>{movimento(3, "saida", 80, "Reforco", 1),
                                  movimento(1, "entrada", 80, "Reforco", 1)}
            << 0 << int(ResultadoVerificacao::Ambiguo);
        // Both sides exist but for 8 instead of 80, so nothing matches.
        QTest::newRow("another amount") << QList<QJsonObject>{movimento(3, "saida", 8, "Reforco", 1),
                                                              movimento(2, "entrada", 8, "Reforco", 1)}
                                        << 0 << nao;
        // The server's clock is not the till's: its records' times are on its own clock.
        addServerClockRows(
            [&](const QByteArray &nome, int relogio, int segundos, bool registrado) {
                QTest::newRow(nome.constData()) << ambos(segundos) << relogio << (registrado ? sim : nao);
            },
            "both sides", "both sides");
    }
    void transferLookAlikes() {
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(int, relogio);
        QFETCH(int, resultado);
        setServerClock(server(), f->api(), relogio);
        loseNextAnswer(server(), POST, "/api/caixas/transferencia", false);
        QCOMPARE(awaitTask(provider->transferencia(3, 2, 80, "Reforco")), Desfecho::Incerto);
        // Times are shifted onto the server's clock as the movements are created, after the
        // uncertain try.
        for (const QJsonObject &m : servidor)
            server().store().create("caixa_movimentos", shiftedTime(m, "criado_em", relogio));
        // Verification does not resend the transfer: one POST is logged in every row.
        QCOMPARE(int(awaitTask(provider->verificarTransferencia())), resultado);
        QCOMPARE(server().requestsTo(POST, "/api/caixas/transferencia").size(), 1);
    }

    // A statement import is found when every line is there once, not found when none is, on the server's
    // clock.
    void importLookAlikes_data() {
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<int>("relogio");
        QTest::addColumn<int>("resultado");
        // The statement has two identical PIX lines and one fee line, so a match must find the PIX
        // movement twice, not just once.
        const auto linhas = [](int segundos) {
            const QJsonObject pix = movimento(3, "entrada", 120, "PIX recebido", segundos);
            return QList<QJsonObject>{pix, pix, movimento(3, "saida", 12.9, "Tarifa", segundos)};
        };
        const int nao = int(ResultadoVerificacao::NaoRegistrado);
        const int sim = int(ResultadoVerificacao::Registrado);
        QTest::newRow("every line") << linhas(1) << 0 << sim;
        QTest::newRow("no line") << QList<QJsonObject>{} << 0 << nao;
        // mid(1) drops one PIX copy, leaving one of two identical lines plus the fee: partly
        // there, so Ambiguo.
        QTest::newRow("one of two alike lines")
            << linhas(1).mid(1) << 0 << int(ResultadoVerificacao::Ambiguo);
        // An hour before the try, all three lines predate it and cannot be this import.
        QTest::newRow("every line, an hour earlier") << linhas(-3600) << 0 << nao;
        addServerClockRows(
            [&](const QByteArray &nome, int relogio, int segundos, bool registrado) {
                QTest::newRow(nome.constData()) << linhas(segundos) << relogio << (registrado ? sim : nao);
            },
            "every line", "every line");
    }
    void importLookAlikes() {
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(int, relogio);
        QFETCH(int, resultado);
        setServerClock(server(), f->api(), relogio);
        loseNextAnswer(server(), POST, "/api/caixas/lancamento/batch", false);
        const QList<CsvItem> itens{
            {"PIX recebido", 120, "entrada"}, {"PIX recebido", 120, "entrada"}, {"Tarifa", 12.9, "saida"}};
        // A lost batch answer yields an empty result and raises the uncertain-import flag instead
        // of a plain failure.
        QVERIFY(!awaitTask(provider->importarCsvBatch(3, itens)));
        QVERIFY(provider->importacaoIncerta());
        for (const QJsonObject &m : servidor)
            server().store().create("caixa_movimentos", shiftedTime(m, "criado_em", relogio));
        QCOMPARE(int(awaitTask(provider->verificarImportacao())), resultado);
        // The flag clears only when verification settles the question either way; an ambiguous
        // result keeps the import marked uncertain.
        QCOMPARE(provider->importacaoIncerta(), resultado != int(ResultadoVerificacao::Registrado) &&
                                                    resultado != int(ResultadoVerificacao::NaoRegistrado));
        QCOMPARE(server().requestsTo(POST, "/api/caixas/lancamento/batch").size(), 1);
    }

    // A refusal is an answer: nothing is unknown.
    void aRefusalIsNoLostAnswer() {
        // The server answered with a refusal, so the entry is known not to be recorded;
        // verification says so at once without asking for movements.
        QCOMPARE(awaitTask(provider->lancamento(1, "entrada", 10, "x")), Desfecho::Falhou);
        QCOMPARE(awaitTask(provider->verificarLancamento()), ResultadoVerificacao::NaoRegistrado);
        QVERIFY(server().requestsTo(GET, "/api/caixas/movimentos").isEmpty());
    }

    void summary() {
        // Adds an exit of 50 to register 3 before reading its summary.
        awaitTask(provider->lancamento(3, QStringLiteral("saida"), 50, QStringLiteral("Troco")));
        awaitTask(provider->carregarResumo(3));
        QVERIFY(provider->resumo());
        // The totals, 380.0 in and 80.0 out, imply seeded exits of 30.0 before the 50.0 added
        // here, consistent with the 350.0 seeded balance.
        QCOMPARE(provider->resumo()->totalEntradas, 380.0);
        QCOMPARE(provider->resumo()->totalSaidas, 80.0);

        // A failed summary keeps the previous one.
        server().overrideRoute(GET, QStringLiteral("/api/caixas/3/resumo"),
                               DevOverride::json(500, {{"error", "x"}}));
        // A failed summary sets the error but leaves the previous summary in place.
        awaitTask(provider->carregarResumo(3));
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("x")));
        QCOMPARE(provider->resumo()->totalEntradas, 380.0);

        // A null summary replaces it.
        server().overrideRoute(GET, QStringLiteral("/api/caixas/3/resumo"),
                               DevOverride::json(200, {{"data", QJsonValue()}}));
        // A 200 with null data is a valid empty summary: it clears the stored one and raises no
        // error.
        awaitTask(provider->carregarResumo(3));
        QVERIFY(!provider->resumo());
        QVERIFY(!provider->error());
    }

    // Optional fields of the closing body: `saldo_informado` goes only when a counted balance is
    // given, and `observacoes` goes whenever the text is non-empty, even when it is only spaces.
    // Both date fields always go.
    void closingBody_data() {
        QTest::addColumn<QString>("observacoes");
        QTest::addColumn<bool>("counted");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("nothing optional") << QString() << false << QStringList{"data_fim", "data_inicio"};
        QTest::newRow("counted balance")
            << QString() << true << QStringList{"data_fim", "data_inicio", "saldo_informado"};
        QTest::newRow("observations of spaces")
            << QStringLiteral("   ") << false << QStringList{"data_fim", "data_inicio", "observacoes"};
        QTest::newRow("both") << QStringLiteral("Conferido por Ana") << true
                              << QStringList{"data_fim", "data_inicio", "observacoes", "saldo_informado"};
    }

    void closingBody() {
        QFETCH(QString, observacoes);
        QFETCH(bool, counted);
        QFETCH(QStringList, keys);
        // The period is today, from midnight to one second before the next midnight, in the text
        // form the provider sends unchanged.
        const QString inicio = QDateTime::currentDateTime().toString("yyyy-MM-ddT00:00:00.000");
        const QString fim = QDateTime::currentDateTime().toString("yyyy-MM-ddT23:59:59.000");
        // An entry of 40 made in the period becomes the expected balance of the closing.
        awaitTask(provider->lancamento(3, QStringLiteral("entrada"), 40, QStringLiteral("Reforco")));
        server().clearLog();
        const FechamentoResultado resultado = awaitTask(provider->fecharCaixa(
            3, inicio, fim, observacoes, counted ? std::optional<double>(45.0) : std::nullopt));
        QVERIFY(resultado.registrado);
        QVERIFY(resultado.fechamento);
        // The closing as the server recorded it.
        QCOMPARE(resultado.fechamento->saldoEsperado, 40.0);
        // The counted balance is echoed back only when it was sent.
        QCOMPARE(resultado.fechamento->saldoInformado, counted ? std::optional(45.0) : std::nullopt);
        const auto sent = server().requestsTo(POST, QStringLiteral("/api/caixas/3/fechar")).first().json();
        QCOMPARE(sent.keys(), keys);
        QCOMPARE(sent.value("data_inicio").toString(), inicio);
        // The observations are sent as given, spaces included, not trimmed.
        if (!observacoes.isEmpty()) QCOMPARE(sent.value("observacoes").toString(), observacoes);
        // Registers reloaded, movements not.
        QCOMPARE(server().requestsTo(GET, QStringLiteral("/api/caixas")).size(), 1);
        QVERIFY(server().requestsTo(GET, QStringLiteral("/api/caixas/movimentos")).isEmpty());
        QVERIFY(!caixaNoServidor(3)->isAberto());

        // The closing is in the history with its difference.
        const auto history = awaitTask(provider->carregarFechamentos(3));
        QVERIFY(history);
        QCOMPARE(history->size(), 1);
        const FechamentoRegistrado f = history->first();
        QCOMPARE(f.saldoEsperado, 40.0);
        // The history row has a difference only when a counted balance was given; 45.0 counted
        // against 40.0 expected gives 5.0.
        QCOMPARE(!f.diferenca, !counted);
        if (counted) QCOMPARE(f.diferenca, std::optional(5.0));
    }

    // How the closing's reply is read: any 2xx counts as registered, and the closing record is
    // present only when `data` holds an object; a 400 is a refusal that sets the error.
    void closingAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("registrado");
        QTest::addColumn<bool>("withData");
        QTest::newRow("object") << 201 << QByteArray(R"({"data":{"id":9}})") << true << true;
        QTest::newRow("data null") << 200 << QByteArray(R"({"data":null})") << true << false;
        QTest::newRow("no data key") << 200 << QByteArray(R"({"message":"ok"})") << true << false;
        QTest::newRow("empty 204") << 204 << QByteArray() << true << false;
        QTest::newRow("refused") << 400 << QByteArray(R"({"error":"Caixa ja esta fechado"})") << false
                                 << false;
    }

    void closingAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, registrado);
        QFETCH(bool, withData);
        server().overrideRoute(POST, QStringLiteral("/api/caixas/3/fechar"),
                               DevOverride::raw(status, body, "application/json"));
        // The period strings are arbitrary because the route is overridden and never reads them.
        const auto r = awaitTask(provider->fecharCaixa(3, "a", "b", QString(), std::nullopt));
        QCOMPARE(r.registrado, registrado);
        QCOMPARE(r.fechamento.has_value(), withData);
        // An error is set exactly when the closing was not registered.
        QCOMPARE(provider->error().has_value(), !registrado);
    }

    void closingPreviewComputedFromMovementsAndSales() {
        const QString hoje = QDate::currentDate().toString(Qt::ISODate);
        // A finished sale with a cash and a PIX payment counts toward the preview; the cancelled
        // sale below, worth 99.0 by PIX, must not.
        server().store().create(
            QStringLiteral("vendas"),
            {{"caixa_id", 3},
             {"tipo", "Venda"},
             {"status", "finalizada"},
             {"criado_em", hoje + "T10:00:00"},
             {"pagamentos", QJsonArray{QJsonObject{{"forma_pagamento", "dinheiro"}, {"valor", 30.0}},
                                       QJsonObject{{"forma_pagamento", "pix"}, {"valor", 12.5}}}}});
        server().store().create(QStringLiteral("vendas"), {{"caixa_id", 3},
                                                           {"tipo", "Venda"},
                                                           {"status", "cancelada"},
                                                           {"criado_em", hoje + "T11:00:00"},
                                                           {"forma_pagamento", "pix"},
                                                           {"total", 99.0}});
        // An entry of 70 and an exit of 20 give the expected balance of 50.
        awaitTask(provider->lancamento(3, QStringLiteral("entrada"), 70, QStringLiteral("Reforco")));
        awaitTask(provider->lancamento(3, QStringLiteral("saida"), 20, QStringLiteral("Lanche")));
        const auto preview =
            awaitTask(provider->carregarFechamento(3, hoje + "T00:00:00.000", hoje + "T23:59:59.000"));
        QVERIFY(preview);
        const auto sent = server().requestsTo(GET, QStringLiteral("/api/caixas/3/fechamento")).first();
        // The period is sent in the query as given.
        QCOMPARE(sent.queryValue("data_fim"), hoje + "T23:59:59.000");
        QCOMPARE(preview->totalEntradas, 70.0);
        QCOMPARE(preview->totalSaidas, 20.0);
        QCOMPARE(preview->saldoEsperado, 50.0);
        const auto &vendas = preview->vendasPorFormaPagamento;
        // Two payment groups, cash and PIX, with PIX at 12.5 alone because the cancelled 99.0 sale
        // is left out.
        QCOMPARE(vendas.size(), 2);
        QCOMPARE(vendas.at(0).formaPagamento, std::optional<QString>("dinheiro"));
        QCOMPARE(vendas.at(1).total, 12.5);
        // The test expects the movements of the period grouped into two categories.
        QCOMPARE(preview->movimentosPorCategoria.size(), 2);
        QVERIFY(!provider->error());

        // Outside the period nothing counts.
        const auto ontem =
            awaitTask(provider->carregarFechamento(3, "2020-01-01T00:00:00.000", "2020-01-01T23:59:59.000"));
        QCOMPARE(ontem->saldoEsperado, 0.0);
        QVERIFY(ontem->vendasPorFormaPagamento.isEmpty());
    }

    // A closing whose answer was lost, read back from the register and its past closings as the server may
    // stand: still open, it may go again; closed by it (whatever the rows leave out, and a zoned period not
    // held against it), it is done; closed by another day's closing, or gone, it stands otherwise and is
    // said so. What was done or stands otherwise reloads the registers.
    void closingLookedAtAfterALostAnswer_data() {
        // `status` and `fechamentos` set the register's state and closing history on the server
        // after the lost answer, `semCaixa` removes the register, `resultado` is the expected
        // verification result and `outra` the expected message for a register that stands
        // otherwise.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QJsonArray>("fechamentos");
        QTest::addColumn<bool>("semCaixa");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("outra");
        const QString hoje = QDate::currentDate().toString(Qt::ISODate);
        // The closing this test sends, as the server would list it: same register, today's period,
        // counted balance 45.0 and its observations.
        const QJsonObject doDia{{"caixa_id", 3},
                                {"data_inicio", hoje + "T00:00:00"},
                                {"data_fim", hoje + "T23:59:59"},
                                {"saldo_informado", 45.0},
                                {"observacoes", "Conferido"}};
        const QString outroFechamento =
            QStringLiteral("O caixa ja esta fechado, mas o fechamento enviado nao consta no historico.");
        const int registrado = int(ResultadoVerificacao::Registrado);
        const int falhou = int(ResultadoVerificacao::Falhou);
        QTest::newRow("still open") << "aberto" << QJsonArray{} << false
                                    << int(ResultadoVerificacao::NaoRegistrado) << QString();
        QTest::newRow("closed by it") << "fechado" << QJsonArray{doDia} << false << registrado << QString();
        // A row with no period, balance or observations still counts as this closing: missing
        // fields are not held against it.
        QTest::newRow("closed by it, the row naming no period")
            << "fechado" << QJsonArray{QJsonObject{{"caixa_id", 3}, {"saldo_esperado", 40.0}}} << false
            << registrado << QString();
        QJsonObject zoned = doDia;
        // The end of the day at UTC-3, written in UTC: another day as written.
        zoned.insert("data_fim", QDate::currentDate().addDays(1).toString(Qt::ISODate) + "T02:59:59Z");
        QTest::newRow("closed by it, its period written with a zone")
            << "fechado" << QJsonArray{zoned} << false << registrado << QString();
        QJsonObject ontem = doDia;
        // Starting a day earlier makes the period different, so the register was closed by another
        // closing.
        ontem.insert("data_inicio", QDate::currentDate().addDays(-1).toString(Qt::ISODate) + "T00:00:00");
        QTest::newRow("closed by another period's closing")
            << "fechado" << QJsonArray{ontem} << false << falhou << outroFechamento;
        QJsonObject outroFim = doDia;
        outroFim.insert("data_fim", QDate::currentDate().addDays(1).toString(Qt::ISODate) + "T23:59:59");
        QTest::newRow("closed by a closing to another day")
            << "fechado" << QJsonArray{outroFim} << false << falhou << outroFechamento;
        QJsonObject outroSaldo = doDia;
        // A counted balance of 30.0 instead of 45.0 marks a different closing.
        outroSaldo.insert("saldo_informado", 30.0);
        QTest::newRow("closed with another counted balance")
            << "fechado" << QJsonArray{outroSaldo} << false << falhou << outroFechamento;
        QJsonObject outrasObservacoes = doDia;
        outrasObservacoes.insert("observacoes", "Conferido pelo gerente");
        QTest::newRow("closed with other observations")
            << "fechado" << QJsonArray{outrasObservacoes} << false << falhou << outroFechamento;
        QTest::newRow("closed with no closing listed")
            << "fechado" << QJsonArray{} << false << falhou << outroFechamento;
        // With the register removed the result is Falhou with its own message, and the registers
        // are reloaded.
        QTest::newRow("register gone") << "fechado" << QJsonArray{} << true << falhou
                                       << QStringLiteral("O caixa nao foi encontrado no servidor.");
    }
    void closingLookedAtAfterALostAnswer() {
        QFETCH(QString, status);
        QFETCH(QJsonArray, fechamentos);
        QFETCH(bool, semCaixa);
        QFETCH(int, resultado);
        QFETCH(QString, outra);
        const QString hoje = QDate::currentDate().toString(Qt::ISODate);
        loseNextAnswer(server(), POST, QStringLiteral("/api/caixas/3/fechar"), false);
        const FechamentoResultado perdido = awaitTask(provider->fecharCaixa(
            3, hoje + "T00:00:00.000", hoje + "T23:59:59.000", QStringLiteral("Conferido "), 45.0));
        QVERIFY(!perdido.registrado);
        QVERIFY(perdido.incerto);
        // The uncertainty is kept per register and per kind of change: the closing of register 3
        // is uncertain, its opening is not.
        QVERIFY(provider->fechamentoIncerto(3));
        QVERIFY(!provider->aberturaIncerta(3));
        server().store().update(QStringLiteral("caixas"), 3, {{"status", status}});
        server().store().replaceAll(QStringLiteral("caixa_fechamentos"), fechamentos);
        if (semCaixa) server().store().remove(QStringLiteral("caixas"), 3);
        // The log is cleared after the try so the counts below see only the verification's
        // requests.
        server().clearLog();
        const ApuracaoDaMudanca apuracao = awaitTask(provider->verificarFechamento(3));
        QCOMPARE(int(apuracao.resultado), resultado);
        QCOMPARE(apuracao.outra.value_or(QString()), outra);
        // A record of the closing comes back only when it is judged registered.
        QCOMPARE(apuracao.registro.has_value(), resultado == int(ResultadoVerificacao::Registrado));
        // Whatever the result, verification clears the uncertain-closing flag and raises no error
        // of its own.
        QCOMPARE(provider->fechamentoIncerto(3), false);
        QVERIFY(!provider->error());
        // Read, never sent.
        QVERIFY(server().requestsTo(POST, QStringLiteral("/api/caixas/3/fechar")).isEmpty());
        // Verification reads the registers once in every row; a second read happens when the
        // closing was done or the register stands otherwise, so the list shows the new state.
        const bool recarregou = resultado == int(ResultadoVerificacao::Registrado) || !outra.isEmpty();
        QCOMPARE(server().requestsTo(GET, QStringLiteral("/api/caixas")).size(), recarregou ? 2 : 1);
    }

    void readsThatFailSetTheError() {
        // An HTML error page is not a JSON answer, so the client reports an invalid reply with the
        // HTTP status.
        server().overrideRoute(GET, QStringLiteral("/api/caixas/3/fechamento"),
                               DevOverride::html(502, "<h1>502</h1>"));
        QSignalSpy changed(provider.get(), &CaixasProvider::changed);
        QVERIFY(!awaitTask(provider->carregarFechamento(3, "a", "b")));
        QCOMPARE(provider->error(),
                 std::optional<QString>(QStringLiteral("Servidor retornou resposta invalida (HTTP 502)")));
        // A failing read signals a change exactly once, for the error.
        QCOMPARE(changed.count(), 1);

        // Null data for the closing history is a failure, unlike the summary, where null is a
        // valid empty answer.
        server().overrideRoute(GET, QStringLiteral("/api/caixas/3/fechamentos"),
                               DevOverride::json(200, {{"data", QJsonValue()}}));
        QVERIFY(!awaitTask(provider->carregarFechamentos(3)));
        // An array whose items are numbers rather than objects fails on the first item, with a
        // message naming the list.
        server().overrideRoute(GET, QStringLiteral("/api/caixas/3/fechamentos"),
                               DevOverride::json(200, {{"data", QJsonArray{1, 2}}}));
        QVERIFY(!awaitTask(provider->carregarFechamentos(3)));
        QCOMPARE(provider->error(),
                 std::optional<QString>(QStringLiteral("Item invalido na lista \"fechamentos\"")));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestCaixasProvider)

} // namespace tst_caixas_provider

#include "tst_caixas_provider.moc"
