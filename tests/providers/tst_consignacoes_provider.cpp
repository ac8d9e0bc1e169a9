#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "lost_answer.h"
#include "providers/consignacoes_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_metatypes.h"
#include "test_support.h"

namespace tst_consignacoes_provider {

const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString kPath = QStringLiteral("/api/consignacoes");

QJsonObject linha(qint64 id, const char *status = "aberta") {
    return QJsonObject{
        {"id", id}, {"numero", QStringLiteral("%1").arg(id)}, {"tipo", "saida"}, {"status", status}};
}

QJsonArray linhas(int quantas) {
    QJsonArray rows;
    for (int i = 1; i <= quantas; ++i)
        rows.append(linha(100 + i));
    return rows;
}

ConsignacaoDraft rascunho() {
    ConsignacaoDraft d;
    d.tipo = QStringLiteral("saida");
    d.parceiroId = 3;
    d.observacoes = QStringLiteral("  Feira  ");
    d.itens = {{22, 2.0, 14.9}, {29, 1.5, 5.99}};
    return d;
}

// A line of a consignment as the server keeps it.
QJsonObject itemGuardado(qint64 produto, double quantidade, double preco) {
    return {{"produto_id", produto},
            {"quantidade", quantidade},
            {"quantidade_vendida", 0},
            {"quantidade_devolvida", 0},
            {"preco_unitario", preco}};
}

// The lines of rascunho() as the server keeps them.
QJsonArray itensDoRascunho() {
    return {itemGuardado(22, 2, 14.9), itemGuardado(29, 1.5, 5.99)};
}

// A consignment as the server keeps it, recorded `segundos` after now (none: a record without a time).
QJsonObject guardada(std::optional<int> segundos, QJsonArray itens = itensDoRascunho(),
                     const QString &tipo = QStringLiteral("saida"),
                     const QString &obs = QStringLiteral("Feira")) {
    QJsonObject c{{"tipo", tipo},        {"status", "aberta"}, {"cliente_id", 3},        {"observacoes", obs},
                  {"valor_acertado", 0}, {"itens", itens},     {"acertos", QJsonArray()}};
    if (segundos)
        c.insert("criado_em",
                 QDateTime::currentDateTime().addSecs(*segundos).toString("yyyy-MM-ddTHH:mm:ss"));
    return c;
}

// From now on the list answers the consignments held now as a server that counts pieces in "total_itens"
// gives them (the stand-in counts lines): newest first, the sum of their lines' quantities as their count,
// without their lines.
void listarContandoPecas(DevServer &server) {
    QList<QJsonObject> rows;
    for (const QJsonValue &value : server.store().all("consignacoes")) {
        QJsonObject c = value.toObject();
        double pecas = 0;
        for (const QJsonValue &item : c.value("itens").toArray())
            pecas += item.toObject().value("quantidade").toDouble();
        c.insert("total_itens", qRound64(pecas));
        c.remove("itens");
        c.remove("acertos");
        rows.prepend(c);
    }
    answerPagesOf(server, kPath, rows);
}

// The quantities sold and returned of consignment 1's two items (Bolo de Fuba, 3; Creme Dental, 10).
QJsonArray itensDa1(double vendido1, double devolvido1, double vendido2, double devolvido2) {
    return {QJsonObject{{"id", 1},
                        {"produto_id", 22},
                        {"quantidade", 3},
                        {"quantidade_vendida", vendido1},
                        {"quantidade_devolvida", devolvido1},
                        {"preco_unitario", 14.9}},
            QJsonObject{{"id", 2},
                        {"produto_id", 29},
                        {"quantidade", 10},
                        {"quantidade_vendida", vendido2},
                        {"quantidade_devolvida", devolvido2},
                        {"preco_unitario", 5.99}}};
}

// A settlement of consignment 1: 2 cakes sold, 3 toothpastes returned.
AcertoDraft acertoDa1() {
    AcertoDraft acerto;
    acerto.formaPagamento = QStringLiteral("dinheiro");
    AcertoLancamento venda;
    venda.itemId = 1;
    venda.quantidade = 2.0;
    venda.dataVenda = QDate(2024, 6, 1);
    AcertoLancamento devolucao;
    devolucao.itemId = 2;
    devolucao.venda = false;
    devolucao.quantidade = 3.0;
    acerto.itens = {venda, devolucao};
    return acerto;
}

// The consignments' shared provider against the stand-in backend: the page under its filters, the count,
// one consignment, the writes that reload, and the look-ups that let their failure through.
class TestConsignacoesProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    std::unique_ptr<ConsignacoesProvider> provider;

    DevServer &server() { return f->server(); }
    QList<DevRequest> loads() { return server().requestsTo(GET, kPath); }

private slots:
    void init() {
        f = std::make_unique<ApiFixture>();
        provider = std::make_unique<ConsignacoesProvider>(&f->api());
    }

    void cleanup() {
        provider.reset();
        f.reset();
    }

    void loadReadsTheSeededPage() {
        QSignalSpy changed(provider.get(), &ConsignacoesProvider::changed);
        awaitTask(provider->carregarConsignacoes());
        QCOMPARE(loads().first().query, QStringLiteral("page=1&per_page=50"));
        QCOMPARE(provider->consignacoes().size(), 4);
        QCOMPARE(provider->total(), 4);
        QCOMPARE(changed.count(), 2);
        QVERIFY(!provider->isLoading());
        // Newest first; the partner's name comes with each row.
        const Consignacao &primeira = provider->consignacoes().first();
        QCOMPARE(primeira.numero, QStringLiteral("000004"));
        QCOMPARE(primeira.parceiro(), QStringLiteral("Ana Beatriz Lima"));
        QCOMPARE(provider->consignacoes().at(1).parceiro(), QStringLiteral("Bebidas Vale do Sul S.A."));
    }

    // Each setter reloads from the page it sets, also for the value already in force.
    void settersQuery_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("query");
        QTest::newRow("page") << "page"
                              << "page=3&per_page=50";
        QTest::newRow("type") << "tipo"
                              << "page=1&per_page=50&tipo=saida";
        QTest::newRow("type again") << "tipo tipo"
                                    << "page=1&per_page=50&tipo=saida";
        QTest::newRow("type and status") << "tipo status"
                                         << "page=1&per_page=50&tipo=saida&status=parcial";
        QTest::newRow("all types keeps the status") << "status todas"
                                                    << "page=1&per_page=50&status=parcial";
        QTest::newRow("clear") << "tipo status limpar"
                               << "page=1&per_page=50";
    }

    void settersQuery() {
        QFETCH(QString, acao);
        QFETCH(QString, query);
        provider->setPage(3);
        QTRY_VERIFY_WITH_TIMEOUT(!provider->isLoading(), 5000);
        server().clearLog();
        for (const QString &passo : acao.split(' ')) {
            if (passo == "tipo") provider->setTipo(QStringLiteral("saida"));
            if (passo == "status") provider->setStatus(QStringLiteral("parcial"));
            if (passo == "todas") provider->setTipo(std::nullopt);
            if (passo == "limpar") provider->limparFiltros();
            if (passo == "page") provider->setPage(3);
        }
        // Each step loads at once, over the client's parallel connections: the server may take the last
        // request before one sent ahead of it, so the query is looked for among all of them.
        const auto pedida = [this, &query] {
            const QList<DevRequest> pedidos = loads();
            return std::any_of(pedidos.begin(), pedidos.end(),
                               [&](const DevRequest &r) { return r.query == query; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(pedida(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!provider->isLoading(), 5000);
        QCOMPARE(provider->page(), query.startsWith("page=3") ? 3 : 1);
    }

    // What the count and the rows become for each shape of answer, after a first good load of the seed.
    void answerShapes_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("failed");
        QTest::newRow("with pagination")
            << QJsonObject{{"data", linhas(50)}, {"pagination", QJsonObject{{"total", 120}}}} << 50 << 120
            << false;
        QTest::newRow("no pagination: the rows") << QJsonObject{{"data", linhas(7)}} << 7 << 7 << false;
        QTest::newRow("pagination without total")
            << QJsonObject{{"data", linhas(2)}, {"pagination", QJsonObject()}} << 2 << 2 << false;
        QTest::newRow("total as the text of a number")
            << QJsonObject{{"data", linhas(2)}, {"pagination", QJsonObject{{"total", "120"}}}} << 2 << 120
            << false;
        QTest::newRow("total no number: new rows, old count")
            << QJsonObject{{"data", linhas(2)}, {"pagination", QJsonObject{{"total", "muitos"}}}} << 2 << 4
            << true;
        QTest::newRow("no data: nothing changes")
            << QJsonObject{{"pagination", QJsonObject{{"total", 9}}}} << 4 << 4 << true;
        QTest::newRow("a row no object") << QJsonObject{{"data", QJsonArray{linha(1), 5}}} << 4 << 4 << true;
    }

    void answerShapes() {
        QFETCH(QJsonObject, answer);
        QFETCH(int, rows);
        QFETCH(int, total);
        QFETCH(bool, failed);
        awaitTask(provider->carregarConsignacoes());
        server().overrideRoute(GET, kPath, DevOverride::json(200, answer));
        awaitTask(provider->carregarConsignacoes());
        QCOMPARE(provider->consignacoes().size(), rows);
        QCOMPARE(provider->total(), total);
        QCOMPARE(bool(provider->error()), failed);
        QVERIFY(!provider->isLoading());
    }

    void anOlderAnswerNeverReplacesANewerOne() {
        QSignalSpy changed(provider.get(), &ConsignacoesProvider::changed);
        server().overrideRoute(GET, kPath, DevOverride::delayed(400, DevResponse::list(linhas(3), 3)));
        provider->setTipo(QStringLiteral("entrada"));
        QTRY_COMPARE_WITH_TIMEOUT(loads().size(), 1, 5000);
        server().clearOverrides();
        provider->setTipo(QStringLiteral("saida"));
        // Both loads ended (each tells at its start and its end); the first answer came last and was dropped.
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 4, 5000);
        QVERIFY(!provider->isLoading());
        QCOMPARE(provider->consignacoes().size(), 3);
        QCOMPARE(provider->consignacoes().first().numero, QStringLiteral("000004"));
        QCOMPARE(provider->total(), 3);
    }

    void fetchReadsItemsAndSettlements() {
        const std::optional<Consignacao> c = awaitTask(provider->obterConsignacao(2));
        QVERIFY(c);
        QCOMPARE(c->itens->size(), 1);
        QCOMPARE(c->itens->first().quantidadeVendida, 4.0);
        QCOMPARE(c->acertos->size(), 1);
        QCOMPARE(c->acertos->first().formaPagamento, std::optional<QString>(QStringLiteral("pix")));

        // No "data": none, and no error.
        server().overrideRoute(GET, kPath + "/2", DevOverride::json(200, {}));
        QSignalSpy changed(provider.get(), &ConsignacoesProvider::changed);
        QVERIFY(!awaitTask(provider->obterConsignacao(2)));
        QVERIFY(!provider->error());

        // A failure: none, its text kept and told.
        server().overrideRoute(GET, kPath + "/2",
                               DevOverride::json(404, {{"error", "Consignacao nao encontrada"}}));
        QVERIFY(!awaitTask(provider->obterConsignacao(2)));
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Consignacao nao encontrada")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(loads().size(), 0);
    }

    void creationSendsTheDraftAndReloadsFirst() {
        provider->setStatus(QStringLiteral("aberta"));
        QTRY_VERIFY_WITH_TIMEOUT(!provider->isLoading(), 5000);
        const CriacaoConsignacao criacao = awaitTask(provider->criarConsignacao(rascunho()));
        QVERIFY(criacao.criada);
        QVERIFY(criacao.consignacao);
        QCOMPARE(criacao.consignacao->numero, QStringLiteral("000005"));
        // Reloaded with the filter in force before answering.
        QCOMPARE(loads().size(), 2);
        QCOMPARE(loads().last().query, QStringLiteral("page=1&per_page=50&status=aberta"));
        QCOMPARE(provider->consignacoes().first().numero, QStringLiteral("000005"));

        const QJsonObject body = server().requestsTo(POST, kPath).first().json();
        QCOMPARE(body.value("tipo").toString(), QStringLiteral("saida"));
        QCOMPARE(body.value("cliente_id").toInteger(), 3);
        QVERIFY(!body.contains("fornecedor_id"));
        QCOMPARE(body.value("observacoes").toString(), QStringLiteral("Feira"));
        const QJsonObject item = body.value("itens").toArray().at(1).toObject();
        QCOMPARE(item.value("produto_id").toInteger(), 29);
        QCOMPARE(item.value("quantidade").toDouble(), 1.5);
        QCOMPARE(item.value("preco_unitario").toDouble(), 5.99);
        // The goods left the stock.
        QCOMPARE(server().store().get("produtos", 29)->value("estoque_atual").toDouble(), 48.5);
    }

    void creationOutcomes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("criada");
        QTest::addColumn<bool>("registro");
        QTest::newRow("no data: recorded all the same") << 201 << QByteArray("{}") << true << false;
        QTest::newRow("no body at all") << 204 << QByteArray() << true << false;
        QTest::newRow("data no object") << 201 << QByteArray(R"({"data":"ok"})") << true << false;
        QTest::newRow("refused") << 400 << QByteArray(R"({"error":"Cliente nao encontrado"})") << false
                                 << false;
    }

    void creationOutcomes() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, criada);
        QFETCH(bool, registro);
        server().overrideRoute(POST, kPath, DevOverride::raw(status, body, "application/json"));
        const CriacaoConsignacao criacao = awaitTask(provider->criarConsignacao(rascunho()));
        QCOMPARE(criacao.criada, criada);
        QCOMPARE(bool(criacao.consignacao), registro);
        // Only a recorded creation reloads; a refused one keeps its text.
        QCOMPARE(loads().size(), criada ? 1 : 0);
        QCOMPARE(bool(provider->error()), !criada);
    }

    void creationWhoseReloadFailsStillAnswersTheRecord() {
        server().overrideRoute(GET, kPath, DevOverride::json(500, {{"error", "Falha ao listar"}}));
        const CriacaoConsignacao criacao = awaitTask(provider->criarConsignacao(rascunho()));
        QVERIFY(criacao.criada);
        QVERIFY(criacao.consignacao);
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Falha ao listar")));
    }

    void cancellingSendsAnEmptyObjectAndReloads() {
        QVERIFY(awaitTask(provider->cancelarConsignacao(1)));
        const QList<DevRequest> posts = server().requestsTo(POST, kPath + "/1/cancelar");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().body, QByteArray("{}"));
        QCOMPARE(loads().size(), 1);
        QCOMPARE(server().store().get("consignacoes", 1)->value("status").toString(),
                 QStringLiteral("cancelada"));

        // A closed one is refused: false, the server's text kept, nothing reloaded.
        QVERIFY(!awaitTask(provider->cancelarConsignacao(3)));
        QCOMPARE(provider->error(),
                 std::optional<QString>(QStringLiteral("Consignacao nao pode ser cancelada")));
        QCOMPARE(loads().size(), 1);
    }

    void settlementSendsTheEntriesAndReloads() {
        AcertoDraft acerto;
        acerto.formaPagamento = QStringLiteral("pix");
        AcertoLancamento venda;
        venda.itemId = 1;
        venda.quantidade = 2.0;
        venda.clienteFinalId = QJsonValue(1);
        venda.dataVenda = QDate(2024, 6, 1);
        venda.observacao = QStringLiteral("  troca em 30 dias ");
        AcertoLancamento devolucao;
        devolucao.itemId = 1;
        devolucao.venda = false;
        devolucao.quantidade = 1.0;
        acerto.itens = {venda, devolucao};
        QCOMPARE(awaitTask(provider->registrarAcerto(1, acerto)), Desfecho::Registrado);
        QCOMPARE(loads().size(), 1);

        const QJsonObject body = server().requestsTo(POST, kPath + "/1/acerto").first().json();
        QCOMPARE(body.value("forma_pagamento").toString(), QStringLiteral("pix"));
        QVERIFY(body.value("observacoes").isNull());
        const QJsonArray itens = body.value("itens").toArray();
        QCOMPARE(itens.at(0).toObject(), (QJsonObject{{"consignacao_item_id", 1},
                                                      {"quantidade_vendida", 2.0},
                                                      {"quantidade_devolvida", 0},
                                                      {"cliente_final_id", 1},
                                                      {"data_venda", "2024-06-01"},
                                                      {"observacao", "troca em 30 dias"}}));
        QCOMPARE(itens.at(1).toObject(),
                 (QJsonObject{
                     {"consignacao_item_id", 1}, {"quantidade_vendida", 0}, {"quantidade_devolvida", 1.0}}));

        // The server kept the sale for the warranty, moved the money and left the rest pending.
        const Consignacao c = *awaitTask(provider->obterConsignacao(1));
        QCOMPARE(c.status, QStringLiteral("parcial"));
        QCOMPARE(c.valorAcertado, 29.8);
        const QList<VendaGarantia> achadas =
            awaitTask(provider->buscarGarantia(QStringLiteral("maria"), QString()));
        QCOMPARE(achadas.first().produtoDescricao, std::optional<QString>(QStringLiteral("Bolo de Fuba")));
        QCOMPARE(achadas.first().obs(), QStringLiteral("troca em 30 dias"));
    }

    // ------------------------------------------------------------ writes whose answer never came

    // rascunho() loses its answer before the server records it; what the server holds then decides the
    // search: only a consignment of its type, observations and lines, recorded after the try on the server's
    // clock (or, without a time, not held before it) and not answered to this client before, passes for it;
    // two such cannot be told apart. What the server counts itself (its "total_itens") is not compared.
    void creationLookAlikes_data() {
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<bool>("conhecidaAntes");
        QTest::addColumn<int>("relogio");
        QTest::addColumn<bool>("registradaAntes");
        QTest::addColumn<bool>("contaPecas");
        QTest::addColumn<int>("resultado");
        const int nao = int(ResultadoVerificacao::NaoRegistrado);
        const int sim = int(ResultadoVerificacao::Registrado);
        const auto igual = [](std::optional<int> segundos) { return guardada(segundos); };
        using Lista = QList<QJsonObject>;
        QTest::newRow("nothing") << Lista{} << false << 0 << false << false << nao;
        QTest::newRow("the same a minute earlier")
            << Lista{igual(-60)} << false << 0 << false << false << nao;
        QTest::newRow("an incoming one")
            << Lista{guardada(2, itensDoRascunho(), "entrada")} << false << 0 << false << false << nao;
        QTest::newRow("another product")
            << Lista{guardada(2, {itemGuardado(22, 2, 14.9), itemGuardado(30, 1.5, 5.99)})} << false << 0
            << false << false << nao;
        QTest::newRow("a thousandth more")
            << Lista{guardada(2, {itemGuardado(22, 2.001, 14.9), itemGuardado(29, 1.5, 5.99)})} << false << 0
            << false << false << nao;
        QTest::newRow("a cent more") << Lista{guardada(
                                            2, {itemGuardado(22, 2, 14.91), itemGuardado(29, 1.5, 5.99)})}
                                     << false << 0 << false << false << nao;
        QTest::newRow("one line only")
            << Lista{guardada(2, {itemGuardado(22, 2, 14.9)})} << false << 0 << false << false << nao;
        QTest::newRow("other observations")
            << Lista{guardada(2, itensDoRascunho(), "saida", "Bazar")} << false << 0 << false << false << nao;
        QTest::newRow("without a time, held before the try")
            << Lista{igual(std::nullopt)} << true << 0 << false << false << nao;
        QTest::newRow("the same, held before the try")
            << Lista{igual(2)} << true << 0 << false << false << nao;
        QTest::newRow("the same, answered to this client before")
            << Lista{} << false << 0 << true << false << nao;
        QTest::newRow("recorded") << Lista{igual(2)} << false << 0 << false << false << sim;
        QTest::newRow("recorded, its lines in another order")
            << Lista{guardada(2, {itemGuardado(29, 1.5, 5.99), itemGuardado(22, 2, 14.9)})} << false << 0
            << false << false << sim;
        QTest::newRow("recorded without a time")
            << Lista{igual(std::nullopt)} << false << 0 << false << false << sim;
        QTest::newRow("recorded, another alike held before")
            << Lista{igual(std::nullopt), igual(2)} << true << 0 << false << false << sim;
        QTest::newRow("recorded, another answered to this client before")
            << Lista{igual(2)} << false << 0 << true << false << sim;
        QTest::newRow("recorded, the server counting pieces")
            << Lista{igual(2)} << false << 0 << false << true << sim;
        QTest::newRow("two alike after the try") << Lista{igual(2), igual(3)} << false << 0 << false << false
                                                 << int(ResultadoVerificacao::Ambiguo);
        // The server's clock is not the till's: its records' times are on its own clock.
        addServerClockRows([&](const QByteArray &nome, int relogio, int segundos, bool registrado) {
            QTest::newRow(nome.constData())
                << Lista{igual(segundos)} << false << relogio << false << false << (registrado ? sim : nao);
        });
    }
    void creationLookAlikes() {
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, conhecidaAntes);
        QFETCH(int, relogio);
        QFETCH(bool, registradaAntes);
        QFETCH(bool, contaPecas);
        QFETCH(int, resultado);
        setServerClock(server(), f->api(), relogio);
        for (QJsonObject &c : servidor)
            c = shiftedTime(c, "criado_em", relogio);
        // What the client held before the try: the first look-alike, loaded with the list.
        if (conhecidaAntes) {
            server().store().create("consignacoes", servidor.takeFirst());
            awaitTask(provider->carregarConsignacoes());
        }
        // The same consignment, answered to this client a moment before, while the list showed incoming ones
        // only: its answer alone tells the client of it.
        if (registradaAntes) {
            provider->setTipo(QStringLiteral("entrada"));
            waitUntil([this] { return !provider->isLoading(); }, "the incoming consignments listed");
            QVERIFY(awaitTask(provider->criarConsignacao(rascunho())).criada);
        }
        const qsizetype enviadas = server().requestsTo(POST, kPath).size();
        loseNextAnswer(server(), POST, kPath, false);
        const CriacaoConsignacao criacao = awaitTask(provider->criarConsignacao(rascunho()));
        QVERIFY(!criacao.criada);
        QVERIFY(criacao.incerta);
        QVERIFY(provider->error());
        for (const QJsonObject &c : servidor)
            server().store().create("consignacoes", c);
        if (contaPecas) listarContandoPecas(server());
        const VerificacaoConsignacao achada = awaitTask(provider->verificarCriacao());
        QCOMPARE(int(achada.resultado), resultado);
        QCOMPARE(bool(achada.consignacao), resultado == int(ResultadoVerificacao::Registrado));
        // The consignments of the type sent were asked for.
        const QList<DevRequest> pedidas = loads();
        QVERIFY(std::any_of(pedidas.begin(), pedidas.end(), [](const DevRequest &r) {
            return r.query == QStringLiteral("page=1&per_page=50&tipo=saida");
        }));
        QCOMPARE(server().requestsTo(POST, kPath).size(), enviadas + 1);
    }

    // The same where the server's zone is not the till's, or its wall clock was set right by hand over a
    // wrong zone: each time is held to the first try on the clock it is written on.
    void creationLookAlikesOnTheServersZone_data() { serverZoneTable(); }
    void creationLookAlikesOnTheServersZone() {
        QFETCH(qint64, relogio);
        QFETCH(qint64, fuso);
        QFETCH(bool, comZona);
        QFETCH(int, segundos);
        QFETCH(bool, paredeConhecida);
        QFETCH(bool, antes);
        QFETCH(bool, registrado);
        setServerZone(server(), f->api(), relogio, fuso, paredeConhecida);
        const auto parecida = [&] {
            server().store().create("consignacoes",
                                    placedOnServer(guardada(segundos), "criado_em", server(), comZona));
        };
        if (antes) parecida();
        loseNextAnswer(server(), POST, kPath, false);
        QVERIFY(awaitTask(provider->criarConsignacao(rascunho())).incerta);
        if (!antes) parecida();
        QCOMPARE(awaitTask(provider->verificarCriacao()).resultado,
                 registrado ? ResultadoVerificacao::Registrado : ResultadoVerificacao::NaoRegistrado);
        QCOMPARE(server().requestsTo(POST, kPath).size(), 1);
    }

    // One line of four units, recorded by the server though its answer was lost, and listed by a server that
    // counts pieces: its row says 4 where one line was sent, and it is found all the same, once.
    void aConsignmentCountedInPiecesIsFoundOnce() {
        ConsignacaoDraft quatro;
        quatro.parceiroId = 3;
        quatro.itens = {{22, 4.0, 14.9}};
        const qsizetype antes = server().store().all("consignacoes").size();
        loseNextAnswer(server(), POST, kPath, true);
        QVERIFY(awaitTask(provider->criarConsignacao(quatro)).incerta);
        const QJsonObject enviada = server().store().all("consignacoes").last().toObject();
        listarContandoPecas(server());
        // The list as such a server gives it.
        awaitTask(provider->carregarConsignacoes());
        QCOMPARE(provider->consignacoes().first().id, enviada.value("id").toInteger());
        QCOMPARE(provider->consignacoes().first().totalItens, 4);

        const VerificacaoConsignacao achada = awaitTask(provider->verificarCriacao());
        QCOMPARE(achada.resultado, ResultadoVerificacao::Registrado);
        QVERIFY(achada.consignacao);
        QCOMPARE(achada.consignacao->id, enviada.value("id").toInteger());
        QCOMPARE(server().requestsTo(POST, kPath).size(), 1);
        QCOMPARE(server().store().all("consignacoes").size(), antes + 1);
    }

    // The search reads on from page to page while the list may still hold what was sent, and stops once it
    // has passed the first try.
    void creationSearchReadsThePagesItNeeds() {
        for (int i = 0; i < 120; ++i)
            server().store().create("consignacoes", guardada(-3720 + i, {itemGuardado(22, 1, 1)}));
        loseNextAnswer(server(), POST, kPath, true);
        QVERIFY(awaitTask(provider->criarConsignacao(rascunho())).incerta);
        server().clearLog();
        // Newest first: the one sent is on the first page, whose last row is an hour old.
        VerificacaoConsignacao achada = awaitTask(provider->verificarCriacao());
        QCOMPARE(achada.resultado, ResultadoVerificacao::Registrado);
        QCOMPARE(achada.consignacao->numero, QStringLiteral("000125"));
        QCOMPARE(loads().first().query, QStringLiteral("page=1&per_page=50&tipo=saida"));
        QCOMPARE(loads().size(), 2); // and the reload after finding it

        // Oldest first: read to its end, where the one sent is.
        server().route(GET, kPath, [](DevServer &s, const DevRequest &r) {
            const QJsonArray todas = s.store().all("consignacoes");
            const int inicio = (r.queryValue("page").toInt() - 1) * 50;
            QJsonArray pagina;
            for (int i = inicio; i < std::min<int>(inicio + 50, int(todas.size())); ++i)
                pagina.append(todas.at(i));
            return DevResponse::list(pagina, todas.size());
        });
        loseNextAnswer(server(), POST, kPath, true);
        QVERIFY(awaitTask(provider->criarConsignacao(rascunho())).incerta);
        server().clearLog();
        achada = awaitTask(provider->verificarCriacao());
        QCOMPARE(achada.resultado, ResultadoVerificacao::Registrado);
        QCOMPARE(achada.consignacao->numero, QStringLiteral("000126"));
        QCOMPARE(loads().at(2).query, QStringLiteral("page=3&per_page=50&tipo=saida"));
        QCOMPARE(loads().size(), 4);
    }

    // Newest first, a page ends on another consignment recorded in the very second of the first try, and the
    // one sent opens the next page: the list may still hold it, so the search reads on and finds it.
    void creationSearchReadsOnPastTheFirstTrysSecond() {
        loseNextAnswer(server(), POST, kPath, true);
        QVERIFY(awaitTask(provider->criarConsignacao(rascunho())).incerta);
        // The one sent as the stand-in recorded it, stamped by its own clock when the first try came in.
        const QJsonObject enviada = server().store().all("consignacoes").last().toObject();
        const QDateTime segundo = QDateTime::fromString(enviada.value("criado_em").toString(), Qt::ISODate);
        QVERIFY(segundo.isValid());
        const auto gravada = [this, &segundo](int segundos) {
            QJsonObject c = guardada(std::nullopt, {itemGuardado(22, 1, 1)});
            c.insert("criado_em", segundo.addSecs(segundos).toString("yyyy-MM-ddTHH:mm:ss"));
            return server().store().create("consignacoes", c);
        };
        QList<QJsonObject> lista;
        for (int i = ConsignacoesProvider::porPagina - 1; i > 0; --i)
            lista.append(gravada(i));
        lista.append(gravada(0));
        lista.append(enviada);
        for (int i = 1; i <= 10; ++i)
            lista.append(gravada(-60 * i));
        answerPagesOf(server(), kPath, lista);
        server().clearLog();

        const VerificacaoConsignacao achada = awaitTask(provider->verificarCriacao());
        QCOMPARE(achada.resultado, ResultadoVerificacao::Registrado);
        QCOMPARE(achada.consignacao->id, enviada.value("id").toInteger());
        QCOMPARE(loads().value(1).queryValue("page"), QStringLiteral("2"));
        QVERIFY(server().requestsTo(POST, kPath).isEmpty());
    }

    // A settlement of consignment 1 loses its answer before the server records it: the consignment's items
    // then tell whether it was recorded, measured from what the client read before the try.
    void settlementLookAlikes_data() {
        QTest::addColumn<QJsonArray>("itens");
        QTest::addColumn<qint64>("lidaAntes");
        QTest::addColumn<bool>("acertadaAntes");
        QTest::addColumn<int>("resultado");
        const int ambiguo = int(ResultadoVerificacao::Ambiguo);
        QTest::newRow("nothing moved")
            << itensDa1(0, 0, 0, 0) << qint64(1) << false << int(ResultadoVerificacao::NaoRegistrado);
        QTest::newRow("moved as sent")
            << itensDa1(2, 0, 0, 3) << qint64(1) << false << int(ResultadoVerificacao::Registrado);
        QTest::newRow("moved twice as much") << itensDa1(4, 0, 0, 6) << qint64(1) << false << ambiguo;
        QTest::newRow("only the sale") << itensDa1(2, 0, 0, 0) << qint64(1) << false << ambiguo;
        QTest::newRow("sold what was returned") << itensDa1(2, 0, 3, 0) << qint64(1) << false << ambiguo;
        QTest::newRow("as sent, and another sale") << itensDa1(2, 0, 1, 3) << qint64(1) << false << ambiguo;
        QTest::newRow("never read before") << itensDa1(2, 0, 0, 3) << qint64(0) << false << ambiguo;
        QTest::newRow("another consignment read last")
            << itensDa1(2, 0, 0, 3) << qint64(2) << false << ambiguo;
        // What was read is from before the same settlement, answered to this client: the items moved by it
        // are not the ones sent now.
        QTest::newRow("the same answered before, not read again")
            << itensDa1(2, 0, 0, 3) << qint64(1) << true << ambiguo;
    }
    void settlementLookAlikes() {
        QFETCH(QJsonArray, itens);
        QFETCH(qint64, lidaAntes);
        QFETCH(bool, acertadaAntes);
        QFETCH(int, resultado);
        if (lidaAntes) QVERIFY(awaitTask(provider->obterConsignacao(lidaAntes)));
        if (acertadaAntes)
            QCOMPARE(awaitTask(provider->registrarAcerto(1, acertoDa1())), Desfecho::Registrado);
        const qsizetype enviados = server().requestsTo(POST, kPath + "/1/acerto").size();
        const qsizetype carregadas = loads().size();
        loseNextAnswer(server(), POST, kPath + "/1/acerto", false);
        QCOMPARE(awaitTask(provider->registrarAcerto(1, acertoDa1())), Desfecho::Incerto);
        QVERIFY(provider->error());
        server().store().update("consignacoes", 1, QJsonObject{{"itens", itens}});
        QCOMPARE(int(awaitTask(provider->verificarAcerto())), resultado);
        QCOMPARE(server().requestsTo(POST, kPath + "/1/acerto").size(), enviados + 1);
        // Found, the list is reloaded as after the settlement.
        QCOMPARE(loads().size(), carregadas + (resultado == int(ResultadoVerificacao::Registrado) ? 1 : 0));
    }

    // A refusal is an answer: nothing is unknown, and nothing is looked for.
    void aRefusalIsNoLostAnswer() {
        QVERIFY(awaitTask(provider->obterConsignacao(3)));
        QCOMPARE(awaitTask(provider->registrarAcerto(3, acertoDa1())), Desfecho::Falhou);
        QCOMPARE(awaitTask(provider->verificarAcerto()), ResultadoVerificacao::NaoRegistrado);
        server().overrideRoute(POST, kPath, DevOverride::json(400, {{"error", "Cliente nao encontrado"}}));
        const CriacaoConsignacao criacao = awaitTask(provider->criarConsignacao(rascunho()));
        QVERIFY(!criacao.criada && !criacao.incerta);
        QCOMPARE(awaitTask(provider->verificarCriacao()).resultado, ResultadoVerificacao::NaoRegistrado);
        QVERIFY(loads().isEmpty());
    }

    // A search that fails leaves the write unknown, its failure kept.
    void aFailedSearchKeepsItUnknown() {
        loseNextAnswer(server(), POST, kPath, false);
        QVERIFY(awaitTask(provider->criarConsignacao(rascunho())).incerta);
        server().overrideRoute(GET, kPath, DevOverride::json(500, {{"error", "Banco fora do ar"}}));
        QCOMPARE(awaitTask(provider->verificarCriacao()).resultado, ResultadoVerificacao::Falhou);
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Banco fora do ar")));
        server().clearOverrides();
        QCOMPARE(awaitTask(provider->verificarCriacao()).resultado, ResultadoVerificacao::NaoRegistrado);
    }

    void lookUpsQuery_data() {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("query");
        QTest::newRow("both empty: no key") << ""
                                            << ""
                                            << "";
        QTest::newRow("code first") << "maria"
                                    << "00030"
                                    << "codigo=00030&cliente=maria";
        QTest::newRow("customer only") << "maria"
                                       << ""
                                       << "cliente=maria";
    }

    void lookUpsQuery() {
        QFETCH(QString, cliente);
        QFETCH(QString, codigo);
        QFETCH(QString, query);
        const QList<VendaGarantia> vendas = awaitTask(provider->buscarGarantia(cliente, codigo));
        QCOMPARE(server().requestsTo(GET, kPath + "/garantia").first().query, query);
        QCOMPARE(vendas.size(), 1);
        QCOMPARE(vendas.first().cliente(), QStringLiteral("Maria Aparecida Souza ((11) 98765-4321)"));
    }

    void lookUpsLetTheirFailureThrough() {
        server().overrideRoute(GET, kPath + "/garantia", DevOverride::json(200, {}));
        QVERIFY(awaitTask(provider->buscarGarantia({}, {})).isEmpty());
        server().overrideRoute(GET, kPath + "/garantia", DevOverride::json(200, {{"data", "x"}}));
        QVERIFY(failureOf(provider->buscarGarantia({}, {})));
        server().overrideRoute(GET, kPath + "/relatorio-vendedora",
                               DevOverride::json(500, {{"error", "Falhou"}}));
        QCOMPARE(failureOf(provider->relatorioVendedora(3, std::nullopt, std::nullopt)),
                 std::optional<QString>(QStringLiteral("Falhou")));
        QVERIFY(!provider->error());
    }

    void sellerReport() {
        const std::optional<RelatorioVendedora> semDatas =
            awaitTask(provider->relatorioVendedora(3, std::nullopt, std::nullopt));
        QCOMPARE(server().requestsTo(GET, kPath + "/relatorio-vendedora").last().query,
                 QStringLiteral("vendedora_id=3"));
        QVERIFY(semDatas);
        QCOMPARE(semDatas->totalVendas, 1.0);
        QCOMPARE(semDatas->totalQtd, 4.0);
        QCOMPARE(semDatas->totalVendido, 23.96);

        const std::optional<RelatorioVendedora> junho = awaitTask(
            provider->relatorioVendedora(3, QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30")));
        QCOMPARE(server().requestsTo(GET, kPath + "/relatorio-vendedora").last().query,
                 QStringLiteral("vendedora_id=3&data_inicio=2024-06-01&data_fim=2024-06-30"));
        QCOMPARE(junho->totalVendas, 0.0);
        QVERIFY(junho->produtos.isEmpty());

        server().overrideRoute(GET, kPath + "/relatorio-vendedora", DevOverride::json(200, {}));
        QVERIFY(!awaitTask(provider->relatorioVendedora(3, std::nullopt, std::nullopt)));
    }

    void searches() {
        QList<ParceiroConsignacao> vendedoras =
            awaitTask(provider->buscarParceiros(QStringLiteral("saida"), "an"));
        QCOMPARE(server().requests().last().path, QStringLiteral("/api/clientes"));
        QCOMPARE(server().requests().last().query, QStringLiteral("busca=an&is_vendedora=1"));
        QCOMPARE(vendedoras.size(), 1);
        QCOMPARE(vendedoras.first().nome, QStringLiteral("Ana Beatriz Lima"));

        const QList<ParceiroConsignacao> fornecedores =
            awaitTask(provider->buscarParceiros(QStringLiteral("entrada"), "sul"));
        QCOMPARE(server().requests().last().path, QStringLiteral("/api/fornecedores"));
        QCOMPARE(server().requests().last().query, QStringLiteral("busca=sul"));
        QVERIFY(!fornecedores.isEmpty());

        const QList<Produto> produtos = awaitTask(provider->buscarProdutos("bolo"));
        QCOMPARE(server().requests().last().query, QStringLiteral("busca=bolo&ativo=1"));
        QCOMPARE(produtos.size(), 1);
        QCOMPARE(produtos.first().tamanho, std::optional<QString>(QStringLiteral("M")));

        QVERIFY(!awaitTask(provider->carregarVendedoras()).isEmpty());
        QCOMPARE(server().requests().last().query, QStringLiteral("is_vendedora=1&per_page=200"));
    }

    void companyName_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<std::optional<QString>>("nome");
        QTest::newRow("trade name") << QJsonObject{{"data", QJsonObject{{"nome_fantasia", "Loja"},
                                                                        {"razao_social", "Loja Ltda"}}}}
                                    << std::optional<QString>("Loja");
        QTest::newRow("empty trade name")
            << QJsonObject{{"data", QJsonObject{{"nome_fantasia", ""}, {"razao_social", "Loja Ltda"}}}}
            << std::optional<QString>("Loja Ltda");
        QTest::newRow("neither") << QJsonObject{{"data", QJsonObject()}} << std::optional<QString>();
        QTest::newRow("data no object") << QJsonObject{{"data", 3}} << std::optional<QString>();
    }

    void companyName() {
        QFETCH(QJsonObject, answer);
        QFETCH(std::optional<QString>, nome);
        server().overrideRoute(GET, "/api/emitente", DevOverride::json(200, answer));
        QCOMPARE(awaitTask(provider->nomeDaEmpresa()), nome);
        server().overrideRoute(GET, "/api/emitente", DevOverride::json(500, {{"error", "x"}}));
        QCOMPARE(awaitTask(provider->nomeDaEmpresa()), std::optional<QString>());
    }
};

TAREVO_TEST_GUILESS_MAIN(TestConsignacoesProvider)

} // namespace tst_consignacoes_provider

#include "tst_consignacoes_provider.moc"
