/*
 * Checks the product and category routes through ApiClient against TestBackend, reading the store
 * directly where the answer alone proves too little. It covers validation refusals, how records
 * are normalised on create and update, combos whose stock comes from their components, and
 * deletions that inactivate products still in use. It also covers listing filters over seeded
 * products, generated barcodes and image upload refusals. produto builds a valid minimal body and
 * com copies it with one key set, so each refused row differs from a valid body by one field.
 */
#include <QJsonArray>
#include <QTest>

#include "routes.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_produto_routes {

// A price of 10 on a cost of 4 gives the 150 % margin checked in storedAsAServerStoresIt.
QJsonObject produto(const QString &descricao) {
    return {{"descricao", descricao}, {"preco_venda", 10.0}, {"preco_custo", 4.0}, {"is_combo", false}};
}

// Takes the object by value, so chained com calls each add a key without changing the caller's
// object.
QJsonObject com(QJsonObject o, const QString &key, const QJsonValue &value) {
    o.insert(key, value);
    return o;
}

// The stand-in backend keeps products and categories as a server would.
class TestProdutoRoutes : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<ApiClient> api;

    QString url(const QString &path) const { return backend->url() + path; }
    DevStore &store() { return backend->server().store(); }

    // Answers only the created record from the response's "data" field.
    QJsonObject criar(const QJsonObject &body) {
        return awaitTask(api->post(url(QStringLiteral("/api/produtos")), body)).value("data").toObject();
    }

private slots:
    void init() {
        backend = std::make_unique<TestBackend>();
        api = std::make_unique<ApiClient>();
    }

    // Each row breaks one rule of an otherwise valid body. The internal code " 00001 " is refused
    // as taken, so the server trims codes before checking uniqueness. The combo rows start from a
    // valid combo and vary only its components: unknown product, zero quantity, or the same
    // product twice.
    void refusedProducts_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("erro");
        const QJsonObject ok = produto(QStringLiteral("Pipoca"));
        QTest::newRow("blank description")
            << com(ok, "descricao", "   ") << QStringLiteral("Descricao e obrigatoria");
        QTest::newRow("no sale price")
            << QJsonObject{{"descricao", "X"}} << QStringLiteral("Preco de venda e obrigatorio");
        QTest::newRow("price as text")
            << com(ok, "preco_venda", "10") << QStringLiteral("Campo preco_venda invalido");
        QTest::newRow("negative cost")
            << com(ok, "preco_custo", -1) << QStringLiteral("Campo preco_custo invalido");
        QTest::newRow("fractional wholesale minimum")
            << com(ok, "qtd_minima_atacado", 2.5) << QStringLiteral("Campo qtd_minima_atacado invalido");
        QTest::newRow("stock as text")
            << com(ok, "estoque_atual", "1.2.3") << QStringLiteral("Campo estoque_atual invalido");
        QTest::newRow("barcode taken")
            << com(ok, "codigo_barras", "7891000000076") << QStringLiteral("Codigo de barras ja cadastrado");
        QTest::newRow("internal code taken")
            << com(ok, "codigo_interno", " 00001 ") << QStringLiteral("Codigo interno ja cadastrado");
        QTest::newRow("unknown category")
            << com(ok, "categoria_id", 99) << QStringLiteral("Categoria nao encontrada");
        QTest::newRow("unknown supplier")
            << com(ok, "fornecedor_id", 99) << QStringLiteral("Fornecedor nao encontrado");
        QJsonObject combo = com(ok, "is_combo", true);
        QTest::newRow("component unknown")
            << com(combo, "combo_itens", QJsonArray{QJsonObject{{"produto_id", 999}, {"quantidade", 1}}})
            << QStringLiteral("Componente do combo nao encontrado");
        QTest::newRow("component quantity zero")
            << com(combo, "combo_itens", QJsonArray{QJsonObject{{"produto_id", 1}, {"quantidade", 0}}})
            << QStringLiteral("Componente do combo invalido");
        QTest::newRow("component twice") << com(combo, "combo_itens",
                                                QJsonArray{QJsonObject{{"produto_id", 1}, {"quantidade", 1}},
                                                           QJsonObject{{"produto_id", 1}, {"quantidade", 2}}})
                                         << QStringLiteral("Componente repetido no combo");
    }

    // The store's product count is compared before and after, so a refused request adds no
    // product.
    void refusedProducts() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, erro);
        const qsizetype antes = store().all("produtos").size();
        QCOMPARE(failureOf(api->post(url(QStringLiteral("/api/produtos")), body)),
                 std::optional<QString>(erro));
        QCOMPARE(store().all("produtos").size(), antes);
    }

    // The description is trimmed, and an empty barcode is stored as null. Category and supplier
    // ids are resolved to names, the margin is (10 - 4) / 4 = 150 %, and the unit and active flag
    // get defaults.
    void storedAsAServerStoresIt() {
        const QJsonObject criado =
            criar(com(com(com(produto(QStringLiteral("  Pipoca  ")), "categoria_id", 2), "fornecedor_id", 2),
                      "codigo_barras", ""));
        QCOMPARE(criado.value("descricao").toString(), QStringLiteral("Pipoca"));
        QVERIFY(criado.value("codigo_barras").isNull()); // an empty code is no code: not unique-checked
        QCOMPARE(criado.value("categoria_nome").toString(), QStringLiteral("Bebidas"));
        QCOMPARE(criado.value("fornecedor_nome").toString(), QStringLiteral("Vale do Sul"));
        QCOMPARE(criado.value("margem_lucro").toDouble(), 150.0);
        QCOMPARE(criado.value("unidade").toString(), QStringLiteral("un"));
        QCOMPARE(criado.value("ativo").toInt(), 1);
        // Another product without a barcode is no clash.
        QVERIFY(
            !failureOf(api->post(url(QStringLiteral("/api/produtos")), produto(QStringLiteral("Outro")))));

        // Its own barcode is no clash with itself on update; a category rename shows in its record.
        const QString one = url(QStringLiteral("/api/produtos/%1").arg(criado.value("id").toInteger()));
        // The first PUT gives the product barcode "1234"; the second sends the same code again and
        // must not clash with the product itself.
        awaitTask(api->put(one, com(produto(QStringLiteral("Pipoca")), "codigo_barras", "1234")));
        QVERIFY(!failureOf(api->put(one, com(produto(QStringLiteral("Pipoca")), "codigo_barras", "1234"))));
        // Renaming category 1 shows up in product 1's categoria_nome on its next read.
        awaitTask(api->put(url(QStringLiteral("/api/categorias/1")), QJsonObject{{"nome", "Secos"}}));
        const QJsonObject arroz =
            awaitTask(api->get(url(QStringLiteral("/api/produtos/1")))).value("data").toObject();
        QCOMPARE(arroz.value("categoria_nome").toString(), QStringLiteral("Secos"));
    }

    // Available stock is the number of whole kits the components allow: min(50 / 2, 50 / 3) =
    // min(25, 16.67), giving 16. The 40 sent as estoque_atual is dropped and stored as 0.
    void combosAndTheirAvailableStock() {
        // Arroz (50 in stock) x2 and Feijao (50) x3: 16 whole kits.
        QJsonObject kit = com(produto(QStringLiteral("Kit Feijoada")), "is_combo", true);
        kit.insert("estoque_atual", 40);
        kit.insert("combo_itens", QJsonArray{QJsonObject{{"produto_id", 1}, {"quantidade", 2}},
                                             QJsonObject{{"produto_id", 2}, {"quantidade", 3}}});
        const QJsonObject criado = criar(kit);
        const qint64 id = criado.value("id").toInteger();
        QCOMPARE(criado.value("estoque_atual").toDouble(), 0.0); // a combo keeps no stock of its own
        QCOMPARE(criado.value("estoque_disponivel").toDouble(), 16.0);
        QCOMPARE(criado.value("combo_itens").toArray().size(), 2);

        const QJsonArray itens =
            awaitTask(api->get(url(QStringLiteral("/api/produtos/%1/combo-itens").arg(id))))
                .value("data")
                .toArray();
        QCOMPARE(itens.at(1).toObject().value("produto_descricao").toString(),
                 QStringLiteral("Feijao Carioca 1kg"));

        // A combo never holds a combo, nor itself; a component cannot become a combo.
        QJsonObject outro = com(produto(QStringLiteral("Kit de Kits")), "is_combo", true);
        outro.insert("combo_itens", QJsonArray{QJsonObject{{"produto_id", id}, {"quantidade", 1}}});
        QCOMPARE(failureOf(api->post(url(QStringLiteral("/api/produtos")), outro)),
                 std::optional<QString>(QStringLiteral("Um combo nao pode conter outro combo")));
        QJsonObject proprio = kit;
        proprio.insert("combo_itens", QJsonArray{QJsonObject{{"produto_id", id}, {"quantidade", 1}}});
        QCOMPARE(failureOf(api->put(url(QStringLiteral("/api/produtos/%1").arg(id)), proprio)),
                 std::optional<QString>(QStringLiteral("Um combo nao pode conter a si mesmo")));
        // Product 1 is a component of the kit just created, so it cannot itself become a combo.
        QCOMPARE(failureOf(api->put(url(QStringLiteral("/api/produtos/1")),
                                    com(produto(QStringLiteral("Arroz")), "is_combo", true))),
                 std::optional<QString>(QStringLiteral("Produto e componente de um combo")));

        // The listing carries the available stock, not the components.
        const QJsonObject page = awaitTask(api->get(url(QStringLiteral("/api/produtos")),
                                                    QueryParams{{"busca", "feijoada"}, {"page", "1"}}));
        const QJsonObject linha = page.value("data").toArray().first().toObject();
        QCOMPARE(linha.value("estoque_disponivel").toDouble(), 16.0);
        QVERIFY(!linha.contains("combo_itens"));

        // No longer a combo: its components go.
        awaitTask(api->put(url(QStringLiteral("/api/produtos/%1").arg(id)),
                           produto(QStringLiteral("Kit Feijoada"))));
        QVERIFY(store().all("produto_combo_itens").isEmpty());
    }

    // Deleting answers "inativado" true when the product is kept as inactive, and false when it is
    // really removed.
    void deletionKeepsHistory() {
        // Arroz is part of a combo: only inactivated. Acucar has nothing: removed.
        QJsonObject kit = com(produto(QStringLiteral("Kit")), "is_combo", true);
        kit.insert("combo_itens", QJsonArray{QJsonObject{{"produto_id", 1}, {"quantidade", 1}}});
        criar(kit);
        const QJsonObject inativado = awaitTask(api->del(url(QStringLiteral("/api/produtos/1"))));
        QCOMPARE(inativado.value("inativado").toBool(), true);
        QCOMPARE(store().get("produtos", 1)->value("ativo").toInt(), 0);
        const QJsonObject removido = awaitTask(api->del(url(QStringLiteral("/api/produtos/3"))));
        QCOMPARE(removido.value("inativado").toBool(), false);
        QVERIFY(!store().get("produtos", 3));
    }

    void listingFilters_data() {
        QTest::addColumn<QueryParams>("params");
        QTest::addColumn<int>("total");
        // Without an "ativo" filter, the listing counts inactive products too, and the totals
        // include the 100 products seeded by seedProdutos.
        QTest::newRow("inactive ones listed too") << QueryParams{{"page", "1"}, {"per_page", "10"}} << 130;
        QTest::newRow("only active") << QueryParams{{"ativo", "1"}} << 126;
        QTest::newRow("category") << QueryParams{{"categoria_id", "3"}, {"page", "1"}} << 19;
        QTest::newRow("internal code of a generated product") << QueryParams{{"busca", "g000031"}} << 1;
    }

    void listingFilters() {
        QFETCH(QueryParams, params);
        QFETCH(int, total);
        seedProdutos(backend->server(), 100);
        const QJsonObject answer = awaitTask(api->get(url(QStringLiteral("/api/produtos")), params));
        QCOMPARE(answer.value("total").toInt(), total);
    }

    // The EAN-13 rule: digits are weighted 1, 3, 1, 3... from the left, check digit included, and
    // the weighted sum must be a multiple of 10.
    void generatedBarcodesAreValidEan13() {
        seedProdutos(backend->server(), 50);
        for (const QJsonValue &v : store().all("produtos")) {
            const QString code = v.toObject().value("codigo_barras").toString();
            QCOMPARE(code.size(), 13);
            int sum = 0;
            for (int i = 0; i < 13; ++i)
                sum += code.at(i).digitValue() * (i % 2 ? 3 : 1);
            QVERIFY2(sum % 10 == 0, qPrintable(code));
        }
    }

    // Deleting category 3 keeps its products and sets their categoria_id to null. A second delete
    // of the same category is refused as not found.
    void categoryDeletionLeavesProductsWithoutOne() {
        awaitTask(api->del(url(QStringLiteral("/api/categorias/3"))));
        const auto hortifruti = store().find("produtos", [](const QJsonObject &p) {
            return p.value("descricao").toString() == QLatin1String("Tomate");
        });
        QVERIFY(hortifruti.first().value("categoria_id").isNull());
        QCOMPARE(failureOf(api->del(url(QStringLiteral("/api/categorias/3")))),
                 std::optional<QString>(QStringLiteral("Categoria nao encontrada")));
    }

    // A missing field and text that is not base64 both give the generic message; valid base64 of
    // bytes that are not a JPEG gets its own message.
    void uploadsRefused_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("erro");
        QTest::newRow("no picture") << QJsonObject() << QStringLiteral("Imagem invalida");
        QTest::newRow("not base64") << QJsonObject{{"imagem_base64", "@@@"}}
                                    << QStringLiteral("Imagem invalida");
        QTest::newRow("a PNG")
            << QJsonObject{{"imagem_base64", QString::fromLatin1(QByteArray("\x89PNG\r\n\x1a\n").toBase64())}}
            << QStringLiteral("A imagem deve ser JPEG");
    }

    // A refused upload leaves product 1 without an imagem_path.
    void uploadsRefused() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, erro);
        QCOMPARE(failureOf(api->post(url(QStringLiteral("/api/produtos/1/imagem")), body)),
                 std::optional<QString>(erro));
        QVERIFY(!store().get("produtos", 1)->contains("imagem_path"));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestProdutoRoutes)

} // namespace tst_produto_routes

#include "tst_produto_routes.moc"
