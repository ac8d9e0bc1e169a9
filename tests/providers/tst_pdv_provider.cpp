/*
 * Drives PdvProvider, the checkout's cart and document sender, against an in-process DevServer
 * reached through an ApiFixture, using Qt Test slots and data tables. Each slot gets a new fixture
 * and provider from init(), seeded through pdv_seed, and cleanup() destroys them in reverse order.
 * Cart tests call the provider's synchronous methods and count the signals it emits. Look-up and
 * document tests run its coroutines to the end with awaitTask, then read the requests the server
 * recorded and the rows in its store. The later groups cover a sale or quote whose answer was
 * lost: the provider holds the cart, refuses every send and change, and lets verificarEnvioIncerto
 * search the server to settle it.
 */
#include <QJsonArray>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "context/app_context.h"
#include "lost_answer.h"
#include "memory_credential_store.h"
#include "pdv_seed.h"
#include "providers/auth_provider.h"
#include "providers/pdv_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_pdv_provider {

using namespace std::chrono_literals;

// HTTP methods and the sales path shared by the request checks; the same path takes both sales and
// quotes, which differ by the tipo field in the body.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString kVendas = QStringLiteral("/api/vendas");

// Builds a catalogue product for the cart; description and barcode are derived from the id, so
// each id gives distinct ones, and wholesale price and minimum stay empty unless given.
Produto produto(qint64 id, const QString &unidade, double precoVenda, std::optional<double> atacado = {},
                std::optional<qint64> minimo = {}) {
    Produto p;
    p.id = id;
    p.descricao = QStringLiteral("Produto %1").arg(id);
    p.codigoBarras = QStringLiteral("789%1").arg(id);
    p.unidade = unidade;
    p.precoVenda = precoVenda;
    p.precoAtacado = atacado;
    p.qtdMinimaAtacado = minimo;
    return p;
}

// A payment draft as finalizarVenda takes it: method name and amount.
PagamentoDraft pagamento(const QString &forma, double valor) {
    return {forma, valor};
}

// A payment entry as the server is sent it and keeps it.
QJsonObject pagamentoJson(const QString &forma, double valor) {
    return {{"forma_pagamento", forma}, {"valor", valor}};
}

// The sale of the look-up tests as the server keeps it, `segundos` after now: 2 of product 1 at 27,90 paid
// by PIX at register 3, unless `mudancas` says otherwise.
QJsonObject vendaNoServidor(int segundos, const QJsonObject &mudancas = {}) {
    // criado_em is local time written with no zone; each key of mudancas replaces the default,
    // e.g. {caixa_id: 2} moves the sale to register 2 and leaves everything else identical.
    QJsonObject v{
        {"tipo", "Venda"},
        {"status", "finalizada"},
        {"caixa_id", 3},
        {"total", 55.8},
        {"total_itens", 1},
        {"criado_em", QDateTime::currentDateTime().addSecs(segundos).toString("yyyy-MM-ddTHH:mm:ss")},
        {"itens", QJsonArray{QJsonObject{{"produto_id", 1}, {"quantidade", 2.0}, {"preco_unitario", 27.9}}}},
        {"pagamentos", QJsonArray{pagamentoJson("pix", 55.8)}}};
    // insert overwrites an existing key, so a change replaces a field rather than adding a second
    // one.
    for (auto it = mudancas.begin(); it != mudancas.end(); ++it)
        v.insert(it.key(), it.value());
    return v;
}

// A quote's lines as the quote document reads them.
QList<VendaItem> linhas(const QJsonArray &itens) {
    // Going through VendaItem::fromJson makes the import tests exercise the parsing a loaded quote
    // gets, including how it reads text, null and missing values.
    QList<VendaItem> lidas;
    for (const QJsonValue &item : itens)
        lidas.append(VendaItem::fromJson(item.toObject()));
    return lidas;
}

// The sale in progress: the cart's rules and totals, and what reaches the stand-in backend.
class TestPdvProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    // Fresh for each slot; the provider is built on the fixture's ApiClient, so it must be
    // destroyed before the fixture.
    std::unique_ptr<PdvProvider> pdv;

    DevServer &server() { return f->server(); }
    // Body of the latest POST to path, read right after a send so the last request is the one just
    // made.
    QJsonObject ultimoCorpo(const QString &path) { return server().requestsTo(POST, path).last().json(); }

    // Precondition for the sale tests: fails the slot early if register 3 is not open, since the
    // server refuses a sale at a closed register (see falhaMantemAVenda).
    void abrirCaixa3() {
        // The seed's register 3 is open.
        QCOMPARE(server().store().get("caixas", 3)->value("status").toString(), QStringLiteral("aberto"));
    }

private slots:
    // Qt Test runs init before every slot and every data row, so no cart, error, time-out or route
    // override leaks from one to the next.
    void init() {
        f = std::make_unique<ApiFixture>();
        pdv = std::make_unique<PdvProvider>(&f->api());
        pdv_seed::presuntoEmGramas(server());
        pdv_seed::biscoitoInativo(server());
    }

    // Provider first: it holds a pointer to the fixture's ApiClient, which would dangle if the
    // fixture went first.
    void cleanup() {
        pdv.reset();
        f.reset();
    }

    // ------------------------------------------------------------ cart

    void mesmoProdutoSomaNaPrimeiraLinha() {
        // Adding product 1 again merges into its existing line, 1 + 0.350 = 1.350; that merge
        // emits lineChanged(0) instead of lineInserted, while changed fires once per add, three in
        // all.
        QSignalSpy changed(pdv.get(), &PdvProvider::changed);
        QSignalSpy inserted(pdv.get(), &PdvProvider::lineInserted);
        QSignalSpy lineChanged(pdv.get(), &PdvProvider::lineChanged);
        pdv->adicionarProduto(produto(1, "kg", 20.0));
        pdv->adicionarProduto(produto(2, "un", 3.0), 2);
        Produto maisCaro = produto(1, "kg", 99.0);
        pdv->adicionarProduto(maisCaro, 0.350);

        QCOMPARE(pdv->quantidadeLinhas(), 2);
        QCOMPARE(pdv->item(0).quantidade, 1.350);
        // The line keeps the price it was made with; the product shown is the one last added.
        QCOMPARE(pdv->item(0).precoVenda, 20.0);
        QCOMPARE(pdv->ultimoProduto()->precoVenda, 99.0);
        QCOMPARE(changed.count(), 3);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(lineChanged.count(), 1);
        QCOMPARE(lineChanged.first().first().toInt(), 0);
    }

    // Rows traced: 10 % of 50 is 5, leaving 45; an amount of 60, or 150 % giving 75, exceeds the
    // subtotal, so descontoValor reports the whole discount while total stops at 0 instead of
    // going negative.
    void totais_data() {
        QTest::addColumn<double>("desconto");
        QTest::addColumn<bool>("percentual");
        QTest::addColumn<double>("descontoValor");
        QTest::addColumn<double>("total");
        // The cart below makes 50.00.
        QTest::newRow("no discount") << 0.0 << false << 0.0 << 50.0;
        QTest::newRow("10 percent") << 10.0 << true << 5.0 << 45.0;
        QTest::newRow("amount") << 7.5 << false << 7.5 << 42.5;
        QTest::newRow("amount above the subtotal") << 60.0 << false << 60.0 << 0.0;
        QTest::newRow("150 percent") << 150.0 << true << 75.0 << 0.0;
    }

    void totais() {
        QFETCH(double, desconto);
        QFETCH(bool, percentual);
        // Subtotal 50 = 2 x 10 + 0.5 x 40 + the 500 g line, which must come to 10, i.e. the gram
        // quantity is priced as 500/1000 of the unit price 20.
        pdv->adicionarProduto(produto(1, "un", 10.0), 2);
        pdv->adicionarProduto(produto(2, "kg", 40.0), 0.5);
        pdv->adicionarProduto(produto(3, "g", 20.0), 500);
        QCOMPARE(pdv->subtotal(), 50.0);
        pdv->aplicarDesconto(desconto, percentual);
        QTEST(pdv->descontoValor(), "descontoValor");
        QTEST(pdv->total(), "total");
    }

    // The rows show whole pieces counted: an un line adds its whole part (1.5 adds 1, 0.4 adds 0)
    // and a weighed line, kg or g, adds 1 whatever its weight, so the first row is 2 + 1 + 1 = 4.
    void totalItens_data() {
        QTest::addColumn<QList<double>>("quantidades");
        QTest::addColumn<QStringList>("unidades");
        QTest::addColumn<qint64>("total");
        QTest::newRow("2 un, 0.500 kg, 1.5 un")
            << QList<double>{2, 0.5, 1.5} << QStringList{"un", "kg", "un"} << qint64(4);
        QTest::newRow("grams count one") << QList<double>{750} << QStringList{"g"} << qint64(1);
        QTest::newRow("0.4 un counts nothing") << QList<double>{0.4} << QStringList{"un"} << qint64(0);
        QTest::newRow("empty cart") << QList<double>{} << QStringList{} << qint64(0);
    }

    void totalItens() {
        QFETCH(QList<double>, quantidades);
        QFETCH(QStringList, unidades);
        // Each row's product gets its own id, so no two quantities merge into one line.
        for (int i = 0; i < quantidades.size(); ++i)
            pdv->adicionarProduto(produto(i + 1, unidades.at(i), 1.0), quantidades.at(i));
        QTEST(pdv->totalItens(), "total");
    }

    // Out-of-range rows (-1, 3, 5) and quantities that are zero, negative or NaN must be dropped
    // with no signal and no change; only the valid call at the end emits changed.
    void alteracoesForaDoCarrinhoSaoIgnoradas() {
        pdv->adicionarProduto(produto(1, "un", 1.0));
        pdv->adicionarProduto(produto(2, "un", 1.0));
        pdv->adicionarProduto(produto(3, "un", 1.0));
        QSignalSpy changed(pdv.get(), &PdvProvider::changed);
        pdv->alterarQuantidade(-1, 2);
        pdv->alterarQuantidade(3, 2);
        pdv->alterarQuantidade(0, 0);
        pdv->alterarQuantidade(0, -1);
        // NaN fails every comparison, so a refusal written only as quantity <= 0 would let it
        // pass; this call pins that NaN is refused too.
        pdv->alterarQuantidade(0, qQNaN());
        pdv->removerItem(5);
        pdv->removerItem(-1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(pdv->quantidadeLinhas(), 3);
        QCOMPARE(pdv->item(0).quantidade, 1.0);

        pdv->alterarQuantidade(2, 4);
        QCOMPARE(pdv->item(2).quantidade, 4.0);
        QCOMPARE(changed.count(), 1);
    }

    // ultimoProduto survives removing one of two lines and is cleared only when the cart ends
    // empty; each removal emits lineRemoved.
    void removerAUltimaLinhaEsqueceOUltimoProduto() {
        pdv->adicionarProduto(produto(1, "un", 1.0));
        pdv->adicionarProduto(produto(2, "un", 1.0));
        QSignalSpy removed(pdv.get(), &PdvProvider::lineRemoved);
        pdv->removerItem(0);
        QVERIFY(pdv->ultimoProduto());
        pdv->removerItem(0);
        QVERIFY(!pdv->ultimoProduto());
        QVERIFY(pdv->isEmpty());
        QCOMPARE(removed.count(), 2);
    }

    // limparCarrinho resets lines, discount, its percentage flag, customer and salesperson with a
    // single linesReset, but keeps the issuer already loaded.
    void limparCarrinhoGuardaEmitenteEOcupado() {
        // The issuer comes from GET /api/emitente; it is loaded first so the slot can see it
        // survive the reset.
        awaitTask(pdv->carregarEmitente());
        QVERIFY(pdv->emitente());
        pdv->adicionarProduto(produto(1, "un", 10.0));
        pdv->aplicarDesconto(5, true);
        pdv->setCliente(1, QStringLiteral("Maria"));
        pdv->setVendedor(2, QStringLiteral("Carla"));
        QSignalSpy reset(pdv.get(), &PdvProvider::linesReset);
        pdv->limparCarrinho();
        QVERIFY(pdv->isEmpty());
        QCOMPARE(pdv->desconto(), 0.0);
        QVERIFY(!pdv->descontoPercentual());
        QVERIFY(!pdv->ultimoProduto());
        QVERIFY(!pdv->clienteId() && !pdv->clienteNome());
        QVERIFY(!pdv->vendedorId() && !pdv->vendedorNome());
        QVERIFY(pdv->emitente());
        QCOMPARE(reset.count(), 1);
    }

    // Each row is one quote item and the line expected after importing it; -1 marks an absent
    // optional, since a data column cannot hold nullopt.
    void importarOrcamento_data() {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<qint64>("produtoId");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<double>("preco");
        QTest::addColumn<double>("atacado"); // -1: none
        QTest::addColumn<qint64>("minimo");  // -1: none

        // The quote holds grams as a kg fraction, so 0.25 with unit g comes back as a 250 g line.
        QTest::newRow("grams back to the small unit")
            << QJsonObject{{"produto_id", 31},
                           {"unidade", "g"},
                           {"quantidade", 0.25},
                           {"produto_descricao", "Presunto"},
                           {"preco_unitario", 39.9}}
            << "g" << 250.0 << qint64(31) << "Presunto" << 39.9 << -1.0 << qint64(-1);
        // Without unidade the line becomes un, and descricao is used when produto_descricao is
        // absent.
        QTest::newRow("no unit is un, description fallback")
            << QJsonObject{{"produto_id", 2},        {"quantidade", 3},       {"descricao", "Feijao"},
                           {"preco_unitario", 7.99}, {"preco_atacado", 7.99}, {"qtd_minima_atacado", 10}}
            << "un" << 3.0 << qint64(2) << "Feijao" << 7.99 << 7.99 << qint64(10);
        // Numbers given as JSON text are parsed; an unreadable qtd_minima_atacado such as abc ends
        // as 1, like the non-whole 2.5 of the last row, while an absent one stays empty.
        QTest::newRow("texts read as numbers")
            << QJsonObject{{"produto_id", "5"},      {"quantidade", "1.5"},
                           {"unidade", "kg"},        {"preco_unitario", "8.49"},
                           {"preco_atacado", "7.5"}, {"qtd_minima_atacado", "abc"}}
            << "kg" << 1.5 << qint64(5) << "" << 8.49 << 7.5 << qint64(1);
        // An unreadable id and quantity become 0 and a null wholesale price stays empty; the line
        // is still kept, unlike an item with no usable produto_id in the next slot.
        QTest::newRow("unreadable quantity and id")
            << QJsonObject{{"produto_id", "x"}, {"quantidade", "muito"}, {"preco_atacado", QJsonValue::Null}}
            << "un" << 0.0 << qint64(0) << "" << 0.0 << -1.0 << qint64(-1);
        QTest::newRow("minimum that is no whole number")
            << QJsonObject{{"produto_id", 9}, {"quantidade", 1}, {"qtd_minima_atacado", 2.5}} << "un" << 1.0
            << qint64(9) << "" << 0.0 << -1.0 << qint64(1);
    }

    void importarOrcamento() {
        QFETCH(QJsonObject, item);
        // A product line and a salesperson exist beforehand, showing that import replaces every
        // line and clears ultimoProduto but leaves the salesperson.
        pdv->adicionarProduto(produto(99, "un", 1.0));
        pdv->setVendedor(2, QStringLiteral("Carla"));
        pdv->importarOrcamento(std::nullopt, std::nullopt, linhas(QJsonArray{item}), 3.5);
        QCOMPARE(pdv->quantidadeLinhas(), 1);
        const CartItem linha = pdv->item(0);
        QTEST(linha.unidade, "unidade");
        QTEST(linha.quantidade, "quantidade");
        QTEST(linha.produtoId, "produtoId");
        QTEST(linha.descricao, "descricao");
        QTEST(linha.precoVenda, "preco");
        QFETCH(double, atacado);
        QFETCH(qint64, minimo);
        // Turns the -1 marker back into nullopt before comparing the optionals.
        QCOMPARE(linha.precoAtacado, atacado < 0 ? std::nullopt : std::optional<double>(atacado));
        QCOMPARE(linha.qtdMinimaAtacado, minimo < 0 ? std::nullopt : std::optional<qint64>(minimo));
        QVERIFY(!linha.codigoBarras);
        // The quote's discount is taken as an amount, never as a percentage.
        QCOMPARE(pdv->desconto(), 3.5);
        QVERIFY(!pdv->descontoPercentual());
        QVERIFY(!pdv->ultimoProduto());
        QCOMPARE(pdv->vendedorId(), std::optional<qint64>(2));
    }

    void importarOrcamentoPulaItensSemProdutoEMantemOCliente() {
        pdv->setCliente(4, QStringLiteral("Padaria"));
        // The first two items lack a usable produto_id and are skipped; the last two share product
        // 1 but, unlike adicionarProduto, import keeps them apart.
        const QJsonArray itens{QJsonObject{{"quantidade", 1}},
                               QJsonObject{{"produto_id", QJsonValue::Null}, {"quantidade", 1}},
                               QJsonObject{{"produto_id", 1}, {"quantidade", 1}},
                               QJsonObject{{"produto_id", 1}, {"quantidade", 2}}};
        pdv->importarOrcamento(std::nullopt, std::nullopt, linhas(itens), 0);
        // Two items of one product stay two lines.
        QCOMPARE(pdv->quantidadeLinhas(), 2);
        QCOMPARE(pdv->clienteId(), std::optional<qint64>(4));

        // Passing a customer replaces the current one; passing nullopt above kept customer 4.
        pdv->importarOrcamento(1, QStringLiteral("Maria"), linhas(itens), 0);
        QCOMPARE(pdv->clienteId(), std::optional<qint64>(1));
        QCOMPARE(pdv->clienteNome(), std::optional<QString>(QStringLiteral("Maria")));
    }

    // ------------------------------------------------------------ look-ups

    void buscaMandaOTextoComoEstaEApenasAtivos() {
        // Every search carries the text untouched in busca plus ativo=1, so filtering is the
        // server's, and the inactive seed product never reaches the provider.
        const QList<Produto> achados = awaitTask(pdv->buscarProdutos(QStringLiteral("biscoito")));
        QVERIFY(achados.isEmpty()); // the seed's biscuit is inactive
        awaitTask(pdv->buscarProdutos(QStringLiteral(" Água ")));
        // Sent unchanged, blanks included.
        const DevRequest r = server().requestsTo(GET, "/api/produtos").last();
        QCOMPARE(r.queryValue("busca"), QStringLiteral(" Água "));
        QCOMPARE(r.queryValue("ativo"), QStringLiteral("1"));
        // Lowercase without the accent still finds two seed products, since matching is left
        // entirely to the server.
        QCOMPARE(awaitTask(pdv->buscarProdutos(QStringLiteral("agua"))).size(), 2);
    }

    // The checkout closes while a look-up runs: the provider goes first and the look-up still ends (by
    // the answer, the time-out or the client going too) without touching it.
    void buscaTerminaDepoisDoFimDoProvider_data() {
        // Six rows: each look-up (text search and barcode) crossed with the three ways its pending
        // request can end.
        QTest::addColumn<bool>("porCodigo");
        QTest::addColumn<QString>("fim");
        for (const bool porCodigo : {false, true}) {
            const char *nome = porCodigo ? "codigo" : "busca";
            QTest::addRow("%s, resposta", nome) << porCodigo << QStringLiteral("resposta");
            QTest::addRow("%s, tempo esgotado", nome) << porCodigo << QStringLiteral("tempo");
            QTest::addRow("%s, cliente destruido", nome) << porCodigo << QStringLiteral("cliente");
        }
    }

    void buscaTerminaDepoisDoFimDoProvider() {
        QFETCH(bool, porCodigo);
        QFETCH(QString, fim);
        const QString path =
            porCodigo ? QStringLiteral("/api/produtos/barcode/7890") : QStringLiteral("/api/produtos");
        // For resposta the answer comes after 50 ms; otherwise the route never answers, leaving
        // the client's time-out or its destruction to end the request.
        server().overrideRoute(
            GET, path, fim == QLatin1String("resposta") ? DevOverride::delayed(50) : DevOverride::silent());
        // 50 ms time-outs make the silent request fail quickly instead of waiting the default
        // time.
        if (fim == QLatin1String("tempo")) f->api().setTimeouts(50ms, 50ms);

        bool terminou = false;
        // The coroutine takes its inputs as parameters, not captures: parameters are copied into
        // the coroutine frame, while a capturing lambda temporary dies after the call and would
        // leave the suspended body reading freed captures. terminou outlives the task because the
        // slot waits on it.
        auto busca = [](PdvProvider *pdv, bool porCodigo, bool *terminou) -> QCoro::Task<> {
            if (porCodigo)
                co_await pdv->buscarProdutoPorBarcode(QStringLiteral("7890"));
            else
                co_await pdv->buscarProdutos(QStringLiteral("agua"));
            *terminou = true;
        }(pdv.get(), porCodigo, &terminou);
        // Waits until the request has reached the server, so the provider is destroyed with the
        // look-up still suspended on it.
        QTRY_COMPARE(server().requestsTo(GET, path).size(), 1);
        // The provider goes while the task is pending; the task must later resume without touching
        // the destroyed object.
        pdv.reset();
        if (fim == QLatin1String("cliente")) {
            f->client.reset();
            QVERIFY(terminou); // at once: nothing is left waiting on a client that is gone
        }
        // QTRY_VERIFY polls with the event loop running, letting the delayed answer or the
        // time-out arrive.
        QTRY_VERIFY(terminou);
    }

    // A failed search returns an empty list, keeps the server's error text behind a fixed prefix
    // and emits changed once for it.
    void buscaQueFalhaGuardaOTexto() {
        server().overrideRoute(GET, "/api/produtos", DevOverride::json(500, {{"error", "Banco fora"}}));
        QSignalSpy changed(pdv.get(), &PdvProvider::changed);
        QVERIFY(awaitTask(pdv->buscarProdutos(QStringLiteral("arroz"))).isEmpty());
        QCOMPARE(pdv->error(), std::optional<QString>(QStringLiteral("Erro ao buscar produtos: Banco fora")));
        QCOMPARE(changed.count(), 1);
    }

    // The internal code look-up accepts 00031 for id 31 and plain 18 for id 18, so leading zeros
    // do not matter; a miss gives nullopt and a fixed not-found error.
    void buscaPorCodigo_data() {
        QTest::addColumn<bool>("interno");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<qint64>("id"); // 0: not found
        QTest::addColumn<QString>("erro");
        QTest::newRow("barcode") << false << "7891000000076" << qint64(1) << "";
        QTest::newRow("barcode not found") << false << "123" << qint64(0) << "Produto nao encontrado";
        QTest::newRow("internal code") << true << "00031" << qint64(31) << "";
        QTest::newRow("internal code without zeros matches too") << true << "18" << qint64(18) << "";
        QTest::newRow("internal code not found") << true << "99999" << qint64(0) << "Produto nao encontrado";
    }

    void buscaPorCodigo() {
        QFETCH(bool, interno);
        QFETCH(QString, codigo);
        QFETCH(qint64, id);
        QFETCH(QString, erro);
        // A cart line and an earlier search error are set up so the slot can show that a code
        // look-up clears the old error without emitting changed and leaves the cart alone.
        pdv->adicionarProduto(produto(1, "un", 1));
        server().overrideRoute(GET, "/api/produtos", DevOverride::json(500, {{"error", "x"}}));
        awaitTask(pdv->buscarProdutos(QStringLiteral("xx")));
        QVERIFY(pdv->error()); // an older failure, cleared by the look-up
        QSignalSpy changed(pdv.get(), &PdvProvider::changed);
        const std::optional<Produto> achado = awaitTask(interno ? pdv->buscarProdutoPorCodigoInterno(codigo)
                                                                : pdv->buscarProdutoPorBarcode(codigo));
        QCOMPARE(achado ? achado->id : 0, id);
        QCOMPARE(pdv->error().value_or(QString()), erro);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(pdv->quantidadeLinhas(), 1); // a look-up changes nothing in the cart
    }

    // A failed reload keeps the issuer already held, emits nothing and sets no error, unlike a
    // failed product search.
    void emitenteQueFalhaMantemOAnterior() {
        awaitTask(pdv->carregarEmitente());
        const Emitente antes = pdv->emitente().value();
        QVERIFY(antes != Emitente());
        server().overrideRoute(GET, "/api/emitente", DevOverride::json(500, {{"error", "x"}}));
        QSignalSpy changed(pdv.get(), &PdvProvider::changed);
        awaitTask(pdv->carregarEmitente());
        QCOMPARE(pdv->emitente(), std::optional<Emitente>(antes));
        QCOMPARE(changed.count(), 0);
        QVERIFY(!pdv->error());
    }

    void limiteDeCrediario() {
        // Seed customer 1 has 500 of credit, all available; an unknown customer gives nullopt and
        // the server's error text with no prefix added.
        const auto limite = awaitTask(pdv->verificarLimiteCrediario(1));
        QVERIFY(limite);
        QCOMPARE(limite->limiteCredito, 500.0);
        QCOMPARE(limite->limiteDisponivel, 500.0);
        QVERIFY(!awaitTask(pdv->verificarLimiteCrediario(999)));
        QCOMPARE(pdv->error(), std::optional<QString>(QStringLiteral("Cliente nao encontrado")));
    }

    // ------------------------------------------------------------ documents

    void vendaSemOpcionais() {
        abrirCaixa3();
        // Five units reach the wholesale minimum of 5, so the line goes at 25.9 with is_atacado
        // true: 5 x 25.9 = 129.5; the 250 g line adds 0.25 x 39.9 = 9.975.
        pdv->adicionarProduto(produto(1, "un", 27.9, 25.9, 5), 5);
        pdv->adicionarProduto(produto(31, "g", 39.9), 250);
        pdv->aplicarDesconto(10, true);
        const double total = pdv->total();
        const RegistroDocumento r =
            awaitTask(pdv->finalizarVenda(3, {pagamento("pix", total)}, std::nullopt, 3));
        QVERIFY(r.registrado);
        QVERIFY(r.documento);
        QCOMPARE(r.documento->tipo, QStringLiteral("Venda"));

        const QJsonObject body = ultimoCorpo(kVendas);
        // QJsonObject::keys is sorted, and this exact list shows that an unset customer,
        // salesperson, cash received and instalment count are left out rather than sent as null.
        QCOMPARE(body.keys(), (QStringList{"caixa_id", "desconto_valor", "itens", "pagamentos", "tipo"}));
        QCOMPARE(body.value("tipo").toString(), QStringLiteral("Venda"));
        QCOMPARE(body.value("caixa_id").toInteger(), 3);
        // A percentage travels as the amount it makes: 10 % of 129.50 + 9.975.
        QCOMPARE(body.value("desconto_valor").toDouble(), (129.5 + 9.975) * 0.1);
        QCOMPARE(body.value("pagamentos").toArray(), (QJsonArray{pagamentoJson("pix", total)}));
        const QJsonArray itens = body.value("itens").toArray();
        QCOMPARE(itens.size(), 2);
        // Grams travel as the kg fraction (250 g as 0.25), and the price sent is the one applied,
        // wholesale or not.
        QCOMPARE(itens[0].toObject(),
                 (QJsonObject{
                     {"produto_id", 1}, {"quantidade", 5}, {"preco_unitario", 25.9}, {"is_atacado", true}}));
        QCOMPARE(
            itens[1].toObject(),
            (QJsonObject{
                {"produto_id", 31}, {"quantidade", 0.25}, {"preco_unitario", 39.9}, {"is_atacado", false}}));
        // Recorded: the whole sale is reset.
        QVERIFY(pdv->isEmpty());
        QCOMPARE(pdv->desconto(), 0.0);
        QVERIFY(!pdv->isLoading());
    }

    void vendaComClienteVendedorTrocoEParcelas() {
        // The cash received, 20.0 against a 9.98 payment, goes as valor_recebido only because it
        // was given.
        pdv->adicionarProduto(produto(3, "un", 4.99), 2);
        pdv->setCliente(1, QStringLiteral("Maria Aparecida Souza"));
        pdv->setVendedor(2, QStringLiteral("Carla Mendes"));
        QVERIFY(awaitTask(pdv->finalizarVenda(3, {pagamento("dinheiro", 9.98)}, 20.0, 2)));
        QJsonObject body = ultimoCorpo(kVendas);
        QCOMPARE(body.value("valor_recebido").toDouble(), 20.0);
        QCOMPARE(body.value("cliente_id").toInteger(), 1);
        QCOMPARE(body.value("vendedor_id").toInteger(), 2);
        QVERIFY(!body.contains("crediario_parcelas")); // no store-credit entry

        // The recorded sale emptied the cart and cleared customer and salesperson, so the cart is
        // rebuilt; crediario_parcelas appears only now that a crediario payment is present.
        pdv->adicionarProduto(produto(3, "un", 4.99), 2);
        pdv->setCliente(1, QStringLiteral("Maria Aparecida Souza"));
        QVERIFY(awaitTask(pdv->finalizarVenda(3, {pagamento("crediario", 9.98)}, std::nullopt, 2)));
        body = ultimoCorpo(kVendas);
        QCOMPARE(body.value("crediario_parcelas").toInt(), 2);
        QVERIFY(!body.contains("valor_recebido"));
    }

    // A quote carries no register and no payments; the 1.5 amount goes unchanged as
    // desconto_valor.
    void orcamento() {
        pdv->adicionarProduto(produto(2, "un", 8.49), 3);
        pdv->aplicarDesconto(1.5, false);
        pdv->setVendedor(3, QStringLiteral("Pedro Santos"));
        const RegistroDocumento r = awaitTask(pdv->salvarOrcamento());
        QVERIFY(r.registrado);
        // The document number comes from the server's reply.
        QVERIFY(!r.documento->numero.isEmpty());
        const QJsonObject body = ultimoCorpo(kVendas);
        QCOMPARE(body.keys(), (QStringList{"desconto_valor", "itens", "tipo", "vendedor_id"}));
        QCOMPARE(body.value("tipo").toString(), QStringLiteral("Orcamento"));
        QCOMPARE(body.value("desconto_valor").toDouble(), 1.5);
        QVERIFY(pdv->isEmpty());
        QVERIFY(!pdv->vendedorId());
    }

    void carrinhoVazioNaoManda() {
        // An empty cart stops both sends before any request: enviado is false and the server sees
        // no POST.
        QVERIFY(!awaitTask(pdv->finalizarVenda(3, {pagamento("pix", 1)})).enviado);
        QVERIFY(!awaitTask(pdv->salvarOrcamento()).enviado);
        QVERIFY(server().requestsTo(POST, kVendas).isEmpty());
    }

    // A refusal keeps everything entered, line, customer and discount, so the same sale can be
    // sent again without retyping.
    void falhaMantemAVenda() {
        pdv->adicionarProduto(produto(1, "un", 27.9), 1);
        pdv->setCliente(1, QStringLiteral("Maria"));
        pdv->aplicarDesconto(1, false);
        QSignalSpy changed(pdv.get(), &PdvProvider::changed);
        // Register 1 of the seed is closed: the server refuses.
        const RegistroDocumento r = awaitTask(pdv->finalizarVenda(1, {pagamento("pix", 26.9)}));
        QVERIFY(!r.registrado);
        QVERIFY(r.enviado);
        QCOMPARE(pdv->error(), std::optional<QString>(QStringLiteral("Caixa esta fechado")));
        QVERIFY(!pdv->isLoading());
        QCOMPARE(pdv->quantidadeLinhas(), 1);
        QCOMPARE(pdv->clienteId(), std::optional<qint64>(1));
        QCOMPARE(pdv->desconto(), 1.0);
        QCOMPARE(changed.count(), 2); // busy, then failed
    }

    // Any 2xx counts as recorded; documento is filled only when data holds an object, whatever
    // else the body holds, even plain text.
    void qualquer2xxEhRegistrado_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<bool>("comDocumento");
        QTest::newRow("no data") << QByteArray(R"({"ok":true})") << QByteArray("application/json") << false;
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << QByteArray("application/json")
                                   << false;
        QTest::newRow("data a list") << QByteArray(R"({"data":[1]})") << QByteArray("application/json")
                                     << false;
        QTest::newRow("no JSON at all") << QByteArray("OK") << QByteArray("text/plain") << false;
        QTest::newRow("the document")
            << QByteArray(R"({"data":{"numero":"77"}})") << QByteArray("application/json") << true;
    }

    void qualquer2xxEhRegistrado() {
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArray, tipo);
        // raw answers 201 with the given body and content type, overriding the sales route for
        // both the sale and the quote below.
        server().overrideRoute(POST, kVendas, DevOverride::raw(201, corpo, tipo));
        pdv->adicionarProduto(produto(1, "un", 27.9), 1);
        const RegistroDocumento venda = awaitTask(pdv->finalizarVenda(3, {pagamento("pix", 27.9)}));
        QVERIFY(venda.registrado);
        QTEST(venda.documento.has_value(), "comDocumento");
        QVERIFY(!pdv->error());
        QVERIFY(pdv->isEmpty());

        pdv->adicionarProduto(produto(1, "un", 27.9), 1);
        const RegistroDocumento orcamento = awaitTask(pdv->salvarOrcamento());
        QVERIFY(orcamento.registrado);
        QVERIFY(!pdv->error());
        QVERIFY(pdv->isEmpty());
    }

    // finalizarVenda marks the provider busy before its first suspension, so isLoading is already
    // true without awaiting; the second sale and the quote see it and return unsent, and only then
    // is the first awaited.
    void segundoEnvioNaoSaiEnquantoOPrimeiroCorre() {
        server().overrideRoute(POST, kVendas, DevOverride::delayed(150));
        pdv->adicionarProduto(produto(1, "un", 27.9), 1);
        auto primeira = pdv->finalizarVenda(3, {pagamento("pix", 27.9)});
        QVERIFY(pdv->isLoading());
        const RegistroDocumento segunda = awaitTask(pdv->finalizarVenda(3, {pagamento("pix", 27.9)}));
        const RegistroDocumento orcamento = awaitTask(pdv->salvarOrcamento());
        QVERIFY(!segunda.enviado && !segunda.registrado);
        QVERIFY(!orcamento.enviado);
        QVERIFY(awaitTask(std::move(primeira)).registrado);
        QCOMPARE(server().requestsTo(POST, kVendas).size(), 1);
    }

    // ------------------------------------------------------------ a document whose answer never came

    // The sale went out and no answer came: whatever the server did, it is sent once, and the search decides
    // between the recorded sale and another try.
    void vendaSemResposta_data() {
        // tarde records and answers after the 300 ms time-out; caiu depois drops the connection
        // after recording, caiu before it; mudo never answers.
        QTest::addColumn<QString>("falha");
        QTest::addColumn<bool>("registrou");
        QTest::newRow("answered too late, recorded") << "tarde" << true;
        QTest::newRow("connection lost after recording") << "caiu depois" << true;
        QTest::newRow("connection lost before recording") << "caiu" << false;
        QTest::newRow("never answered, not recorded") << "mudo" << false;
    }
    void vendaSemResposta() {
        QFETCH(QString, falha);
        QFETCH(bool, registrou);
        f->api().setTimeouts(300ms, 300ms);
        DevOverride override = falha == u"tarde"  ? DevOverride::delayed(1000)
                               : falha == u"mudo" ? DevOverride::silent()
                                                  : DevOverride::dropped(falha == u"caiu depois");
        // once: only the first POST meets the failure, so a retry after NaoRegistrado reaches the
        // normal route and is recorded.
        override.once = true;
        server().overrideRoute(POST, kVendas, override);
        pdv->adicionarProduto(produto(1, "un", 27.9, 25.9, 5), 2);
        pdv->adicionarProduto(produto(31, "g", 39.9), 250);
        pdv->setCliente(1, QStringLiteral("Maria"));
        const double total = pdv->total();
        // Two payments and 50 received make the body richer than the simplest case; the sale found
        // must carry both payments.
        const QList<PagamentoDraft> pagamentos{pagamento("dinheiro", 20), pagamento("pix", total - 20)};

        const RegistroDocumento r = awaitTask(pdv->finalizarVenda(3, pagamentos, 50.0));
        QVERIFY(!r.registrado);
        QVERIFY(r.incerto);
        QVERIFY(pdv->envioIncerto());
        QVERIFY(!pdv->isLoading());
        QCOMPARE(pdv->quantidadeLinhas(), 2); // the cart stays
        // Nothing goes out again blindly, neither the sale nor a quote.
        QVERIFY(!awaitTask(pdv->finalizarVenda(3, pagamentos, 50.0)).enviado);
        QVERIFY(!awaitTask(pdv->salvarOrcamento()).enviado);
        QCOMPARE(server().requestsTo(POST, kVendas).size(), 1);

        // The search is one GET on the sales path narrowed to tipo Venda, register 3 and today's
        // date.
        const Verificacao v = awaitTask(pdv->verificarEnvioIncerto());
        const QList<DevRequest> busca = server().requestsTo(GET, kVendas);
        QCOMPARE(busca.size(), 1);
        const QUrlQuery query = busca.first().urlQuery();
        QCOMPARE(query.queryItemValue("tipo"), QStringLiteral("Venda"));
        QCOMPARE(query.queryItemValue("caixa_id"), QStringLiteral("3"));
        QCOMPARE(query.queryItemValue("data_inicio"), QDate::currentDate().toString(Qt::ISODate));
        QVERIFY(!pdv->envioIncerto());
        if (registrou) {
            QCOMPARE(v.resultado, Verificacao::Resultado::Registrado);
            QVERIFY(v.venda);
            QCOMPARE(v.venda->pagamentos.size(), 2);
            QVERIFY(pdv->isEmpty()); // settled as a success
            QVERIFY(!pdv->clienteId());
        } else {
            QCOMPARE(v.resultado, Verificacao::Resultado::NaoRegistrado);
            QCOMPARE(pdv->quantidadeLinhas(), 2);
            QVERIFY(awaitTask(pdv->finalizarVenda(3, pagamentos, 50.0)).registrado);
        }
        // Whichever branch ran, the store ends with exactly one sale of tipo Venda: the lost send
        // and a retry never both record.
        QCOMPARE(server()
                     .store()
                     .find("vendas", [](const QJsonObject &v) { return v.value("tipo") == "Venda"; })
                     .size(),
                 1);
    }

    // The sale sent (2 of product 1 at 27,90 paid by PIX at register 3) loses its answer before the server
    // records it; what the server holds then decides the search: one recorded before it went out, of another
    // register, other items or other payments is never it, nor the same sale this client recorded and was
    // answered for just before. Times are the server's own: its clock may run behind or ahead of the
    // till's. The total and the count of pieces are the server's figures: what was sent decides.
    void vendaParecida_data() {
        // servidor holds sales to create after the send; relogio is how many seconds the server's
        // clock runs off the till's; resultado is the expected ResultadoVerificacao as an int.
        QTest::addColumn<QList<QJsonObject>>("servidor");
        QTest::addColumn<bool>("anterior"); // this client recorded the same sale just before
        QTest::addColumn<int>("relogio");
        QTest::addColumn<int>("resultado");
        const auto igual = [](int segundos) { return vendaNoServidor(segundos); };
        const auto com = [](const QJsonObject &mudancas) {
            return QList<QJsonObject>{vendaNoServidor(2, mudancas)};
        };
        const int nao = int(ResultadoVerificacao::NaoRegistrado);
        const int sim = int(ResultadoVerificacao::Registrado);
        // An identical sale an hour old predates the send and is rejected by time; the next three
        // differ in register, payment or quantity and are rejected by content.
        QTest::newRow("recorded an hour before") << QList<QJsonObject>{igual(-3600)} << false << 0 << nao;
        QTest::newRow("another register") << com({{"caixa_id", 2}}) << false << 0 << nao;
        QTest::newRow("another payment")
            << com({{"pagamentos", QJsonArray{pagamentoJson("dinheiro", 55.8)}}}) << false << 0 << nao;
        QTest::newRow("another quantity")
            << com({{"itens", QJsonArray{QJsonObject{
                                  {"produto_id", 1}, {"quantidade", 3.0}, {"preco_unitario", 27.9}}}}})
            << false << 0 << nao;
        // Two seconds after the send and identical in everything sent: the lost sale itself.
        QTest::newRow("recorded") << QList<QJsonObject>{igual(2)} << false << 0 << sim;
        QTest::newRow("recorded, the server totals it and counts its pieces otherwise")
            << com({{"total", 50.8}, {"total_itens", 2}}) << false << 0 << sim;
        // addServerClockRows supplies rows with a clock offset, a creation time in seconds and
        // whether that sale counts as recorded.
        addServerClockRows([&](const QByteArray &nome, int relogio, int segundos, bool registrado) {
            QTest::newRow(nome.constData())
                << QList<QJsonObject>{igual(segundos)} << false << relogio << (registrado ? sim : nao);
        });
        // No sale is created after the send, so only the earlier answered one exists; it must not
        // be taken for the lost one, even with the server's clock ahead making its time look later
        // than the till's.
        QTest::newRow("the previous identical sale of this client")
            << QList<QJsonObject>{} << true << 0 << nao;
        QTest::newRow("the previous identical sale of this client, the server's clock three minutes ahead")
            << QList<QJsonObject>{} << true << 180 << nao;
    }
    void vendaParecida() {
        QFETCH(QList<QJsonObject>, servidor);
        QFETCH(bool, anterior);
        QFETCH(int, relogio);
        QFETCH(int, resultado);
        // Sets the server's clock off by relogio, then shifts each row's criado_em by the same
        // amount so the stored times are on the server's clock.
        setServerClock(server(), f->api(), relogio);
        for (QJsonObject &v : servidor)
            v = shiftedTime(v, "criado_em", relogio);
        // antes counts the POST of the earlier answered sale, so the request counts below hold
        // with or without it.
        const int antes = anterior ? 1 : 0;
        if (anterior) {
            pdv->adicionarProduto(produto(1, "un", 27.9), 2);
            QVERIFY(awaitTask(pdv->finalizarVenda(3, {pagamento("pix", 55.8)})).registrado);
        }
        // The next sales POST loses its answer without recording, so only the rows created
        // afterwards can decide the search.
        loseNextAnswer(server(), POST, kVendas, false);
        pdv->adicionarProduto(produto(1, "un", 27.9), 2);
        QVERIFY(awaitTask(pdv->finalizarVenda(3, {pagamento("pix", 55.8)})).incerto);
        for (const QJsonObject &v : servidor)
            server().store().create("vendas", v);
        const Verificacao v = awaitTask(pdv->verificarEnvioIncerto());
        QCOMPARE(int(v.resultado), resultado);
        QCOMPARE(server().requestsTo(POST, kVendas).size(), antes + 1);
        QVERIFY(!pdv->envioIncerto());
        if (resultado == int(ResultadoVerificacao::Registrado)) {
            QVERIFY(pdv->isEmpty());
            return;
        }
        // Not there: the cart stays and goes once more.
        QCOMPARE(pdv->quantidadeLinhas(), 1);
        QVERIFY(awaitTask(pdv->finalizarVenda(3, {pagamento("pix", 55.8)})).registrado);
        QCOMPARE(server().requestsTo(POST, kVendas).size(), antes + 2);
    }

    // The same where the server's zone is not the till's, or its wall clock was set right by hand over a
    // wrong zone: a time it writes without a zone is on its wall clock, one with a zone on its Date's, and
    // each is held to the first try on its own clock.
    void vendaParecidaNoFusoDoServidor_data() { serverZoneTable(); }
    void vendaParecidaNoFusoDoServidor() {
        QFETCH(qint64, relogio);
        QFETCH(qint64, fuso);
        QFETCH(bool, comZona);
        QFETCH(int, segundos);
        QFETCH(bool, paredeConhecida);
        QFETCH(bool, antes);
        QFETCH(bool, registrado);
        setServerZone(server(), f->api(), relogio, fuso, paredeConhecida);
        // placedOnServer writes criado_em as the server would, with or without a zone as comZona
        // says.
        const auto parecida = [&] {
            server().store().create(
                "vendas", placedOnServer(vendaNoServidor(segundos), "criado_em", server(), comZona));
        };
        // The look-alike is created either before the lost send or after it, as the row says.
        if (antes) parecida();
        loseNextAnswer(server(), POST, kVendas, false);
        pdv->adicionarProduto(produto(1, "un", 27.9), 2);
        QVERIFY(awaitTask(pdv->finalizarVenda(3, {pagamento("pix", 55.8)})).incerto);
        if (!antes) parecida();
        const Verificacao v = awaitTask(pdv->verificarEnvioIncerto());
        QCOMPARE(v.resultado,
                 registrado ? Verificacao::Resultado::Registrado : Verificacao::Resultado::NaoRegistrado);
        // Whatever the outcome, the one lost POST is the only one; the search itself never
        // resends.
        QCOMPARE(server().requestsTo(POST, kVendas).size(), 1);
    }

    // The same sale rung up at register 2 right after the one sent, recorded by the stand-in: a list that
    // does not leave other registers out (the server may not filter) hands it to the search, which must not
    // take it for the sale of register 3, whether that one was recorded or not.
    void vendaIgualDeOutroCaixaNaoConta_data() {
        QTest::addColumn<bool>("registrou");
        QTest::newRow("the one sent not recorded") << false;
        QTest::newRow("the one sent recorded too") << true;
    }
    void vendaIgualDeOutroCaixaNaoConta() {
        QFETCH(bool, registrou);
        // Register 2 is opened so the copy posted below is accepted.
        server().store().update("caixas", 2, {{"status", "aberto"}});
        // Ids present before this slot's sends, so the register 3 sale can be told apart from the
        // seed's.
        QSet<qint64> antes;
        for (const QJsonValue &v : server().store().all("vendas"))
            antes.insert(v.toObject().value("id").toInteger());
        // registrou decides whether the server records the sale whose answer it drops.
        loseNextAnswer(server(), POST, kVendas, registrou);
        pdv->adicionarProduto(produto(1, "un", 27.9), 2);
        QVERIFY(awaitTask(pdv->finalizarVenda(3, {pagamento("pix", 55.8)})).incerto);

        // A copy of the exact body the provider sent, differing only in caixa_id, posted through
        // the ApiClient directly and so bypassing the provider's doubt state.
        QJsonObject outroCaixa = server().requestsTo(POST, kVendas).first().json();
        outroCaixa.insert("caixa_id", 2);
        const QJsonObject gravada = awaitTask(f->api().post(ApiConfig::vendas(), outroCaixa));
        QCOMPARE(gravada.value("data").toObject().value("caixa_id").toInteger(), 2);
        // Every sale the stand-in holds, newest first, whatever the query asks.
        server().route(GET, kVendas, [](DevServer &s, const DevRequest &) {
            const QJsonArray guardadas = s.store().all("vendas");
            QJsonArray todas;
            for (qsizetype i = guardadas.size() - 1; i >= 0; --i)
                todas.append(guardadas.at(i));
            return DevResponse::list(todas, todas.size());
        });

        const Verificacao v = awaitTask(pdv->verificarEnvioIncerto());
        QCOMPARE(server().requestsTo(GET, kVendas).size(), 1);
        // Only one new register 3 sale can exist, the provider's own, and the search must name its
        // id.
        if (registrou) {
            const QList<QJsonObject> doCaixa3 =
                server().store().find("vendas", [&antes](const QJsonObject &v) {
                    return !antes.contains(v.value("id").toInteger()) && v.value("caixa_id").toInteger() == 3;
                });
            QCOMPARE(doCaixa3.size(), 1);
            QCOMPARE(v.resultado, Verificacao::Resultado::Registrado);
            QVERIFY(v.venda);
            QCOMPARE(v.venda->id, std::optional<qint64>(doCaixa3.first().value("id").toInteger()));
            QVERIFY(pdv->isEmpty());
        } else {
            QCOMPARE(v.resultado, Verificacao::Resultado::NaoRegistrado);
            QCOMPARE(pdv->quantidadeLinhas(), 1);
        }
        // Two POSTs: the provider's lost one and the direct copy; the search added none.
        QCOMPARE(server().requestsTo(POST, kVendas).size(), 2);
    }

    // A list that leaves the lines out: the candidate's details decide.
    void listaSemItensPedeODetalhe() {
        // The delayed route records the sale at once and withholds its answer past the 300 ms
        // time-out, so the store's last sale is the one sent.
        f->api().setTimeouts(300ms, 300ms);
        DevOverride tarde = DevOverride::delayed(1000);
        tarde.once = true;
        server().overrideRoute(POST, kVendas, tarde);
        pdv->adicionarProduto(produto(1, "un", 27.9), 1);
        QVERIFY(awaitTask(pdv->finalizarVenda(3, {pagamento("pix", 27.9)})).incerto);
        const QJsonObject gravada = server().store().all("vendas").last().toObject();
        // The list row keeps id, numero and the rest but loses items and payments, which the
        // search needs for its comparison.
        QJsonObject linha = gravada;
        linha.remove("itens");
        linha.remove("pagamentos");
        server().overrideRoute(GET, kVendas,
                               DevOverride::json(200, {{"data", QJsonArray{linha}}, {"total", 1}}));
        const Verificacao v = awaitTask(pdv->verificarEnvioIncerto());
        QCOMPARE(v.resultado, Verificacao::Resultado::Registrado);
        QVERIFY(v.venda);
        QCOMPARE(v.venda->numero, gravada.value("numero").toString());
        // The search fetched /api/vendas/<id> once for the candidate's details.
        QCOMPARE(server().requestsTo(GET, kVendas + "/" + gravada.value("id").toVariant().toString()).size(),
                 1);
    }

    // The search failing leaves the sale unknown: still nothing sent, the failure's text kept.
    void buscaQueFalhaMantemIncerto() {
        // The silent route makes the send uncertain; the search that follows fails with status
        // 500.
        f->api().setTimeouts(300ms, 300ms);
        server().overrideRoute(POST, kVendas, DevOverride::silent());
        pdv->adicionarProduto(produto(1, "un", 27.9), 1);
        QVERIFY(awaitTask(pdv->finalizarVenda(3, {pagamento("pix", 27.9)})).incerto);
        server().overrideRoute(GET, kVendas, DevOverride::json(500, {{"error", "Banco indisponivel"}}));
        // Falhou leaves envioIncerto set and the server's error text in error() with no prefix
        // added.
        QCOMPARE(awaitTask(pdv->verificarEnvioIncerto()).resultado, Verificacao::Resultado::Falhou);
        QVERIFY(pdv->envioIncerto());
        QCOMPARE(pdv->error(), std::optional<QString>(QStringLiteral("Banco indisponivel")));
        QVERIFY(!awaitTask(pdv->finalizarVenda(3, {pagamento("pix", 27.9)})).enviado);
        // Nor may the cart be emptied: the sale may be recorded, and nothing would show what it held.
        QVERIFY(!pdv->limparCarrinho());
        QVERIFY(pdv->envioIncerto());
        QCOMPARE(pdv->quantidadeLinhas(), 1);
    }

    // While the sale is in doubt nothing changes the cart: each change answers false, says nothing and
    // leaves the cart as it was sent. Once the search finds it was not recorded, the same change goes
    // through.
    void carrinhoEmDuvidaNaoMuda_data() {
        // One row per cart mutator, import of a quote included.
        QTest::addColumn<QString>("mudanca");
        for (const char *mudanca : {"adicionar", "quantidade", "remover", "limpar", "desconto", "cliente",
                                    "sem cliente", "vendedor", "sem vendedor", "orcamento importado"})
            QTest::newRow(mudanca) << QString::fromLatin1(mudanca);
    }
    void carrinhoEmDuvidaNaoMuda() {
        QFETCH(QString, mudanca);
        // Each mutator returns whether it changed anything; the final branch imports a one-item
        // quote of product 2.
        const auto mudar = [this, mudanca] {
            if (mudanca == u"adicionar") return pdv->adicionarProduto(produto(2, "un", 3.0));
            if (mudanca == u"quantidade") return pdv->alterarQuantidade(0, 5);
            if (mudanca == u"remover") return pdv->removerItem(0);
            if (mudanca == u"limpar") return pdv->limparCarrinho();
            if (mudanca == u"desconto") return pdv->aplicarDesconto(1, false);
            if (mudanca == u"cliente") return pdv->setCliente(2, QStringLiteral("Joao"));
            if (mudanca == u"sem cliente") return pdv->limparCliente();
            if (mudanca == u"vendedor") return pdv->setVendedor(3, QStringLiteral("Carla"));
            if (mudanca == u"sem vendedor") return pdv->limparVendedor();
            VendaItem item;
            item.produtoId = 2;
            item.quantidade = 1;
            item.precoUnitario = 3;
            return pdv->importarOrcamento(std::nullopt, std::nullopt, {item}, 0);
        };
        // Snapshot of everything a change could touch, e.g. 1x2 0 1 2 for two of product 1, no
        // discount, customer 1 and salesperson 2.
        const auto retrato = [this] {
            QStringList partes;
            for (const CartItem &item : pdv->itens())
                partes << QStringLiteral("%1x%2").arg(item.produtoId).arg(item.quantidade);
            partes << QString::number(pdv->descontoValor()) << QString::number(pdv->clienteId().value_or(0))
                   << QString::number(pdv->vendedorId().value_or(0));
            return partes.join(u' ');
        };
        f->api().setTimeouts(300ms, 300ms);
        DevOverride mudo = DevOverride::silent();
        mudo.once = true;
        server().overrideRoute(POST, kVendas, mudo);
        pdv->adicionarProduto(produto(1, "un", 27.9), 2);
        pdv->setCliente(1, QStringLiteral("Maria"));
        pdv->setVendedor(2, QStringLiteral("Ana"));
        QVERIFY(awaitTask(pdv->finalizarVenda(3, {pagamento("pix", 55.8)})).incerto);
        QVERIFY(pdv->carrinhoEmDuvida());
        const QString enviado = retrato();

        QSignalSpy changed(pdv.get(), &PdvProvider::changed);
        QSignalSpy linhas(pdv.get(), &PdvProvider::linesReset);
        // Refused while in doubt: false, no changed or linesReset, and no request.
        QVERIFY(!mudar());
        QCOMPARE(retrato(), enviado);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(linhas.size(), 0);
        QVERIFY(pdv->carrinhoEmDuvida());
        QCOMPARE(server().requestsTo(POST, kVendas).size(), 1);

        // NaoRegistrado lifts the doubt but leaves the cart exactly as sent; only then does the
        // same change go through and alter the snapshot.
        QCOMPARE(awaitTask(pdv->verificarEnvioIncerto()).resultado, Verificacao::Resultado::NaoRegistrado);
        QVERIFY(!pdv->carrinhoEmDuvida());
        QCOMPARE(retrato(), enviado);
        QVERIFY(mudar());
        QVERIFY(retrato() != enviado);
    }

    // The quote the same way: among the day's quotes, without register or payments.
    void orcamentoSemResposta() {
        // The delayed route records the quote and answers after the time-out; the quote found
        // settles the send as recorded and empties the cart, with no second POST.
        f->api().setTimeouts(300ms, 300ms);
        DevOverride tarde = DevOverride::delayed(1000);
        tarde.once = true;
        server().overrideRoute(POST, kVendas, tarde);
        pdv->adicionarProduto(produto(1, "un", 27.9), 3);
        const RegistroDocumento r = awaitTask(pdv->salvarOrcamento());
        QVERIFY(r.incerto);
        const Verificacao v = awaitTask(pdv->verificarEnvioIncerto());
        QCOMPARE(v.resultado, Verificacao::Resultado::Registrado);
        QVERIFY(v.venda);
        QCOMPARE(v.venda->tipo, QStringLiteral("Orcamento"));
        const QUrlQuery query = server().requestsTo(GET, kVendas).first().urlQuery();
        QCOMPARE(query.queryItemValue("tipo"), QStringLiteral("Orcamento"));
        QVERIFY(!query.hasQueryItem("caixa_id"));
        QVERIFY(pdv->isEmpty());
        QCOMPARE(server().requestsTo(POST, kVendas).size(), 1);
    }

    // A refusal with a status is an answer: nothing is uncertain and the sale may go again at once.
    void recusaNaoEhIncerta() {
        // Register 1 is closed, so the server answers with an error status: enviado, neither
        // registrado nor incerto, and the next sale at register 3 goes straight out.
        pdv->adicionarProduto(produto(1, "un", 27.9), 1);
        const RegistroDocumento r = awaitTask(pdv->finalizarVenda(1, {pagamento("pix", 27.9)}));
        QVERIFY(r.enviado && !r.registrado && !r.incerto);
        QVERIFY(!pdv->envioIncerto());
        QVERIFY(awaitTask(pdv->finalizarVenda(3, {pagamento("pix", 27.9)})).registrado);
    }

    // ------------------------------------------------------------ drawer and administrator check

    void gaveta() {
        // abrirGaveta posts an empty object and returns whether the server accepted; a 503 gives
        // false.
        QVERIFY(awaitTask(pdv->abrirGaveta()));
        QCOMPARE(server().requestsTo(POST, "/api/gaveta/abrir").last().json(), QJsonObject());
        server().overrideRoute(POST, "/api/gaveta/abrir", DevOverride::json(503, {{"error", "Sem gaveta"}}));
        QVERIFY(!awaitTask(pdv->abrirGaveta()));
    }

    void validarAdmin_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<int>("recusa"); // 0: the stand-in answers; otherwise that status
        QTest::addColumn<bool>("autorizado");
        // Only the admin login with the default administrator password authorises; a manager, a
        // wrong password, a 401 and a 500 all give false.
        QTest::newRow("administrator") << "admin" << TAREVO_DEFAULT_ADMIN_PASSWORD << 0 << true;
        QTest::newRow("manager is no administrator") << "gerente"
                                                     << "gerente123" << 0 << false;
        QTest::newRow("wrong password") << "admin"
                                        << "errada" << 0 << false;
        QTest::newRow("refused with 401") << "admin"
                                          << "errada" << 401 << false;
        QTest::newRow("server error") << "admin"
                                      << "x" << 500 << false;
    }

    void validarAdmin() {
        QFETCH(QString, login);
        QFETCH(QString, senha);
        QFETCH(int, recusa);
        // Signed in as a cashier: the check must never end that session.
        AppContext context(std::make_unique<MemoryCredentialStore>());
        QVERIFY(signInAs(context, server(), QJsonObject{{"papel", "operador"}}));
        if (recusa)
            server().overrideRoute(POST, "/api/auth/validar-admin",
                                   DevOverride::json(recusa, {{"error", "Credenciais invalidas"}}));
        // Taken from the context, so the admin check goes through the same client the cashier's
        // session uses.
        PdvProvider &provider = context.provider<PdvProvider>();
        QTEST(awaitTask(provider.validarAdmin(login, senha)), "autorizado");
        // Even a 401 from the admin check must not sign the cashier out or drop the token.
        QVERIFY(context.auth().isAuthenticated());
        QVERIFY(context.api().token());
        const DevRequest r = server().requestsTo(POST, "/api/auth/validar-admin").last();
        // The login and password typed for the check go in the body as given, not the session's
        // own credentials.
        QCOMPARE(r.json(), (QJsonObject{{"login", login}, {"senha", senha}}));
    }
};

// Defines the program's entry point, which runs every slot of TestPdvProvider.
TAREVO_TEST_GUILESS_MAIN(TestPdvProvider)

} // namespace tst_pdv_provider

#include "tst_pdv_provider.moc"
