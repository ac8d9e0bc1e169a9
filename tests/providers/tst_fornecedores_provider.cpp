/*
 * Tests the suppliers provider against a local dev server reached through the API fixture. Each
 * test function, and each data row, gets a fresh fixture and a provider built on the fixture's API
 * client. The tests check the query a load sends, that failures are kept in error() instead of
 * thrown, that each write reloads the list, and how a create whose answer was lost is later
 * checked against the server's records. The tests read results only after awaitTask or failureOf
 * has finished the provider's task.
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "lost_answer.h"
#include "providers/fornecedores_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_metatypes.h"
#include "test_support.h"

namespace tst_fornecedores_provider {

const QString GET = QStringLiteral("GET");
const QString FORNECEDORES = QStringLiteral("/api/fornecedores");

// Takes the record by value, so it returns a changed copy and the caller's object stays as it was.
QJsonObject com(QJsonObject registro, const QString &chave, const QJsonValue &valor) {
    registro.insert(chave, valor);
    return registro;
}

// Builds the draft the lost-answer rows send. With comCnpj false, the CNPJ is an empty QString and
// the rows must match on the company name and the other fields alone.
FornecedorDraft acme(bool comCnpj) {
    return {.razaoSocial = QStringLiteral("Acme Embalagens Ltda"),
            .cnpj = comCnpj ? QStringLiteral("11.222.333/0001-81") : QString(),
            .contato = QStringLiteral("Rui"),
            .cidade = QStringLiteral("Recife"),
            .estado = QStringLiteral("PE")};
}

// The suppliers' shared list, as the product form and the purchase form read it.
class TestFornecedoresProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    std::unique_ptr<FornecedoresProvider> provider;

    DevServer &server() { return f->server(); }

private slots:
    // The fixture is created first because the provider is given a pointer to the fixture's API
    // client.
    void init() {
        f = std::make_unique<ApiFixture>();
        provider = std::make_unique<FornecedoresProvider>(&f->api());
    }

    // Reset in reverse order of init, so the provider is gone before the client it points to.
    void cleanup() {
        provider.reset();
        f.reset();
    }

    // An absent search and an empty search both leave busca out of the query. A single blank is
    // still sent, form-encoded as "+". Every row expects the first page of 50.
    void query_data() {
        QTest::addColumn<std::optional<QString>>("busca");
        QTest::addColumn<QString>("query");
        QTest::newRow("no search") << std::optional<QString>() << QStringLiteral("limit=50&offset=0");
        QTest::newRow("empty search")
            << std::optional<QString>(QString()) << QStringLiteral("limit=50&offset=0");
        QTest::newRow("a blank is a search")
            << std::optional<QString>(QStringLiteral(" ")) << QStringLiteral("limit=50&offset=0&busca=+");
        QTest::newRow("acme") << std::optional<QString>(QStringLiteral("acme"))
                              << QStringLiteral("limit=50&offset=0&busca=acme");
    }

    void query() {
        QFETCH(std::optional<QString>, busca);
        QFETCH(QString, query);
        provider->setBusca(busca);
        awaitTask(provider->carregarFornecedores());
        // Only the first GET to the list path is checked, so a reload made later cannot change the
        // result.
        QCOMPARE(server().requestsTo(GET, FORNECEDORES).first().query, query);
    }

    void loadReadsTheRecordsAndTotal() {
        QSignalSpy changed(provider.get(), &FornecedoresProvider::changed);
        awaitTask(provider->carregarFornecedores());
        QCOMPARE(provider->fornecedores().size(), 3);
        QCOMPARE(provider->total(), 3);
        QCOMPARE(provider->fornecedores().first().nomeFantasia,
                 std::optional<QString>(QStringLiteral("Dist. Paulista")));
        QCOMPARE(provider->fornecedores().at(2).razaoSocial, QStringLiteral("Higiene e Limpeza Brasil Ltda"));
        // One successful load is expected to emit changed exactly twice.
        QCOMPARE(changed.count(), 2);

        // A failure is kept, never thrown; the list stays.
        server().overrideRoute(GET, FORNECEDORES, DevOverride::json(503, {{"error", "Indisponivel"}}));
        awaitTask(provider->carregarFornecedores());
        // The message kept is the one in the body's "error" field, not a generic HTTP text.
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Indisponivel")));
        QCOMPARE(provider->fornecedores().size(), 3);
        QVERIFY(!provider->isLoading());
    }

    // The rows are read whole before they replace the list; a count that is no whole number still fails
    // the load, after the new rows were kept, and leaves the previous count.
    void unreadableCountKeepsTheNewRows() {
        awaitTask(provider->carregarFornecedores());
        QCOMPARE(provider->total(), 3);
        server().overrideRoute(GET, FORNECEDORES,
                               DevOverride::raw(200,
                                                R"({"data":[{"id":9,"razao_social":"Nova"}],"total":"x"})",
                                                "application/json"));
        awaitTask(provider->carregarFornecedores());
        QVERIFY(provider->error());
        QCOMPARE(provider->fornecedores().size(), 1);
        // The load saw one row, but total stays at 3 from the load before, because "x" is not a
        // whole number.
        QCOMPARE(provider->total(), 3);

        // Here the count is valid, but the second element of data is a number, not an object.
        server().overrideRoute(
            GET, FORNECEDORES,
            DevOverride::raw(200, R"({"data":[{"id":9},5],"total":2})", "application/json"));
        awaitTask(provider->carregarFornecedores());
        QVERIFY(provider->error());
        QCOMPARE(provider->fornecedores().size(), 1); // a row that is no record keeps the list as it was
    }

    // The dev server starts with three suppliers, so the created one is expected to get id 4.
    void writesReload() {
        awaitTask(provider->criarFornecedor(FornecedorDraft{.razaoSocial = QStringLiteral("Acme Ltda")}));
        QCOMPARE(provider->fornecedores().size(), 4);
        awaitTask(
            provider->atualizarFornecedor(4, FornecedorDraft{.razaoSocial = QStringLiteral("Acme S.A.")}));
        QCOMPARE(provider->fornecedores().last().razaoSocial, QStringLiteral("Acme S.A."));
        // A delete also reloads the list. Together with the create and the update, that makes the
        // three GETs checked below.
        const Exclusao exclusao = awaitTask(provider->excluirFornecedor(4));
        QCOMPARE(exclusao.texto(QString(), QString()), QStringLiteral("Fornecedor excluido"));
        QCOMPARE(provider->fornecedores().size(), 3);
        QCOMPARE(server().requestsTo(GET, FORNECEDORES).size(), 3);
        // Deleting an unknown id fails with the server's message. The check is made after the GET
        // count, so it does not affect that count.
        QCOMPARE(failureOf(provider->excluirFornecedor(99)),
                 std::optional<QString>(QStringLiteral("Fornecedor nao encontrado")));
    }

    // "Acme Embalagens Ltda" loses its answer before the server records it: found by its CNPJ and company
    // name (without a CNPJ, by the name) and the other fields sent, never among those held before.
    void createLookAlikes_data() {
        QTest::addColumn<bool>("comCnpj");
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<bool>("conhecidoAntes");
        QTest::addColumn<int>("resultado");
        const QJsonObject registrado = com(acme(true).toJson(), "ativo", 1);
        const QJsonObject semCnpj = com(acme(false).toJson(), "ativo", 1);
        // Every row that expects no match uses this value.
        const auto nenhum = int(ResultadoVerificacao::NaoRegistrado);
        QTest::newRow("nothing") << true << QList<QJsonObject>{} << false << nenhum;
        QTest::newRow("recorded") << true << QList<QJsonObject>{registrado} << false
                                  << int(ResultadoVerificacao::Registrado);
        QTest::newRow("the same CNPJ, another company")
            << true << QList<QJsonObject>{com(registrado, "razao_social", "Acme Ltda")} << false << nenhum;
        QTest::newRow("the same company, another CNPJ")
            << true << QList<QJsonObject>{com(registrado, "cnpj", "11.222.333/0002-62")} << false << nenhum;
        QTest::newRow("another contact")
            << true << QList<QJsonObject>{com(registrado, "contato", "Ana")} << false << nenhum;
        // A matching record that was already in the list before the try is not taken as the lost
        // create.
        QTest::newRow("the same, held before the try")
            << true << QList<QJsonObject>{registrado} << true << nenhum;
        // Two new matching records cannot be told apart, so the result is ambiguous instead of
        // registered.
        QTest::newRow("two alike after the try") << true << QList<QJsonObject>{registrado, registrado}
                                                 << false << int(ResultadoVerificacao::Ambiguo);
        QTest::newRow("no CNPJ: the same company and fields")
            << false << QList<QJsonObject>{semCnpj} << false << int(ResultadoVerificacao::Registrado);
        QTest::newRow("no CNPJ: the same company with a CNPJ")
            << false << QList<QJsonObject>{registrado} << false << nenhum;
        QTest::newRow("no CNPJ: the same company, another state")
            << false << QList<QJsonObject>{com(semCnpj, "estado", "PB")} << false << nenhum;
    }
    void createLookAlikes() {
        QFETCH(bool, comCnpj);
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, conhecidoAntes);
        QFETCH(int, resultado);
        // takeFirst removes the record stored here from the list, so the loop below does not store
        // it a second time.
        if (conhecidoAntes) {
            server().store().create("fornecedores", servidor.takeFirst());
            awaitTask(provider->carregarFornecedores());
        }
        loseNextAnswer(server(), QStringLiteral("POST"), FORNECEDORES, false);
        QVERIFY(failureOf(provider->criarFornecedor(acme(comCnpj))));
        // After the lost answer, the provider keeps the attempt pending as uncertain, and
        // verificarFornecedor checks it later.
        QVERIFY(provider->cadastroPendente().incerto());
        // These records are stored only after the failed try, as if the server had recorded the
        // create.
        for (const QJsonObject &r : servidor)
            server().store().create("fornecedores", r);
        QCOMPARE(int(awaitTask(provider->verificarFornecedor())), resultado);
        // Verification only reads the list; it never sends the create again.
        QCOMPARE(server().requestsTo(QStringLiteral("POST"), FORNECEDORES).size(), 1);
        // A registered result is expected to reload the list, so that the found supplier is its
        // last row.
        if (resultado == int(ResultadoVerificacao::Registrado))
            QCOMPARE(provider->fornecedores().last().razaoSocial, QStringLiteral("Acme Embalagens Ltda"));
    }
};

// Runs the test class without a GUI application.
TAREVO_TEST_GUILESS_MAIN(TestFornecedoresProvider)

} // namespace tst_fornecedores_provider

#include "tst_fornecedores_provider.moc"
