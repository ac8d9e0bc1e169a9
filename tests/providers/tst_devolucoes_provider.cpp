/*
 * Exercises DevolucoesProvider against the fixture's DevServer: each test gets a fresh ApiFixture
 * and provider, with one sale recorded through the API. Each test drives the provider's
 * asynchronous calls through awaitTask, then checks two things: the requests the server logged,
 * through requestsTo, and the state the provider keeps, through devolucoes, total, error,
 * isLoading and the changed signal. overrideRoute swaps a route's answer for the rest of a test,
 * and clearOverrides restores it. loseNextAnswer drops the answer to one POST, which leaves the
 * return in doubt until verificarDevolucao decides from the server's records whether it was
 * recorded.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "lost_answer.h"
#include "models/devolucao_documento.h"
#include "providers/devolucoes_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "vendas_seed.h"

namespace tst_devolucoes_provider {

const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
// The list route serves both the GET that loads the list and the POST that records a return.
const QString kLista = QStringLiteral("/api/devolucoes");

// One-item return of a sale with the reason "Defeito" and formaRestituicao left at its default;
// tests that need a refund form set it afterwards.
DevolucaoDocumento documento(qint64 vendaId, qint64 produtoId, double quantidade) {
    DevolucaoDocumento doc;
    doc.vendaId = vendaId;
    doc.motivo = QStringLiteral("Defeito");
    doc.itens.append(DevolucaoDocumentoItem{produtoId, quantidade});
    return doc;
}

// The returns provider against the stand-in backend: what it asks, what it keeps, and how each operation
// reports a failure.
class TestDevolucoesProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    // Holds a pointer to the fixture's API client, so cleanup destroys it before the fixture.
    std::unique_ptr<DevolucoesProvider> provider;
    QJsonObject venda; // 2 x Arroz, 1.5 kg of Banana, recorded by the checkout's route
    // The sale's number, as buscarVenda sends it in the path /api/devolucoes/venda/<numero>.
    QString numero;

    DevServer &server() { return f->server(); }

private slots:
    // The order matters: the provider needs the fixture's API client, and the sale is recorded
    // through that same client before any test runs.
    void init() {
        f = std::make_unique<ApiFixture>();
        provider = std::make_unique<DevolucoesProvider>(&f->api());
        venda = registrarVenda(f->api(), {{1, 2, 27.9}, {13, 1.5, 6.98}});
        numero = venda["numero"].toString();
    }

    // The provider goes first, while the API client it points at still exists.
    void cleanup() {
        provider.reset();
        f.reset();
    }

    void listQueryCarriesPageAndFilters_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("query");
        // An empty QString means that setter is not called; the query always starts with
        // page=1&per_page=50, with tipo before status when both are set.
        QTest::newRow("no filter") << QString() << QString() << "page=1&per_page=50";
        QTest::newRow("type") << "troca" << QString() << "page=1&per_page=50&tipo=troca";
        QTest::newRow("status") << QString() << "pendente"
                                << "page=1&per_page=50&status=pendente";
        QTest::newRow("both") << "devolucao"
                              << "finalizada"
                              << "page=1&per_page=50&tipo=devolucao&status=finalizada";
    }

    void listQueryCarriesPageAndFilters() {
        QFETCH(QString, tipo);
        QFETCH(QString, status);
        QFETCH(QString, query);
        // Each setter starts a load of its own, so the "both" row expects two GETs before the
        // explicit load.
        const int setterLoads = int(!tipo.isEmpty()) + int(!status.isEmpty());
        if (!tipo.isEmpty()) provider->setTipo(tipo);
        if (!status.isEmpty()) provider->setStatus(status);
        QTRY_COMPARE(server().requestsTo(GET, kLista).size(), setterLoads);
        QTRY_VERIFY(!provider->isLoading());
        // Clears the setter loads from the log, so that only the explicit load's request is
        // checked.
        server().clearLog();
        awaitTask(provider->carregarDevolucoes());
        const auto log = server().requestsTo(GET, kLista);
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().query, query);
        QCOMPARE(provider->page(), 1);
    }

    // Setting the same tipo twice still sends two GETs; then setStatus and limparFiltros each
    // load, making four, and the fourth carries no filter.
    void settersLoadAgainEvenWithTheSameValue() {
        provider->setTipo(QStringLiteral("troca"));
        provider->setTipo(QStringLiteral("troca"));
        QTRY_COMPARE(server().requestsTo(GET, kLista).size(), 2);
        QTRY_VERIFY(!provider->isLoading());
        QCOMPARE(server().requestsTo(GET, kLista).at(1).query,
                 QStringLiteral("page=1&per_page=50&tipo=troca"));
        provider->setStatus(QStringLiteral("pendente"));
        provider->limparFiltros();
        QTRY_COMPARE(server().requestsTo(GET, kLista).size(), 4);
        QCOMPARE(server().requestsTo(GET, kLista).at(3).query, QStringLiteral("page=1&per_page=50"));
        // After limparFiltros both filters are empty optionals, not empty strings.
        QVERIFY(!provider->tipo());
        QVERIFY(!provider->status());
        QTRY_VERIFY(!provider->isLoading());
    }

    // Three returns of 0.5 of product 1 fit within the 2 sold; with no type given, the server
    // records each as "devolucao".
    void listKeepsRowsAndTotal() {
        for (int i = 0; i < 3; ++i)
            QVERIFY(awaitTask(provider->criarDevolucao(documento(venda["id"].toInteger(), 1, 0.5))));
        awaitTask(provider->carregarDevolucoes());
        QCOMPARE(provider->devolucoes().size(), 3);
        QCOMPARE(provider->total(), 3);
        QCOMPARE(provider->devolucoes().first().tipo, QStringLiteral("devolucao"));
        QVERIFY(!provider->error());
    }

    // total comes from the body's "total" when it is a number; absent or null falls back to the
    // row count, so 2 rows give 2 and 1 row gives 1, while 120 is kept although only one row came.
    void listWithoutTotalCountsTheRows_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("total");
        QTest::newRow("absent") << QByteArray(R"({"data":[{"id":1},{"id":2}]})") << 2;
        QTest::newRow("null") << QByteArray(R"({"data":[{"id":1}],"total":null})") << 1;
        QTest::newRow("server count") << QByteArray(R"({"data":[{"id":1}],"total":120})") << 120;
    }

    void listWithoutTotalCountsTheRows() {
        QFETCH(QByteArray, body);
        QFETCH(int, total);
        // No "once" here: the raw body answers every list GET for the rest of this test.
        server().overrideRoute(GET, kLista, DevOverride::raw(200, body, "application/json"));
        awaitTask(provider->carregarDevolucoes());
        QCOMPARE(provider->total(), total);
    }

    // A failed load leaves the earlier rows and total in place and puts the body's "error" text in
    // error().
    void failedLoadKeepsTheListAndNotifies() {
        QVERIFY(awaitTask(provider->criarDevolucao(documento(venda["id"].toInteger(), 1, 1))));
        QCOMPARE(provider->devolucoes().size(), 1);
        server().overrideRoute(GET, kLista, DevOverride::json(500, {{"error", "Banco indisponivel"}}));
        QSignalSpy changed(provider.get(), &DevolucoesProvider::changed);
        awaitTask(provider->carregarDevolucoes());
        QCOMPARE(provider->error(), std::optional<QString>("Banco indisponivel"));
        QCOMPARE(provider->devolucoes().size(), 1);
        QCOMPARE(provider->total(), 1);
        QVERIFY(!provider->isLoading());
        QCOMPARE(changed.count(), 2); // loading, then ended
        // The next load clears the error text as it starts.
        server().clearOverrides();
        awaitTask(provider->carregarDevolucoes());
        QVERIFY(!provider->error());
    }

    // The return recorded first makes one GET; the delayed setTipo load makes the second. That
    // slow answer is held 300 ms, and the server has no "troca" return to send in it.
    void anOlderLoadNeverReplacesANewerOne() {
        QVERIFY(awaitTask(provider->criarDevolucao(documento(venda["id"].toInteger(), 1, 1))));
        server().overrideRoute(GET, kLista, DevOverride::delayed(300));
        provider->setTipo(QStringLiteral("troca")); // slow, and superseded below
        QTRY_COMPARE(server().requestsTo(GET, kLista).size(), 2);
        // Without the delay, the limparFiltros load answers first; the slow "troca" answer then
        // arrives after it.
        server().clearOverrides();
        provider->limparFiltros();
        QTRY_VERIFY(!provider->isLoading());
        QCOMPARE(provider->devolucoes().size(), 1); // the unfiltered answer, not the empty "troca" one
    }

    // A sale lookup touches neither the list nor the loading flag, so changed stays silent.
    void findsASaleWithWhatIsStillReturnable() {
        QSignalSpy changed(provider.get(), &DevolucoesProvider::changed);
        const auto found = awaitTask(provider->buscarVenda(numero));
        QVERIFY(found);
        QCOMPARE(found->id, std::optional(venda["id"].toInteger()));
        const QList<VendaItem> &itens = found->itens;
        QCOMPARE(itens.size(), 2);
        QCOMPARE(itens[1].quantidade, 1.5);
        // Nothing has been returned yet, so all 1.5 of product 13 is still returnable.
        QCOMPARE(itens[1].quantidadeDisponivel, std::optional(1.5));
        QCOMPARE(itens[1].quantidadeDevolvida, 0.0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(server().requestsTo(GET, "/api/devolucoes/venda/" + numero).size(), 1);
    }

    // Two cases set no new text: a 200 without "data", and one with null "data". A 404 takes the
    // body's text, and a "data" that is not an object gives the parse text.
    void saleSearchFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: the error text stays as it was
        QTest::newRow("not found") << 404 << QByteArray(R"({"error":"Venda nao encontrada"})")
                                   << "Venda nao encontrada";
        QTest::newRow("no data") << 200 << QByteArray(R"({"ok":true})") << QString();
        QTest::newRow("null data") << 200 << QByteArray(R"({"data":null})") << QString();
        QTest::newRow("data not an object")
            << 200 << QByteArray(R"({"data":[1]})") << "Resposta invalida em \"venda\"";
    }

    void saleSearchFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // An earlier failure's text, to see whether this search replaces it.
        server().overrideRoute(GET, kLista, DevOverride::json(500, {{"error", "anterior"}}));
        awaitTask(provider->carregarDevolucoes());
        server().overrideRoute(GET, "/api/devolucoes/venda/77",
                               DevOverride::raw(status, body, "application/json"));
        QSignalSpy changed(provider.get(), &DevolucoesProvider::changed);
        // All four rows make buscarVenda return an empty optional.
        QVERIFY(!awaitTask(provider->buscarVenda(QStringLiteral("77"))));
        QCOMPARE(provider->error(),
                 std::optional<QString>(error.isEmpty() ? QStringLiteral("anterior") : error));
        // Even when the error text changes, a failed search emits no changed.
        QCOMPARE(changed.count(), 0);
    }

    // Three sales of 2 × product 10 at 2.5, each 5.0 in all; the fixture's own sale is worth far
    // more, and the third is marked cancelled straight in the store.
    void findsSalesByAmount() {
        registrarVenda(f->api(), {{10, 2, 2.5}});
        const QJsonObject comCliente = registrarVenda(f->api(), {{10, 2, 2.5}}, {{"cliente_id", 3}});
        const QJsonObject cancelada = registrarVenda(f->api(), {{10, 2, 2.5}});
        server().store().update("vendas", cancelada["id"].toInteger(), {{"status", "cancelada"}});
        const auto found = awaitTask(provider->buscarVendasPorValor(5.0));
        QVERIFY(found);
        QCOMPARE(found->size(), 2); // the cancelled sale is not offered; the newest comes first
        QCOMPARE(found->first().numero, comCliente["numero"].toString());
        QCOMPARE(found->first().clienteNome, std::optional<QString>("Ana Beatriz Lima"));
        // The item count arrives as text, "1", not as a number.
        QCOMPARE(found->first().qtdItens, std::optional<QString>("1"));
        QCOMPARE(found->first().valorTotal, 5.0);
        QCOMPARE(server().requestsTo(GET, "/api/devolucoes/venda-por-valor").first().query,
                 QStringLiteral("valor=5.0"));
        // An amount that matches no sale gives an engaged optional with an empty list; it is not a
        // failure.
        const auto none = awaitTask(provider->buscarVendasPorValor(123.45));
        QVERIFY(none);
        QVERIFY(none->isEmpty());
    }

    // Unlike buscarVenda, a 200 with no "data" at all is a failure with a text here, just as a
    // "data" that is not a list is.
    void amountSearchFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"Falha"})") << "Falha";
        QTest::newRow("data not a list")
            << 200 << QByteArray(R"({"data":{"id":1}})") << "Lista invalida em \"vendas\"";
        QTest::newRow("no data") << 200 << QByteArray(R"({})") << "Lista invalida em \"vendas\"";
    }

    void amountSearchFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        server().overrideRoute(GET, "/api/devolucoes/venda-por-valor",
                               DevOverride::raw(status, body, "application/json"));
        QSignalSpy changed(provider.get(), &DevolucoesProvider::changed);
        QVERIFY(!awaitTask(provider->buscarVendasPorValor(10)));
        QCOMPARE(provider->error(), std::optional<QString>(error));
        QCOMPARE(changed.count(), 0);
    }

    // setStatus starts a load of its own; the test waits for it and clears the log, so the only
    // GET left is the reload after the POST.
    void recordingSendsTheDocumentAndReloads() {
        provider->setStatus(QStringLiteral("finalizada"));
        QTRY_VERIFY(!provider->isLoading());
        server().clearLog();
        const DevolucaoDocumento doc = documento(venda["id"].toInteger(), 13, 0.5);
        const DevolucaoResultado result = awaitTask(provider->criarDevolucao(doc));
        QVERIFY(result);
        QVERIFY(result.devolucao);
        // 0.5 of product 13, sold at 6.98 each, gives 0.5 × 6.98 = 3.49.
        QCOMPARE(result.devolucao->valorTotal, 3.49);
        const auto posts = server().requestsTo(POST, kLista);
        QCOMPARE(posts.size(), 1);
        // The POST body is exactly DevolucaoDocumento::toJson of what was passed.
        QCOMPARE(posts.first().json(), doc.toJson());
        // Reloaded afterwards, under the filter in force.
        const auto gets = server().requestsTo(GET, kLista);
        QCOMPARE(gets.size(), 1);
        QCOMPARE(gets.first().query, QStringLiteral("page=1&per_page=50&status=finalizada"));
        QCOMPARE(provider->devolucoes().size(), 1);
    }

    // A 201 whose body has no "data" still counts as recorded: registrada is set, devolucao stays
    // empty, and the list is reloaded once.
    void recordedWithoutDataIsStillRecorded() {
        server().overrideRoute(POST, kLista, DevOverride::json(201, {{"message", "ok"}}));
        const DevolucaoResultado result =
            awaitTask(provider->criarDevolucao(documento(venda["id"].toInteger(), 1, 1)));
        QVERIFY(result.registrada);
        QVERIFY(!result.devolucao);
        QCOMPARE(server().requestsTo(GET, kLista).size(), 1);
    }

    // The first return takes 1 of the 2 of product 1, leaving 1, so asking for 5 is refused.
    void refusedWriteKeepsTheListAndNotifies() {
        QVERIFY(awaitTask(provider->criarDevolucao(documento(venda["id"].toInteger(), 1, 1))));
        server().clearLog();
        QSignalSpy changed(provider.get(), &DevolucoesProvider::changed);
        // More than is left of the line: the server refuses.
        const DevolucaoResultado result =
            awaitTask(provider->criarDevolucao(documento(venda["id"].toInteger(), 1, 5)));
        QVERIFY(!result);
        QCOMPARE(
            provider->error(),
            std::optional<QString>("Quantidade maior que a disponivel para devolucao: Arroz Tipo 1 5kg"));
        // The refusal emits changed once, for the error text, and no reload follows.
        QCOMPARE(changed.count(), 1);
        QVERIFY(server().requestsTo(GET, kLista).isEmpty());
        QCOMPARE(provider->devolucoes().size(), 1);
    }

    // A return of 0.5 kg of banana on the sale loses its answer before the server records it; what the
    // server holds then decides the search: look-alikes never pass for it, only a return of the sale recorded
    // after the try on the server's clock with the same type, refund, reason and quantities, not one the list
    // held before nor one answered to this client before.
    void lookAlikes_data() {
        // servidor holds the records put on the server after the lost try; relogio is the server
        // clock's offset in seconds; registradaAntes asks for an identical return answered
        // earlier; resultado is the expected ResultadoVerificacao as an int.
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<bool>("conhecidaAntes");
        QTest::addColumn<int>("relogio");
        QTest::addColumn<bool>("registradaAntes");
        QTest::addColumn<int>("resultado");
        // Builds a server record stamped segundos from now on the local clock, with no zone; a
        // vendaId of 0 is replaced by the fixture sale's id in lookAlikes.
        const auto devolucao = [](int segundos, qint64 produto, double quantidade, const char *motivo,
                                  qint64 vendaId) {
            return QJsonObject{
                {"venda_id", vendaId},
                {"tipo", "devolucao"},
                {"forma_restituicao", "dinheiro"},
                {"motivo", motivo},
                {"status", "finalizada"},
                {"data_devolucao",
                 QDateTime::currentDateTime().addSecs(segundos).toString("yyyy-MM-ddTHH:mm:ss")},
                {"itens", QJsonArray{QJsonObject{{"produto_id", produto}, {"quantidade", quantidade}}}}};
        };
        // Matches what lookAlikes sends: product 13, 0.5, "Defeito", refund in cash, on the
        // fixture's sale.
        const auto igual = [&devolucao](int segundos) { return devolucao(segundos, 13, 0.5, "Defeito", 0); };
        const int nao = int(ResultadoVerificacao::NaoRegistrado);
        const int sim = int(ResultadoVerificacao::Registrado);
        using Lista = QList<QJsonObject>;
        QTest::newRow("nothing") << Lista{} << false << 0 << false << nao;
        // Stamped 60 s before the try, so it cannot be the lost return.
        QTest::newRow("the same a minute earlier") << Lista{igual(-60)} << false << 0 << false << nao;
        QTest::newRow("another product")
            << Lista{devolucao(2, 1, 0.5, "Defeito", 0)} << false << 0 << false << nao;
        QTest::newRow("another quantity")
            << Lista{devolucao(2, 13, 1, "Defeito", 0)} << false << 0 << false << nao;
        QTest::newRow("another reason")
            << Lista{devolucao(2, 13, 0.5, "Arrependimento", 0)} << false << 0 << false << nao;
        QTest::newRow("another sale")
            << Lista{devolucao(2, 13, 0.5, "Defeito", 999)} << false << 0 << false << nao;
        // The server splits a product over the sale's lines: the 0.5 kg as 0.2 and 0.3 is the same return.
        QJsonObject dividida = igual(2);
        // 0.2 + 0.3 = 0.5, the quantity sent, so the two entries count as one return of product
        // 13.
        dividida["itens"] = QJsonArray{QJsonObject{{"produto_id", 13}, {"quantidade", 0.2}},
                                       QJsonObject{{"produto_id", 13}, {"quantidade", 0.3}}};
        QTest::newRow("recorded, the product over two entries")
            << Lista{dividida} << false << 0 << false << sim;
        QJsonObject aMais = dividida;
        // 0.2 + 0.5 = 0.7, which is not 0.5, so it does not match.
        aMais["itens"] = QJsonArray{QJsonObject{{"produto_id", 13}, {"quantidade", 0.2}},
                                    QJsonObject{{"produto_id", 13}, {"quantidade", 0.5}}};
        QTest::newRow("the product over two entries, more in all")
            << Lista{aMais} << false << 0 << false << nao;
        // conhecidaAntes puts this record in the store and the loaded list before the try, which
        // rules it out.
        QTest::newRow("the same, held before the try") << Lista{igual(2)} << true << 0 << false << nao;
        // The return answered earlier is on the server, but nothing else is, so the search must
        // not take the answered one.
        QTest::newRow("the same, answered to this client before") << Lista{} << false << 0 << true << nao;
        QTest::newRow("recorded") << Lista{igual(2)} << false << 0 << false << sim;
        QTest::newRow("recorded, another answered to this client before")
            << Lista{igual(2)} << false << 0 << true << sim;
        // Two matches after the try leave the verdict open: Ambiguo, and the return stays in
        // doubt.
        QTest::newRow("two alike after the try")
            << Lista{igual(2), igual(2)} << false << 0 << false << int(ResultadoVerificacao::Ambiguo);
        // The server's clock is not the till's: its records' times are on its own clock.
        addServerClockRows([&](const QByteArray &nome, int relogio, int segundos, bool registrado) {
            QTest::newRow(nome.constData())
                << Lista{igual(segundos)} << false << relogio << false << (registrado ? sim : nao);
        });
    }
    void lookAlikes() {
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, conhecidaAntes);
        QFETCH(int, relogio);
        QFETCH(bool, registradaAntes);
        QFETCH(int, resultado);
        // setServerClock moves the server's clock by relogio, and shiftedTime moves each record's
        // time by the same amount, so the stamps read on the server's clock.
        setServerClock(server(), f->api(), relogio);
        for (QJsonObject &d : servidor) {
            d = shiftedTime(d, "data_devolucao", relogio);
            // The table is made before the fixture's sale: 0 stands for it.
            if (d["venda_id"].toInteger() == 0) d["venda_id"] = venda["id"];
        }
        // The first record is created and loaded before the try, so the provider already holds it
        // when the answer is lost.
        if (conhecidaAntes) {
            server().store().create("devolucoes", servidor.takeFirst());
            awaitTask(provider->carregarDevolucoes());
        }
        DevolucaoDocumento doc = documento(venda["id"].toInteger(), 13, 0.5);
        doc.formaRestituicao = QStringLiteral("dinheiro");
        // The same return, answered to this client a moment before, while the list showed exchanges only:
        // its answer alone tells the client of it.
        if (registradaAntes) {
            provider->setTipo(QStringLiteral("troca"));
            waitUntil([this] { return !provider->isLoading(); }, "the exchanges listed");
            QVERIFY(awaitTask(provider->criarDevolucao(doc)).registrada);
            // The "troca" filter hides the cash return just recorded, so only its answer tells the
            // provider of it.
            QVERIFY(provider->devolucoes().isEmpty());
        }
        const qsizetype enviadas = server().requestsTo(POST, kLista).size();
        // With false the lost POST leaves nothing in the store; the "nothing" row relies on that
        // for NaoRegistrado.
        loseNextAnswer(server(), POST, kLista, false);
        const DevolucaoResultado result = awaitTask(provider->criarDevolucao(doc));
        QVERIFY(!result.registrada && result.incerta);
        QVERIFY(provider->devolucaoIncerta());
        // Created only now, after the try, so their stamps fall after it unless a row sets them
        // earlier.
        for (const QJsonObject &d : servidor)
            server().store().create("devolucoes", d);
        const Verificacao v = awaitTask(provider->verificarDevolucao());
        QCOMPARE(int(v.resultado), resultado);
        // A record comes back only with Registrado; the return stays in doubt only with Ambiguo.
        QCOMPARE(v.devolucao.has_value(), v.resultado == ResultadoVerificacao::Registrado);
        QCOMPARE(provider->devolucaoIncerta(), v.resultado == ResultadoVerificacao::Ambiguo);
        QCOMPARE(server().requestsTo(POST, kLista).size(), enviadas + 1);
    }

    // The same where the server's zone is not the till's, or its wall clock was set right by hand over a
    // wrong zone: each time is held to the first try on the clock it is written on.
    void lookAlikesOnTheServersZone_data() { serverZoneTable(); }
    // setServerZone sets the server's clock offset and zone, and whether its wall clock is known;
    // placedOnServer writes the record's time as the server would show it, with or without a zone
    // per comZona.
    void lookAlikesOnTheServersZone() {
        QFETCH(qint64, relogio);
        QFETCH(qint64, fuso);
        QFETCH(bool, comZona);
        QFETCH(int, segundos);
        QFETCH(bool, paredeConhecida);
        QFETCH(bool, antes);
        QFETCH(bool, registrado);
        setServerZone(server(), f->api(), relogio, fuso, paredeConhecida);
        DevolucaoDocumento doc = documento(venda["id"].toInteger(), 13, 0.5);
        doc.formaRestituicao = QStringLiteral("dinheiro");
        const QJsonObject igual{{"venda_id", venda["id"].toInteger()},
                                {"tipo", "devolucao"},
                                {"forma_restituicao", "dinheiro"},
                                {"motivo", "Defeito"},
                                {"status", "finalizada"},
                                {"data_devolucao", QDateTime::currentDateTime().addSecs(segundos).toString(
                                                       "yyyy-MM-ddTHH:mm:ss")},
                                {"itens", QJsonArray{QJsonObject{{"produto_id", 13}, {"quantidade", 0.5}}}}};
        const auto parecida = [&] {
            server().store().create("devolucoes", placedOnServer(igual, "data_devolucao", server(), comZona));
        };
        // antes puts the look-alike on the server before the lost try, so its time precedes it.
        if (antes) parecida();
        loseNextAnswer(server(), POST, kLista, false);
        QVERIFY(awaitTask(provider->criarDevolucao(doc)).incerta);
        if (!antes) parecida();
        QCOMPARE(awaitTask(provider->verificarDevolucao()).resultado,
                 registrado ? ResultadoVerificacao::Registrado : ResultadoVerificacao::NaoRegistrado);
        // Verification never sends the return again: one POST in all.
        QCOMPARE(server().requestsTo(POST, kLista).size(), 1);
    }

    // A return lost, not found, then sent again and answered is settled: the same return once more (another
    // 0.5 kg of the sale) that loses its answer starts a search of its own, from its own try and the list as
    // it was then, and does not take the one answered before for it.
    void anAnsweredTryLeavesNothingPending() {
        // First the lost try leaves nothing on the server, the search says NaoRegistrado, and the
        // resend is recorded, so the store holds one return.
        const DevolucaoDocumento doc = documento(venda["id"].toInteger(), 13, 0.5);
        loseNextAnswer(server(), POST, kLista, false);
        QVERIFY(awaitTask(provider->criarDevolucao(doc)).incerta);
        QCOMPARE(awaitTask(provider->verificarDevolucao()).resultado, ResultadoVerificacao::NaoRegistrado);
        QVERIFY(awaitTask(provider->criarDevolucao(doc)).registrada);
        QVERIFY(!provider->devolucaoIncerta());
        QCOMPARE(server().store().all("devolucoes").size(), 1);

        // The second lost try must not count the return recorded by the answered resend:
        // NaoRegistrado, with three POSTs in all.
        loseNextAnswer(server(), POST, kLista, false);
        QVERIFY(awaitTask(provider->criarDevolucao(doc)).incerta);
        const Verificacao v = awaitTask(provider->verificarDevolucao());
        QCOMPARE(v.resultado, ResultadoVerificacao::NaoRegistrado);
        QVERIFY(!v.devolucao);
        QCOMPARE(server().requestsTo(POST, kLista).size(), 3);
    }

    // While a return is in doubt no other goes out, and it is kept as it was sent, with its sale, for its
    // dialog to show it again; once looked for and not found, or sent again over look-alikes, the returns go
    // out again.
    void aReturnInDoubtHoldsBackTheOthers_data() {
        // parecidas picks how the doubt ends: a search that finds nothing, or two look-alikes and
        // reenviarMesmoAssim.
        QTest::addColumn<bool>("parecidas");
        QTest::newRow("not recorded") << false;
        QTest::newRow("two alike, sent all the same") << true;
    }
    void aReturnInDoubtHoldsBackTheOthers() {
        QFETCH(bool, parecidas);
        const VendaDocumento vendaLida = VendaDocumento::fromJson(venda);
        DevolucaoDocumento doc = documento(venda["id"].toInteger(), 13, 0.5);
        doc.formaRestituicao = QStringLiteral("credito");
        loseNextAnswer(server(), POST, kLista, false);
        QVERIFY(awaitTask(provider->criarDevolucao(doc, vendaLida)).incerta);
        QVERIFY(provider->devolucaoIncerta());
        const std::optional<DevolucaoEnviada> enviada = provider->devolucaoEnviada();
        QVERIFY(enviada);
        QCOMPARE(enviada->documento.toJson(), doc.toJson());
        QVERIFY(enviada->venda == vendaLida);
        // falha holds the text of the failed send.
        QVERIFY(!enviada->falha.isEmpty());

        // Another return, or the same one blindly: nothing goes out.
        for (const DevolucaoDocumento &outra : {documento(venda["id"].toInteger(), 1, 1), doc}) {
            const DevolucaoResultado r = awaitTask(provider->criarDevolucao(outra));
            QVERIFY(!r.registrada && !r.incerta);
            QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral(
                                            "Devolucao em verificacao: verifique a devolucao antes de "
                                            "registrar outra")));
        }
        QCOMPARE(server().requestsTo(POST, kLista).size(), 1);
        QCOMPARE(provider->devolucaoEnviada()->documento.toJson(), doc.toJson());

        if (parecidas) {
            // The sent document's own JSON with status and a time 2 s after now matches it
            // exactly; two copies make the search Ambiguo.
            QJsonObject igual = doc.toJson();
            igual["status"] = "finalizada";
            igual["data_devolucao"] = QDateTime::currentDateTime().addSecs(2).toString("yyyy-MM-ddTHH:mm:ss");
            server().store().create("devolucoes", igual);
            server().store().create("devolucoes", igual);
            QCOMPARE(awaitTask(provider->verificarDevolucao()).resultado, ResultadoVerificacao::Ambiguo);
            QVERIFY(provider->devolucaoIncerta());
            // Clears the doubt without another search, so the next send goes out.
            provider->reenviarMesmoAssim();
        } else {
            QCOMPARE(awaitTask(provider->verificarDevolucao()).resultado,
                     ResultadoVerificacao::NaoRegistrado);
        }
        // Either path drops both the doubt flag and the kept document.
        QVERIFY(!provider->devolucaoIncerta());
        QVERIFY(!provider->devolucaoEnviada());
        QVERIFY(awaitTask(provider->criarDevolucao(doc)).registrada);
        QCOMPARE(server().requestsTo(POST, kLista).size(), 2);
    }

    // 2 of product 1 are returned, and the detail read back names the product.
    void fetchesOneReturn() {
        const DevolucaoResultado result =
            awaitTask(provider->criarDevolucao(documento(venda["id"].toInteger(), 1, 2)));
        const qint64 id = result.devolucao->id;
        const auto one = awaitTask(provider->obterDevolucao(id));
        QVERIFY(one);
        QCOMPARE(one->itens.first().produtoDescricao, std::optional<QString>("Arroz Tipo 1 5kg"));
        QSignalSpy changed(provider.get(), &DevolucoesProvider::changed);
        // An unknown id gives an empty optional and the server's text; unlike the sale searches,
        // it emits changed once.
        QVERIFY(!awaitTask(provider->obterDevolucao(9999)));
        QCOMPARE(provider->error(), std::optional<QString>("Devolucao nao encontrada"));
        QCOMPARE(changed.count(), 1);
    }
};

// Test entry point for this class, from test_main.h.
TAREVO_TEST_GUILESS_MAIN(TestDevolucoesProvider)

} // namespace tst_devolucoes_provider

#include "tst_devolucoes_provider.moc"
