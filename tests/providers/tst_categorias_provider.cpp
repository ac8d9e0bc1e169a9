/*
 * Exercises the categories provider against the DevServer of an ApiFixture, with a fresh fixture
 * and provider built by init for each slot and both dropped by cleanup. Each test runs a provider
 * task to completion with awaitTask, or takes its failure text with failureOf. It then checks what
 * the provider holds (list, error text, loading flag, pending create) and what the server logged
 * through requestsTo. Route overrides inject failed or odd answers until clearOverrides restores
 * the normal routes. The last test loses a create's answer with loseNextAnswer and checks how
 * verificarCategoria rates what the server then holds.
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "lost_answer.h"
#include "providers/categorias_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_categorias_provider {

// Method and path strings shared by overrideRoute and requestsTo, so the overrides and the request
// log match on the same keys.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString CATEGORIAS = QStringLiteral("/api/categorias");

// The categories screen's provider against the stand-in backend.
class TestCategoriasProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    // Built on a pointer into the fixture's API client, so it must not outlive f.
    std::unique_ptr<CategoriasProvider> provider;

    DevServer &server() { return f->server(); }

private slots:
    void init() {
        f = std::make_unique<ApiFixture>();
        provider = std::make_unique<CategoriasProvider>(&f->api());
    }

    void cleanup() {
        // The provider goes first because it was constructed with a pointer into the fixture;
        // dropping the fixture first would leave it pointing at a destroyed client.
        provider.reset();
        f.reset();
    }

    void loadAndFailedLoad() {
        QSignalSpy changed(provider.get(), &CategoriasProvider::changed);
        awaitTask(provider->carregarCategorias());
        QCOMPARE(provider->categorias().size(), 7);
        // Two signals for one load: one when loading starts and one when it ends.
        QCOMPARE(changed.count(), 2);
        QVERIFY(!provider->isLoading());

        // A 500 answer whose "error" field becomes the provider's error text, while the seven
        // categories from the first load stay in place.
        server().overrideRoute(GET, CATEGORIAS, DevOverride::json(500, {{"error", "Sem banco"}}));
        awaitTask(provider->carregarCategorias());
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Sem banco")));
        QCOMPARE(provider->categorias().size(), 7);

        // A record whose id is no whole number fails the whole load.
        server().overrideRoute(GET, CATEGORIAS,
                               DevOverride::json(200, {{"data", QJsonArray{QJsonObject{{"id", "x"}}}}}));
        // One unreadable id rejects the whole answer, so the previous seven categories are kept
        // rather than a partial list.
        awaitTask(provider->carregarCategorias());
        QVERIFY(provider->error());
        QCOMPARE(provider->categorias().size(), 7);

        server().clearOverrides();
        awaitTask(provider->carregarCategorias());
        // A successful load clears the error text left by the failed ones.
        QVERIFY(!provider->error());
    }

    void createRenameDelete() {
        const QJsonObject body{{"nome", "Congelados"}};
        const auto criada = awaitTask(provider->criarCategoria({"Congelados"}));
        QVERIFY(criada);
        QCOMPARE(criada->nome, QStringLiteral("Congelados"));
        QVERIFY(criada->ativo);
        // After the create's reload, the new category is the last one in the list.
        QCOMPARE(provider->categorias().last().id, criada->id);
        // The create body carries only the name; ativo comes back from the server as true.
        QCOMPARE(server().requestsTo(POST, CATEGORIAS).first().json(), body);

        awaitTask(provider->atualizarCategoria(criada->id, {"Frios"}));
        QCOMPARE(provider->categorias().last().nome, QStringLiteral("Frios"));
        QCOMPARE(server()
                     .requestsTo(QStringLiteral("PUT"), QStringLiteral("/api/categorias/%1").arg(criada->id))
                     .first()
                     .json(),
                 (QJsonObject{{"nome", "Frios"}}));

        // Deleting a category keeps its products, without a category.
        awaitTask(provider->excluirCategoria(1));
        // Seven seeded, plus one created, minus category 1 deleted, gives seven again.
        QCOMPARE(provider->categorias().size(), 7);
        const auto arroz = server().store().get(QStringLiteral("produtos"), 1);
        QVERIFY(arroz->value("categoria_id").isNull());
        // Create, rename and delete each reload once, and nothing else in this test loads, so
        // there are exactly three GETs.
        QCOMPARE(server().requestsTo(GET, CATEGORIAS).size(), 3); // one reload per write
    }

    // Both rows are refused by the server: a name of blanks, and a name that matches a seeded
    // category once accents and case are folded.
    void refusedWritesReachTheCaller_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("erro");
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("Nome da categoria e obrigatorio");
        QTest::newRow("taken, accents and case folded")
            << QStringLiteral("AÇOUGUE") << QStringLiteral("Ja existe uma categoria com este nome");
    }

    void refusedWritesReachTheCaller() {
        QFETCH(QString, nome);
        QFETCH(QString, erro);
        // failureOf yields the refusal text, and the rename of category 2 is refused with the same
        // text as the create.
        QCOMPARE(failureOf(provider->criarCategoria({nome})), std::optional<QString>(erro));
        QCOMPARE(failureOf(provider->atualizarCategoria(2, {nome})), std::optional<QString>(erro));
        QVERIFY(server().requestsTo(GET, CATEGORIAS).isEmpty()); // no reload after a failure
    }

    // Bodies of a 201 that carry no readable category record: no data, a list, or an id that is
    // not a number.
    void creationAcceptedWithoutRecordIsASuccess_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no data") << QByteArray(R"({"message":"criada"})");
        QTest::newRow("data is a list") << QByteArray(R"({"data":[]})");
        QTest::newRow("id unreadable") << QByteArray(R"({"data":{"id":"novo"}})");
    }

    void creationAcceptedWithoutRecordIsASuccess() {
        QFETCH(QByteArray, body);
        server().overrideRoute(POST, CATEGORIAS, DevOverride::raw(201, body, "application/json"));
        const auto criada = awaitTask(provider->criarCategoria({"Doces"}));
        // The create succeeds with an empty optional instead of failing, and the list is still
        // reloaded once.
        QVERIFY(!criada);
        QCOMPARE(server().requestsTo(GET, CATEGORIAS).size(), 1);
    }

    // "Congelados" loses its answer before the server records it: found by its name, as the server keeps
    // names apart (ignoring case), never among those held before.
    void createLookAlikes_data() {
        // servidor lists the names the server holds after the lost create; conhecidoAntes makes
        // the first of them exist and be loaded before the try.
        QTest::addColumn<QStringList>("servidor");
        QTest::addColumn<bool>("conhecidoAntes");
        QTest::addColumn<int>("resultado");
        const auto nenhum = int(ResultadoVerificacao::NaoRegistrado);
        QTest::newRow("nothing") << QStringList{} << false << nenhum;
        QTest::newRow("recorded") << QStringList{"Congelados"} << false
                                  << int(ResultadoVerificacao::Registrado);
        QTest::newRow("recorded in capitals")
            << QStringList{"CONGELADOS"} << false << int(ResultadoVerificacao::Registrado);
        QTest::newRow("a longer name") << QStringList{"Congelados e frios"} << false << nenhum;
        // The only match was already in the list before the try, so it cannot be the lost create.
        QTest::newRow("the same, held before the try") << QStringList{"Congelados"} << true << nenhum;
        // Two names that fold to the same lower case both appear after the try, so neither can be
        // chosen.
        QTest::newRow("two alike after the try")
            << QStringList{"Congelados", "congelados"} << false << int(ResultadoVerificacao::Ambiguo);
    }
    void createLookAlikes() {
        QFETCH(QStringList, servidor);
        QFETCH(bool, conhecidoAntes);
        QFETCH(int, resultado);
        if (conhecidoAntes) {
            // takeFirst removes the name so the loop after the try does not create it a second
            // time.
            server().store().create("categorias", QJsonObject{{"nome", servidor.takeFirst()}, {"ativo", 1}});
            awaitTask(provider->carregarCategorias());
        }
        // With false, the lost POST leaves nothing in the store, so only the names created after
        // it can match.
        loseNextAnswer(server(), POST, CATEGORIAS, false);
        QVERIFY(failureOf(provider->criarCategoria({"Congelados"})));
        // A lost answer leaves the create pending and marked uncertain instead of refused.
        QVERIFY(provider->cadastroPendente().incerto());
        for (const QString &nome : servidor)
            server().store().create("categorias", QJsonObject{{"nome", nome}, {"ativo", 1}});
        // The verification result is compared as an int because the data column holds the enum as
        // int.
        QCOMPARE(int(awaitTask(provider->verificarCategoria())), resultado);
        // Verifying only reads; the lost create is never sent again.
        QCOMPARE(server().requestsTo(POST, CATEGORIAS).size(), 1);
        // When found, the list has been reloaded and the found category is last, in whatever case
        // the server stored.
        if (resultado == int(ResultadoVerificacao::Registrado))
            QCOMPARE(provider->categorias().last().nome.toLower(), QStringLiteral("congelados"));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestCategoriasProvider)

} // namespace tst_categorias_provider

#include "tst_categorias_provider.moc"
