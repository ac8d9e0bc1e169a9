#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "lost_answer.h"
#include "providers/ordens_servico_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_ordens_servico_provider {

const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString kPath = QStringLiteral("/api/ordens-servico");

// The start of the orders the tests open, as the body writes it ("2024-06-01T10:11:12.345").
const QDateTime kInicio(QDate(2024, 6, 1), QTime(10, 11, 12, 345));
const QString kInicioTexto = QStringLiteral("2024-06-01T10:11:12.345");

// An order as the server keeps it, started at `inicio`.
QJsonObject ordemGuardada(const QString &inicio) {
    return {{"cliente_id", 4},
            {"cliente_nome", "Padaria Sol Nascente ME"},
            {"data_inicio", inicio},
            {"status", "aberta"},
            {"subtotal", 0},
            {"desconto", 0},
            {"total", 0}};
}

// A product item of order 4 as the server keeps it.
QJsonObject itemProduto(qint64 produto, double quantidade, double preco, qint64 ordem = 4) {
    return {{"ordem_id", ordem},
            {"produto_id", produto},
            {"quantidade", quantidade},
            {"preco_unitario", preco},
            {"total", quantidade * preco}};
}

QStringList numeros(const QList<OrdemServico> &ordens) {
    QStringList out;
    for (const OrdemServico &o : ordens)
        out.append(o.numero);
    return out;
}

// The service orders against the stand-in backend: the list's filters, an order's life from opening to
// finishing or cancelling, and every failure kept as the provider's error text.
class TestOrdensServicoProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    std::unique_ptr<OrdensServicoProvider> provider;

    DevServer &server() { return f->server(); }
    QList<DevRequest> loads() { return server().requestsTo(GET, kPath); }

    qint64 novaOrdem(qint64 clienteId) {
        const OsEscrita criada =
            awaitTask(provider->criarOrdem({.clienteId = clienteId, .inicio = QDateTime::currentDateTime()}));
        if (!criada || !criada.data) return 0;
        return criada.data->value("id").toInteger();
    }

private slots:
    void init() {
        f = std::make_unique<ApiFixture>();
        provider = std::make_unique<OrdensServicoProvider>(&f->api());
    }

    void cleanup() {
        provider.reset();
        f.reset();
    }

    void queryAndRows_data() {
        QTest::addColumn<std::optional<QString>>("busca");
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("rows");
        const std::optional<QString> none;
        const QStringList all = {"000004", "000003", "000002", "000001"}; // newest first
        QTest::newRow("everything") << none << none << "per_page=100&page=1" << all;
        QTest::newRow("empty texts") << std::optional<QString>("") << std::optional<QString>("")
                                     << "per_page=100&page=1" << all;
        QTest::newRow("status") << none << std::optional<QString>("aberta")
                                << "per_page=100&page=1&status=aberta" << QStringList{"000004"};
        QTest::newRow("customer name") << std::optional<QString>("padaria") << none
                                       << "per_page=100&page=1&busca=padaria" << QStringList{"000001"};
        QTest::newRow("order reference") << std::optional<QString>("WPP") << none
                                         << "per_page=100&page=1&busca=WPP" << QStringList{"000003"};
        QTest::newRow("both") << std::optional<QString>("0000") << std::optional<QString>("cancelada")
                              << "per_page=100&page=1&busca=0000&status=cancelada" << QStringList{"000002"};
    }

    void queryAndRows() {
        QFETCH(std::optional<QString>, busca);
        QFETCH(std::optional<QString>, status);
        QFETCH(QString, query);
        QFETCH(QStringList, rows);
        provider->setBusca(busca);
        provider->setStatus(status);
        awaitTask(provider->carregarOrdens());
        QCOMPARE(loads().size(), 1);
        QCOMPARE(loads().first().query, query);
        QCOMPARE(numeros(provider->ordens()), rows);
        QCOMPARE(provider->total(), rows.size());
        QVERIFY(!provider->error());
    }

    void summaryRecordsOfTheSeed() {
        awaitTask(provider->carregarOrdens());
        const OrdemServico &emAndamento = provider->ordens().at(1);
        QVERIFY(emAndamento.isEmAndamento());
        QCOMPARE(emAndamento.total, 133.45);
        QCOMPARE(emAndamento.clienteNome, std::optional<QString>("Joao Carlos Pereira"));
        QCOMPARE(emAndamento.prestadorNome, std::optional<QString>("Carla Mendes"));
        QCOMPARE(emAndamento.dataInicio, QStringLiteral("2024-05-10T08:30:00"));
    }

    void failedLoads_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("error");
        QTest::newRow("server error") << QByteArray(R"({"error":"Falha no banco"})") << 500 << 4 << 4
                                      << QStringLiteral("Falha no banco");
        QTest::newRow("data not a list") << QByteArray(R"({"data":"x"})") << 200 << 4 << 4
                                         << QStringLiteral("Lista invalida em \"ordens de servico\"");
        // The new rows stay; the count stays the previous one.
        QTest::newRow("total not whole")
            << QByteArray(R"({"data":[{"id":9}],"pagination":{"total":1.5}})") << 200 << 1 << 4
            << QStringLiteral("Numero inteiro invalido no campo \"total\"");
        QTest::newRow("no pagination is no failure")
            << QByteArray(R"({"data":[{"id":9}],"total":30})") << 200 << 1 << 1 << QString();
    }

    void failedLoads() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, rows);
        QFETCH(int, total);
        QFETCH(QString, error);
        awaitTask(provider->carregarOrdens());
        server().overrideRoute(GET, kPath, DevOverride::raw(status, body, "application/json"));
        awaitTask(provider->carregarOrdens());
        QCOMPARE(provider->ordens().size(), rows);
        QCOMPARE(provider->total(), total);
        QCOMPARE(provider->error().value_or(QString()), error);
        QVERIFY(!provider->isLoading());
    }

    void openFillAndFinishAnOrder() {
        // Opened for a customer: the server numbers it and names the customer and the provider.
        const OrdemServicoDraft rascunho{.clienteId = 4,
                                         .inicio = QDateTime(QDate(2024, 6, 1), QTime(10, 11, 12, 345)),
                                         .detalhes = QStringLiteral("  Troca de prateleiras "),
                                         .pedido = QStringLiteral(" PED-7 ")};
        const OsEscrita criada = awaitTask(provider->criarOrdem(rascunho));
        QVERIFY(criada);
        QVERIFY(criada.data);
        QCOMPARE(server().requestsTo(POST, kPath).first().json(),
                 (QJsonObject{{"cliente_id", 4},
                              {"prestador_id", 1},
                              {"data_inicio", "2024-06-01T10:11:12.345"},
                              {"detalhes", "Troca de prateleiras"},
                              {"pedido", "PED-7"},
                              {"observacoes", ""}}));
        const qint64 id = criada.data->value("id").toInteger();
        QCOMPARE(criada.data->value("numero").toString(), QStringLiteral("000005"));
        QCOMPARE(loads().size(), 1); // reloaded before answering
        QCOMPARE(provider->ordens().first().numero, QStringLiteral("000005"));
        QCOMPARE(provider->ordens().first().prestadorNome, std::optional<QString>("Administrador"));

        // A product and a service; the totals follow the items, fractions kept.
        QVERIFY(awaitTask(provider->adicionarItemProduto(id, OsItemDraft{18, 2.5, 49.9})));
        QVERIFY(awaitTask(provider->adicionarItemServico(id, OsItemDraft{3, 1, 8.5})));
        QCOMPARE(
            server().requestsTo(POST, kPath + QStringLiteral("/%1/itens-produto").arg(id)).first().json(),
            (QJsonObject{{"produto_id", 18}, {"quantidade", 2.5}, {"preco_unitario", 49.9}}));
        QCOMPARE(loads().size(), 1); // item changes reload nothing
        std::optional<OrdemServicoDetalhe> ordem = awaitTask(provider->obterOrdem(id));
        QVERIFY(ordem);
        QCOMPARE(ordem->itensProduto.size(), 1);
        const OrdemServicoItem produto = ordem->itensProduto.first();
        QCOMPARE(produto.quantidade, 2.5);
        QCOMPARE(produto.total, 124.75);
        QCOMPARE(produto.descricao, std::optional<QString>("Alcatra Bovina"));
        QCOMPARE(ordem->subtotal, 133.25);
        QCOMPARE(ordem->total, 133.25);

        // One removed.
        const qint64 itemProduto = produto.id;
        QVERIFY(awaitTask(provider->removerItemProduto(id, itemProduto)));
        QCOMPARE(
            server()
                .requestsTo("DELETE", kPath + QStringLiteral("/%1/itens-produto/%2").arg(id).arg(itemProduto))
                .size(),
            1);
        ordem = awaitTask(provider->obterOrdem(id));
        QVERIFY(ordem->itensProduto.isEmpty());
        QCOMPARE(ordem->itensServico.size(), 1);
        QCOMPARE(ordem->total, 8.5);

        // Finished with the payment label; the list shows the server's status.
        QCOMPARE(awaitTask(provider->finalizarOrdem(id, FinalizacaoOsDraft{"PIX"})), Desfecho::Registrado);
        QCOMPARE(server().requestsTo(POST, kPath + QStringLiteral("/%1/finalizar").arg(id)).first().json(),
                 (QJsonObject{{"forma_pagamento", "PIX"}}));
        QCOMPARE(loads().size(), 2);
        QVERIFY(provider->ordens().first().isFinalizada());
        ordem = awaitTask(provider->obterOrdem(id));
        QCOMPARE(ordem->formaPagamento, std::optional<QString>("PIX"));
        QVERIFY(!ordem->dataTermino.value_or(QString()).isEmpty());

        // A finished order refuses items and a second finish.
        QVERIFY(!awaitTask(provider->adicionarItemServico(id, OsItemDraft{1, 1, 10})));
        QCOMPARE(provider->error(),
                 std::optional<QString>(QStringLiteral("Ordem de servico finalizada nao pode ser alterada")));
        QCOMPARE(awaitTask(provider->finalizarOrdem(id, FinalizacaoOsDraft{"Dinheiro"})), Desfecho::Falhou);
        QCOMPARE(loads().size(), 2);
    }

    void cancelledOrderRefusesItems() {
        const qint64 id = novaOrdem(1);
        QVERIFY(id > 0);
        QVERIFY(awaitTask(provider->cancelarOrdem(id)));
        QVERIFY(
            server().requestsTo(POST, kPath + QStringLiteral("/%1/cancelar").arg(id)).first().body.isEmpty());
        QCOMPARE(provider->ordens().first().status, QStringLiteral("cancelada"));

        QSignalSpy changed(provider.get(), &OrdensServicoProvider::changed);
        const OsEscrita item = awaitTask(provider->adicionarItemProduto(id, OsItemDraft{1, 1, 27.9}));
        QVERIFY(!item);
        QCOMPARE(provider->error(),
                 std::optional<QString>(QStringLiteral("Ordem de servico cancelada nao pode ser alterada")));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!awaitTask(provider->cancelarOrdem(id)));
        QVERIFY(!awaitTask(provider->removerItemServico(3, 999)));
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Item nao encontrado")));

        // The next list load clears the text.
        awaitTask(provider->carregarOrdens());
        QVERIFY(!provider->error());
    }

    void creationAcceptedWithoutDataIsCreatedOnce() {
        server().overrideRoute(POST, kPath, DevOverride::raw(201, QByteArray(), "application/json"));
        const OsEscrita criada = awaitTask(provider->criarOrdem({.clienteId = 1, .inicio = kInicio}));
        QVERIFY(criada);
        QVERIFY(!criada.data);
        QCOMPARE(server().requestsTo(POST, kPath).size(), 1);
        QCOMPARE(loads().size(), 1);
        QVERIFY(!provider->error());
    }

    void refusedCreationKeepsTheServersText() {
        const OsEscrita criada = awaitTask(provider->criarOrdem({.clienteId = 999, .inicio = kInicio}));
        QVERIFY(!criada);
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Cliente nao encontrado")));
        QVERIFY(loads().isEmpty());
    }

    void lookupFailuresAnswerNothing_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << QByteArray(R"({"error":"Ordem de servico nao encontrada"})") << 404
                                 << QStringLiteral("Ordem de servico nao encontrada");
        QTest::newRow("no data object") << QByteArray(R"({"data":[1,2]})") << 200 << QString();
    }

    void lookupFailuresAnswerNothing() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        server().overrideRoute(GET, kPath + "/3", DevOverride::raw(status, body, "application/json"));
        QVERIFY(!awaitTask(provider->obterOrdem(3)));
        QCOMPARE(provider->error().value_or(QString()), error);
    }

    // ------------------------------------------------------------ writes whose answer never came

    // A new order started at kInicio loses its answer before the server records it: only an order not held
    // before the try nor answered to this client before, started in that same second, passes for it.
    void creationLookAlikes_data() {
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<bool>("conhecidaAntes");
        QTest::addColumn<bool>("registradaAntes");
        QTest::addColumn<int>("resultado");
        const int nao = int(ResultadoVerificacao::NaoRegistrado);
        const int sim = int(ResultadoVerificacao::Registrado);
        using Lista = QList<QJsonObject>;
        QTest::newRow("nothing") << Lista{} << false << false << nao;
        QTest::newRow("a second later")
            << Lista{ordemGuardada("2024-06-01T10:11:13.345")} << false << false << nao;
        QTest::newRow("a second earlier")
            << Lista{ordemGuardada("2024-06-01T10:11:11.999")} << false << false << nao;
        QTest::newRow("that day only") << Lista{ordemGuardada("2024-06-01")} << false << false << nao;
        QTest::newRow("the same start, held before the try")
            << Lista{ordemGuardada(kInicioTexto)} << true << false << nao;
        QTest::newRow("the same start, answered to this client before") << Lista{} << false << true << nao;
        QTest::newRow("recorded") << Lista{ordemGuardada(kInicioTexto)} << false << false << sim;
        QTest::newRow("recorded, to the second")
            << Lista{ordemGuardada("2024-06-01T10:11:12")} << false << false << sim;
        QTest::newRow("recorded, written otherwise")
            << Lista{ordemGuardada("2024-06-01 10:11:12.345000")} << false << false << sim;
        QTest::newRow("recorded, another alike held before")
            << Lista{ordemGuardada(kInicioTexto), ordemGuardada(kInicioTexto)} << true << false << sim;
        QTest::newRow("recorded, another alike answered to this client before")
            << Lista{ordemGuardada(kInicioTexto)} << false << true << sim;
        QTest::newRow("two alike after the try")
            << Lista{ordemGuardada(kInicioTexto), ordemGuardada("2024-06-01T10:11:12.800")} << false << false
            << int(ResultadoVerificacao::Ambiguo);
    }
    void creationLookAlikes() {
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, conhecidaAntes);
        QFETCH(bool, registradaAntes);
        QFETCH(int, resultado);
        if (conhecidaAntes) {
            server().store().create("ordens_servico", servidor.takeFirst());
            awaitTask(provider->carregarOrdens());
        }
        // The same order, answered to this client a moment before, while the list showed finished orders
        // only: its answer alone tells the client of it.
        if (registradaAntes) {
            provider->setStatus(QStringLiteral("finalizada"));
            const OsEscrita respondida = awaitTask(provider->criarOrdem({.clienteId = 4, .inicio = kInicio}));
            QVERIFY(respondida.data);
            const qint64 id = respondida.data->value("id").toInteger();
            const QList<OrdemServico> &listadas = provider->ordens();
            QVERIFY(std::none_of(listadas.begin(), listadas.end(),
                                 [id](const OrdemServico &o) { return o.id == id; }));
        }
        const qsizetype enviadas = server().requestsTo(POST, kPath).size();
        loseNextAnswer(server(), POST, kPath, false);
        const OsEscrita criada = awaitTask(provider->criarOrdem({.clienteId = 4, .inicio = kInicio}));
        QVERIFY(!criada);
        QVERIFY(criada.incerta);
        QVERIFY(provider->error());
        QCOMPARE(server().requestsTo(POST, kPath).size(), enviadas + 1);
        for (const QJsonObject &o : servidor)
            server().store().create("ordens_servico", o);
        server().clearLog();
        QCOMPARE(int(awaitTask(provider->verificarCriacao())), resultado);
        // Every order, whatever the list screen filters.
        QCOMPARE(loads().first().query, QStringLiteral("page=1&per_page=100"));
        // Found, the list is reloaded as after the creation.
        QCOMPARE(loads().size(), resultado == int(ResultadoVerificacao::Registrado) ? 2 : 1);
        QVERIFY(server().requestsTo(POST, kPath).isEmpty());
    }

    // The start sent is the till's wall clock: a server keeps it as sent (without a zone), or reads it in its
    // own zone and answers it with one. Where that zone is not the till's, or the server's wall clock was set
    // by hand over a wrong zone, the order started a minute earlier is still not the one sent. While the
    // server's zone is not known a start with a zone cannot tell, and the orders listed before the try do:
    // one listed then (started an hour earlier, say, which any zone could have made the start sent) is not
    // the one sent, one listed after is.
    void creationLookAlikesOnTheServersZone_data() {
        QTest::addColumn<qint64>("relogio");
        QTest::addColumn<qint64>("fuso");
        QTest::addColumn<bool>("comZona");
        QTest::addColumn<bool>("paredeConhecida");
        QTest::addColumn<int>("segundos");
        QTest::addColumn<bool>("antes"); // the look-alike was on the server before the try
        QTest::addColumn<int>("resultado");
        const int nao = int(ResultadoVerificacao::NaoRegistrado);
        const int sim = int(ResultadoVerificacao::Registrado);
        addServerZoneRows([&](const QByteArray &nome, qint64 relogio, qint64 fuso, bool comZona, int segundos,
                              bool registrado) {
            // The look-alike starts when the one sent did, or before it.
            QTest::newRow(nome.constData())
                << relogio << fuso << comZona << true << (registrado ? 0 : segundos) << false
                << (registrado ? sim : nao);
        });
        for (const ZonaDoServidor &caso : zonasDaPrimeiraEscrita) {
            QTest::addRow("recorded with a zone, %s but not known", caso.nome)
                << qint64(0) << caso.fuso << true << false << 0 << false << sim;
            QTest::addRow("recorded without a zone, %s but not known", caso.nome)
                << qint64(0) << caso.fuso << false << false << 0 << false << sim;
            QTest::addRow("one started an hour earlier listed before the try, with a zone, %s but not known",
                          caso.nome)
                << qint64(0) << caso.fuso << true << false << -3600 << true << nao;
        }
    }
    void creationLookAlikesOnTheServersZone() {
        QFETCH(qint64, relogio);
        QFETCH(qint64, fuso);
        QFETCH(bool, comZona);
        QFETCH(bool, paredeConhecida);
        QFETCH(int, segundos);
        QFETCH(bool, antes);
        QFETCH(int, resultado);
        setServerZone(server(), f->api(), relogio, fuso, paredeConhecida);
        const QDateTime inicio = kInicio.addSecs(segundos);
        QString texto = inicio.toString("yyyy-MM-ddTHH:mm:ss.zzz");
        if (comZona) {
            // The start sent read in the server's zone: the till's offset then, moved by the server's.
            const qint64 offset = inicio.offsetFromUtc() + fuso;
            texto += QStringLiteral("%1%2:%3")
                         .arg(QChar(offset < 0 ? u'-' : u'+'))
                         .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                         .arg(std::abs(offset) / 60 % 60, 2, 10, QLatin1Char('0'));
        }
        if (!antes) {
            loseNextAnswer(server(), POST, kPath, false);
            QVERIFY(awaitTask(provider->criarOrdem({.clienteId = 4, .inicio = kInicio})).incerta);
        }
        server().store().create("ordens_servico", ordemGuardada(texto));
        if (antes) {
            loseNextAnswer(server(), POST, kPath, false);
            QVERIFY(awaitTask(provider->criarOrdem({.clienteId = 4, .inicio = kInicio})).incerta);
        }
        server().clearLog();
        QCOMPARE(int(awaitTask(provider->verificarCriacao())), resultado);
        QVERIFY(server().requestsTo(POST, kPath).isEmpty());
    }

    // Newest first, a page ends on an order held before the try that starts at the very second the one sent
    // starts in, and the one sent opens the next page: the search reads on and finds it.
    void creationSearchReadsOnPastTheFirstTrysSecond() {
        const QJsonObject conhecida =
            server().store().create("ordens_servico", ordemGuardada(QStringLiteral("2024-06-01T10:11:12")));
        awaitTask(provider->carregarOrdens());
        loseNextAnswer(server(), POST, kPath, true);
        QVERIFY(awaitTask(provider->criarOrdem({.clienteId = 4, .inicio = kInicio})).incerta);
        // The first try's moment as the client sent it, and the order as the stand-in recorded it.
        const QString inicio =
            server().requestsTo(POST, kPath).first().json().value("data_inicio").toString();
        const QDateTime segundo = QDateTime::fromString(inicio, Qt::ISODateWithMs);
        QVERIFY(segundo.isValid());
        QCOMPARE(QDateTime::fromString(conhecida.value("data_inicio").toString(), Qt::ISODate),
                 segundo.addMSecs(-segundo.time().msec()));
        const QJsonObject enviada = server().store().all("ordens_servico").last().toObject();
        QCOMPARE(enviada.value("data_inicio").toString(), inicio);
        const auto iniciada = [this, &segundo](int segundos) {
            return server().store().create("ordens_servico", ordemGuardada(segundo.addSecs(segundos).toString(
                                                                 "yyyy-MM-ddTHH:mm:ss.zzz")));
        };
        QList<QJsonObject> lista;
        for (int i = OrdensServicoProvider::pageSize - 1; i > 0; --i)
            lista.append(iniciada(i));
        lista.append(conhecida);
        lista.append(enviada);
        for (int i = 1; i <= 10; ++i)
            lista.append(iniciada(-60 * i));
        answerPagesOf(server(), kPath, lista);
        server().clearLog();

        QCOMPARE(awaitTask(provider->verificarCriacao()), ResultadoVerificacao::Registrado);
        QCOMPARE(loads().value(1).queryValue("page"), QStringLiteral("2"));
        QVERIFY(server().requestsTo(POST, kPath).isEmpty());
    }

    // A finish with "PIX" of order 4 loses its answer before the server records it: the order's status and
    // method then tell.
    void finishLookAlikes_data() {
        QTest::addColumn<QString>("statusAntes");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QJsonValue>("forma");
        QTest::addColumn<int>("resultado");
        const int nao = int(ResultadoVerificacao::NaoRegistrado);
        const int ambiguo = int(ResultadoVerificacao::Ambiguo);
        QTest::newRow("still open") << "aberta"
                                    << "aberta" << QJsonValue() << nao;
        QTest::newRow("under way") << "aberta"
                                   << "em_andamento" << QJsonValue() << nao;
        QTest::newRow("cancelled") << "aberta"
                                   << "cancelada" << QJsonValue() << nao;
        QTest::newRow("finished as sent")
            << "aberta"
            << "finalizada" << QJsonValue("PIX") << int(ResultadoVerificacao::Registrado);
        QTest::newRow("finished, no method kept")
            << "em_andamento"
            << "finalizada" << QJsonValue() << int(ResultadoVerificacao::Registrado);
        QTest::newRow("finished with another method") << "aberta"
                                                      << "finalizada" << QJsonValue("Dinheiro") << ambiguo;
        QTest::newRow("finished before the try") << "finalizada"
                                                 << "finalizada" << QJsonValue("PIX") << ambiguo;
    }
    void finishLookAlikes() {
        QFETCH(QString, statusAntes);
        QFETCH(QString, status);
        QFETCH(QJsonValue, forma);
        QFETCH(int, resultado);
        server().store().update("ordens_servico", 4, QJsonObject{{"status", statusAntes}});
        awaitTask(provider->carregarOrdens());
        loseNextAnswer(server(), POST, kPath + "/4/finalizar", false);
        QCOMPARE(awaitTask(provider->finalizarOrdem(4, FinalizacaoOsDraft{"PIX"})), Desfecho::Incerto);
        server().store().update("ordens_servico", 4,
                                QJsonObject{{"status", status}, {"forma_pagamento", forma}});
        server().clearLog();
        QCOMPARE(int(awaitTask(provider->verificarFinalizacao())), resultado);
        QCOMPARE(loads().size(), resultado == int(ResultadoVerificacao::Registrado) ? 1 : 0);
    }

    // A product item (Alcatra, 2.5 at R$ 49,90) added to order 4 loses its answer before the server records
    // it: only an item of that product, quantity and price that was not there when the order was last read
    // nor answered to this client before passes for it.
    void itemLookAlikes_data() {
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<bool>("conhecidoAntes");
        QTest::addColumn<bool>("registradoAntes");
        QTest::addColumn<int>("resultado");
        const int nao = int(ResultadoVerificacao::NaoRegistrado);
        const int sim = int(ResultadoVerificacao::Registrado);
        const QJsonObject igual = itemProduto(18, 2.5, 49.9);
        using Lista = QList<QJsonObject>;
        QTest::newRow("nothing") << Lista{} << false << false << nao;
        QTest::newRow("another product") << Lista{itemProduto(20, 2.5, 49.9)} << false << false << nao;
        QTest::newRow("another quantity") << Lista{itemProduto(18, 2.4, 49.9)} << false << false << nao;
        QTest::newRow("a cent more") << Lista{itemProduto(18, 2.5, 49.91)} << false << false << nao;
        QTest::newRow("into another order") << Lista{itemProduto(18, 2.5, 49.9, 3)} << false << false << nao;
        QTest::newRow("the same, there before the try") << Lista{igual} << true << false << nao;
        QTest::newRow("the same, answered to this client before") << Lista{} << false << true << nao;
        QTest::newRow("recorded") << Lista{igual} << false << false << sim;
        QTest::newRow("recorded, another alike there before") << Lista{igual, igual} << true << false << sim;
        QTest::newRow("recorded, another alike answered to this client before")
            << Lista{igual} << false << true << sim;
        QTest::newRow("two alike after the try")
            << Lista{igual, igual} << false << false << int(ResultadoVerificacao::Ambiguo);
    }
    void itemLookAlikes() {
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, conhecidoAntes);
        QFETCH(bool, registradoAntes);
        QFETCH(int, resultado);
        if (conhecidoAntes) server().store().create("ordens_servico_itens_produto", servidor.takeFirst());
        // The details dialog reads the order before any change.
        QVERIFY(awaitTask(provider->obterOrdem(4)));
        // The same item, answered to this client a moment before; another order was read since, so its
        // answer alone tells the client of it.
        if (registradoAntes) {
            QVERIFY(awaitTask(provider->adicionarItemProduto(4, OsItemDraft{18, 2.5, 49.9})));
            QVERIFY(awaitTask(provider->obterOrdem(3)));
        }
        const qsizetype enviados = server().requestsTo(POST, kPath + "/4/itens-produto").size();
        loseNextAnswer(server(), POST, kPath + "/4/itens-produto", false);
        const OsEscrita escrita = awaitTask(provider->adicionarItemProduto(4, OsItemDraft{18, 2.5, 49.9}));
        QVERIFY(!escrita);
        QVERIFY(escrita.incerta);
        for (const QJsonObject &item : servidor)
            server().store().create("ordens_servico_itens_produto", item);
        QCOMPARE(int(awaitTask(provider->verificarItem())), resultado);
        QCOMPARE(server().requestsTo(POST, kPath + "/4/itens-produto").size(), enviados + 1);
    }

    // An item the provider added is known from its answer on: one alike added next is told apart from it,
    // though the order was not read again between them.
    void anItemAddedIsKnownFromItsAnswer() {
        QVERIFY(awaitTask(provider->obterOrdem(4)));
        const OsItemDraft entrega{1, 1, 10};
        QVERIFY(awaitTask(provider->adicionarItemServico(4, entrega)));
        loseNextAnswer(server(), POST, kPath + "/4/itens-servico", false);
        QVERIFY(awaitTask(provider->adicionarItemServico(4, entrega)).incerta);
        QCOMPARE(awaitTask(provider->verificarItem()), ResultadoVerificacao::NaoRegistrado);
        // Sent again, and this time recorded before the connection went.
        loseNextAnswer(server(), POST, kPath + "/4/itens-servico", true);
        QVERIFY(awaitTask(provider->adicionarItemServico(4, entrega)).incerta);
        QCOMPARE(awaitTask(provider->verificarItem()), ResultadoVerificacao::Registrado);
        QCOMPARE(awaitTask(provider->obterOrdem(4))->itensServico.size(), 3);
    }

    // A product item of order 3 removed over a lost answer: the removal is unknown until the order is read;
    // the next removal reads it first (the item gone: done, nothing sent), else sends again; a refusal of
    // that try (the item not found) is checked against the order too.
    void itemRemovalOverALostAnswer_data() {
        QTest::addColumn<bool>("registrou");
        QTest::addColumn<bool>("leituraAtrasada");
        QTest::addColumn<int>("envios");
        QTest::newRow("recorded, answer lost") << true << false << 1;
        QTest::newRow("lost before the server acted") << false << false << 2;
        QTest::newRow("recorded, refused as not found after a lost answer") << true << true << 2;
    }
    void itemRemovalOverALostAnswer() {
        QFETCH(bool, registrou);
        QFETCH(bool, leituraAtrasada);
        QFETCH(int, envios);
        const QString caminho = kPath + QStringLiteral("/3/itens-produto/4");
        const QJsonObject antes = awaitTask(f->api().get(f->backend.url() + kPath + "/3"));
        loseNextAnswer(server(), QStringLiteral("DELETE"), caminho, registrou);
        const OsEscrita perdida = awaitTask(provider->removerItemProduto(3, 4));
        QVERIFY(!perdida);
        QVERIFY(perdida.incerta);
        QCOMPARE(server().store().get("ordens_servico_itens_produto", 4).has_value(), !registrou);
        if (leituraAtrasada) {
            DevOverride comoAntes = DevOverride::json(200, antes);
            comoAntes.once = true;
            server().overrideRoute(GET, kPath + "/3", comoAntes);
        }
        const OsEscrita feita = awaitTask(provider->removerItemProduto(3, 4));
        QVERIFY(feita);
        QVERIFY(!feita.incerta);
        QVERIFY(!server().store().get("ordens_servico_itens_produto", 4));
        QCOMPARE(server().requestsTo(QStringLiteral("DELETE"), caminho).size(), envios);
    }

    // A refusal is an answer: nothing is unknown, and nothing is looked for.
    void aRefusalIsNoLostAnswer() {
        QCOMPARE(awaitTask(provider->finalizarOrdem(1, FinalizacaoOsDraft{"PIX"})), Desfecho::Falhou);
        QCOMPARE(awaitTask(provider->verificarFinalizacao()), ResultadoVerificacao::NaoRegistrado);
        const OsEscrita item = awaitTask(provider->adicionarItemProduto(1, OsItemDraft{18, 1, 1}));
        QVERIFY(!item && !item.incerta);
        QCOMPARE(awaitTask(provider->verificarItem()), ResultadoVerificacao::NaoRegistrado);
        QVERIFY(server().requestsTo(GET, kPath + "/1").isEmpty());
    }
};

TAREVO_TEST_GUILESS_MAIN(TestOrdensServicoProvider)

} // namespace tst_ordens_servico_provider

#include "tst_ordens_servico_provider.moc"
