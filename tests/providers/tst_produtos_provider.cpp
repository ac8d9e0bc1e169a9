/*
 * Tests ProdutosProvider against a DevServer held by an ApiFixture that init() builds fresh for
 * each test function and data row, so no test sees another's rows, overrides or request log. Each
 * test drives provider calls through awaitTask or failureOf. It then checks both the provider's
 * state (rows, total, page, error, loading flags) and what the server logged through requestsTo,
 * most often the GET listing on /api/produtos. Data-driven tests pair a _data slot with QFETCH
 * columns. Route overrides (raw, json, delayed) and loseNextAnswer reshape the server's answers,
 * and clearOverrides restores the normal routes partway through a test.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "helpers/json_readers.h"
#include "lost_answer.h"
#include "providers/produtos_provider.h"
#include "routes.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_metatypes.h"
#include "test_support.h"

namespace tst_produtos_provider {

// HTTP verbs and the listing path, used as keys for requestsTo and overrideRoute, so a typo here
// would make every count on that route read zero.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString PUT = QStringLiteral("PUT");
const QString PATCH = QStringLiteral("PATCH");
const QString DEL = QStringLiteral("DELETE");
const QString PRODUTOS = QStringLiteral("/api/produtos");

// Fields left unnamed keep ProdutoDraft's defaults. corpoDoNovo records how those defaults reach
// the wire, so a change to either one must be mirrored in the other.
ProdutoDraft novoProduto(const QString &descricao, double venda = 10.0) {
    return {.descricao = descricao, .precoCusto = 5.0, .precoVenda = venda, .estoqueAtual = 3.0};
}

// What the server receives for novoProduto().
QJsonObject corpoDoNovo(const QString &descricao, double venda = 10.0) {
    // Every optional field is sent as JSON null rather than left out, and unset numbers are sent
    // as 0. createAnswersTheNewId compares the logged POST body with this whole object, so any key
    // added, dropped or renamed in the draft's serialization fails that test.
    return {{"descricao", descricao},
            {"codigo_barras", QJsonValue()},
            {"codigo_interno", QJsonValue()},
            {"detalhes", QJsonValue()},
            {"ncm_code", QJsonValue()},
            {"tributacao", QJsonValue()},
            {"tamanho", QJsonValue()},
            {"unidade", "un"},
            {"preco_custo", 5.0},
            {"preco_venda", venda},
            {"estoque_atual", 3.0},
            {"estoque_minimo", 0.0},
            {"is_combo", false},
            {"categoria_id", QJsonValue()},
            {"fornecedor_id", QJsonValue()},
            {"preco_atacado", 0.0},
            {"qtd_minima_atacado", 0}};
}

// Takes the record by value, so each call returns a changed copy and the caller's object stays as
// it was. createLookAlikes_data chains calls on one base record to build each variant.
QJsonObject com(QJsonObject registro, const QString &chave, const QJsonValue &valor) {
    registro.insert(chave, valor);
    return registro;
}

// The same product with or without barcode and internal code, so the look-alike tests can check
// matching by codes and also by description and fields alone.
ProdutoDraft cafe(bool comCodigos) {
    ProdutoDraft d = novoProduto(QStringLiteral("Cafe Torrado 500g"), 18.9);
    if (comCodigos) {
        d.codigoBarras = QStringLiteral("7891000000017");
        d.codigoInterno = QStringLiteral("CT500");
    }
    return d;
}

// Reduces rows to their descriptions in order, so comparing two listings checks both content and
// order without needing equality on Produto.
QStringList descricoes(const QList<Produto> &produtos) {
    QStringList out;
    for (const Produto &p : produtos)
        out.append(p.descricao);
    return out;
}

// The catalogue's listing, filters and product requests against the stand-in backend.
class TestProdutosProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    // Holds a pointer to f's ApiClient, so it must be released before f. cleanup() resets it
    // first, and the declaration order gives the same order on destruction.
    std::unique_ptr<ProdutosProvider> provider;

    DevServer &server() { return f->server(); }
    // Every GET on the listing path logged since the last clearLog, in the order sent; tests count
    // these to prove that a reload happened or that a request was skipped.
    QList<DevRequest> listagens() { return server().requestsTo(GET, PRODUTOS); }

private slots:
    // Runs before every test function and every data row, so overrides, store writes and request
    // logs never carry over between cases.
    void init() {
        // 30 seeded + 90 = 120
        f = std::make_unique<ApiFixture>([](DevServer &server) { seedProdutos(server, 90); });
        provider = std::make_unique<ProdutosProvider>(&f->api());
    }

    void cleanup() {
        provider.reset();
        f.reset();
    }

    void pagesUntilEveryRowIsLoaded() {
        QSignalSpy changed(provider.get(), &ProdutosProvider::changed);
        awaitTask(provider->carregarProdutos());
        QCOMPARE(provider->produtos().size(), 50);
        QCOMPARE(provider->total(), 120);
        QCOMPARE(provider->page(), 1);
        QVERIFY(!provider->isLoading());
        QVERIFY(!provider->error());
        QCOMPARE(changed.count(), 2); // loading, loaded
        // With no search or category set, the query names only the page and the page size.
        QCOMPARE(listagens().first().query, QStringLiteral("page=1&per_page=50"));

        awaitTask(provider->carregarMais());
        QCOMPARE(provider->produtos().size(), 100);
        QCOMPARE(provider->page(), 2);
        // Id 51 at index 50 shows the second page is appended after the first rather than
        // replacing it.
        QCOMPARE(provider->produtos().at(50).id, 51);
        awaitTask(provider->carregarMais());
        QCOMPARE(provider->produtos().size(), 120);
        QVERIFY(provider->todosCarregados());
        QCOMPARE(listagens().last().query, QStringLiteral("page=3&per_page=50"));

        // Everything is loaded: no request, no notification.
        changed.clear();
        awaitTask(provider->carregarMais());
        QCOMPARE(listagens().size(), 3);
        QCOMPARE(changed.count(), 0);
    }

    // A new load starts the listing over: the page after it is page 2, whichever page the listing it
    // replaces had reached.
    void aNewLoadStartsOverAtPageOne_data() {
        QTest::addColumn<std::optional<QString>>("busca");
        QTest::addColumn<QString>("query");
        QTest::newRow("a new search") << std::optional<QString>(QStringLiteral("G000"))
                                      << QStringLiteral("page=2&per_page=50&busca=G000");
        QTest::newRow("the same listing again")
            << std::optional<QString>() << QStringLiteral("page=2&per_page=50");
    }

    void aNewLoadStartsOverAtPageOne() {
        QFETCH(std::optional<QString>, busca);
        QFETCH(QString, query);
        awaitTask(provider->carregarProdutos());
        awaitTask(provider->carregarMais());
        // The listing has reached page 2 before the new load, so the next check proves the counter
        // restarts instead of continuing to page 3.
        QCOMPARE(provider->page(), 2);

        provider->setBusca(busca);
        awaitTask(provider->carregarProdutos());
        QCOMPARE(provider->produtos().size(), 50);
        QVERIFY(provider->total() > 50); // the generated products' internal codes: 90 of them
        // Clears the log so listagens() holds only the request made by the following carregarMais.
        server().clearLog();
        awaitTask(provider->carregarMais());
        QCOMPARE(listagens().size(), 1);
        QCOMPARE(listagens().first().query, query);
        QCOMPARE(provider->page(), 2);
        // A search can leave fewer than 100 matches, so the expected row count is min(100, total);
        // with no search the total is 120 and 100 rows are expected.
        QCOMPARE(provider->produtos().size(), std::min<qint64>(100, provider->total()));
    }

    void answerWithoutTotal() {
        // First page: the rows received; further pages leave it alone.
        QJsonArray rows;
        for (int i = 1; i <= 50; ++i)
            rows.append(QJsonObject{{"id", i}, {"descricao", QStringLiteral("P%1").arg(i)}});
        // A body with data but no total key.
        const QByteArray body = QJsonDocument(QJsonObject{{"data", rows}}).toJson();
        server().overrideRoute(GET, PRODUTOS, DevOverride::raw(200, body, "application/json"));
        awaitTask(provider->carregarProdutos());
        // With no total in the answer, the total falls back to the 50 rows received.
        QCOMPARE(provider->total(), 50);
        awaitTask(provider->carregarMais()); // 50 of 50: nothing to ask
        QCOMPARE(listagens().size(), 1);

        server().clearOverrides();
        // A page size of 20 against normal routes sets total to 120 from the server's answer.
        awaitTask(provider->carregarProdutos(20));
        QCOMPARE(provider->total(), 120);
        server().overrideRoute(GET, PRODUTOS, DevOverride::raw(200, body, "application/json"));
        // Page 2 answers with the same 50 rows and no total: 20 + 50 gives 70 rows, and total
        // stays at 120 from page 1.
        awaitTask(provider->carregarMais());
        QCOMPARE(provider->produtos().size(), 70);
        QCOMPARE(provider->total(), 120);
    }

    void failedLoads_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // The error text is compared exactly, so each string here must match, word for word, the
        // message the provider ends up holding in error().
        QTest::newRow("server error")
            << QByteArray(R"({"error":"Banco fora do ar"})") << 500 << QStringLiteral("Banco fora do ar");
        // A 200 answer can still fail: a total that is text, a total with a fraction, or data that
        // is an object instead of a list.
        QTest::newRow("total in words") << QByteArray(R"({"data":[],"total":"doze"})") << 200
                                        << QStringLiteral("Numero inteiro invalido no campo \"total\"");
        QTest::newRow("fractional total") << QByteArray(R"({"data":[],"total":12.5})") << 200
                                          << QStringLiteral("Numero inteiro invalido no campo \"total\"");
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"id":1},"total":1})") << 200
                                         << QStringLiteral("Lista invalida em \"produtos\"");
    }

    void failedLoads() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        // The first load runs against normal routes, so there are 50 rows and a total of 120
        // before the override breaks the route.
        awaitTask(provider->carregarProdutos());
        server().overrideRoute(GET, PRODUTOS, DevOverride::raw(status, body, "application/json"));

        // A further page keeps the rows and the page.
        awaitTask(provider->carregarMais());
        QCOMPARE(provider->error(), std::optional<QString>(error));
        QCOMPARE(provider->produtos().size(), 50);
        // The page counter stays at 1 because the failed page 2 was never accepted.
        QCOMPARE(provider->page(), 1);
        QVERIFY(!provider->isLoadingMore());

        // A first page keeps the earlier rows and total.
        awaitTask(provider->carregarProdutos());
        QCOMPARE(provider->error(), std::optional<QString>(error));
        QCOMPARE(provider->produtos().size(), 50);
        // The total from the earlier good load survives a failed reload of page 1.
        QCOMPARE(provider->total(), 120);
        QVERIFY(!provider->isLoading());

        server().clearOverrides();
        awaitTask(provider->carregarProdutos());
        // A successful load clears the error left by the failed ones.
        QVERIFY(!provider->error());
    }

    void searchAndCategoryQuery_data() {
        QTest::addColumn<std::optional<QString>>("busca");
        QTest::addColumn<std::optional<qint64>>("categoria");
        QTest::addColumn<QString>("query");
        QTest::newRow("none") << std::optional<QString>() << std::optional<qint64>()
                              << QStringLiteral("page=1&per_page=50");
        // An empty search string is treated like no search at all: no busca key is sent.
        QTest::newRow("empty search") << std::optional<QString>(QString()) << std::optional<qint64>()
                                      << QStringLiteral("page=1&per_page=50");
        // Whitespace is not trimmed; the two spaces are form-encoded as plus signs.
        QTest::newRow("blanks sent as they are")
            << std::optional<QString>(QStringLiteral("  ")) << std::optional<qint64>()
            << QStringLiteral("page=1&per_page=50&busca=++");
        // The search comes before the category in the query string.
        QTest::newRow("search and category")
            << std::optional<QString>(QStringLiteral("cafe")) << std::optional<qint64>(2)
            << QStringLiteral("page=1&per_page=50&busca=cafe&categoria_id=2");
    }

    void searchAndCategoryQuery() {
        QFETCH(std::optional<QString>, busca);
        QFETCH(std::optional<qint64>, categoria);
        QFETCH(QString, query);
        provider->setBusca(busca);
        provider->setCategoriaId(categoria);
        awaitTask(provider->carregarProdutos());
        QCOMPARE(listagens().first().query, query);
    }

    void searchFindsByDescriptionBarcodeAndInternalCode_data() {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QString>("primeiro");
        // An upper-case, accented term finds an unaccented description, so the server's search
        // folds both case and accents.
        QTest::newRow("description, accents folded")
            << QStringLiteral("AÇÚCAR") << QStringLiteral("Acucar Refinado 1kg");
        QTest::newRow("barcode") << QStringLiteral("7891000000144") << QStringLiteral("Feijao Carioca 1kg");
        QTest::newRow("internal code")
            << QStringLiteral("00004") << QStringLiteral("Cafe Torrado e Moido 500g");
    }

    void searchFindsByDescriptionBarcodeAndInternalCode() {
        QFETCH(QString, busca);
        QFETCH(QString, primeiro);
        provider->setBusca(busca);
        awaitTask(provider->carregarProdutos());
        QVERIFY(!provider->produtos().isEmpty());
        QCOMPARE(provider->produtos().first().descricao, primeiro);
        // The total equals the rows shown, so every match fits on the first page.
        QCOMPARE(provider->total(), provider->produtos().size());
    }

    void olderQueryNeverReplacesANewerOne() {
        // The answer to "arroz" is slow; meanwhile the user searched "feijao".
        server().overrideRoute(GET, PRODUTOS, DevOverride::delayed(300));
        provider->setBusca(QStringLiteral("arroz"));
        // lenta keeps the pending task alive; it is awaited later so that its late answer can be
        // seen being dropped.
        auto lenta = provider->carregarProdutos();
        // Waits until the server has logged the slow request before clearing the override, so only
        // the second search gets the normal route.
        QTRY_COMPARE(listagens().size(), 1);
        server().clearOverrides();
        provider->setBusca(QStringLiteral("feijao"));
        awaitTask(provider->carregarProdutos());
        QCOMPARE(descricoes(provider->produtos()), QStringList{QStringLiteral("Feijao Carioca 1kg")});
        QVERIFY(!provider->isLoading());
        // The spy is created after the newer load, so it counts only what the stale answer causes.
        QSignalSpy changed(provider.get(), &ProdutosProvider::changed);
        awaitTask(std::move(lenta));
        QCOMPARE(descricoes(provider->produtos()), QStringList{QStringLiteral("Feijao Carioca 1kg")});
        QCOMPARE(provider->total(), 1);
        // The stale answer neither replaced the rows nor emitted changed.
        QCOMPARE(changed.count(), 0);
    }

    void nextPageOfAnOldQueryIsNeverAppended() {
        awaitTask(provider->carregarProdutos());
        server().overrideRoute(GET, PRODUTOS, DevOverride::delayed(300));
        auto mais = provider->carregarMais();
        // The flag is set as soon as the request starts, before any answer arrives.
        QVERIFY(provider->isLoadingMore());
        // Two listing requests logged: the first page and the delayed second page.
        QTRY_COMPARE(listagens().size(), 2);
        server().clearOverrides();
        provider->setCategoriaId(3); // Hortifruti
        awaitTask(provider->carregarProdutos());
        QVERIFY(!provider->isLoadingMore());
        // The row count of the new category's first page, taken before the stale page arrives.
        const qsizetype rows = provider->produtos().size();
        awaitTask(std::move(mais));
        QCOMPARE(provider->produtos().size(), rows);
        // The stale page did not advance the counter either.
        QCOMPARE(provider->page(), 1);
        for (const Produto &p : provider->produtos())
            QCOMPARE(p.categoriaId, std::optional<qint64>(3));
        QVERIFY(!provider->isLoadingMore());
    }

    void writeReloadsPageOneWithFiftyRows() {
        // A page size of 500 loads all 120 rows in one request.
        awaitTask(provider->carregarProdutos(500));
        QCOMPARE(provider->produtos().size(), 120);
        QCOMPARE(provider->perPage(), 500);
        server().clearLog();
        // Inactivation sends a PATCH with an empty body, then the provider reloads the listing
        // itself.
        awaitTask(provider->inativarProduto(1));
        QCOMPARE(server().requestsTo(PATCH, QStringLiteral("/api/produtos/1/inativar")).size(), 1);
        QVERIFY(
            server().requestsTo(PATCH, QStringLiteral("/api/produtos/1/inativar")).first().body.isEmpty());
        QCOMPARE(listagens().size(), 1);
        // The reload asks for 50 rows rather than the 500 used before, so any write resets the
        // page size.
        QCOMPARE(listagens().first().query, QStringLiteral("page=1&per_page=50"));
        QCOMPARE(provider->produtos().size(), 50);
        // Product 1 is the first row and now shows as inactive, so the reload reflects the write.
        QVERIFY(!provider->produtos().first().ativo);
    }

    void failedWriteReachesTheCallerWithoutReload() {
        server().clearLog();
        // failureOf yields the server's error message; product 999 does not exist in the seeded
        // data.
        const auto falha = failureOf(provider->atualizarProduto(999, novoProduto(QStringLiteral("X"))));
        QCOMPARE(falha, std::optional<QString>(QStringLiteral("Produto nao encontrado")));
        // A failed write triggers no listing reload.
        QVERIFY(listagens().isEmpty());
    }

    void reloadFailureDoesNotFailTheWrite() {
        // Only the listing is broken; the POST route still works.
        server().overrideRoute(GET, PRODUTOS, DevOverride::json(500, {{"error", "Lista fora do ar"}}));
        const auto id = awaitTask(provider->criarProduto(novoProduto(QStringLiteral("Pipoca"))));
        QVERIFY(id);
        // The create resolves with an id, and the reload's failure shows up only in error().
        QCOMPARE(provider->error(), std::optional<QString>(QStringLiteral("Lista fora do ar")));
    }

    void createAnswersTheNewId() {
        const auto id = awaitTask(provider->criarProduto(novoProduto(QStringLiteral("Pipoca Doce"))));
        QVERIFY(id);
        // The returned id is a real key in the server's store.
        const auto stored = server().store().get(QStringLiteral("produtos"), *id);
        QVERIFY(stored);
        QCOMPARE(stored->value("descricao").toString(), QStringLiteral("Pipoca Doce"));
        QCOMPARE(server().requestsTo(POST, PRODUTOS).first().json(),
                 corpoDoNovo(QStringLiteral("Pipoca Doce")));
    }

    void createAcceptedWithoutRecordIsStillASuccess_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no data") << QByteArray(R"({"message":"ok"})");
        QTest::newRow("data null") << QByteArray(R"({"data":null})");
        // Every row answers 201, so the server accepted the create even though no usable id can be
        // read from the body.
        QTest::newRow("not json") << QByteArray("OK");
        QTest::newRow("id not a number") << QByteArray(R"({"data":{"id":"abc"}})");
    }

    void createAcceptedWithoutRecordIsStillASuccess() {
        QFETCH(QByteArray, body);
        server().overrideRoute(POST, PRODUTOS, DevOverride::raw(201, body, "application/json"));
        server().clearLog();
        const auto id = awaitTask(provider->criarProduto(novoProduto(QStringLiteral("Pipoca"))));
        // awaitTask, not failureOf: the create succeeds with an empty id, and the listing is still
        // reloaded once.
        QVERIFY(!id);
        QCOMPARE(listagens().size(), 1);
    }

    void deletionAnswer_data() {
        QTest::addColumn<bool>("comHistorico");
        QTest::addColumn<bool>("inativado");
        QTest::newRow("no history: removed") << false << false;
        QTest::newRow("with history: inactivated") << true << true;
    }

    void deletionAnswer() {
        QFETCH(bool, comHistorico);
        QFETCH(bool, inativado);
        // A stock movement for product 2 gives it history, which decides whether the server
        // deletes it or inactivates it.
        if (comHistorico)
            server().store().create(QStringLiteral("estoque_movimentos"),
                                    QJsonObject{{"produto_id", 2}, {"tipo", "entrada"}, {"quantidade", 5}});
        const Exclusao exclusao = awaitTask(provider->excluirProduto(2));
        QCOMPARE(exclusao.inativado, inativado);
        QVERIFY(exclusao.mensagem.has_value());
        // The record stays in the store only when it had history.
        QCOMPARE(server().store().get(QStringLiteral("produtos"), 2).has_value(), comHistorico);
        QCOMPARE(listagens().size(), 1);
    }

    void pictureUploadBodyAndServedFile() {
        // Known bytes followed by 64 filler bytes, sent as base64 and expected back byte for byte
        // from the served file.
        const QByteArray jpeg = QByteArray::fromHex("ffd8ffe000104a46494600") + QByteArray(64, 'x');
        awaitTask(provider->uploadImagem(3, QString::fromLatin1(jpeg.toBase64())));
        const auto sent = server().requestsTo(POST, QStringLiteral("/api/produtos/3/imagem"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json(), (QJsonObject{{"imagem_base64", QString::fromLatin1(jpeg.toBase64())}}));
        // No load came before the upload, so the provider reloaded the listing after it, and
        // product 3 is the third row.
        const Produto produto = provider->produtos().at(2);
        QVERIFY(produto.imagemPath);
        // Served outside "/api", without credentials.
        ApiClient semSessao;
        // uploadUrl builds the file's address from the stored path, and a client with no session
        // fetches it.
        const QByteArray served = awaitTask(semSessao.getBytes(ApiConfig::uploadUrl(*produto.imagemPath)));
        QCOMPARE(served, jpeg);
    }

    void pictureRefusedByTheServerReachesTheCaller() {
        // Text with non-ASCII characters that is not valid base64; the server refuses it and its
        // message reaches the caller.
        const auto falha = failureOf(provider->uploadImagem(3, QStringLiteral("não é base64")));
        QCOMPARE(falha, std::optional<QString>(QStringLiteral("Imagem invalida")));
    }

    void comboItems() {
        ProdutoDraft combo = novoProduto(QStringLiteral("Kit Cafe da Manha"), 30.0);
        combo.isCombo = true;
        // Quantities may be fractional.
        combo.comboItens = {{.produtoId = 4, .quantidade = 1}, {.produtoId = 8, .quantidade = 2.5}};
        const auto id = awaitTask(provider->criarProduto(combo));
        QVERIFY(id);
        // Reads the items back from the server for the new combo's id.
        const QList<ComboItemInfo> itens = awaitTask(provider->carregarComboItens(*id));
        QCOMPARE(itens.size(), 2);
        QCOMPARE(itens.at(0).produtoId, 4);
        // The item's description and sale price come from the referenced products, not from the
        // draft.
        QCOMPARE(itens.at(0).descricao, QStringLiteral("Cafe Torrado e Moido 500g"));
        QCOMPARE(itens.at(1).quantidade, 2.5);
        QCOMPARE(itens.at(1).precoVenda, 5.29);

        // An unknown combo id fails with the server's message instead of returning an empty list.
        QCOMPARE(failureOf(provider->carregarComboItens(9999)),
                 std::optional<QString>(QStringLiteral("Produto nao encontrado")));
    }

    void printListIgnoresTheSearch_data() {
        QTest::addColumn<std::optional<qint64>>("categoria");
        QTest::addColumn<QString>("query");
        // A page size of 100000 lets one request cover every product.
        QTest::newRow("every category")
            << std::optional<qint64>() << QStringLiteral("page=1&per_page=100000");
        QTest::newRow("one category")
            << std::optional<qint64>(2) << QStringLiteral("page=1&per_page=100000&categoria_id=2");
    }

    void printListIgnoresTheSearch() {
        QFETCH(std::optional<qint64>, categoria);
        QFETCH(QString, query);
        // A search and a category are set on the listing so the print query can be seen ignoring
        // both.
        provider->setBusca(QStringLiteral("arroz"));
        provider->setCategoriaId(5);
        awaitTask(provider->carregarProdutos());
        const QList<Produto> rows = provider->produtos();
        const QList<Produto> todos = awaitTask(provider->buscarTodosParaImpressao(categoria));
        QCOMPARE(listagens().last().query, query);
        QVERIFY(todos.size() > 1);
        QCOMPARE(descricoes(provider->produtos()), descricoes(rows)); // the listing is untouched
    }

    // A picker's search: the active products for a text, one page of 50; the listing, its filters and its
    // listeners never learn of it.
    void pickerSearchLeavesTheListing_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("linhas");
        // Nothing typed sends no busca key; ativo=1 is always added.
        QTest::newRow("nothing typed") << QString() << "page=1&per_page=50&ativo=1" << 50;
        // Nine rows: the ten codes G000110 to G000119 that contain the typed text, less the
        // inactive one checked in the test.
        QTest::newRow("part of a code") << "G00011"
                                        << "page=1&per_page=50&busca=G00011&ativo=1" << 9;
    }

    void pickerSearchLeavesTheListing() {
        QFETCH(QString, texto);
        QFETCH(QString, query);
        QFETCH(int, linhas);
        // Of G000110 to G000119, "G000115" is inactive (every 23rd generated product is).
        QVERIFY(!server()
                     .store()
                     .find("produtos",
                           [](const QJsonObject &p) {
                               return p.value("codigo_interno") == "G000115" && p.value("ativo").toInt() == 0;
                           })
                     .isEmpty());
        provider->setBusca(QStringLiteral("arroz"));
        provider->setCategoriaId(5);
        awaitTask(provider->carregarProdutos());
        const QList<Produto> rows = provider->produtos();
        // The spy starts after the listing load, so it sees only what buscarAtivos causes.
        QSignalSpy changed(provider.get(), &ProdutosProvider::changed);
        const QList<Produto> achados = awaitTask(provider->buscarAtivos(texto));
        QCOMPARE(listagens().last().query, query);
        QCOMPARE(achados.size(), linhas);
        for (const Produto &p : achados)
            QVERIFY(p.ativo);
        QCOMPARE(changed.count(), 0);
        // The listing's own search and category are unchanged after the picker's search.
        QCOMPARE(provider->busca(), std::optional<QString>("arroz"));
        QCOMPARE(provider->categoriaId(), std::optional<qint64>(5));
        QCOMPARE(descricoes(provider->produtos()), descricoes(rows));
    }

    void categories() {
        QSignalSpy changed(provider.get(), &ProdutosProvider::changed);
        awaitTask(provider->carregarCategorias());
        // The category count and order come from the seeded data.
        QCOMPARE(provider->categorias().size(), 7);
        QCOMPARE(provider->categorias().at(1).nome, QStringLiteral("Bebidas"));
        // One notification for a successful load.
        QCOMPARE(changed.count(), 1);

        // A failed load keeps the list and says nothing.
        changed.clear();
        server().overrideRoute(GET, QStringLiteral("/api/categorias"),
                               DevOverride::json(500, {{"error", "x"}}));
        awaitTask(provider->carregarCategorias());
        QCOMPARE(provider->categorias().size(), 7);
        QCOMPARE(changed.count(), 0);
        // A failed category load does not set the listing's error.
        QVERIFY(!provider->error());
    }

    // "Cafe Torrado 500g" loses its answer before the server records it: found by its barcode, internal
    // code and description and the other fields sent (its stock may have moved since), never among those
    // held before.
    void createLookAlikes_data() {
        QTest::addColumn<bool>("comCodigos");
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<bool>("conhecidoAntes");
        QTest::addColumn<int>("resultado");
        // Adds keys the draft never sends, so a match must ignore fields outside those sent.
        const QJsonObject registrado = com(com(cafe(true).toJson(), "ativo", 1), "margem_lucro", 278);
        const QJsonObject semCodigos = com(cafe(false).toJson(), "ativo", 1);
        // Shorthand for the rows where no product should be found.
        const auto nenhum = int(ResultadoVerificacao::NaoRegistrado);
        QTest::newRow("nothing") << true << QList<QJsonObject>{} << false << nenhum;
        QTest::newRow("recorded") << true << QList<QJsonObject>{registrado} << false
                                  << int(ResultadoVerificacao::Registrado);
        // Stock differs but the record is still found, so stock is left out of the comparison.
        QTest::newRow("recorded, sold since")
            << true << QList<QJsonObject>{com(registrado, "estoque_atual", 1)} << false
            << int(ResultadoVerificacao::Registrado);
        QTest::newRow("the same barcode, another description")
            << true << QList<QJsonObject>{com(registrado, "descricao", "Cafe Torrado 250g")} << false
            << nenhum;
        QTest::newRow("the same description, another barcode")
            << true << QList<QJsonObject>{com(registrado, "codigo_barras", "7891000000024")} << false
            << nenhum;
        QTest::newRow("another internal code")
            << true << QList<QJsonObject>{com(registrado, "codigo_interno", "CT250")} << false << nenhum;
        // A different sale price is enough to rule the record out.
        QTest::newRow("another price")
            << true << QList<QJsonObject>{com(registrado, "preco_venda", 18.99)} << false << nenhum;
        // The record exists and was loaded before the try, so it is not taken as the result of the
        // try.
        QTest::newRow("the same, held before the try")
            << true << QList<QJsonObject>{registrado} << true << nenhum;
        // Two identical records created after the try cannot be told apart, giving Ambiguo.
        QTest::newRow("two alike after the try") << true << QList<QJsonObject>{registrado, registrado}
                                                 << false << int(ResultadoVerificacao::Ambiguo);
        QTest::newRow("no codes: the same description and fields")
            << false << QList<QJsonObject>{semCodigos} << false << int(ResultadoVerificacao::Registrado);
        // A draft with no codes does not match a record that has codes.
        QTest::newRow("no codes: the same description with codes")
            << false << QList<QJsonObject>{registrado} << false << nenhum;
        // The same description and fields, but the combo flag differs, so there is no match.
        QTest::newRow("no codes: a combo")
            << false << QList<QJsonObject>{com(semCodigos, "is_combo", 1)} << false << nenhum;
    }
    void createLookAlikes() {
        QFETCH(bool, comCodigos);
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, conhecidoAntes);
        QFETCH(int, resultado);
        if (conhecidoAntes) {
            // takeFirst removes the record from servidor, so the loop below does not create it a
            // second time.
            server().store().create("produtos", servidor.takeFirst());
            // A page that holds it among the 120 products (as the purchase form loads them).
            awaitTask(provider->carregarProdutos(500));
        }
        loseNextAnswer(server(), POST, PRODUTOS, false);
        // The create fails on the client's side and the provider keeps it as an uncertain pending
        // record.
        QVERIFY(failureOf(provider->criarProduto(cafe(comCodigos))));
        QVERIFY(provider->cadastroPendente().incerto());
        // These records appear on the server only after the failed try.
        for (const QJsonObject &r : servidor)
            server().store().create("produtos", r);
        QCOMPARE(int(awaitTask(provider->verificarProduto())), resultado);
        // The look-up sends no second POST; only the original create was ever posted.
        QCOMPARE(server().requestsTo(POST, PRODUTOS).size(), 1);
        // A found id is kept only when the result is Registrado.
        QCOMPARE(provider->cadastroPendente().encontradoId().has_value(),
                 resultado == int(ResultadoVerificacao::Registrado));
    }

    // The product form's quick category is looked for among every category by its name.
    void quickCategoryLookAlikes_data() {
        QTest::addColumn<QStringList>("servidor");
        QTest::addColumn<int>("resultado");
        QTest::newRow("nothing") << QStringList{} << int(ResultadoVerificacao::NaoRegistrado);
        QTest::newRow("recorded") << QStringList{"Graos"} << int(ResultadoVerificacao::Registrado);
        // The name must match as a whole, not as a prefix.
        QTest::newRow("another name")
            << QStringList{"Graos finos"} << int(ResultadoVerificacao::NaoRegistrado);
        // Names that differ only in case both match, giving Ambiguo.
        QTest::newRow("two alike") << QStringList{"Graos", "GRAOS"} << int(ResultadoVerificacao::Ambiguo);
    }
    void quickCategoryLookAlikes() {
        QFETCH(QStringList, servidor);
        QFETCH(int, resultado);
        // Loads the known categories before the try, so the list exists for a found category to
        // join.
        awaitTask(provider->carregarCategorias());
        const QString path = QStringLiteral("/api/categorias");
        loseNextAnswer(server(), POST, path, false);
        QVERIFY(failureOf(provider->criarCategoria({QStringLiteral("Graos")})));
        QVERIFY(provider->categoriaPendente().incerto());
        for (const QString &nome : servidor)
            server().store().create("categorias", QJsonObject{{"nome", nome}, {"ativo", 1}});
        QCOMPARE(int(awaitTask(provider->verificarCategoria())), resultado);
        QCOMPARE(server().requestsTo(POST, path).size(), 1);
        if (resultado == int(ResultadoVerificacao::Registrado)) {
            // A found category is appended to the provider's list, and the pending record takes
            // its id.
            QCOMPARE(provider->categorias().last().nome, QStringLiteral("Graos"));
            QCOMPARE(provider->categoriaPendente().encontradoId(), provider->categorias().last().id);
        }
    }

    void importSendsTheRowsAsOneList() {
        server().overrideRoute(
            POST, QStringLiteral("/api/produtos/importar"),
            DevOverride::json(200, {{"data", QJsonObject{{"importados", 1}, {"erros", QJsonArray()}}}}));
        const QList<QJsonObject> linhas{{{"descricao", "Produto Exemplo"}, {"preco_venda", 29.9}},
                                        {{"descricao", "Outro"}, {"preco_venda", "abc"}}};
        const auto data = awaitTask(provider->importarCSV(linhas));
        QVERIFY(data);
        QCOMPARE(data->importados, 1);
        const auto sent = server().requestsTo(POST, QStringLiteral("/api/produtos/importar"));
        // Both rows go out in a single POST whose body is a JSON array.
        QCOMPARE(sent.first().jsonValue().toArray().size(), 2);
        QCOMPARE(sent.first().jsonValue().toArray().at(1).toObject().value("preco_venda").toString(),
                 QStringLiteral("abc"));
        // A successful import reloads the listing once.
        QCOMPARE(listagens().size(), 1);

        // Taken by the server without its counts: no failure that invites sending the rows twice.
        server().overrideRoute(POST, QStringLiteral("/api/produtos/importar"), DevOverride::json(200, {}));
        QVERIFY(!awaitTask(provider->importarCSV(linhas)));
    }

    // An import whose answer never came: its rows are looked for among every product, page after page; a
    // look-up that found part of them leaves it pending until the user decides, and the products found are
    // known from then on.
    void importLookUpReadsEveryPage() {
        const QString importar = QStringLiteral("/api/produtos/importar");
        const QList<QJsonObject> linhas{{{"descricao", "Sal Grosso"}, {"preco_venda", 4}},
                                        {{"descricao", "Pao de Queijo"}, {"preco_venda", 12.9}}};
        loseNextAnswer(server(), POST, importar, false);
        QVERIFY(failureOf(provider->importarCSV(linhas)));
        QVERIFY(provider->importacaoIncerta());
        QList<QJsonObject> rows;
        // 1200 filler rows plus one match, so finding the match takes several pages of the
        // listing.
        for (int i = 1; i <= 1200; ++i)
            rows << QJsonObject{
                {"id", 1000 + i}, {"descricao", QStringLiteral("Produto %1").arg(i)}, {"preco_venda", 4}};
        // The price is the text "4.00" while the row sent the number 4, and they still count as a
        // match.
        rows << QJsonObject{{"id", 5000}, {"descricao", "Sal Grosso"}, {"preco_venda", "4.00"}};
        answerPagesOf(server(), PRODUTOS, rows);
        const qsizetype antes = listagens().size();

        const ApuracaoDaImportacao apurada = awaitTask(provider->verificarImportacao());
        // Row 0 (Sal Grosso) was found and row 1 is missing; ids holds the found product's id as
        // text.
        QCOMPARE(apurada.encontradas, QList<qsizetype>{0});
        QCOMPARE(apurada.faltantes, QList<qsizetype>{1});
        QCOMPARE(apurada.ids, QStringList{"5000"});
        // The import stays pending while some rows are still missing.
        QVERIFY(provider->importacaoIncerta());
        QStringList paginas;
        for (const DevRequest &r : listagens().mid(antes))
            paginas << r.queryValue(QStringLiteral("page"));
        // A request for page 3 shows the look-up kept paging instead of stopping at the first
        // answer.
        QVERIFY2(paginas.contains("3"), qPrintable(paginas.join(',')));
        QCOMPARE(server().requestsTo(POST, importar).size(), 1);

        // Accepting the found rows ends the pending state and makes product 5000 known.
        provider->assumirEncontradas();
        QVERIFY(!provider->importacaoIncerta());
        // The same row imported again, its answer lost: the product found before is not taken for it.
        loseNextAnswer(server(), POST, importar, false);
        QVERIFY(failureOf(provider->importarCSV(QList<QJsonObject>{linhas.first()})));
        // Product 5000 is now known, so it is not taken for the re-imported row, and nothing is
        // found.
        QVERIFY(awaitTask(provider->verificarImportacao()).nenhuma());
        QCOMPARE(server().requestsTo(POST, importar).size(), 2);
    }

    // A look-up that fails leaves the import pending; nothing is sent.
    void importLookUpThatFails() {
        const QString importar = QStringLiteral("/api/produtos/importar");
        loseNextAnswer(server(), POST, importar, true);
        QVERIFY(failureOf(provider->importarCSV(
            QList<QJsonObject>{QJsonObject{{"descricao", "Sal Grosso"}, {"preco_venda", 4}}})));
        QVERIFY(provider->importacaoIncerta());
        // Breaking the listing route makes the look-up itself fail.
        server().overrideRoute(GET, PRODUTOS, DevOverride::json(500, {{"error", "Falha no banco"}}));
        // The failure carries the listing's error message.
        QCOMPARE(failureOf(provider->verificarImportacao()), QStringLiteral("Falha no banco"));
        QVERIFY(provider->importacaoIncerta());
        server().clearOverrides();
        // With normal routes, the look-up finds every row, which settles the import without
        // sending it again.
        QVERIFY(awaitTask(provider->verificarImportacao()).todas());
        QVERIFY(!provider->importacaoIncerta());
        QCOMPARE(server().requestsTo(POST, importar).size(), 1);
    }

    void batchBodies_data() {
        QTest::addColumn<bool>("margem");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("margin") << true << QStringLiteral("/api/produtos/batch/margem")
                                << QJsonObject{{"margem", 35.5}};
        QTest::newRow("minimum stock") << false << QStringLiteral("/api/produtos/batch/estoque-minimo")
                                       << QJsonObject{{"estoque_minimo", 7}};
    }

    void batchBodies() {
        QFETCH(bool, margem);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        // The server answers affected as a number.
        server().overrideRoute(PATCH, path, DevOverride::json(200, {{"success", true}, {"affected", 3}}));
        const LoteAlterado answer =
            awaitTask(margem ? provider->batchMargem(35.5) : provider->batchEstoqueMinimo(7));
        // The count of affected rows is kept as the text "3", not as a number.
        QCOMPARE(answer.afetados, QStringLiteral("3"));
        QCOMPARE(server().requestsTo(PATCH, path).first().json(), body);
        // A batch change reloads the listing once.
        QCOMPARE(listagens().size(), 1);
    }

    void rankings() {
        server().store().create(
            QStringLiteral("vendas"),
            QJsonObject{
                {"numero", "000001"},
                {"status", "finalizada"},
                {"tipo", "Venda"},
                {"criado_em", "2024-03-10T10:00:00"},
                {"itens", QJsonArray{QJsonObject{{"produto_id", 9}, {"quantidade", 3}, {"total", 26.97}},
                                     QJsonObject{{"produto_id", 1}, {"quantidade", 1}, {"total", 27.9}}}}});
        // The sale has product 9 with 3 units and product 1 with 1 unit; product 9 ranks first on
        // quantity even though product 1 has the higher revenue.
        const QList<RankingProduto> geral = awaitTask(provider->rankingGeral());
        // With no limit given, the call asks for 20 entries.
        QCOMPARE(server().requestsTo(GET, QStringLiteral("/api/produtos/ranking/geral")).first().query,
                 QStringLiteral("limit=20"));
        QCOMPARE(geral.size(), 2);
        QCOMPARE(geral.first().descricao, QStringLiteral("Refrigerante Cola 2L"));
        // The quantity comes both as text and as a number.
        QCOMPARE(geral.first().totalQuantidade, QStringLiteral("3"));
        QCOMPARE(geral.first().totalQuantidadeValor, 3.0);
        QCOMPARE(geral.first().totalFaturamento, 26.97);

        const QList<RankingProduto> marco =
            awaitTask(provider->rankingPorData(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")));
        QCOMPARE(server().requestsTo(GET, QStringLiteral("/api/produtos/ranking/por-data")).first().query,
                 QStringLiteral("data_inicio=2024-03-01&data_fim=2024-03-31&limit=20"));
        // A range that contains the sale gives the same ranking as the overall one.
        QCOMPARE(marco, geral);
        const QList<RankingProduto> abril =
            awaitTask(provider->rankingPorData(QStringLiteral("2024-04-01"), QStringLiteral("2024-04-30")));
        // A range with no sales gives an empty list rather than a failure.
        QVERIFY(abril.isEmpty());

        server().overrideRoute(GET, QStringLiteral("/api/produtos/ranking/geral"),
                               DevOverride::json(200, {{"data", QJsonObject()}}));
        // data as an object instead of a list is refused.
        QVERIFY(failureOf(provider->rankingGeral()));
        server().overrideRoute(GET, QStringLiteral("/api/produtos/ranking/geral"),
                               DevOverride::json(200, {{"data", QJsonArray{1}}}));
        // A list whose entries are not objects is refused too.
        QVERIFY(failureOf(provider->rankingGeral()));
    }
};

// Entry point for the test binary, taken from test_main.h; it runs the class's private slots
// without a GUI application.
TAREVO_TEST_GUILESS_MAIN(TestProdutosProvider)

} // namespace tst_produtos_provider

#include "tst_produtos_provider.moc"
