/*
 * Checks VendasProvider against the DevServer of an ApiFixture whose sales store starts empty, so
 * each slot sees only the sales it records. Slots drive provider calls through awaitTask and
 * compare rows, total, loading flag, error and the changed signal with the GET and POST requests
 * logged under /api/vendas. lista builds list answers with a chosen count, and itensDe decodes a
 * request's query for ordered comparison. linhasDoOrcamento and orcamentoNoServidor build the
 * quotes the server may hold when a quote's answer is lost. Those slots first set the server's
 * clock or zone, then lose the answer, then add records, and only then call verificarOrcamento,
 * which must search under those conditions.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "lost_answer.h"
#include "providers/vendas_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_metatypes.h"
#include "test_support.h"
#include "vendas_seed.h"

namespace tst_vendas_provider {

// HTTP methods and the list path used to filter the server's request log.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString kLista = QStringLiteral("/api/vendas");

// The query as the server reads it: key and value pairs, decoded.
QList<std::pair<QString, QString>> itensDe(const DevRequest &request) {
    // Decoded in full so a value like "2024-03-31 23:59:59" compares as written rather than
    // percent-escaped; the list keeps the order the items were sent in.
    return request.urlQuery().queryItems(QUrl::FullyDecoded);
}

// Rows get id i + 1 and total 10 × (i + 1): {"0012", "1203"} gives ids 1 and 2 with totals 10 and
// 20.
QByteArray lista(const QStringList &numeros, const QString &total = QString()) {
    QJsonArray linhas;
    for (int i = 0; i < numeros.size(); ++i)
        linhas.append(QJsonObject{{"id", i + 1}, {"numero", numeros[i]}, {"total", 10.0 * (i + 1)}});
    QJsonObject answer{{"data", linhas}};
    QByteArray body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    // Compact output ends with the closing brace, so the count is spliced in just before it,
    // verbatim: "80" becomes a number, "null" a JSON null, and a null QString leaves the key out.
    if (!total.isNull()) body.insert(body.size() - 1, ",\"total\":" + total.toUtf8());
    return body;
}

using Query = QList<std::pair<QString, QString>>;

// The new quote of the lost-answer tests: 3 of product 2 at 8,49 and service 1 at 10,00 (R$ 35,47).
const OrcamentoDraft kOrcamento{{{.produtoId = 2, .quantidade = 3.0, .precoUnitario = 8.49},
                                 {.servicoId = 1, .quantidade = 1.0, .precoUnitario = 10.0}}};

// Its lines as the server keeps them.
QJsonArray linhasDoOrcamento() {
    // The same two lines as kOrcamento, keyed as the server stores them.
    return {QJsonObject{{"produto_id", 2}, {"quantidade", 3.0}, {"preco_unitario", 8.49}},
            QJsonObject{{"servico_id", 1}, {"quantidade", 1.0}, {"preco_unitario", 10.0}}};
}

// A quote as the server keeps it, `segundos` after now: the one above unless `mudancas` says otherwise.
QJsonObject orcamentoNoServidor(int segundos, const QJsonObject &mudancas = {}) {
    // criado_em is local time shifted by segundos and written without a zone, so a negative value
    // puts the quote before the try.
    QJsonObject o{
        {"tipo", "Orcamento"},
        {"status", "orcamento"},
        {"total", 35.47},
        {"itens", linhasDoOrcamento()},
        {"criado_em", QDateTime::currentDateTime().addSecs(segundos).toString("yyyy-MM-ddTHH:mm:ss")}};
    // insert overwrites, so {"total", 36.47} replaces the total and new keys such as cliente_id
    // are added.
    for (auto it = mudancas.begin(); it != mudancas.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

} // namespace tst_vendas_provider

// Query is a column type of a data table, so Qt must know it as a metatype, and the macro belongs
// in the global namespace.
Q_DECLARE_METATYPE(tst_vendas_provider::Query)

namespace tst_vendas_provider {

// The sales provider against the stand-in backend: the query its filters make, the number search over the
// loaded rows, and how each operation reports a failure or a write the server accepted.
class TestVendasProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    // Built with a pointer taken from f, so it must not outlive the fixture.
    std::unique_ptr<VendasProvider> provider;

    DevServer &server() { return f->server(); }
    // Every later list load gets this raw body with status 200 until overrides are cleared.
    void answerList(const QByteArray &body) {
        server().overrideRoute(GET, kLista, DevOverride::raw(200, body, "application/json"));
    }

private slots:
    void init() {
        // Only the documents each test records.
        f = std::make_unique<ApiFixture>([](DevServer &server) { server.store().replaceAll("vendas", {}); });
        provider = std::make_unique<VendasProvider>(&f->api());
    }

    // The provider goes first because it was given a pointer into the fixture.
    void cleanup() {
        provider.reset();
        f.reset();
    }

    void startsEmpty() {
        QVERIFY(provider->vendas().isEmpty());
        QCOMPARE(provider->total(), 0);
        QVERIFY(!provider->isLoading());
        QVERIFY(!provider->error());
        QVERIFY(!provider->tipo() && !provider->status() && !provider->dataInicio() && !provider->dataFim());
    }

    void queryCarriesTheFiltersSet_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("periodo");
        QTest::addColumn<Query>("query");
        // Every load asks for the first page of 50; the filters follow it.
        const Query pagina{{"limit", "50"}, {"offset", "0"}};
        QTest::newRow("none") << QString() << QString() << false << pagina;
        QTest::newRow("type") << "Orcamento" << QString() << false << pagina + Query{{"tipo", "Orcamento"}};
        QTest::newRow("status") << QString() << "cancelada" << false
                                << pagina + Query{{"status", "cancelada"}};
        // Filters go out as tipo, status, data_inicio, data_fim, and the ordered comparison below
        // holds them to that order.
        QTest::newRow("all, in order") << "Venda"
                                       << "finalizada" << true
                                       << pagina + Query{{"tipo", "Venda"},
                                                         {"status", "finalizada"},
                                                         {"data_inicio", "2024-03-01"},
                                                         {"data_fim", "2024-03-31 23:59:59"}};
    }

    void queryCarriesTheFiltersSet() {
        QFETCH(QString, tipo);
        QFETCH(QString, status);
        QFETCH(bool, periodo);
        if (!tipo.isEmpty()) provider->setTipo(tipo);
        if (!status.isEmpty()) provider->setStatus(status);
        if (periodo) provider->setDataRange("2024-03-01", "2024-03-31 23:59:59");
        // The number search is never sent.
        provider->setBusca(QStringLiteral("12"));
        awaitTask(provider->carregarVendas());
        const auto log = server().requestsTo(GET, kLista);
        QCOMPARE(log.size(), 1);
        QTEST(itensDe(log.first()), "query");
    }

    void clearingTheFiltersLeavesOnlyThePage() {
        provider->setTipo(QStringLiteral("Venda"));
        provider->setStatus(QStringLiteral("finalizada"));
        provider->setDataRange("2024-03-01", "2024-03-31 23:59:59");
        provider->setBusca(QStringLiteral("7"));
        // limparFiltros clears the number search along with the four filters.
        provider->limparFiltros();
        QVERIFY(!provider->busca());
        awaitTask(provider->carregarVendas());
        QCOMPARE(itensDe(server().requestsTo(GET, kLista).first()),
                 (Query{{"limit", "50"}, {"offset", "0"}}));
    }

    void numberSearchNarrowsTheLoadedRows_data() {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QStringList>("kept");
        // The search is a substring match that ignores letter case: "a12B" keeps only "A12b".
        const QStringList numeros{"0012", "1203", "0450", "A12b", "0099"};
        QTest::newRow("anywhere in the number") << "12" << QStringList{"0012", "1203", "A12b"};
        QTest::newRow("any letter case") << "a12B" << QStringList{"A12b"};
        QTest::newRow("nothing matches") << "777" << QStringList{};
        // An empty search skips setBusca below, so every row stays.
        QTest::newRow("empty keeps all") << QString() << numeros;
    }

    void numberSearchNarrowsTheLoadedRows() {
        QFETCH(QString, busca);
        QFETCH(QStringList, kept);
        // Five rows against a server count of 80.
        answerList(lista({"0012", "1203", "0450", "A12b", "0099"}, "80"));
        if (!busca.isEmpty()) provider->setBusca(busca);
        awaitTask(provider->carregarVendas());
        QStringList numeros;
        for (const Venda &v : provider->vendas())
            numeros << v.numero;
        QCOMPARE(numeros, kept);
        // The server's count for the filters, whatever the search kept.
        QCOMPARE(provider->total(), 80);
    }

    void totalWhenTheServerGivesNone_data() {
        // total is the count spliced into the answer and busca the number search; expected is the
        // total shown.
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("busca");
        QTest::addColumn<int>("expected");
        // With no usable count the total is the rows kept after the search: "12" keeps "0012" and
        // "1203", so 2; with no search all 3 stay.
        QTest::newRow("absent: rows kept") << QString() << "12" << 2;
        QTest::newRow("null: rows kept") << "null" << QString() << 3;
        // A server count is shown as given, whatever the search kept.
        QTest::newRow("server count") << "120"
                                      << "12" << 120;
    }

    void totalWhenTheServerGivesNone() {
        QFETCH(QString, total);
        QFETCH(QString, busca);
        answerList(lista({"0012", "1203", "0450"}, total));
        if (!busca.isEmpty()) provider->setBusca(busca);
        awaitTask(provider->carregarVendas());
        QTEST(provider->total(), "expected");
    }

    void aFailedLoadKeepsWhatWasShown_data() {
        QTest::addColumn<DevOverride>("answer");
        // error is the text expected in error(); empty means the slot checks only that some error
        // is set.
        QTest::addColumn<QString>("error");
        QTest::newRow("server error")
            << DevOverride::json(500, {{"error", "Banco indisponivel"}}) << "Banco indisponivel";
        // A 200 whose data is an object, or whose total is text, still fails the load.
        QTest::newRow("data no list")
            << DevOverride::raw(200, R"({"data":{"id":1},"total":1})", "application/json") << "";
        QTest::newRow("total no integer")
            << DevOverride::raw(200, R"({"data":[{"id":9,"numero":"9"}],"total":"muitos"})",
                                "application/json")
            << "";
    }

    void aFailedLoadKeepsWhatWasShown() {
        QFETCH(DevOverride, answer);
        QFETCH(QString, error);
        // The first load shows rows "1" and "2" with a total of 2.
        answerList(lista({"1", "2"}, "2"));
        awaitTask(provider->carregarVendas());
        server().overrideRoute(GET, kLista, answer);
        QSignalSpy changed(provider.get(), &VendasProvider::changed);
        awaitTask(provider->carregarVendas());
        QVERIFY(provider->error());
        if (!error.isEmpty()) QCOMPARE(*provider->error(), error);
        // A malformed answer changes nothing, not even the rows.
        QCOMPARE(provider->vendas().size(), 2);
        QCOMPARE(provider->vendas().first().numero, QStringLiteral("1"));
        QCOMPARE(provider->total(), 2);
        QVERIFY(!provider->isLoading());
        // The failed load notifies twice.
        QCOMPARE(changed.count(), 2);
        // The next load clears the error as it starts.
        server().clearOverrides();
        awaitTask(provider->carregarVendas());
        QVERIFY(!provider->error());
    }

    void anOlderLoadNeverReplacesANewerOne() {
        registrarVenda(f->api(), {{1, 1, 27.9}});
        // The delayed override holds back only the first load's answer, since it is cleared before
        // the second load goes out.
        server().overrideRoute(GET, kLista, DevOverride::delayed(300));
        provider->setTipo(QStringLiteral("Orcamento"));
        // Not awaited, so the second load starts while this one waits.
        provider->carregarVendas(); // slow, and superseded below
        // Waits for the slow request to reach the server before the override is cleared.
        QTRY_COMPARE(server().requestsTo(GET, kLista).size(), 1);
        server().clearOverrides();
        // Without the quote filter the second load finds the one sale; the first, filtered to
        // quotes, would find none.
        provider->limparFiltros();
        provider->carregarVendas();
        QTRY_COMPARE(server().requestsTo(GET, kLista).size(), 2);
        // Both loads count as running until the last ends.
        QVERIFY(provider->isLoading());
        QTRY_VERIFY(!provider->isLoading());
        QCOMPARE(provider->vendas().size(), 1); // the unfiltered answer, not the empty one for quotes
        QCOMPARE(provider->total(), 1);
    }

    void readsOneSale() {
        const QJsonObject venda = registrarVenda(f->api(), {{13, 0.35, 6.98}});
        // The result converts to false when the read fails.
        const auto documento = awaitTask(provider->obterVenda(venda["id"].toInteger()));
        QVERIFY(documento);
        QCOMPARE(documento->numero, venda["numero"].toString());
        // The fractional quantity 0.35 survives the round trip.
        QCOMPARE(documento->itens.first().quantidade, 0.35);
        QVERIFY(!provider->isLoading());
    }

    void readingOneSaleThatFails_data() {
        QTest::addColumn<DevOverride>("answer");
        QTest::addColumn<QString>("error"); // empty: none and no notification
        QTest::newRow("not found") << DevOverride::json(404, {{"error", "Venda nao encontrada"}})
                                   << "Venda nao encontrada";
        // A 200 without data gives no document, no error and no notification.
        QTest::newRow("no data") << DevOverride::json(200, {{"ok", true}}) << QString();
        // A data that is not an object fails with a text naming the field.
        QTest::newRow("data no object") << DevOverride::raw(200, R"({"data":[1]})", "application/json")
                                        << "Resposta invalida em \"venda\"";
    }

    void readingOneSaleThatFails() {
        QFETCH(DevOverride, answer);
        QFETCH(QString, error);
        server().overrideRoute(GET, "/api/vendas/41", answer);
        QSignalSpy changed(provider.get(), &VendasProvider::changed);
        QVERIFY(!awaitTask(provider->obterVenda(41)));
        QCOMPARE(provider->error(), error.isEmpty() ? std::nullopt : std::optional(error));
        QCOMPARE(changed.count(), error.isEmpty() ? 0 : 1);
        // Reading one sale never loads the list.
        QCOMPARE(server().requestsTo(GET, kLista).size(), 0);
    }

    void cancelPostsWithoutABodyThenReloads() {
        const QJsonObject venda = registrarVenda(f->api(), {{1, 1, 27.9}});
        const qint64 id = venda["id"].toInteger();
        QVERIFY(awaitTask(provider->cancelarVenda(id)));
        // The cancel goes to /api/vendas/<id>/cancelar.
        const auto posts = server().requestsTo(POST, QStringLiteral("/api/vendas/%1/cancelar").arg(id));
        QCOMPARE(posts.size(), 1);
        QVERIFY(posts.first().body.isEmpty());
        QCOMPARE(server().requestsTo(GET, kLista).size(), 1);
        // The reload shows the new status.
        QCOMPARE(provider->vendas().first().status, QStringLiteral("cancelada"));
    }

    void aFailedCancelLeavesTheList() {
        registrarVenda(f->api(), {{1, 1, 27.9}});
        awaitTask(provider->carregarVendas());
        const QList<Venda> antes = provider->vendas();
        // The server's "error" text becomes error().
        server().overrideRoute(POST, "/api/vendas/1/cancelar",
                               DevOverride::json(400, {{"error", "Caixa fechado"}}));
        QSignalSpy changed(provider.get(), &VendasProvider::changed);
        QVERIFY(!awaitTask(provider->cancelarVenda(1)));
        QCOMPARE(provider->error(), std::optional<QString>("Caixa fechado"));
        QCOMPARE(provider->vendas(), antes);
        QCOMPARE(provider->total(), 1);
        QCOMPARE(changed.count(), 1);
        // The one GET is the load before the cancel.
        QCOMPARE(server().requestsTo(GET, kLista).size(), 1); // no reload
    }

    void aQuoteTravelsAsTheServerExpects() {
        const QJsonArray itens{QJsonObject{{"produto_id", 2}, {"quantidade", 3.0}, {"preco_unitario", 8.49}},
                               QJsonObject{{"servico_id", 1}, {"quantidade", 1.0}, {"preco_unitario", 10.0}}};
        const VendaEscrita criado = awaitTask(provider->criarOrcamento(kOrcamento));
        QVERIFY(criado);
        QVERIFY(criado.data);
        QCOMPARE(criado.data->value("status").toString(), QStringLiteral("orcamento"));
        const QJsonObject body = server().requestsTo(POST, kLista).first().json();
        // Each line carries only the id it has, produto_id or servico_id, and the discount goes as
        // 0.0.
        QCOMPARE(body, (QJsonObject{{"tipo", "Orcamento"}, {"desconto", 0.0}, {"itens", itens}}));
        // Reloaded before answering.
        QCOMPARE(server().requestsTo(GET, kLista).size(), 1);
        QCOMPARE(provider->vendas().size(), 1);
    }

    void aWriteAcceptedWithoutDataIsRecorded_data() {
        QTest::addColumn<bool>("conversao");
        QTest::newRow("quote") << false;
        QTest::newRow("conversion") << true;
    }

    void aWriteAcceptedWithoutDataIsRecorded() {
        QFETCH(bool, conversao);
        const QString path = conversao ? QStringLiteral("/api/vendas/5/converter") : kLista;
        // 201 with a message and no data.
        server().overrideRoute(POST, path, DevOverride::json(201, {{"message", "ok"}}));
        const VendaEscrita escrita =
            conversao ? awaitTask(provider->converterOrcamento(5, QStringLiteral("pix"), 89.9))
                      : awaitTask(provider->criarOrcamento(OrcamentoDraft{{{.produtoId = 1}}}));
        // Accepted without data: registrada is set but there is no document, and a reload still
        // follows.
        QVERIFY(escrita.registrada);
        QVERIFY(!escrita.data);
        QVERIFY(!provider->error());
        QCOMPARE(server().requestsTo(GET, kLista).size(), 1);
    }

    void aConversionTravelsAsTheServerExpects() {
        // 200 with an empty data object counts as success.
        server().overrideRoute(POST, "/api/vendas/5/converter",
                               DevOverride::json(200, {{"data", QJsonObject{}}}));
        QVERIFY(awaitTask(provider->converterOrcamento(5, QStringLiteral("dinheiro"), 100.5)));
        // The body carries only the payment form and the amount received.
        QCOMPARE(server().requestsTo(POST, "/api/vendas/5/converter").first().json(),
                 (QJsonObject{{"forma_pagamento", "dinheiro"}, {"valor_recebido", 100.5}}));
    }

    // ------------------------------------------------------------ a quote whose answer never came

    // The quote loses its answer before the server records it; what the server holds then decides the
    // search: look-alikes never pass for it, nor the same quote this client recorded and was answered for
    // just before, only a quote recorded after the try with its lines, on the server's clock whether it runs
    // behind or ahead of the till's; two such cannot be told apart.
    void quoteLookAlikes_data() {
        QTest::addColumn<QList<QJsonObject>>("servidor");
        // relogio shifts the server's clock in seconds, and every record below is shifted with it.
        QTest::addColumn<bool>("anterior"); // this client recorded the same quote just before
        QTest::addColumn<int>("relogio");
        QTest::addColumn<int>("resultado");
        // Keeps the product line and puts the given line in the service's place.
        const auto outrasLinhas = [](const QJsonObject &servico) {
            return QJsonObject{
                {"itens",
                 QJsonArray{QJsonObject{{"produto_id", 2}, {"quantidade", 3.0}, {"preco_unitario", 8.49}},
                            servico}}};
        };
        const auto nao = int(ResultadoVerificacao::NaoRegistrado);
        const auto sim = int(ResultadoVerificacao::Registrado);
        QTest::newRow("nothing") << QList<QJsonObject>{} << false << 0 << nao;
        // An hour before the try is too early to be the lost quote.
        QTest::newRow("the same an hour earlier")
            << QList<QJsonObject>{orcamentoNoServidor(-3600)} << false << 0 << nao;
        QTest::newRow("a sale of the same lines")
            << QList<QJsonObject>{orcamentoNoServidor(2, {{"tipo", "Venda"}, {"status", "finalizada"}})}
            << false << 0 << nao;
        // The try had no customer, so a quote for one is not it.
        QTest::newRow("for a customer")
            << QList<QJsonObject>{orcamentoNoServidor(2, {{"cliente_id", 1}})} << false << 0 << nao;
        // The server sums its quotes by its own rule: the lines sent decide.
        QTest::newRow("recorded, totalled otherwise by the server")
            << QList<QJsonObject>{orcamentoNoServidor(2, {{"total", 36.47}})} << false << 0 << sim;
        QTest::newRow("another service at the same price")
            << QList<QJsonObject>{orcamentoNoServidor(
                   2, outrasLinhas({{"servico_id", 2}, {"quantidade", 1.0}, {"preco_unitario", 10.0}}))}
            << false << 0 << nao;
        QTest::newRow("a product in the service's place")
            << QList<QJsonObject>{orcamentoNoServidor(
                   2, outrasLinhas({{"produto_id", 1}, {"quantidade", 1.0}, {"preco_unitario", 10.0}}))}
            << false << 0 << nao;
        // 2 × 5,00 gives the same 10,00, but the quantity differs, so the lines do not match.
        QTest::newRow("another quantity, the same total")
            << QList<QJsonObject>{orcamentoNoServidor(
                   2, outrasLinhas({{"servico_id", 1}, {"quantidade", 2.0}, {"preco_unitario", 5.0}}))}
            << false << 0 << nao;
        QTest::newRow("recorded") << QList<QJsonObject>{orcamentoNoServidor(2)} << false << 0 << sim;
        // A service line with a description but no servico_id still matches.
        QTest::newRow("recorded, its service lines unnamed")
            << QList<QJsonObject>{orcamentoNoServidor(
                   2, outrasLinhas(
                          {{"produto_descricao", "Entrega"}, {"quantidade", 1.0}, {"preco_unitario", 10.0}}))}
            << false << 0 << sim;
        // The older look-alike is ignored and only the one after the try is found.
        QTest::newRow("recorded, an older one alike")
            << QList<QJsonObject>{orcamentoNoServidor(-3600), orcamentoNoServidor(2)} << false << 0 << sim;
        // Two quotes after the try, at +2 and +3 seconds, match equally.
        QTest::newRow("two alike after the try")
            << QList<QJsonObject>{orcamentoNoServidor(2), orcamentoNoServidor(3)} << false << 0
            << int(ResultadoVerificacao::Ambiguo);
        // Adds rows for different server clocks: each holds one quote at segundos, expected found
        // when registrado.
        addServerClockRows([&](const QByteArray &nome, int relogio, int segundos, bool registrado) {
            QTest::newRow(nome.constData()) << QList<QJsonObject>{orcamentoNoServidor(segundos)} << false
                                            << relogio << (registrado ? sim : nao);
        });
        QTest::newRow("the previous identical quote of this client")
            << QList<QJsonObject>{} << true << 0 << nao;
        QTest::newRow("the previous identical quote of this client, the server's clock three minutes ahead")
            << QList<QJsonObject>{} << true << 180 << nao;
    }
    void quoteLookAlikes() {
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, anterior);
        QFETCH(int, relogio);
        QFETCH(int, resultado);
        // Set before any request, so the try and the search both run against the shifted clock.
        setServerClock(server(), f->api(), relogio);
        for (QJsonObject &o : servidor)
            o = shiftedTime(o, "criado_em", relogio);
        // POSTs expected before the lost try: one when the same quote was recorded just before.
        const int antes = anterior ? 1 : 0;
        if (anterior) {
            // The history shows sales only: the quote answered is not among the rows held.
            provider->setTipo(QStringLiteral("Venda"));
            QVERIFY(awaitTask(provider->criarOrcamento(kOrcamento)));
            QVERIFY(provider->vendas().isEmpty());
        }
        // With false the server keeps nothing of this create.
        loseNextAnswer(server(), POST, kLista, false);
        QVERIFY(!awaitTask(provider->criarOrcamento(kOrcamento)));
        QVERIFY(provider->orcamentoIncerto());
        QVERIFY(provider->error());
        for (const QJsonObject &o : servidor)
            server().store().create("vendas", o);
        // Index of the search's GET in the log.
        const qsizetype cargas = server().requestsTo(GET, kLista).size();
        QCOMPARE(int(awaitTask(provider->verificarOrcamento())), resultado);
        QCOMPARE(server().requestsTo(POST, kLista).size(), antes + 1);
        const QUrlQuery busca = server().requestsTo(GET, kLista).at(cargas).urlQuery();
        QCOMPARE(busca.queryItemValue("tipo"), QStringLiteral("Orcamento"));
        // The first try's day on the server's clock.
        QCOMPARE(busca.queryItemValue("data_inicio"),
                 server().agora().addSecs(-3).date().toString(Qt::ISODate));
        // Settled either way but when nothing tells the look-alikes apart.
        QCOMPARE(provider->orcamentoIncerto(), resultado == int(ResultadoVerificacao::Ambiguo));
        if (resultado == int(ResultadoVerificacao::Registrado)) {
            // Reloaded as after the write.
            QCOMPARE(server().requestsTo(GET, kLista).size(), cargas + 2);
            // All records added are shown, as no filter is set in these rows.
            QCOMPARE(provider->vendas().size(), servidor.size());
        } else if (resultado == int(ResultadoVerificacao::NaoRegistrado)) {
            // Not there: it goes once more.
            QVERIFY(awaitTask(provider->criarOrcamento(kOrcamento)));
            QCOMPARE(server().requestsTo(POST, kLista).size(), antes + 2);
        }
    }

    // The same where the server's zone is not the till's, or its wall clock was set right by hand over a
    // wrong zone: each time is held to the first try on the clock it is written on.
    void quoteLookAlikesOnTheServersZone_data() { serverZoneTable(); }
    // Columns come from serverZoneTable.
    void quoteLookAlikesOnTheServersZone() {
        QFETCH(qint64, relogio);
        QFETCH(qint64, fuso);
        // comZona says whether criado_em is written with its zone; paredeConhecida is passed on to
        // setServerZone.
        QFETCH(bool, comZona);
        QFETCH(int, segundos);
        QFETCH(bool, paredeConhecida);
        QFETCH(bool, antes);
        QFETCH(bool, registrado);
        setServerZone(server(), f->api(), relogio, fuso, paredeConhecida);
        // Places the look-alike on the server's clock, before or after the lost try as antes says.
        const auto parecido = [&] {
            server().store().create(
                "vendas", placedOnServer(orcamentoNoServidor(segundos), "criado_em", server(), comZona));
        };
        if (antes) parecido();
        loseNextAnswer(server(), POST, kLista, false);
        QVERIFY(!awaitTask(provider->criarOrcamento(kOrcamento)));
        QVERIFY(provider->orcamentoIncerto());
        if (!antes) parecido();
        QCOMPARE(awaitTask(provider->verificarOrcamento()),
                 registrado ? ResultadoVerificacao::Registrado : ResultadoVerificacao::NaoRegistrado);
        // Nothing is sent again, whichever answer the search gives.
        QCOMPARE(server().requestsTo(POST, kLista).size(), 1);
    }

    // A failed search leaves the quote unknown, with the failure's text; the next search may find it.
    void aFailedQuoteSearchKeepsItUnknown() {
        // With true the server keeps the quote though its answer is lost.
        loseNextAnswer(server(), POST, kLista, true);
        QVERIFY(!awaitTask(provider->criarOrcamento(kOrcamento)));
        server().overrideRoute(GET, kLista, DevOverride::json(500, {{"error", "Banco indisponivel"}}));
        // The search itself fails with a 500, so Falhou leaves the quote pending.
        QCOMPARE(awaitTask(provider->verificarOrcamento()), ResultadoVerificacao::Falhou);
        QVERIFY(provider->orcamentoIncerto());
        QCOMPARE(provider->error(), std::optional<QString>("Banco indisponivel"));
        server().clearOverrides();
        // Once the list answers again the same pending quote is found.
        QCOMPARE(awaitTask(provider->verificarOrcamento()), ResultadoVerificacao::Registrado);
        QVERIFY(!provider->orcamentoIncerto());
        QCOMPARE(server().requestsTo(POST, kLista).size(), 1);
        // Exactly one sale exists, so nothing was recorded twice.
        QCOMPARE(server().store().all("vendas").size(), 1);
    }

    // A refusal is an answer, and a conversion creates nothing: neither leaves anything unknown.
    void refusalsAndConversionsLeaveNothingUnknown() {
        server().overrideRoute(POST, kLista, DevOverride::json(400, {{"error", "Produto inativo"}}));
        QVERIFY(!awaitTask(provider->criarOrcamento(kOrcamento)));
        QVERIFY(!provider->orcamentoIncerto());
        // With nothing pending the verification answers NaoRegistrado without a search, as no GET
        // is logged below.
        QCOMPARE(awaitTask(provider->verificarOrcamento()), ResultadoVerificacao::NaoRegistrado);
        loseNextAnswer(server(), POST, "/api/vendas/5/converter", false);
        QVERIFY(!awaitTask(provider->converterOrcamento(5, QStringLiteral("pix"), 10)));
        QVERIFY(!provider->orcamentoIncerto());
        // Neither the refused create, the verification nor the lost conversion loaded the list.
        QVERIFY(server().requestsTo(GET, kLista).isEmpty());
    }

    void aRefusedWriteKeepsTheServersText() {
        server().overrideRoute(POST, "/api/vendas/5/converter",
                               DevOverride::json(400, {{"error", "Valor recebido insuficiente"}}));
        QSignalSpy changed(provider.get(), &VendasProvider::changed);
        const VendaEscrita escrita =
            awaitTask(provider->converterOrcamento(5, QStringLiteral("dinheiro"), 1));
        // The refused write converts to false.
        QVERIFY(!escrita);
        QCOMPARE(provider->error(), std::optional<QString>("Valor recebido insuficiente"));
        QCOMPARE(changed.count(), 1);
        // A refused write does not reload the list.
        QCOMPARE(server().requestsTo(GET, kLista).size(), 0);
    }
};

TAREVO_TEST_GUILESS_MAIN(TestVendasProvider)

} // namespace tst_vendas_provider

#include "tst_vendas_provider.moc"
