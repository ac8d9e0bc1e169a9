/*
 * Drives the sales, quote, product and drawer routes of the test backend through the API client.
 * Each test checks both the answers and the store behind them: stock, register balance and cash
 * movements, store-credit instalments and timestamps. Every test gets a fresh backend, client and
 * the two pdv_seed additions from init. The helpers register documents and either unwrap the
 * answer's data object or return the refusal message. Refusal tests compare the message, then
 * check that nothing was recorded or moved. Data-driven tests feed body variations and expected
 * cents through QTest columns.
 */
#include <QJsonArray>
#include <QTest>

#include "helpers/cents.h"
#include "pdv_seed.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"

// Lets QueryParams travel as a QTest data column in the listing test.
Q_DECLARE_METATYPE(QueryParams)

namespace tst_venda_routes {

// Sale line as the checkout sends it, always at the retail price.
QJsonObject item(qint64 produtoId, double quantidade, double preco) {
    return {{"produto_id", produtoId},
            {"quantidade", quantidade},
            {"preco_unitario", preco},
            {"is_atacado", false}};
}

QJsonObject pagamento(const QString &forma, double valor) {
    return {{"forma_pagamento", forma}, {"valor", valor}};
}

// Sale body with no discount; tests that need one overwrite desconto_valor after building it.
QJsonObject venda(qint64 caixaId, const QJsonArray &itens, const QJsonArray &pagamentos) {
    return {{"tipo", "Venda"},
            {"caixa_id", caixaId},
            {"desconto_valor", 0},
            {"itens", itens},
            {"pagamentos", pagamentos}};
}

// The stand-in backend records sales and quotes the way a server would, so the checkout can be tried end
// to end: an open register, stock going down, cash reaching the register, store credit within its limit.
class TestVendaRoutes : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBackend> backend;
    // Rebuilt by init for each test. There is no cleanup slot, so the previous pair is released
    // when init replaces it.
    std::unique_ptr<ApiClient> api;

    QString url(const QString &path) const { return backend->url() + path; }
    DevStore &store() { return backend->server().store(); }
    // Both readers go straight to the store, and the product or register asked for must exist.
    double estoque(qint64 id) { return store().get("produtos", id)->value("estoque_atual").toDouble(); }
    double saldo(qint64 caixa) { return store().get("caixas", caixa)->value("saldo_atual").toDouble(); }
    QJsonObject registrar(const QJsonObject &body) {
        return awaitTask(api->post(url("/api/vendas"), body)).value("data").toObject();
    }
    // Posts a body that is expected to be refused and returns the error message; an empty optional
    // means the body was accepted.
    std::optional<QString> recusa(const QJsonObject &body) {
        return failureOf(api->post(url("/api/vendas"), body));
    }
    // Quote body for the given lines, with no register and no payment.
    QJsonObject orcamento(const QJsonArray &itens) {
        return registrar({{"tipo", "Orcamento"}, {"desconto", 0.0}, {"itens", itens}});
    }
    qint64 idDe(const QJsonObject &documento) { return documento.value("id").toInteger(); }
    // With an empty body the post goes out with none, which is how the cancel routes are called.
    QJsonObject postar(const QString &path, const QJsonObject &body = {}) {
        return awaitTask(api->post(url(path), body.isEmpty() ? std::nullopt : std::optional(body)))
            .value("data")
            .toObject();
    }
    // Register movements of one category, in the store's order; the weighed-totals test takes
    // last() as the newest.
    QList<QJsonObject> movimentosDe(const QString &categoria) {
        return store().find("caixa_movimentos",
                            [&](const QJsonObject &m) { return m.value("categoria") == categoria; });
    }

private slots:
    // Each test starts on a new backend plus the two seeds. Products 1, 2 and 3 begin at 50 units
    // of stock and product 31 at 5000.
    void init() {
        backend = std::make_unique<TestBackend>();
        api = std::make_unique<ApiClient>();
        pdv_seed::presuntoEmGramas(backend->server());
        pdv_seed::biscoitoInativo(backend->server());
    }

    void vendaBaixaEstoqueELancaODinheiro() {
        const double saldoAntes = saldo(3);
        const QJsonObject body{{"tipo", "Venda"},
                               {"caixa_id", 3},
                               {"desconto_valor", 1.0},
                               {"itens", QJsonArray{item(1, 2, 27.9), item(31, 0.25, 39.9)}},
                               {"pagamentos", QJsonArray{pagamento("dinheiro", 30), pagamento("pix", 34.78)}},
                               {"valor_recebido", 50.0},
                               {"cliente_id", 1},
                               {"vendedor_id", 2}};
        // The lines come to 55.80 plus 0.25 × 39.90 = 9.975, so 65.775 less 1.00 off is 64.775;
        // the payments add up to 64.78. Of the 50.00 handed over, 30.00 is the cash part, so the
        // change is 20.00.
        const QJsonObject v = registrar(body);
        QCOMPARE(v.value("status").toString(), QStringLiteral("finalizada"));
        QVERIFY(!v.value("numero").toString().isEmpty());
        QVERIFY(qAbs(v.value("total").toDouble() - 64.775) < 0.01);
        QCOMPARE(v.value("troco").toDouble(), 20.0);
        QCOMPARE(v.value("cliente_nome").toString(), QStringLiteral("Maria Aparecida Souza"));
        QCOMPARE(v.value("vendedor_nome").toString(), QStringLiteral("Carla Mendes"));
        const QJsonObject presunto = v.value("itens").toArray().at(1).toObject();
        QCOMPARE(presunto.value("produto_descricao").toString(), QStringLiteral("Presunto Cozido Fatiado"));
        QCOMPARE(presunto.value("unidade").toString(), QStringLiteral("g"));
        QCOMPARE(presunto.value("quantidade").toDouble(), 0.25);

        // Stock in the product's own unit: 250 g of the ham.
        QCOMPARE(estoque(1), 48.0);
        // 5000 − 0.25 × 1000 = 4750: the quantity travels in kilograms, the stock counts in grams.
        QCOMPARE(estoque(31), 4750.0);
        // Only the cash part reaches the register.
        QCOMPARE(saldo(3), saldoAntes + 30.0);
        // A single venda movement carries the 30.00 cash part.
        const auto movimentos = store().find("caixa_movimentos", [](const QJsonObject &m) {
            return m.value("categoria").toString() == QLatin1String("venda");
        });
        QCOMPARE(movimentos.size(), 1);
        QCOMPARE(movimentos.first().value("valor").toDouble(), 30.0);

        // Read back by id and listed among the sales.
        const QJsonObject lida = awaitTask(api->get(url("/api/vendas/%1").arg(v.value("id").toInteger())))
                                     .value("data")
                                     .toObject();
        QCOMPARE(lida.value("numero"), v.value("numero"));
    }

    // Weighed lines whose exact amounts end in half a cent, as the checkout sends them (the demo shop's rice,
    // beans, bananas, tomatoes, beef and sausage; the ham by the gram travels in kilograms). Each line is
    // recorded rounded half up once, the subtotal is their sum and the total that less the discount rounded
    // once, all in whole cents as the checkout works them out; the register takes in the total and pays back
    // the lines' sum when all of it comes back.
    void totaisPesadosAoCentavo_data() {
        QTest::addColumn<QJsonArray>("itens");
        QTest::addColumn<double>("desconto");
        QTest::addColumn<QList<qint64>>("totaisDasLinhas");
        QTest::addColumn<qint64>("subtotal");
        QTest::addColumn<qint64>("total");
        QTest::newRow("two rice, one beans, 0.750 kg of bananas: 69.525")
            << QJsonArray{item(1, 2, 27.9), item(2, 1, 8.49), item(13, 0.75, 6.98)} << 0.0
            << QList<qint64>{5580, 849, 524} << qint64(6953) << qint64(6953);
        QTest::newRow("two weighed halves: 5.235 + 12.735")
            << QJsonArray{item(13, 0.75, 6.98), item(14, 1.5, 8.49)} << 0.0 << QList<qint64>{524, 1274}
            << qint64(1798) << qint64(1798);
        QTest::newRow("0.750 kg at 49.90: 37.425")
            << QJsonArray{item(18, 0.75, 49.9)} << 0.0 << QList<qint64>{3743} << qint64(3743) << qint64(3743);
        QTest::newRow("0.350 kg at 24.90: 8.715")
            << QJsonArray{item(20, 0.35, 24.9)} << 0.0 << QList<qint64>{872} << qint64(872) << qint64(872);
        QTest::newRow("250 g at 39.90 per kg: 9.975")
            << QJsonArray{item(31, 0.25, 39.9)} << 0.0 << QList<qint64>{998} << qint64(998) << qint64(998);
        // 10 % of 5.235 as the checkout sends it.
        QTest::newRow("a discount of 0.5235 off 5.235")
            << QJsonArray{item(13, 0.75, 6.98)} << 0.5235 << QList<qint64>{524} << qint64(524) << qint64(472);
    }

    void totaisPesadosAoCentavo() {
        QFETCH(QJsonArray, itens);
        QFETCH(double, desconto);
        QFETCH(QList<qint64>, totaisDasLinhas);
        QFETCH(qint64, subtotal);
        QFETCH(qint64, total);
        // Turns an answer's amount into whole cents through Cents, so the comparisons do not
        // depend on float representation.
        const auto centavos = [](const QJsonValue &v) { return Cents::of(v.toDouble()).value(); };
        const Cents saldoAntes = Cents::of(saldo(3));

        // Pays exactly the expected total in cash with 100.00 handed over, so the change must be
        // 10000 cents less the total. For example, the discount row pays 4.72 and gets 95.28 back.
        QJsonObject body = venda(3, itens, {pagamento("dinheiro", Cents::fromCents(total).amount())});
        body.insert("desconto_valor", desconto);
        body.insert("valor_recebido", 100.0);
        const QJsonObject v = registrar(body);
        QList<qint64> linhas;
        for (const QJsonValue &linha : v.value("itens").toArray())
            linhas << centavos(linha.toObject().value("total"));
        // Each line rounds half up on its own: 0.75 × 6.98 = 5.235 gives 524 and 1.5 × 8.49 =
        // 12.735 gives 1274. So the second row's subtotal is 1798, one cent above the 1797 that
        // the exact 17.97 would give.
        QCOMPARE(linhas, totaisDasLinhas);
        QCOMPARE(centavos(v.value("subtotal")), subtotal);
        // The discount comes off after the lines are rounded: 5.24 − 0.5235 = 4.7165, rounded once
        // to 472.
        QCOMPARE(centavos(v.value("total")), total);
        QCOMPARE(centavos(v.value("troco")), 10000 - total);
        // The newest venda movement is the cash that came in, equal to the total.
        const Cents entrada = Cents::of(movimentosDe("venda").last().value("valor").toDouble());
        QCOMPARE(entrada.value(), total);
        QCOMPARE(Cents::of(saldo(3)) - saldoAntes, entrada);

        // A quote of the same lines comes to the same total.
        QJsonObject pedidoDeOrcamento{{"tipo", "Orcamento"}, {"desconto_valor", desconto}, {"itens", itens}};
        // Built by hand rather than with orcamento, so that it carries the row's desconto_valor.
        QCOMPARE(centavos(registrar(pedidoDeOrcamento).value("total")), total);

        // All of it back in cash: the lines' amounts leave the register.
        QJsonArray devolvidos;
        // Every line comes back at its full quantity.
        for (const QJsonValue &linha : itens)
            devolvidos.append(QJsonObject{{"produto_id", linha.toObject().value("produto_id")},
                                          {"quantidade", linha.toObject().value("quantidade")}});
        const QJsonObject devolucao = postar("/api/devolucoes", {{"venda_id", v.value("id")},
                                                                 {"tipo", "devolucao"},
                                                                 {"forma_restituicao", "dinheiro"},
                                                                 {"motivo", "Defeito"},
                                                                 {"itens", devolvidos}});
        QList<qint64> devolvidas;
        for (const QJsonValue &linha : devolucao.value("itens").toArray())
            devolvidas << centavos(linha.toObject().value("subtotal"));
        QCOMPARE(devolvidas, totaisDasLinhas);
        // The return pays back the lines' sum, not the discounted total. In the discount row 472
        // cents came in and 524 leave, so the balance ends 52 cents below where it started.
        QCOMPARE(centavos(devolucao.value("valor_total")), subtotal);
        QCOMPARE(Cents::of(saldo(3)) - saldoAntes, entrada - Cents::fromCents(subtotal));
    }

    // A sale or quote is stamped on the stand-in's own clock, which a test sets off the till's: the look-ups
    // after a lost answer are tried against a server whose records' times are not the till's.
    void registroNoRelogioDoServidor_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("sale") << venda(3, {item(1, 1, 27.9)}, {pagamento("pix", 27.9)});
        QTest::newRow("quote") << QJsonObject{
            {"tipo", "Orcamento"}, {"desconto", 0.0}, {"itens", QJsonArray{item(1, 1, 27.9)}}};
    }
    void registroNoRelogioDoServidor() {
        QFETCH(QJsonObject, body);
        // Two days and one hour ahead: 2 × 86400 + 3600 = 176400 seconds.
        const qint64 adiantado = 2 * 86400 + 3600;
        backend->server().setClockOffset(adiantado);
        const QJsonObject registrado = registrar(body);
        // Parsed without a zone, like the stored text, so it is compared with local now shifted by
        // the same offset.
        const QDateTime criado = QDateTime::fromString(registrado.value("criado_em").toString(),
                                                       QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        QVERIFY2(criado.isValid(), qPrintable(registrado.value("criado_em").toString()));
        const qint64 diferenca = QDateTime::currentDateTime().addSecs(adiantado).secsTo(criado);
        // Two seconds of slack cover the time between the request and this check.
        QVERIFY2(qAbs(diferenca) <= 2, qPrintable(QString::number(diferenca)));
    }

    void orcamentoNaoMexeEmNada() {
        // Counts the pending quotes already in the store before this test, so the listing count
        // below is relative to them.
        const qsizetype pendentesAntes =
            store()
                .find("vendas",
                      [](const QJsonObject &v) {
                          return v.value("status").toString() == QLatin1String("orcamento");
                      })
                .size();
        const QJsonObject o = registrar(
            {{"tipo", "Orcamento"}, {"desconto_valor", 0}, {"itens", QJsonArray{item(2, 3, 8.49)}}});
        QCOMPARE(o.value("status").toString(), QStringLiteral("orcamento"));
        // One line of quantity 3 counts as one item.
        QCOMPARE(o.value("total_itens").toInt(), 1);
        // Product 2 keeps its 50 units: a quote takes no stock.
        QCOMPARE(estoque(2), 50.0);
        // The count check needs all pending quotes to fit within the 50 of this page.
        const QueryParams pendentes{
            {"tipo", "Orcamento"}, {"status", "orcamento"}, {"limit", "50"}, {"offset", "0"}};
        const QJsonArray lista = awaitTask(api->get(url("/api/vendas"), pendentes)).value("data").toArray();
        QCOMPARE(lista.size(), pendentesAntes + 1);
        // Newest first.
        QCOMPARE(lista.first().toObject().value("id"), o.value("id"));
    }

    void recusas_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("erro");
        // Two units at 4.99 come to 9.98; the payments below are set against that.
        const QJsonArray itens{item(3, 2, 4.99)};
        QTest::newRow("closed register") << venda(1, itens, {pagamento("pix", 9.98)}) << "Caixa esta fechado";
        QTest::newRow("no register") << venda(99, itens, {pagamento("pix", 9.98)}) << "Caixa nao encontrado";
        QTest::newRow("short payment")
            << venda(3, itens, {pagamento("pix", 9.96)}) << "Pagamento insuficiente";
        // 9.97 is refused too: the payment must cover the total to the cent.
        QTest::newRow("a cent short")
            << venda(3, itens, {pagamento("pix", 9.97)}) << "Pagamento insuficiente";
        QTest::newRow("unknown method")
            << venda(3, itens, {pagamento("cheque", 9.98)}) << "Forma de pagamento invalida";
        QTest::newRow("no items") << venda(3, {}, {pagamento("pix", 1)}) << "Informe ao menos um item";
        // Line numbers in the messages start at 1.
        QTest::newRow("unknown product")
            << venda(3, {item(999, 1, 1)}, {pagamento("pix", 1)}) << "Produto do item 1 nao encontrado";
        QTest::newRow("zero quantity")
            << venda(3, {item(3, 0, 4.99)}, {pagamento("pix", 1)}) << "Quantidade invalida no item 1";
        QTest::newRow("store credit without customer")
            << venda(3, itens, {pagamento("crediario", 9.98)}) << "Selecione um cliente para o crediario";
        // The cash payment itself covers 9.98, but only 5.00 is said to be handed over.
        QJsonObject recebidoCurto = venda(3, itens, {pagamento("dinheiro", 9.98)});
        recebidoCurto.insert("valor_recebido", 5.0);
        QTest::newRow("cash received short") << recebidoCurto << "Valor recebido insuficiente";
        QTest::newRow("no type") << QJsonObject{{"itens", itens}} << "Tipo deve ser Venda ou Orcamento";
    }

    void recusas() {
        QFETCH(QJsonObject, body);
        const double saldoAntes = saldo(3);
        const qsizetype vendasAntes = store().all("vendas").size();
        // value_or turns an accepted body into an empty message, so QTEST shows the mismatch
        // instead of failing on an empty optional.
        QTEST(recusa(body).value_or(QString()), "erro");
        // Refused whole: nothing recorded, no stock or cash moved.
        QCOMPARE(store().all("vendas").size(), vendasAntes);
        // Product 3, the one every row sells, still has its starting 50.
        QCOMPARE(estoque(3), 50.0);
        QCOMPARE(saldo(3), saldoAntes);
    }

    void crediarioDentroDoLimite() {
        // Customer 2 may owe up to 300.00.
        QJsonObject body = venda(3, {item(1, 10, 27.9)}, {pagamento("crediario", 279)});
        body.insert("cliente_id", 2);
        body.insert("crediario_parcelas", 3);
        // Ten units at 27.90 put 279.00 on store credit, in three instalments.
        const QJsonObject v = registrar(body);
        const auto parcelas = store().find(
            "crediario_parcelas", [&](const QJsonObject &p) { return p.value("venda_id") == v.value("id"); });
        QCOMPARE(parcelas.size(), 3);
        double soma = 0;
        for (const QJsonObject &p : parcelas)
            soma += p.value("valor").toDouble();
        // The instalments add up to the whole 279.00.
        QCOMPARE(soma, 279.0);
        QCOMPARE(parcelas.first().value("venda_id"), v.value("id"));

        const QJsonObject limite =
            awaitTask(api->get(url("/api/crediario/cliente/2/limite"))).value("data").toObject();
        QCOMPARE(limite.value("saldo_devedor").toDouble(), 279.0);
        // 300.00 − 279.00 leaves 21.00.
        QCOMPARE(limite.value("limite_disponivel").toDouble(), 21.0);
        QCOMPARE(limite.value("bloqueado").toBool(), false);

        // The same 279.00 again is more than the 21.00 left, so the second sale is refused.
        QCOMPARE(recusa(body), std::optional<QString>(QStringLiteral("Limite de credito insuficiente")));
    }

    void produtosPorTextoEPorCodigo() {
        const QueryParams ativos{{"busca", "7891000002"}, {"ativo", "1"}};
        // Barcodes are searched too; the inactive biscuit (…2247) is left out, the ham (…2179) stays.
        const QJsonArray achados = awaitTask(api->get(url("/api/produtos"), ativos)).value("data").toArray();
        QStringList codigos;
        for (const QJsonValue &p : achados)
            codigos << p.toObject().value("codigo_barras").toString();
        QVERIFY(codigos.contains("7891000002179"));
        QVERIFY(!codigos.contains("7891000002247"));
        // A price is no text to search in.
        QCOMPARE(
            awaitTask(api->get(url("/api/produtos"), QueryParams{{"busca", "27.9"}})).value("total").toInt(),
            0);

        // Internal codes compare without their leading zeros: 00018 and 018 both find product 18.
        QCOMPARE(awaitTask(api->get(url("/api/produtos/interno/00018")))
                     .value("data")
                     .toObject()
                     .value("id")
                     .toInt(),
                 18);
        QCOMPARE(awaitTask(api->get(url("/api/produtos/interno/018")))
                     .value("data")
                     .toObject()
                     .value("id")
                     .toInt(),
                 18);
        QCOMPARE(failureOf(api->get(url("/api/produtos/interno/00099"))),
                 std::optional<QString>(QStringLiteral("Produto nao encontrado")));
    }

    void listagemPorTipoStatusEPeriodo_data() {
        QTest::addColumn<QueryParams>("query");
        QTest::addColumn<QStringList>("documentos"); // newest first
        QTest::addColumn<int>("total");
        // Rows name the documents by role, newest first. The total counts every match, not just
        // the page.
        QTest::newRow("everything") << QueryParams{{"limit", "50"}, {"offset", "0"}}
                                    << QStringList{"cancelada", "orcamento", "venda"} << 3;
        // tipo Venda includes the cancelled sale.
        QTest::newRow("sales") << QueryParams{{"tipo", "Venda"}} << QStringList{"cancelada", "venda"} << 2;
        QTest::newRow("pending quotes")
            << QueryParams{{"status", "orcamento"}} << QStringList{"orcamento"} << 1;
        // The end date carries its time, so the quote made at noon on the 15th falls inside.
        QTest::newRow("first half of March")
            << QueryParams{{"data_inicio", "2024-03-01"}, {"data_fim", "2024-03-15 23:59:59"}}
            << QStringList{"orcamento", "venda"} << 2;
        QTest::newRow("the end day is whole")
            << QueryParams{{"data_inicio", "2024-03-16"}, {"data_fim", "2024-03-31 23:59:59"}}
            << QStringList{"cancelada"} << 1;
        // Offset 1 skips the newest document, the cancelled sale, and limit 1 keeps only the
        // quote; the total still reports 3.
        QTest::newRow("a page of one")
            << QueryParams{{"limit", "1"}, {"offset", "1"}} << QStringList{"orcamento"} << 3;
    }

    void listagemPorTipoStatusEPeriodo() {
        QFETCH(QueryParams, query);
        QFETCH(QStringList, documentos);
        // Only the documents made here.
        store().replaceAll("vendas", {});
        const QJsonObject v = registrar(venda(3, {item(1, 1, 27.9)}, {pagamento("pix", 27.9)}));
        const QJsonObject o = orcamento({item(2, 1, 8.49)});
        const QJsonObject c = registrar(venda(3, {item(3, 1, 4.99)}, {pagamento("pix", 4.99)}));
        postar(QStringLiteral("/api/vendas/%1/cancelar").arg(idDe(c)));
        // The dates are set straight in the store, because the server stamps documents with its
        // own clock: the sale on March 1, the quote on March 15, the cancelled sale one minute
        // before March ends.
        store().update("vendas", idDe(v), {{"criado_em", "2024-03-01T08:00:00"}});
        store().update("vendas", idDe(o), {{"criado_em", "2024-03-15T12:00:00"}});
        store().update("vendas", idDe(c), {{"criado_em", "2024-03-31T23:59:00"}});
        const QHash<qint64, QString> nomes{
            {idDe(v), "venda"}, {idDe(o), "orcamento"}, {idDe(c), "cancelada"}};

        const QJsonObject answer = awaitTask(api->get(url("/api/vendas"), query));
        QStringList achados;
        for (const QJsonValue &d : answer.value("data").toArray())
            achados << nomes.value(d.toObject().value("id").toInteger());
        QCOMPARE(achados, documentos);
        QTEST(answer.value("total").toInt(), "total");
    }

    void listagemComDataInvalida() {
        QCOMPARE(failureOf(api->get(url("/api/vendas"), QueryParams{{"data_inicio", "ontem"}})),
                 std::optional<QString>(QStringLiteral("Data invalida")));
    }

    void cancelarDevolveEstoqueEDinheiro() {
        const double saldoAntes = saldo(3);
        // The lines total 55.80 + 9.975 = 65.775, paid with 20.00 in cash and 45.775 by pix.
        QJsonObject body = venda(3, {item(1, 2, 27.9), item(31, 0.25, 39.9)},
                                 {pagamento("dinheiro", 20), pagamento("pix", 45.775)});
        body.insert("valor_recebido", 50.0);
        const QJsonObject v = registrar(body);
        // When a sale has several methods, their names are joined with a plus sign.
        QCOMPARE(v.value("forma_pagamento").toString(), QStringLiteral("dinheiro+pix"));
        QCOMPARE(estoque(1), 48.0);
        QCOMPARE(saldo(3), saldoAntes + 20.0);

        // Cancelling puts back the 2 units of product 1 and the 250 g of product 31.
        const QJsonObject cancelada = postar(QStringLiteral("/api/vendas/%1/cancelar").arg(idDe(v)));
        QCOMPARE(cancelada.value("status").toString(), QStringLiteral("cancelada"));
        QCOMPARE(estoque(1), 50.0);
        QCOMPARE(estoque(31), 5000.0);
        // Only the cash part leaves the register again.
        QCOMPARE(saldo(3), saldoAntes);
        const auto estornos = movimentosDe("cancelamento");
        QCOMPARE(estornos.size(), 1);
        // The refund is booked as an outgoing cancelamento movement of the 20.00 cash part.
        QCOMPARE(estornos.first().value("tipo").toString(), QStringLiteral("saida"));
        QCOMPARE(estornos.first().value("valor").toDouble(), 20.0);

        // A second cancel is refused and changes nothing: the stock stays at 50 and there is still
        // one reversal.
        QCOMPARE(failureOf(api->post(url(QStringLiteral("/api/vendas/%1/cancelar").arg(idDe(v))))),
                 std::optional<QString>(QStringLiteral("Venda ja esta cancelada")));
        QCOMPARE(estoque(1), 50.0);
        QCOMPARE(movimentosDe("cancelamento").size(), 1);
    }

    // The quote took no stock or cash, so cancelling it only changes its status.
    void cancelarOrcamentoNaoMexeEmNada() {
        const QJsonObject o = orcamento({item(2, 3, 8.49)});
        const double saldoAntes = saldo(3);
        QCOMPARE(postar(QStringLiteral("/api/vendas/%1/cancelar").arg(idDe(o))).value("status").toString(),
                 QStringLiteral("cancelada"));
        QCOMPARE(estoque(2), 50.0);
        QCOMPARE(saldo(3), saldoAntes);
    }

    // Cancelling a store-credit sale marks each of its instalments cancelled; both instalments
    // stay in the store.
    void cancelarCrediarioCancelaAsParcelas() {
        QJsonObject body = venda(3, {item(1, 2, 27.9)}, {pagamento("crediario", 55.8)});
        body.insert("cliente_id", 2);
        body.insert("crediario_parcelas", 2);
        const QJsonObject v = registrar(body);
        postar(QStringLiteral("/api/vendas/%1/cancelar").arg(idDe(v)));
        const auto parcelas = store().find(
            "crediario_parcelas", [&](const QJsonObject &p) { return p.value("venda_id") == v.value("id"); });
        QCOMPARE(parcelas.size(), 2);
        for (const QJsonObject &p : parcelas)
            QCOMPARE(p.value("status").toString(), QStringLiteral("cancelada"));
    }

    // Once part of a sale has been returned, cancelling is refused and the sale stays finalized.
    void vendaComDevolucaoNaoSeCancela() {
        const QJsonObject v = registrar(venda(3, {item(1, 2, 27.9)}, {pagamento("pix", 55.8)}));
        awaitTask(
            api->post(url("/api/devolucoes"),
                      QJsonObject{{"venda_id", idDe(v)},
                                  {"tipo", "devolucao"},
                                  {"motivo", "Defeito"},
                                  {"forma_restituicao", "credito"},
                                  {"itens", QJsonArray{QJsonObject{{"produto_id", 1}, {"quantidade", 1}}}}}));
        QCOMPARE(failureOf(api->post(url(QStringLiteral("/api/vendas/%1/cancelar").arg(idDe(v))))),
                 std::optional<QString>(QStringLiteral("Venda com devolucao nao pode ser cancelada")));
        QCOMPARE(store().get("vendas", idDe(v))->value("status").toString(), QStringLiteral("finalizada"));
    }

    void orcamentoComServico() {
        const QJsonObject o =
            orcamento({item(2, 2, 8.49),
                       QJsonObject{{"servico_id", 1}, {"quantidade", 1.0}, {"preco_unitario", 10.0}}});
        // 16.98 for two units of product 2, plus 10.00 for the service.
        QCOMPARE(o.value("total").toDouble(), 26.98);
        const QJsonObject servico = o.value("itens").toArray().at(1).toObject();
        QCOMPARE(servico.value("servico_id").toInt(), 1);
        // A service line carries servico_id instead of produto_id, and its description comes from
        // the service.
        QVERIFY(!servico.contains("produto_id"));
        QCOMPARE(servico.value("produto_descricao").toString(), QStringLiteral("Entrega em domicilio"));
        QCOMPARE(recusa({{"tipo", "Orcamento"},
                         {"itens", QJsonArray{QJsonObject{
                                       {"servico_id", 99}, {"quantidade", 1.0}, {"preco_unitario", 1.0}}}}}),
                 std::optional<QString>(QStringLiteral("Servico do item 1 nao encontrado")));
    }

    void converterPorPixBaixaSoOsProdutos() {
        const QJsonObject o =
            orcamento({item(2, 2, 8.49),
                       QJsonObject{{"servico_id", 1}, {"quantidade", 1.0}, {"preco_unitario", 10.0}}});
        const double saldoAntes = saldo(3);
        // Converting keeps the quote's id and numero and turns it into a finished sale. The
        // request names no register, yet the sale lands on register 3.
        const QJsonObject v = postar(QStringLiteral("/api/vendas/%1/converter").arg(idDe(o)),
                                     {{"forma_pagamento", "pix"}, {"valor_recebido", 26.98}});
        QCOMPARE(v.value("id"), o.value("id"));
        QCOMPARE(v.value("numero"), o.value("numero"));
        QCOMPARE(v.value("tipo").toString(), QStringLiteral("Venda"));
        QCOMPARE(v.value("status").toString(), QStringLiteral("finalizada"));
        QCOMPARE(v.value("forma_pagamento").toString(), QStringLiteral("pix"));
        QCOMPARE(v.value("caixa_id").toInt(), 3);
        QCOMPARE(v.value("pagamentos").toArray().first()["valor"].toDouble(), 26.98);
        QVERIFY(!v.contains("troco"));
        // Only product 2 loses stock, 50 − 2; the service line moves none, and pix leaves the
        // register balance alone.
        QCOMPARE(estoque(2), 48.0);
        QCOMPARE(saldo(3), saldoAntes);
        // A converted quote is a sale like any other: its products can come back.
        const QJsonObject paraDevolver =
            awaitTask(api->get(url("/api/devolucoes/venda/") + v.value("numero").toString()))
                .value("data")
                .toObject();
        // The return lookup by numero lists one line: the product, not the service.
        QCOMPARE(paraDevolver.value("itens").toArray().size(), 1);
    }

    void converterEmDinheiroDaTroco() {
        const QJsonObject o = orcamento({item(1, 1, 27.9)});
        const double saldoAntes = saldo(3);
        const QJsonObject v = postar(QStringLiteral("/api/vendas/%1/converter").arg(idDe(o)),
                                     {{"forma_pagamento", "dinheiro"}, {"valor_recebido", 50.0}});
        QCOMPARE(v.value("valor_recebido").toDouble(), 50.0);
        // 50.00 handed over for 27.90 gives 22.10 change; the register gains the 27.90 total, not
        // the 50.00.
        QCOMPARE(v.value("troco").toDouble(), 22.1);
        QCOMPARE(saldo(3), saldoAntes + 27.9);
        QCOMPARE(estoque(1), 49.0);
    }

    void conversoesRecusadas_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("deVenda");
        QTest::addColumn<QString>("erro");
        QTest::newRow("cash short") << QJsonObject{{"forma_pagamento", "dinheiro"}, {"valor_recebido", 20.0}}
                                    << false << "Valor recebido insuficiente";
        QTest::newRow("unknown method")
            << QJsonObject{{"forma_pagamento", "cheque"}} << false << "Forma de pagamento invalida";
        QTest::newRow("store credit without customer") << QJsonObject{{"forma_pagamento", "crediario"}}
                                                       << false << "Selecione um cliente para o crediario";
        // deVenda makes the document a finished sale first, and a finished sale cannot be
        // converted.
        QTest::newRow("already a sale") << QJsonObject{{"forma_pagamento", "pix"}} << true
                                        << "Apenas orcamentos pendentes podem ser convertidos";
    }

    void conversoesRecusadas() {
        QFETCH(QJsonObject, body);
        QFETCH(bool, deVenda);
        const QJsonObject documento = deVenda
                                          ? registrar(venda(3, {item(1, 1, 27.9)}, {pagamento("pix", 27.9)}))
                                          : orcamento({item(1, 1, 27.9)});
        // Stock and balance are read after the document exists, so a sale's own effects are not
        // mistaken for the conversion's.
        const double estoqueAntes = estoque(1);
        const double saldoAntes = saldo(3);
        QTEST(failureOf(api->post(url(QStringLiteral("/api/vendas/%1/converter").arg(idDe(documento))), body))
                  .value_or(QString()),
              "erro");
        // The stored status must still be the one the document had when it was made.
        QCOMPARE(store().get("vendas", idDe(documento))->value("status"), documento.value("status"));
        QCOMPARE(estoque(1), estoqueAntes);
        QCOMPARE(saldo(3), saldoAntes);
    }

    // Opening the drawer answers without error, and admin validation refuses a cashier's login.
    void gavetaEAdministrador() {
        QVERIFY(!failureOf(api->post(url("/api/gaveta/abrir"), QJsonObject())));
        QCOMPARE(failureOf(api->post(url("/api/auth/validar-admin"),
                                     QJsonObject{{"login", "caixa"}, {"senha", "caixa123"}})),
                 std::optional<QString>(QStringLiteral("Credenciais de administrador invalidas")));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestVendaRoutes)

} // namespace tst_venda_routes

#include "tst_venda_routes.moc"
