/*
 * Drives ComprasProvider against the DevServer behind ApiFixture, mostly for a new purchase whose
 * POST answer is lost. In that case criarCompra fails with compraIncerta() set, and
 * verificarCompra() searches the server's purchases to decide Registrado, NaoRegistrado or
 * Ambiguo. The helpers build the sent draft (pedido), its recorded JSON form (registrada) and
 * variants that differ in one field or in the items; these are seeded into the server store before
 * the search. Each test gets a fresh fixture and provider from init(), which loads the list first
 * so the provider knows which purchases were held before the try. Request counts and product stock
 * then show what was sent and what was recorded.
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "backend_fixture.h"
#include "lost_answer.h"
#include "providers/compras_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_compras_provider {

// Methods and route used when counting requests in the server log; kCompras is the store
// collection the purchases are written to.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString kPath = QStringLiteral("/api/compras");
const QString kCompras = QStringLiteral("compras");

// 2 x Arroz at 18.50 and 12 x Feijao at 5.25 from Vale do Sul, paid by PIX, with its NF-e.
CompraDraft pedido() {
    CompraDraft d;
    d.fornecedorId = 2;
    d.dataCompra = QDateTime(QDate(2024, 5, 10), QTime(9, 30));
    d.valorFinal = 100;
    d.formaPagamento = QStringLiteral("pix");
    d.chaveNfe = QStringLiteral("35240512345678000190550010000001231000001234");
    d.observacoes = QStringLiteral("NF-e: 123 Serie: 1");
    d.itens = {{1, 2, 18.5}, {2, 12, 5.25}};
    return d;
}

// A purchase as the stand-in keeps it, made from `d`.
QJsonObject registrada(const CompraDraft &d) {
    // The draft's own JSON plus each item's total and their sum as valor_bruto; for pedido() that
    // is 2 × 18.5 + 12 × 5.25 = 37 + 63 = 100, equal to valorFinal.
    QJsonObject compra = d.toJson();
    QJsonArray itens;
    double bruto = 0;
    for (const CompraDraft::Item &item : d.itens) {
        const double total = item.quantidade * item.precoUnitario;
        bruto += total;
        itens.append(QJsonObject{{"produto_id", item.produtoId},
                                 {"quantidade", item.quantidade},
                                 {"preco_unitario", item.precoUnitario},
                                 {"total", total}});
    }
    compra.insert("itens", itens);
    compra.insert("valor_bruto", bruto);
    return compra;
}

// Copies the recorded pedido() with one field replaced, so each look-alike differs from the sent
// purchase in exactly that field.
QJsonObject com(const QString &chave, const QJsonValue &valor) {
    QJsonObject compra = registrada(pedido());
    compra.insert(chave, valor);
    return compra;
}

// Recorded form of pedido() with other items; valor_bruto is recomputed from the new items.
QJsonObject comItens(const QList<CompraDraft::Item> &itens) {
    CompraDraft d = pedido();
    d.itens = itens;
    return registrada(d);
}

// Reads estoque_atual straight from the server store, which shows how many times a purchase's
// items were booked.
double estoque(DevServer &server, qint64 produto) {
    return server.store().get("produtos", produto)->value("estoque_atual").toDouble();
}

// New purchases whose answer never came, looked for among the stand-in's purchases.
class TestComprasProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    std::unique_ptr<ComprasProvider> provider;

    DevServer &server() { return f->server(); }

private slots:
    void init() {
        f = std::make_unique<ApiFixture>();
        provider = std::make_unique<ComprasProvider>(&f->api());
        // Loading before any try records what the server already held, so a purchase present now
        // is not later taken for the lost one.
        awaitTask(provider->carregarCompras());
    }

    // The provider was built on f->api(), so it is released before the fixture that owns that
    // client.
    void cleanup() {
        provider.reset();
        f.reset();
    }

    // Each look-alike must not pass for the purchase sent; the purchase recorded passes, wherever its items
    // stand; two alike after the try cannot be told apart.
    void purchaseLookAlikes_data() {
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<bool>("conhecidaAntes");
        QTest::addColumn<int>("resultado");
        const QJsonObject igual = registrada(pedido());
        // The table's column holds the expected result as an int, so the enum values are cast here
        // and in the comparisons below.
        const auto nao = int(ResultadoVerificacao::NaoRegistrado);
        const auto sim = int(ResultadoVerificacao::Registrado);
        QTest::newRow("nothing") << QList<QJsonObject>{} << false << nao;
        QTest::newRow("another supplier") << QList<QJsonObject>{com("fornecedor_id", 1)} << false << nao;
        QTest::newRow("a cent more") << QList<QJsonObject>{com("valor_final", 100.01)} << false << nao;
        QTest::newRow("another NF-e key")
            << QList<QJsonObject>{com("chave_nfe", "35240512345678000190550010000001241000001235")} << false
            << nao;
        QTest::newRow("no NF-e key") << QList<QJsonObject>{com("chave_nfe", QJsonValue())} << false << nao;
        QTest::newRow("another payment")
            << QList<QJsonObject>{com("forma_pagamento", "boleto")} << false << nao;
        QTest::newRow("no payment") << QList<QJsonObject>{com("forma_pagamento", QJsonValue())} << false
                                    << nao;
        QTest::newRow("other notes") << QList<QJsonObject>{com("observacoes", "Reposicao mensal")} << false
                                     << nao;
        QTest::newRow("another quantity")
            << QList<QJsonObject>{comItens({{1, 3, 18.5}, {2, 12, 5.25}})} << false << nao;
        QTest::newRow("another unit price")
            << QList<QJsonObject>{comItens({{1, 2, 18.49}, {2, 12, 5.25}})} << false << nao;
        QTest::newRow("another product")
            << QList<QJsonObject>{comItens({{3, 2, 18.5}, {2, 12, 5.25}})} << false << nao;
        QTest::newRow("an item fewer") << QList<QJsonObject>{comItens({{1, 2, 18.5}})} << false << nao;
        QTest::newRow("the same, held before the try") << QList<QJsonObject>{igual} << true << nao;
        QTest::newRow("recorded") << QList<QJsonObject>{igual} << false << sim;
        QTest::newRow("recorded, its items in another order")
            << QList<QJsonObject>{comItens({{2, 12, 5.25}, {1, 2, 18.5}})} << false << sim;
        // A recorded purchase returned with an empty items array still matches, so the search does
        // not need the items listed to accept it.
        QTest::newRow("recorded, looked up without its items")
            << QList<QJsonObject>{com("itens", QJsonArray())} << false << sim;
        // The first of the two equal rows is loaded before the try and only the second is created
        // after it, so one candidate remains and the result is Registrado.
        QTest::newRow("recorded, another held before") << QList<QJsonObject>{igual, igual} << true << sim;
        QTest::newRow("two alike after the try")
            << QList<QJsonObject>{igual, igual} << false << int(ResultadoVerificacao::Ambiguo);
    }
    void purchaseLookAlikes() {
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, conhecidaAntes);
        QFETCH(int, resultado);
        // What the client held before the try: the first look-alike, loaded with the list.
        if (conhecidaAntes) {
            // takeFirst removes that look-alike from the table, so only the remaining rows are
            // created after the failed POST.
            server().store().create(kCompras, servidor.takeFirst());
            awaitTask(provider->carregarCompras());
        }
        // With false the server does not record the purchase while its answer is lost; the stock
        // of 50.0 asserted below shows no item was booked.
        loseNextAnswer(server(), POST, kPath, false);
        QVERIFY(failureOf(provider->criarCompra(pedido())));
        QVERIFY(provider->compraIncerta());
        for (const QJsonObject &compra : servidor)
            server().store().create(kCompras, compra);
        // Counted after the failed POST, so only the GETs made by verificarCompra and the reload
        // that may follow it are compared.
        const qsizetype cargas = server().requestsTo(GET, kPath).size();
        QCOMPARE(int(awaitTask(provider->verificarCompra())), resultado);
        // Only an ambiguous search leaves the purchase unknown; a found or absent one clears it.
        QCOMPARE(provider->compraIncerta(), resultado == int(ResultadoVerificacao::Ambiguo));
        // The search never resends the purchase: the single POST is the lost try.
        QCOMPARE(server().requestsTo(POST, kPath).size(), 1);
        QCOMPARE(estoque(server(), 1), 50.0);
        // Found, the list reloads as after the write: the search and the reload.
        QCOMPARE(server().requestsTo(GET, kPath).size(),
                 cargas + (resultado == int(ResultadoVerificacao::Registrado) ? 2 : 1));
        QVERIFY(!provider->error());
    }

    // The same purchase recorded by this client and answered just before is not the one whose answer was
    // lost, though the list's reload after it failed and the rows held do not show it: not found, sent once
    // more.
    void thePreviousIdenticalPurchaseOfThisClient() {
        // once makes only the reload after the first create fail, so that purchase is recorded but
        // never shown in compras().
        DevOverride recarga = DevOverride::json(500, {{"error", "Banco indisponivel"}});
        recarga.once = true;
        server().overrideRoute(GET, kPath, recarga);
        awaitTask(provider->criarCompra(pedido()));
        QVERIFY(!provider->compraIncerta());
        QVERIFY(std::none_of(provider->compras().begin(), provider->compras().end(),
                             [](const Compra &c) { return c.chaveNfe == pedido().chaveNfe; }));
        loseNextAnswer(server(), POST, kPath, false);
        QVERIFY(failureOf(provider->criarCompra(pedido())));
        QVERIFY(provider->compraIncerta());
        // The server holds an identical purchase, but its answer reached this client, so it is
        // left out of the search.
        QCOMPARE(awaitTask(provider->verificarCompra()), ResultadoVerificacao::NaoRegistrado);
        QVERIFY(!provider->compraIncerta());
        QVERIFY(!failureOf(provider->criarCompra(pedido())));
        // Three POSTs: the answered create, the lost one and the resend; product 1's stock rises
        // by 2 twice, from 50 to 54.
        QCOMPARE(server().requestsTo(POST, kPath).size(), 3);
        QCOMPARE(estoque(server(), 1), 54.0);
    }

    // Recorded and unanswered: found once the search works, its stock in once; nothing sent again.
    void aFailedSearchKeepsThePurchaseUnknown() {
        // With true the server records the purchase before its answer is lost, so product 1's
        // stock is already 52, the 50 before plus 2.
        loseNextAnswer(server(), POST, kPath, true);
        QVERIFY(failureOf(provider->criarCompra(pedido())));
        QVERIFY(provider->compraIncerta());
        QCOMPARE(estoque(server(), 1), 52.0);
        DevOverride falha = DevOverride::json(500, {{"error", "Banco indisponivel"}});
        falha.once = true;
        server().overrideRoute(GET, kPath, falha);
        QSignalSpy changed(provider.get(), &ComprasProvider::changed);
        // The failed GET's error text comes back from verificarCompra itself.
        QCOMPARE(failureOf(provider->verificarCompra()), std::optional<QString>("Banco indisponivel"));
        QVERIFY(provider->compraIncerta());
        // The list is the screen's: a failed search is not a failed load.
        QVERIFY(!provider->error());
        QCOMPARE(changed.count(), 0);

        QCOMPARE(awaitTask(provider->verificarCompra()), ResultadoVerificacao::Registrado);
        QVERIFY(!provider->compraIncerta());
        // The reload after finding it puts the purchase first in a list of two; product 2 received
        // its 12 units once.
        QCOMPARE(provider->compras().size(), 2);
        QCOMPARE(provider->compras().first().chaveNfe, pedido().chaveNfe);
        QCOMPARE(server().requestsTo(POST, kPath).size(), 1);
        QCOMPARE(estoque(server(), 1), 52.0);
        QCOMPARE(estoque(server(), 2), 62.0);
    }

    // A refusal is an answer: nothing is unknown, and nothing is looked for.
    void aRefusalIsNoLostAnswer() {
        CompraDraft semFornecedor = pedido();
        semFornecedor.fornecedorId = 99;
        QCOMPARE(failureOf(provider->criarCompra(semFornecedor)),
                 std::optional<QString>("Fornecedor nao encontrado"));
        QVERIFY(!provider->compraIncerta());
        const qsizetype cargas = server().requestsTo(GET, kPath).size();
        // Nothing is pending after a refusal, so verificarCompra answers NaoRegistrado without any
        // GET.
        QCOMPARE(awaitTask(provider->verificarCompra()), ResultadoVerificacao::NaoRegistrado);
        QCOMPARE(server().requestsTo(GET, kPath).size(), cargas);
    }
};

TAREVO_TEST_GUILESS_MAIN(TestComprasProvider)

} // namespace tst_compras_provider

#include "tst_compras_provider.moc"
