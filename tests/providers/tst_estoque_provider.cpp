/*
 * Exercises EstoqueProvider against the fixture's DevServer. Three loads — position, below-minimum
 * and history — each replace only their own list, but share isLoading, the changed signal and one
 * error text. History filters become query parameters, and movements POSTed to
 * /api/estoque/movimentos change the stock held in the server's store. When loseNextAnswer drops a
 * movement's answer, movimentoIncerto stays set until verificarMovimento decides through a history
 * GET of its own, without touching the screen's list, flag or error. semear seeds the products and
 * movements tables directly before a test loads anything.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "lost_answer.h"
#include "providers/estoque_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_metatypes.h"
#include "test_support.h"

// Needed so QTest data columns and QFETCH can carry these types.
Q_DECLARE_METATYPE(EstoqueHistoricoFiltro)
Q_DECLARE_METATYPE(MovimentoEstoqueDraft)

namespace tst_estoque_provider {

const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString kHistorico = QStringLiteral("/api/estoque/historico");
const QString kMovimentar = QStringLiteral("/api/estoque/movimentos");
// A store table name, not a route: tests write movements straight into it.
const QString kMovimentos = QStringLiteral("estoque_movimentos");

// Stock and minimum are QJsonValue so a test can pass null; ativo is stored as 1 or 0.
QJsonObject produto(qint64 id, const QString &descricao, const QJsonValue &atual, const QJsonValue &minimo,
                    bool ativo = true) {
    return {{"id", id},
            {"descricao", descricao},
            {"estoque_atual", atual},
            {"estoque_minimo", minimo},
            {"ativo", ativo ? 1 : 0},
            {"unidade", "un"},
            {"preco_venda", 10.0}};
}

// Every movement built here has quantity 1 and the description "Produto <id>".
QJsonObject movimento(qint64 produtoId, const QString &tipo, const QString &ocorrencia,
                      const QString &quando) {
    return {{"produto_id", produtoId},
            {"produto_descricao", QStringLiteral("Produto %1").arg(produtoId)},
            {"tipo", tipo},
            {"ocorrencia", ocorrencia},
            {"quantidade", 1},
            {"criado_em", quando}};
}

// A manual movement as the history keeps it, `segundos` after now.
QJsonObject manual(const QString &produto, const QString &tipo, const QString &ocorrencia, double quantidade,
                   const std::optional<QString> &observacoes, int segundos) {
    // The time is local clock plus segundos, written without a zone; an empty observacoes leaves
    // the key out, which differs from an empty string.
    QJsonObject m{
        {"produto_id", 13},
        {"produto_descricao", produto},
        {"tipo", tipo},
        {"ocorrencia", ocorrencia},
        {"quantidade", quantidade},
        {"criado_em", QDateTime::currentDateTime().addSecs(segundos).toString("yyyy-MM-ddTHH:mm:ss")}};
    if (observacoes) m.insert("observacoes", *observacoes);
    return m;
}

// 2.5 of product 13 (Banana Prata) in, recounted.
MovimentoEstoqueDraft recontagem() {
    // The same product, type, occurrence, quantity and notes as the igual rows in
    // movementLookAlikes, so a search can match them.
    return {.produtoId = 13,
            .tipo = "entrada",
            .ocorrencia = "ajuste",
            .quantidade = 2.5,
            .observacoes = "Recontagem",
            .produtoDescricao = "Banana Prata"};
}

QStringList descricoes(const QList<PosicaoEstoque> &rows) {
    QStringList out;
    for (const PosicaoEstoque &row : rows)
        out << row.descricao;
    return out;
}

QStringList ocorrenciasDe(const QList<MovimentoEstoque> &rows) {
    QStringList out;
    for (const MovimentoEstoque &row : rows)
        out << row.ocorrencia;
    return out;
}

// The stock provider against the stand-in backend: the three loads with their shared flag and error text,
// the history's filters, and movements that change the stock the position shows.
class TestEstoqueProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    std::unique_ptr<EstoqueProvider> provider;

    DevServer &server() { return f->server(); }
    // Reads the stock straight from the store, bypassing the provider.
    double estoqueNoServidor(qint64 id) {
        return server().store().get(QStringLiteral("produtos"), id)->value("estoque_atual").toDouble();
    }
    // Replaces both tables; movements default to empty, so the history starts bare.
    void semear(const QList<QJsonObject> &produtos, const QList<QJsonObject> &movimentos = {}) {
        QJsonArray p, m;
        for (const QJsonObject &o : produtos)
            p.append(o);
        for (const QJsonObject &o : movimentos)
            m.append(o);
        server().store().replaceAll(QStringLiteral("produtos"), p);
        server().store().replaceAll(QStringLiteral("estoque_movimentos"), m);
    }

private slots:
    void init() {
        f = std::make_unique<ApiFixture>();
        provider = std::make_unique<EstoqueProvider>(&f->api());
    }

    void cleanup() {
        provider.reset();
        f.reset();
    }

    // Arroz 50/10 is above its minimum, Feijao 3/10 below, Sal 0/0 is not below, and the single
    // movement is a purchase.
    void eachLoadReplacesOnlyItsOwnList() {
        semear({produto(1, "Arroz", 50, 10), produto(2, "Feijao", 3, 10), produto(3, "Sal", 0, 0)},
               {movimento(1, "entrada", "compra", "2024-05-10T09:00:00")});
        QSignalSpy changed(provider.get(), &EstoqueProvider::changed);

        awaitTask(provider->carregarPosicao());
        QCOMPARE(descricoes(provider->posicao()), QStringList({"Arroz", "Feijao", "Sal"}));
        // A load fills only its own list: position does not fill below-minimum or history.
        QVERIFY(provider->abaixoMinimo().isEmpty());
        QVERIFY(provider->historico().isEmpty());
        QCOMPARE(changed.count(), 2); // started, ended
        QVERIFY(!provider->isLoading());

        awaitTask(provider->carregarAbaixoMinimo());
        QCOMPARE(descricoes(provider->abaixoMinimo()), QStringList({"Feijao"}));
        awaitTask(provider->carregarHistorico());
        QCOMPARE(provider->historico().size(), 1);
        QCOMPARE(provider->historico().first().produtoDescricao, std::optional<QString>("Produto 1"));
        QVERIFY(provider->historico().first().entrada);
        QCOMPARE(provider->historico().first().ocorrencia, QStringLiteral("compra"));
        QCOMPARE(provider->posicao().size(), 3);
        // Index 1 is Feijao in the description order, and 3 under 10 makes it low.
        QVERIFY(provider->posicao().at(1).baixo());
        QCOMPARE(provider->posicao().at(1).precoVenda.lido, 10.0);
        // No filter sends the history GET with an empty query.
        QCOMPARE(server().requestsTo(GET, kHistorico).last().query, QString());
    }

    void historyQuery_data() {
        QTest::addColumn<EstoqueHistoricoFiltro>("filtro");
        QTest::addColumn<QString>("query");
        // Empty tipo and ocorrencia are left out, but an empty date is still sent as a bare key
        // ("data_fim"); the order is tipo, ocorrencia, data_inicio, data_fim.
        QTest::newRow("none") << EstoqueHistoricoFiltro{} << QString();
        QTest::newRow("type") << EstoqueHistoricoFiltro{.tipo = "entrada"} << "tipo=entrada";
        QTest::newRow("empty type and occurrence are left out")
            << EstoqueHistoricoFiltro{.tipo = "", .ocorrencia = ""} << QString();
        QTest::newRow("occurrence") << EstoqueHistoricoFiltro{.ocorrencia = "ajuste"} << "ocorrencia=ajuste";
        QTest::newRow("end day alone") << EstoqueHistoricoFiltro{.dataFim = "2024-05-11T00:00:00.000"}
                                       << "data_fim=2024-05-11T00:00:00.000";
        QTest::newRow("dates go as given, even empty")
            << EstoqueHistoricoFiltro{.dataInicio = "2024-05-01", .dataFim = ""}
            << "data_inicio=2024-05-01&data_fim";
        QTest::newRow("all four in order") << EstoqueHistoricoFiltro{.tipo = "saida",
                                                                     .ocorrencia = "venda",
                                                                     .dataInicio = "2024-05-01T00:00:00.000",
                                                                     .dataFim = "2024-05-11T00:00:00.000"}
                                           << "tipo=saida&ocorrencia=venda&data_inicio=2024-05-01T00:00:00."
                                              "000&data_fim=2024-05-11T00:00:00.000";
    }

    void historyQuery() {
        QFETCH(EstoqueHistoricoFiltro, filtro);
        QFETCH(QString, query);
        awaitTask(provider->carregarHistorico(filtro));
        const QList<DevRequest> sent = server().requestsTo(GET, kHistorico);
        QCOMPARE(sent.size(), 1);
        // Decoded, so colons in the dates compare as written.
        QCOMPARE(QUrl::fromPercentEncoding(sent.first().query.toUtf8()), query);
    }

    // The client's day bounds (start at 00:00, end as the next day at 00:00) against the stand-in's history.
    void historyFiltersSelectTheMovements_data() {
        QTest::addColumn<EstoqueHistoricoFiltro>("filtro");
        QTest::addColumn<QStringList>("ocorrencias");
        // Seeded times are cadastro 9th 23:59:59, compra 10th 00:00, venda 10th 23:59 and ajuste
        // 11th 00:00, listed newest first.
        QTest::newRow("everything, newest first")
            << EstoqueHistoricoFiltro{} << QStringList{"ajuste", "venda", "compra", "cadastro"};
        QTest::newRow("withdrawals") << EstoqueHistoricoFiltro{.tipo = "saida"}
                                     << QStringList{"ajuste", "venda"};
        QTest::newRow("one occurrence")
            << EstoqueHistoricoFiltro{.ocorrencia = "compra"} << QStringList{"compra"};
        // The range 10th 00:00 to 11th 00:00 keeps compra and venda but drops ajuste at exactly
        // 11th 00:00, so the end bound is exclusive.
        QTest::newRow("the end day counts whole")
            << EstoqueHistoricoFiltro{.dataInicio = "2024-05-10T00:00:00.000",
                                      .dataFim = "2024-05-11T00:00:00.000"}
            << QStringList{"venda", "compra"};
        QTest::newRow("end before start finds nothing")
            << EstoqueHistoricoFiltro{.dataInicio = "2024-05-11T00:00:00.000",
                                      .dataFim = "2024-05-10T00:00:00.000"}
            << QStringList{};
        // A bare date at both ends still covers the whole 10th.
        QTest::newRow("date alone, as the reports send it")
            << EstoqueHistoricoFiltro{.dataInicio = "2024-05-10", .dataFim = "2024-05-10"}
            << QStringList{"venda", "compra"};
    }

    void historyFiltersSelectTheMovements() {
        QFETCH(EstoqueHistoricoFiltro, filtro);
        QFETCH(QStringList, ocorrencias);
        semear({produto(1, "Arroz", 50, 10)}, {movimento(1, "entrada", "cadastro", "2024-05-09T23:59:59"),
                                               movimento(1, "entrada", "compra", "2024-05-10T00:00:00"),
                                               movimento(1, "saida", "venda", "2024-05-10T23:59:00"),
                                               movimento(1, "saida", "ajuste", "2024-05-11T00:00:00")});
        awaitTask(provider->carregarHistorico(filtro));
        QVERIFY(!provider->error());
        QCOMPARE(ocorrenciasDe(provider->historico()), ocorrencias);
    }

    void failedLoadKeepsTheListAndShowsItsText_data() {
        QTest::addColumn<DevOverride>("failure");
        QTest::addColumn<QString>("text");
        // Three ways a load fails: a server error with its text, a "data" that is not a list, and
        // a row that is not an object.
        QTest::newRow("server error")
            << DevOverride::json(500, {{"error", "Banco indisponivel"}}) << "Banco indisponivel";
        QTest::newRow("data is no list")
            << DevOverride::json(200, {{"data", QJsonObject{{"a", 1}}}}) << "Lista invalida em \"posicao\"";
        QTest::newRow("a row is no object")
            << DevOverride::json(200, {{"data", QJsonArray{1, 2}}}) << "Item invalido na lista \"posicao\"";
    }

    void failedLoadKeepsTheListAndShowsItsText() {
        QFETCH(DevOverride, failure);
        QFETCH(QString, text);
        awaitTask(provider->carregarPosicao());
        const auto antes = provider->posicao();
        QVERIFY(!antes.isEmpty());

        failure.once = true;
        server().overrideRoute(GET, QStringLiteral("/api/estoque/posicao"), failure);
        awaitTask(provider->carregarPosicao());
        QCOMPARE(provider->error(), std::optional<QString>(text));
        QCOMPARE(provider->posicao(), antes);
        QVERIFY(!provider->isLoading());

        // The error is shared: the next load of any list clears it.
        awaitTask(provider->carregarAbaixoMinimo());
        QVERIFY(!provider->error());
    }

    // A large list is taken apart on a worker thread, by the same rules.
    void largeListsArriveWholeOrFail() {
        // 5000 rows, enough for the parse to go to a worker thread.
        QJsonArray rows;
        for (int i = 0; i < 5000; ++i)
            rows.append(QJsonObject{{"id", i}, {"descricao", QStringLiteral("Produto %1").arg(i)}});
        server().overrideRoute(GET, QStringLiteral("/api/estoque/posicao"),
                               DevOverride::json(200, {{"data", rows}}));
        // The lists change, and the screens hear of it, on the window's thread alone.
        QList<QThread *> notified;
        // DirectConnection runs the lambda on the emitting thread, so each changed records the
        // thread it was sent from.
        connect(
            provider.get(), &EstoqueProvider::changed, this,
            [&notified] { notified << QThread::currentThread(); }, Qt::DirectConnection);
        awaitTask(provider->carregarPosicao());
        QVERIFY(!provider->error());
        QCOMPARE(provider->posicao().size(), 5000);
        // Both notices, started and ended, come from this test object's thread.
        QCOMPARE(notified, QList<QThread *>({thread(), thread()}));
        QCOMPARE(provider->posicao().last().descricao, QStringLiteral("Produto 4999"));

        // One non-object row at the end rejects the whole list; the earlier 5000 rows stay.
        rows.append(42);
        server().overrideRoute(GET, QStringLiteral("/api/estoque/posicao"),
                               DevOverride::json(200, {{"data", rows}}));
        awaitTask(provider->carregarPosicao());
        QCOMPARE(provider->error(), std::optional<QString>("Item invalido na lista \"posicao\""));
        QCOMPARE(provider->posicao().size(), 5000);
    }

    // Two quick "Filtrar" presses: the answer of the older request arrives last and is dropped.
    void olderAnswerNeverReplacesANewerOne() {
        semear({produto(1, "Arroz", 50, 10)}, {movimento(1, "entrada", "compra", "2024-05-10T09:00:00"),
                                               movimento(1, "saida", "venda", "2024-05-10T10:00:00")});
        // once: only the first history GET is delayed, 300 ms.
        DevOverride lenta = DevOverride::delayed(300);
        lenta.once = true;
        server().overrideRoute(GET, kHistorico, lenta);

        auto primeira = provider->carregarHistorico({.tipo = "entrada"});
        QTRY_COMPARE(server().requestsTo(GET, kHistorico).size(), 1);
        auto segunda = provider->carregarHistorico({.tipo = "saida"});
        awaitTask(std::move(segunda));
        QCOMPARE(ocorrenciasDe(provider->historico()), QStringList({"venda"}));
        // The loading flag stays set while any load is outstanding, even after the newer one has
        // ended.
        QVERIFY(provider->isLoading()); // the older one still runs
        awaitTask(std::move(primeira));
        // The older "entrada" answer arrives last and is dropped.
        QCOMPARE(ocorrenciasDe(provider->historico()), QStringList({"venda"}));
        QVERIFY(!provider->isLoading());
    }

    void aMovementChangesTheStockAndEntersTheHistory() {
        server().store().replaceAll(QStringLiteral("estoque_movimentos"), {});
        QSignalSpy changed(provider.get(), &EstoqueProvider::changed);
        const MovimentoEstoqueDraft entrada{.produtoId = 13,
                                            .tipo = "entrada",
                                            .ocorrencia = "ajuste",
                                            .quantidade = 5.0,
                                            .observacoes = "Recontagem",
                                            .produtoDescricao = "Banana Prata"};
        const MovimentoEstoqueDraft saida{.produtoId = 13,
                                          .tipo = "saida",
                                          .ocorrencia = "devolucao",
                                          .quantidade = 2.5,
                                          .produtoDescricao = "Banana Prata"};
        // 5.0 in, then 2.5 out, both on product 13.
        const MovimentoRegistrado answer = awaitTask(provider->registrarMovimento(entrada));
        awaitTask(provider->registrarMovimento(saida));
        // Recording a movement emits no changed; only loads notify.
        QCOMPARE(changed.count(), 0);
        // The POST body leaves out produtoDescricao, which stays on the client.
        QCOMPARE(server().requestsTo(POST, QStringLiteral("/api/estoque/movimentos")).first().json(),
                 (QJsonObject{{"produto_id", 13},
                              {"tipo", "entrada"},
                              {"ocorrencia", "ajuste"},
                              {"quantidade", 5.0},
                              {"observacoes", "Recontagem"}}));
        // After the 5.0 in, the server reports 30.5, so product 13 started at 25.5; the 2.5 out
        // then leaves 30.5 − 2.5 = 28.0.
        QCOMPARE(answer.estoquePosterior, std::optional<double>(30.5));
        QCOMPARE(estoqueNoServidor(13), 28.0);

        awaitTask(provider->carregarHistorico());
        QCOMPARE(provider->historico().size(), 2);
        const MovimentoEstoque ultimo = provider->historico().first();
        QVERIFY(!ultimo.entrada);
        QCOMPARE(ultimo.ocorrencia, QStringLiteral("devolucao"));
        // The history keeps the quantity as text, "2.5".
        QCOMPARE(ultimo.quantidade, std::optional<QString>("2.5"));
        QCOMPARE(ultimo.produtoDescricao, std::optional<QString>("Banana Prata"));
        QCOMPARE(provider->historico().last().observacoes, std::optional<QString>("Recontagem"));

        awaitTask(provider->carregarPosicao());
        const QStringList nomes = descricoes(provider->posicao());
        QCOMPARE(nomes.count(QStringLiteral("Banana Prata")), 1);
        QCOMPARE(provider->posicao().at(nomes.indexOf(QStringLiteral("Banana Prata"))).estoqueAtual.lido,
                 28.0);
    }

    void aRefusedMovementReachesTheCaller_data() {
        QTest::addColumn<MovimentoEstoqueDraft>("movimento");
        QTest::addColumn<QString>("text");
        // Each refusal's text comes from the server's own check: an unknown product, a zero
        // quantity, a type that is neither entrada nor saida.
        QTest::newRow("unknown product") << MovimentoEstoqueDraft{.produtoId = 999,
                                                                  .tipo = "entrada",
                                                                  .ocorrencia = "ajuste",
                                                                  .quantidade = 1}
                                         << "Produto nao encontrado";
        QTest::newRow("zero quantity")
            << MovimentoEstoqueDraft{.produtoId = 1, .tipo = "saida", .ocorrencia = "ajuste", .quantidade = 0}
            << "Quantidade deve ser maior que zero";
        QTest::newRow("unknown type")
            << MovimentoEstoqueDraft{.produtoId = 1, .tipo = "perda", .ocorrencia = "ajuste", .quantidade = 1}
            << "Tipo deve ser entrada ou saida";
    }

    void aRefusedMovementReachesTheCaller() {
        QFETCH(MovimentoEstoqueDraft, movimento);
        QFETCH(QString, text);
        QSignalSpy changed(provider.get(), &EstoqueProvider::changed);
        // failureOf gives the refusal's text; the provider's shared error text stays empty.
        QCOMPARE(failureOf(provider->registrarMovimento(movimento)), std::optional<QString>(text));
        QVERIFY(!provider->error());
        QCOMPARE(changed.count(), 0);
        // Product 1's stock on the server is still 50.
        QCOMPARE(estoqueNoServidor(1), 50.0);
        // A refusal is an answer: nothing is unknown, and nothing is looked for.
        QVERIFY(!provider->movimentoIncerto());
        QCOMPARE(awaitTask(provider->verificarMovimento()), ResultadoVerificacao::NaoRegistrado);
        QVERIFY(server().requestsTo(GET, kHistorico).isEmpty());
    }

    // A movement whose answer never came is found in the history by its product, type, occurrence,
    // quantity and notes, recorded at or after the first try on the server's clock and not held before it
    // nor answered to this client before; each look-alike below must not pass for it.
    void movementLookAlikes_data() {
        // The columns mean the same as in lookAlikes for returns: records added after the lost
        // try, what was held or answered before, the clock offset, and the expected verdict.
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<bool>("conhecidoAntes");
        QTest::addColumn<int>("relogio");
        QTest::addColumn<bool>("registradoAntes");
        QTest::addColumn<int>("resultado");
        const auto igual = [](int segundos) {
            return manual("Banana Prata", "entrada", "ajuste", 2.5, "Recontagem", segundos);
        };
        const int nao = int(ResultadoVerificacao::NaoRegistrado);
        const int sim = int(ResultadoVerificacao::Registrado);
        using Lista = QList<QJsonObject>;
        QTest::newRow("nothing") << Lista{} << false << 0 << false << nao;
        QTest::newRow("the same a minute earlier") << Lista{igual(-60)} << false << 0 << false << nao;
        QTest::newRow("another product")
            << Lista{manual("Banana Nanica", "entrada", "ajuste", 2.5, "Recontagem", 2)} << false << 0
            << false << nao;
        QTest::newRow("a withdrawal")
            << Lista{manual("Banana Prata", "saida", "ajuste", 2.5, "Recontagem", 2)} << false << 0 << false
            << nao;
        QTest::newRow("another occurrence")
            << Lista{manual("Banana Prata", "entrada", "devolucao", 2.5, "Recontagem", 2)} << false << 0
            << false << nao;
        // 2.501 against 2.5: the quantity must match with no tolerance.
        QTest::newRow("a gram more") << Lista{manual("Banana Prata", "entrada", "ajuste", 2.501, "Recontagem",
                                                     2)}
                                     << false << 0 << false << nao;
        QTest::newRow("other notes") << Lista{manual("Banana Prata", "entrada", "ajuste", 2.5, "Inventario",
                                                     2)}
                                     << false << 0 << false << nao;
        // No notes is not the same as "Recontagem".
        QTest::newRow("no notes") << Lista{manual("Banana Prata", "entrada", "ajuste", 2.5, {}, 2)} << false
                                  << 0 << false << nao;
        QJsonObject semHora = igual(2);
        semHora.insert("criado_em", "ontem");
        // A time that cannot be read never counts as after the try.
        QTest::newRow("a time that does not read") << Lista{semHora} << false << 0 << false << nao;
        QTest::newRow("the same, held before the try") << Lista{igual(2)} << true << 0 << false << nao;
        QTest::newRow("the same, answered to this client before") << Lista{} << false << 0 << true << nao;
        QTest::newRow("recorded") << Lista{igual(2)} << false << 0 << false << sim;
        QJsonObject emTexto = igual(2);
        emTexto.insert("quantidade", "2.50");
        // The quantity as the text "2.50" still reads as 2.5 and matches.
        QTest::newRow("recorded, its quantity as text") << Lista{emTexto} << false << 0 << false << sim;
        // The first copy is held before the try and excluded, so the second alone is Registrado.
        QTest::newRow("recorded, another held before")
            << Lista{igual(2), igual(2)} << true << 0 << false << sim;
        QTest::newRow("recorded, another answered to this client before")
            << Lista{igual(2)} << false << 0 << true << sim;
        // Two matches, 2 and 3 s after the try, give Ambiguo.
        QTest::newRow("two alike after the try")
            << Lista{igual(2), igual(3)} << false << 0 << false << int(ResultadoVerificacao::Ambiguo);
        // The server's clock is not the till's: its records' times are on its own clock.
        addServerClockRows([&](const QByteArray &nome, int relogio, int segundos, bool registrado) {
            QTest::newRow(nome.constData())
                << Lista{igual(segundos)} << false << relogio << false << (registrado ? sim : nao);
        });
    }
    void movementLookAlikes() {
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, conhecidoAntes);
        QFETCH(int, relogio);
        QFETCH(bool, registradoAntes);
        QFETCH(int, resultado);
        // setServerClock moves the server's clock by relogio, and shiftedTime moves each stamp to
        // match.
        setServerClock(server(), f->api(), relogio);
        for (QJsonObject &m : servidor)
            m = shiftedTime(m, "criado_em", relogio);
        // What the client held before the try: the first look-alike, loaded with the history.
        if (conhecidoAntes) {
            server().store().create(kMovimentos, servidor.takeFirst());
            awaitTask(provider->carregarHistorico());
        }
        // The same movement, answered to this client a moment before; the history is not read again.
        if (registradoAntes) QVERIFY(!failureOf(provider->registrarMovimento(recontagem())));
        // Stock, POST count and history are taken before the lost try; the search must leave all
        // three alone.
        const double estoqueAntes = estoqueNoServidor(13);
        const qsizetype enviados = server().requestsTo(POST, kMovimentar).size();
        const QList<MovimentoEstoque> historico = provider->historico();
        // false: the lost POST is not recorded, so only the records added below can be found.
        loseNextAnswer(server(), POST, kMovimentar, false);
        QVERIFY(failureOf(provider->registrarMovimento(recontagem())));
        QVERIFY(provider->movimentoIncerto());
        for (const QJsonObject &m : servidor)
            server().store().create(kMovimentos, m);
        QSignalSpy changed(provider.get(), &EstoqueProvider::changed);
        QCOMPARE(int(awaitTask(provider->verificarMovimento())), resultado);
        QCOMPARE(provider->movimentoIncerto(), resultado == int(ResultadoVerificacao::Ambiguo));
        QCOMPARE(server().requestsTo(POST, kMovimentar).size(), enviados + 1);
        QCOMPARE(estoqueNoServidor(13), estoqueAntes);
        // The search is the provider's own: the screen's history, flag and error text stay as they were.
        QCOMPARE(provider->historico(), historico);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!provider->error());
        const DevRequest busca = server().requestsTo(GET, kHistorico).last();
        QCOMPARE(busca.queryValue("tipo"), QStringLiteral("entrada"));
        QCOMPARE(busca.queryValue("ocorrencia"), QStringLiteral("ajuste"));
        // A day below the first try's, on the server's clock.
        const QDate dia = server().agora().addSecs(-EnvioIncerto::margemSegundos).date().addDays(-1);
        QCOMPARE(busca.queryValue("data_inicio"), dia.toString("yyyy-MM-dd") + "T00:00:00.000");
    }

    // The same where the server's zone is not the till's, or its wall clock was set right by hand over a
    // wrong zone: each time is held to the first try on the clock it is written on.
    void movementLookAlikesOnTheServersZone_data() { serverZoneTable(); }
    // Same zone table as for returns: the look-alike is written on the server's clock, before or
    // after the try per antes.
    void movementLookAlikesOnTheServersZone() {
        QFETCH(qint64, relogio);
        QFETCH(qint64, fuso);
        QFETCH(bool, comZona);
        QFETCH(int, segundos);
        QFETCH(bool, paredeConhecida);
        QFETCH(bool, antes);
        QFETCH(bool, registrado);
        setServerZone(server(), f->api(), relogio, fuso, paredeConhecida);
        const QJsonObject igual = manual("Banana Prata", "entrada", "ajuste", 2.5, "Recontagem", segundos);
        const auto parecido = [&] {
            server().store().create(kMovimentos, placedOnServer(igual, "criado_em", server(), comZona));
        };
        if (antes) parecido();
        loseNextAnswer(server(), POST, kMovimentar, false);
        QVERIFY(failureOf(provider->registrarMovimento(recontagem())));
        QVERIFY(provider->movimentoIncerto());
        if (!antes) parecido();
        QCOMPARE(awaitTask(provider->verificarMovimento()),
                 registrado ? ResultadoVerificacao::Registrado : ResultadoVerificacao::NaoRegistrado);
        // Verification sends nothing: one POST in all.
        QCOMPARE(server().requestsTo(POST, kMovimentar).size(), 1);
    }

    // A search that fails leaves the movement unknown and its failure reaches the caller; a later one
    // finds it recorded, and the first try is kept: nothing is sent again.
    void aFailedSearchKeepsTheMovementUnknown() {
        // true: the server records the movement although its answer is lost.
        loseNextAnswer(server(), POST, kMovimentar, true);
        QVERIFY(failureOf(provider->registrarMovimento(recontagem())));
        QVERIFY(provider->movimentoIncerto());
        DevOverride falha = DevOverride::json(500, {{"error", "Banco indisponivel"}});
        falha.once = true;
        // once: only the first search fails.
        server().overrideRoute(GET, kHistorico, falha);
        // A failed search hands its text to the caller, leaves the movement in doubt and sets no
        // shared error.
        QCOMPARE(failureOf(provider->verificarMovimento()), std::optional<QString>("Banco indisponivel"));
        QVERIFY(provider->movimentoIncerto());
        QVERIFY(!provider->error());
        QCOMPARE(awaitTask(provider->verificarMovimento()), ResultadoVerificacao::Registrado);
        QVERIFY(!provider->movimentoIncerto());
        QCOMPARE(server().requestsTo(POST, kMovimentar).size(), 1);
        // One 2.5 entry on the 25.5 of product 13 gives 28.0, so the lost try was applied once.
        QCOMPARE(estoqueNoServidor(13), 28.0);
    }

    // Below minimum is the server's call: stock under a minimum above zero, active products only.
    void theStandInListsWhatIsBelowItsMinimum() {
        // Excluded from below-minimum: minimum 0 even with −4 in stock, stock equal to the
        // minimum, an inactive product, and null numbers; only 4.5 under 5 is listed.
        semear({produto(1, "Minimo zero", -4, 0), produto(2, "Igual", 5, 5), produto(3, "Abaixo", 4.5, 5),
                produto(4, "Inativo", 1, 5, false), produto(5, "Sem numeros", QJsonValue(), QJsonValue())});
        awaitTask(provider->carregarAbaixoMinimo());
        QCOMPARE(descricoes(provider->abaixoMinimo()), QStringList({"Abaixo"}));
        // The position shows active products only, ordered by description; the inactive one is
        // left out.
        awaitTask(provider->carregarPosicao());
        QCOMPARE(descricoes(provider->posicao()),
                 QStringList({"Abaixo", "Igual", "Minimo zero", "Sem numeros"}));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestEstoqueProvider)

} // namespace tst_estoque_provider

#include "tst_estoque_provider.moc"
