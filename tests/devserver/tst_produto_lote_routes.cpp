/*
 * Sends batch product changes and a bulk import through a plain ApiClient to TestBackend, then
 * reads the backend's store to see what changed. Before each test, init makes product 30 inactive
 * and gives product 29 no cost, so the margin batch has one product to skip for each reason. The
 * "affected" counts follow from that setup: 29 active products for the minimum, one fewer for the
 * margin. url adds the "/api" prefix, so tests name only route paths.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_produto_lote_routes {

// Parses JSON text that must be an array; text that does not parse, or is not an array, yields an
// empty array.
QJsonArray arr(const char *json) {
    return QJsonDocument::fromJson(json).array();
}

// The stand-in's changes to many products: the batch margin and minimum stock with their "affected"
// counts, and the import that checks each row on its own.
class TestProdutoLoteRoutes : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<ApiClient> api;

    QString url(const QString &path) const { return backend->url() + QStringLiteral("/api") + path; }
    DevStore &store() { return backend->server().store(); }
    QJsonObject produto(qint64 id) { return *store().get(QStringLiteral("produtos"), id); }

private slots:
    void init() {
        backend = std::make_unique<TestBackend>();
        api = std::make_unique<ApiClient>();
        store().update(QStringLiteral("produtos"), 30, QJsonObject{{"ativo", 0}});
        store().update(QStringLiteral("produtos"), 29, QJsonObject{{"preco_custo", 0}});
    }

    // The new price is cost plus the margin: 18.50 x 1.5 = 27.75. Of the 29 active products,
    // product 29 has no cost, which leaves 28 affected.
    void marginRecalculatesThePricesOfActiveProductsWithACost() {
        const QJsonObject body{{"margem", 50.0}};
        const QJsonObject answer = awaitTask(api->patch(url("/produtos/batch/margem"), body));
        QCOMPARE(answer.value("affected").toInteger(), 28);
        QCOMPARE(produto(1).value("preco_venda").toDouble(), 27.75); // 18.50 + 50 %
        QCOMPARE(produto(1).value("margem_lucro").toDouble(), 50.0);
        QCOMPARE(produto(29).value("preco_venda").toDouble(), 4.99); // no cost: unchanged
        QCOMPARE(produto(30).value("preco_venda").toDouble(), 2.49); // inactive: unchanged
    }

    void minimumStockOfEveryActiveProduct() {
        const QJsonObject body{{"estoque_minimo", 0}};
        const QJsonObject answer = awaitTask(api->patch(url("/produtos/batch/estoque-minimo"), body));
        QCOMPARE(answer.value("affected").toInteger(), 29);
        QCOMPARE(produto(1).value("estoque_minimo").toInteger(), 0);
        // Product 30 is inactive and keeps its minimum of 10.
        QCOMPARE(produto(30).value("estoque_minimo").toInteger(), 10);
    }

    void invalidBatchValuesAreRefused_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("negative margin")
            << "/produtos/batch/margem" << QJsonObject{{"margem", -1}} << "Margem invalida";
        QTest::newRow("margin as text")
            << "/produtos/batch/margem" << QJsonObject{{"margem", "50"}} << "Margem invalida";
        QTest::newRow("fractional minimum")
            << "/produtos/batch/estoque-minimo" << QJsonObject{{"estoque_minimo", 2.5}}
            << "Estoque minimo invalido";
        QTest::newRow("no minimum") << "/produtos/batch/estoque-minimo" << QJsonObject{}
                                    << "Estoque minimo invalido";
    }

    // Product 1 keeps its price of 27.9 and minimum of 10 after every refused request, so a
    // refusal applies nothing.
    void invalidBatchValuesAreRefused() {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, error);
        QCOMPARE(failureOf(api->patch(url(path), body)), std::optional<QString>(error));
        QCOMPARE(produto(1).value("preco_venda").toDouble(), 27.9);
        QCOMPARE(produto(1).value("estoque_minimo").toInteger(), 10);
    }

    // Each row is checked on its own; valid rows are created and the rest come back as errors. The
    // error's "linha" is the array index plus 2: the second element, "Sem preco", is linha 3. Row
    // 7 reuses the barcode that row 1 just created, so duplicates are also checked against rows
    // imported earlier in the same list. Stock must be an integer and price a number, not text.
    // Only "Cafe Especial" and "Simples" are imported.
    void importCreatesGoodRowsAndAnswersTheOthers() {
        const QJsonArray rows = arr(R"([
            {"descricao":"Cafe Especial","preco_venda":29.9,"preco_custo":15,"estoque_atual":12,"categoria_id":1,
             "codigo_barras":"7890000000001","desconhecida":"ignorada"},
            {"descricao":"Sem preco"},
            {"preco_venda":5},
            {"descricao":"Estoque texto","preco_venda":5,"estoque_atual":"2,5"},
            {"descricao":"Preco texto","preco_venda":"1.234,56"},
            {"descricao":"Codigo repetido","preco_venda":5,"codigo_barras":"7891000000076"},
            {"descricao":"Repetido na lista","preco_venda":5,"codigo_barras":"7890000000001"},
            {"descricao":"Categoria inexistente","preco_venda":5,"categoria_id":99},
            {"descricao":"Simples","preco_venda":3}
        ])");
        const QJsonObject answer = awaitTask(api->postJson(url("/produtos/importar"), rows));
        const QJsonObject data = answer.value("data").toObject();
        QCOMPARE(data.value("importados").toInteger(), 2);
        QCOMPARE(data.value("erros").toArray(), arr(R"([
            {"linha":3,"erro":"Preco de venda obrigatorio"},
            {"linha":4,"erro":"Descricao obrigatoria"},
            {"linha":5,"erro":"Campo estoque_atual deve ser um numero inteiro"},
            {"linha":6,"erro":"Campo preco_venda deve ser um numero"},
            {"linha":7,"erro":"Codigo 7891000000076 ja cadastrado"},
            {"linha":8,"erro":"Codigo 7890000000001 ja cadastrado"},
            {"linha":9,"erro":"Categoria nao encontrada"}
        ])"));

        const QList<QJsonObject> cafe = store().find(QStringLiteral("produtos"), [](const QJsonObject &p) {
            return p.value("descricao") == QJsonValue("Cafe Especial");
        });
        QCOMPARE(cafe.size(), 1);
        QCOMPARE(cafe.first().value("estoque_atual").toDouble(), 12.0);
        QCOMPARE(cafe.first().value("categoria_nome").toString(), QStringLiteral("Mercearia"));
        // The margin is derived from price and cost: (29.9 - 15) / 15 x 100 = 99.33 after
        // rounding. The unknown field is dropped.
        QCOMPARE(cafe.first().value("margem_lucro").toDouble(), 99.33);
        QVERIFY(!cafe.first().contains("desconhecida"));
        QCOMPARE(cafe.first().value("ativo").toInt(), 1);

        // The imported stock enters the history as a registration.
        const QJsonObject historico = awaitTask(api->get(url("/estoque/historico")));
        const QJsonObject primeiro = historico.value("data").toArray().first().toObject();
        QCOMPARE(primeiro.value("ocorrencia").toString(), QStringLiteral("cadastro"));
        QCOMPARE(primeiro.value("quantidade").toDouble(), 12.0);
        QCOMPARE(primeiro.value("produto_descricao").toString(), QStringLiteral("Cafe Especial"));
    }

    // A single object instead of an array is refused as a whole.
    void importNeedsAList() {
        QCOMPARE(failureOf(api->post(url("/produtos/importar"), QJsonObject{{"descricao", "X"}})),
                 std::optional<QString>("Envie uma lista de produtos"));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestProdutoLoteRoutes)

} // namespace tst_produto_lote_routes

#include "tst_produto_lote_routes.moc"
