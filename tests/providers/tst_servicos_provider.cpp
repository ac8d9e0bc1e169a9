/*
 * Checks ServicosProvider against the DevServer held by an ApiFixture. init gives every slot a
 * fresh fixture and provider. Each slot drives provider calls through awaitTask, then compares the
 * provider's rows, total, filters, error and changed signal with the requests the server logged
 * for /api/servicos. Data-driven slots read their _data table through QFETCH. In the lost-answer
 * slots the order of steps matters: the create must fail through loseNextAnswer before
 * verificarServico has anything to look for, and records added in between are what that search
 * finds.
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "lost_answer.h"
#include "providers/servicos_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_servicos_provider {

// HTTP methods and the list path used to filter the server's request log.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString kPath = QStringLiteral("/api/servicos");

// Keeps list order, so a QCOMPARE against it checks both which services are held and their order.
QStringList descricoes(const QList<Servico> &servicos) {
    QStringList out;
    for (const Servico &s : servicos)
        out.append(s.descricao);
    return out;
}

// registro arrives by value, so the caller's record is untouched and calls can nest:
// com(com(toldo, "outros_dados", null), "ativo", 1) yields a copy with two fields replaced, since
// insert overwrites an existing key.
QJsonObject com(QJsonObject registro, const QString &chave, const QJsonValue &valor) {
    registro.insert(chave, valor);
    return registro;
}

// The catalogue of services against the stand-in backend: the filters each load sends and keeps, the writes
// that answer true or false and the deletion that lets its failure through.
class TestServicosProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    // Built with a pointer taken from f, so it must not outlive the fixture.
    std::unique_ptr<ServicosProvider> provider;

    DevServer &server() { return f->server(); }
    // Every GET to the list path in arrival order; tests read its size to count loads and last()
    // for the newest query.
    QList<DevRequest> loads() { return server().requestsTo(GET, kPath); }

private slots:
    void init() {
        f = std::make_unique<ApiFixture>();
        provider = std::make_unique<ServicosProvider>(&f->api());
    }

    // The provider goes first because it was given a pointer into the fixture.
    void cleanup() {
        provider.reset();
        f.reset();
    }

    // A picker's search: the active services for a text; the loaded list, the search and the filter stay,
    // and the listeners never learn of it.
    void pickerSearchLeavesTheList_data() {
        // texto is what the picker types, query the query string expected on the wire, achados the
        // descriptions returned in order.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("achados");
        // With no text no busca item is sent, and ativo=1 leaves out the one inactive seeded
        // service.
        QTest::newRow("nothing typed") << QString() << "per_page=100&page=1&ativo=1"
                                       << QStringList{"Corte e embalagem de carnes", "Encomenda de bolo",
                                                      "Entrega em domicilio", "Montagem de cesta basica"};
        QTest::newRow("part of a description")
            << "cesta"
            << "per_page=100&page=1&busca=cesta&ativo=1" << QStringList{"Montagem de cesta basica"};
    }

    void pickerSearchLeavesTheList() {
        QFETCH(QString, texto);
        QFETCH(QString, query);
        QFETCH(QStringList, achados);
        // A held search "e" and an inactive filter from the argument "0", so the slot can show
        // buscarAtivos leaves both alone.
        provider->setBusca(QStringLiteral("e"));
        awaitTask(provider->carregarServicos(QStringLiteral("0")));
        const int carregados = int(provider->servicos().size());
        // Spying only after the load means only buscarAtivos could add a notification.
        QSignalSpy changed(provider.get(), &ServicosProvider::changed);
        QStringList nomes;
        for (const Servico &s : awaitTask(provider->buscarAtivos(texto)))
            nomes << s.descricao;
        // The last GET is the picker's own search: its busca and ativo=1 replace the held "e" and
        // "0" on the wire only.
        QCOMPARE(loads().last().query, query);
        QCOMPARE(nomes, achados);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(provider->busca(), std::optional<QString>("e"));
        QCOMPARE(provider->ativo(), std::optional<QString>("0"));
        QCOMPARE(int(provider->servicos().size()), carregados);
    }

    void queryOfALoad_data() {
        QTest::addColumn<std::optional<QString>>("busca");
        QTest::addColumn<std::optional<QString>>("filtro");
        QTest::addColumn<std::optional<QString>>("argumento");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("rows");
        // An empty optional stands for a search or filter never set.
        const std::optional<QString> none;
        const QStringList all = {"Cesta de cafe da manha", "Corte e embalagem de carnes", "Encomenda de bolo",
                                 "Entrega em domicilio", "Montagem de cesta basica"};
        QTest::newRow("everything") << none << none << none << "per_page=100&page=1" << all;
        // An empty search sends no busca item, exactly like no search at all.
        QTest::newRow("empty search")
            << std::optional<QString>("") << none << none << "per_page=100&page=1" << all;
        QTest::newRow("search as typed")
            << std::optional<QString>(" cesta") << none << none << "per_page=100&page=1&busca=+cesta"
            << QStringList{"Montagem de cesta basica"}; // the blank is part of the search
        // The seeded list holds four active services after one inactive one, so mid(1) are the
        // active rows and mid(0, 1) the inactive one.
        QTest::newRow("active only") << none << std::optional<QString>("1") << none
                                     << "per_page=100&page=1&ativo=1" << all.mid(1);
        QTest::newRow("inactive only")
            << none << std::optional<QString>("0") << none << "per_page=100&page=1&ativo=0" << all.mid(0, 1);
        // The argument to carregarServicos wins over the filter set before: "1" is sent although
        // "0" was set.
        QTest::newRow("argument replaces the filter")
            << std::optional<QString>("cesta") << std::optional<QString>("0") << std::optional<QString>("1")
            << "per_page=100&page=1&busca=cesta&ativo=1" << QStringList{"Montagem de cesta basica"};
    }

    void queryOfALoad() {
        QFETCH(std::optional<QString>, busca);
        QFETCH(std::optional<QString>, filtro);
        QFETCH(std::optional<QString>, argumento);
        QFETCH(QString, query);
        QFETCH(QStringList, rows);
        provider->setBusca(busca);
        provider->setAtivo(filtro);
        awaitTask(provider->carregarServicos(argumento));
        // One load makes exactly one GET.
        QCOMPARE(loads().size(), 1);
        QCOMPARE(loads().first().query, query);
        QCOMPARE(descricoes(provider->servicos()), rows);
        // Here the server's count matches the rows returned, so total and row count agree.
        QCOMPARE(provider->total(), rows.size());
        QVERIFY(!provider->error());
    }

    void activeFilterStaysForTheNextLoad() {
        // The service-order item picker asks for active services; the services screen's next load, which
        // passes no argument, still lists active services only.
        awaitTask(provider->carregarServicos(QStringLiteral("1")));
        // An argument to carregarServicos is kept as the ativo filter.
        QCOMPARE(provider->ativo(), std::optional<QString>(QStringLiteral("1")));
        awaitTask(provider->carregarServicos());
        QCOMPARE(loads().last().queryValue("ativo"), QStringLiteral("1"));
        QCOMPARE(provider->servicos().size(), 4);
        for (const Servico &s : provider->servicos())
            QVERIFY(s.ativo);
        // Only clearing the filter by hand brings the inactive service back.
        provider->setAtivo(std::nullopt);
        awaitTask(provider->carregarServicos());
        QVERIFY(!loads().last().urlQuery().hasQueryItem("ativo"));
        QCOMPARE(provider->servicos().size(), 5);
    }

    void totalFromThePagination_data() {
        // body is the raw list answer, total the count expected afterwards and failed whether
        // error() is set.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("failed");
        const QByteArray rows = R"("data":[{"id":1,"descricao":"A","ativo":true}])";
        QTest::newRow("pagination total")
            << QByteArray("{" + rows + R"(,"pagination":{"total":150}})") << 150 << false;
        // Without a pagination count the total falls back to the rows returned, here 1.
        QTest::newRow("no pagination") << QByteArray("{" + rows + "}") << 1 << false;
        QTest::newRow("pagination without total")
            << QByteArray("{" + rows + R"(,"pagination":{"page":1}})") << 1 << false;
        // Only pagination.total is read; a count at the top level is ignored.
        QTest::newRow("top-level total is not read")
            << QByteArray("{" + rows + R"(,"total":150})") << 1 << false;
        // A text count fails the load: error() is set and the total keeps the 5 of the first load,
        // while the rows still become the one returned, as the size check below shows for every
        // row.
        QTest::newRow("text total") << QByteArray("{" + rows + R"(,"pagination":{"total":"x"}})") << 5
                                    << true;
    }

    void totalFromThePagination() {
        QFETCH(QByteArray, body);
        QFETCH(int, total);
        QFETCH(bool, failed);
        // The first load sets the total to 5, so the fallback rows show 1 rather than 5.
        awaitTask(provider->carregarServicos()); // the five seeded services
        server().overrideRoute(GET, kPath, DevOverride::raw(200, body, "application/json"));
        awaitTask(provider->carregarServicos());
        QCOMPARE(provider->servicos().size(), 1);
        QCOMPARE(provider->total(), total);
        QCOMPARE(bool(provider->error()), failed);
    }

    // 150 services against a page of 100: only the first page is held while the total comes from
    // the server's count.
    void pageOfAHundredAndTheServersCount() {
        QJsonArray rows;
        // Pads to three digits, e.g. 7 becomes "Servico 007".
        for (int i = 1; i <= 150; ++i)
            rows.append(
                QJsonObject{{"id", i},
                            {"descricao", QStringLiteral("Servico %1").arg(i, 3, 10, QLatin1Char('0'))},
                            {"preco", 10.0},
                            {"ativo", i % 2 == 0}});
        server().store().replaceAll("servicos", rows);
        awaitTask(provider->carregarServicos());
        QCOMPARE(provider->servicos().size(), 100);
        QCOMPARE(provider->total(), 150);
    }

    void writesAnswerTrueAndReload_data() {
        // operation picks the call: 0 create, 1 update, 2 deactivate; method and path are the
        // request it must send.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("create") << 0 << POST << kPath;
        QTest::newRow("update") << 1 << QStringLiteral("PUT") << kPath + "/2";
        QTest::newRow("deactivate") << 2 << POST << kPath + "/2/inativar";
    }

    void writesAnswerTrueAndReload() {
        QFETCH(int, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        // The padded description and blank notes show what is sent: "  Instalacao  " travels
        // trimmed and "  " as an empty string.
        const ServicoDraft servico{QStringLiteral("  Instalacao  "), 120.0, 12.5, QStringLiteral("  "), true};
        bool ok = false;
        if (operation == 0)
            ok = awaitTask(provider->criarServico(servico));
        else if (operation == 1)
            ok = awaitTask(provider->atualizarServico(2, servico));
        else
            ok = awaitTask(provider->inativarServico(2));
        QVERIFY(ok);
        const auto sent = server().requestsTo(method, path);
        QCOMPARE(sent.size(), 1);
        // Create and update send the draft as JSON; deactivation sends no body and leaves record 2
        // inactive on the server.
        if (operation < 2) {
            QCOMPARE(sent.first().json(), (QJsonObject{{"descricao", "Instalacao"},
                                                       {"preco", 120.0},
                                                       {"comissao_fixa", 12.5},
                                                       {"outros_dados", ""},
                                                       {"ativo", true}}));
            QVERIFY(descricoes(provider->servicos()).contains("Instalacao"));
        } else {
            QVERIFY(sent.first().body.isEmpty());
            QVERIFY(!Servico::fromJson(*server().store().get("servicos", 2)).ativo);
        }
        // No load ran before the write, so the one GET is the reload the write makes before
        // answering true.
        QCOMPARE(loads().size(), 1);
        QVERIFY(!provider->error());
    }

    void refusedWriteKeepsItsTextAndAnswersFalse() {
        awaitTask(provider->carregarServicos());
        QSignalSpy changed(provider.get(), &ServicosProvider::changed);
        // A negative price, which the server refuses with "Preco invalido".
        const ServicoDraft servico{"X", -1.0, 0.0, QString(), true};
        QVERIFY(!awaitTask(provider->criarServico(servico)));
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Preco invalido")));
        // The refusal notifies exactly once and stores the server's text in error().
        QCOMPARE(changed.count(), 1);
        QCOMPARE(loads().size(), 1); // no reload
        // A deactivation of an unknown id fails the same way, replacing the error text.
        QVERIFY(!awaitTask(provider->inativarServico(99)));
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Servico nao encontrado")));
        // The next load clears it.
        awaitTask(provider->carregarServicos());
        QVERIFY(!provider->error());
    }

    void deletion_data() {
        // id is the service removed; inativado says whether the server keeps it inactive instead
        // of deleting it.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("inativado");
        // Service 1 is used by a service order, so the server keeps it inactive; service 5 is
        // deleted outright.
        QTest::newRow("used by a service order") << qint64(1) << true;
        QTest::newRow("never used") << qint64(5) << false;
    }

    void deletion() {
        QFETCH(qint64, id);
        QFETCH(bool, inativado);
        const Exclusao exclusao = awaitTask(provider->excluirServico(id));
        QCOMPARE(exclusao.inativado, inativado);
        // Even with both arguments empty, the Exclusao yields some text to show.
        QVERIFY(!exclusao.texto(QString(), QString()).isEmpty());
        QCOMPARE(loads().size(), 1);
        // The record is still on the server only when it was inactivated.
        QCOMPARE(bool(server().store().get("servicos", id)), inativado);
    }

    void deletionFailureReachesTheCaller() {
        // The failure comes back as the task's failure, not through error(), and no reload
        // follows.
        QCOMPARE(failureOf(provider->excluirServico(99)), std::optional<QString>("Servico nao encontrado"));
        QVERIFY(loads().isEmpty());
        QVERIFY(!provider->error());

        // A 200 answer carrying only "ok" still resolves the task.
        server().overrideRoute(QStringLiteral("DELETE"), kPath + "/5",
                               DevOverride::json(200, {{"ok", true}}));
        const Exclusao semDados = awaitTask(provider->excluirServico(5)); // accepted without "data"
        QVERIFY(!semDados.mensagem && !semDados.inativado);
    }

    // "Instalacao de toldo" loses its answer before the server records it: found by its description and the
    // other fields sent, never among those held before.
    void createLookAlikes_data() {
        // servidor holds the records the server has after the lost try, conhecidoAntes puts the
        // first of them on the server and in the list before the try, and resultado is the
        // verification's answer as an int.
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<bool>("conhecidoAntes");
        QTest::addColumn<int>("resultado");
        const QJsonObject toldo{{"descricao", "Instalacao de toldo"},
                                {"preco", 350.0},
                                {"comissao_fixa", 20.0},
                                {"outros_dados", ""},
                                {"ativo", true}};
        const auto nenhum = int(ResultadoVerificacao::NaoRegistrado);
        QTest::newRow("nothing") << QList<QJsonObject>{} << false << nenhum;
        QTest::newRow("recorded") << QList<QJsonObject>{toldo} << false
                                  << int(ResultadoVerificacao::Registrado);
        // A null outros_dados matches the blank notes sent, and 1 matches true.
        QTest::newRow("recorded, blank notes kept as null, the flag as 1")
            << QList<QJsonObject>{com(com(toldo, "outros_dados", QJsonValue()), "ativo", 1)} << false
            << int(ResultadoVerificacao::Registrado);
        // A price one cent off is enough to miss.
        QTest::newRow("another price") << QList<QJsonObject>{com(toldo, "preco", 350.01)} << false << nenhum;
        QTest::newRow("another commission")
            << QList<QJsonObject>{com(toldo, "comissao_fixa", 0)} << false << nenhum;
        QTest::newRow("another description")
            << QList<QJsonObject>{com(toldo, "descricao", "Instalacao de toldo grande")} << false << nenhum;
        QTest::newRow("inactive") << QList<QJsonObject>{com(toldo, "ativo", false)} << false << nenhum;
        // A match already held before the try is not taken for the lost create.
        QTest::newRow("the same, held before the try") << QList<QJsonObject>{toldo} << true << nenhum;
        // Two records matching after the try cannot be told apart, so the answer is Ambiguo.
        QTest::newRow("two alike after the try")
            << QList<QJsonObject>{toldo, toldo} << false << int(ResultadoVerificacao::Ambiguo);
    }
    void createLookAlikes() {
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, conhecidoAntes);
        QFETCH(int, resultado);
        // takeFirst removes the record from servidor, so the loop below adds nothing more in this
        // row.
        if (conhecidoAntes) {
            server().store().create("servicos", servidor.takeFirst());
            awaitTask(provider->carregarServicos());
        }
        // With false the create leaves nothing on the server, so only the records added below can
        // be found.
        loseNextAnswer(server(), POST, kPath, false);
        QVERIFY(!awaitTask(provider->criarServico({"Instalacao de toldo", 350.0, 20.0, QString(), true})));
        // A lost answer leaves the create pending and uncertain with an error set.
        QVERIFY(provider->cadastroPendente().incerto());
        QVERIFY(provider->error());
        for (const QJsonObject &r : servidor)
            server().store().create("servicos", r);
        QCOMPARE(int(awaitTask(provider->verificarServico())), resultado);
        // Verification only searches: the create is never sent again.
        QCOMPARE(server().requestsTo(POST, kPath).size(), 1);
        // Found, the list is reloaded, which clears the write's failure.
        QCOMPARE(!provider->error(), resultado == int(ResultadoVerificacao::Registrado));
    }

    // Every service is looked at, page after page, until the count of "pagination".
    void searchReadsEveryPage() {
        // 150 services, all active, so the search needs two pages of 100.
        QJsonArray rows;
        for (int i = 1; i <= 150; ++i)
            rows.append(
                QJsonObject{{"id", i},
                            {"descricao", QStringLiteral("Servico %1").arg(i, 3, 10, QLatin1Char('0'))},
                            {"preco", 10.0},
                            {"ativo", true}});
        server().store().replaceAll("servicos", rows);
        // With true the server keeps "Vistoria" although its answer is lost, so it is the 151st
        // record and lands on the second page.
        loseNextAnswer(server(), POST, kPath, true);
        QVERIFY(!awaitTask(provider->criarServico({"Vistoria", 80.0, 0.0, QString(), true})));
        // Marks where the verification's requests start in the log.
        const qsizetype antes = loads().size();
        QCOMPARE(awaitTask(provider->verificarServico()), ResultadoVerificacao::Registrado);
        QStringList paginas;
        for (const DevRequest &r : loads().mid(antes))
            paginas.append(r.queryValue("page") + "/" + r.queryValue("per_page"));
        // The last one is the reload of the list.
        QCOMPARE(paginas, (QStringList{"1/100", "2/100", "1/100"}));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestServicosProvider)

} // namespace tst_servicos_provider

#include "tst_servicos_provider.moc"
