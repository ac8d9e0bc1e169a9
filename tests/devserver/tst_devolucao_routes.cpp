/*
 * Runs the returns routes through DevolucoesProvider against the test server held by ApiFixture,
 * then reads the server's store directly to check stock, registers, register movements and sale
 * lines. Each test registers a sale with registrarVenda, builds a return with documento and awaits
 * the provider's task with awaitTask. A falsy result together with provider->error() marks a
 * refusal. init builds a fresh fixture and provider before every test. cleanup resets the provider
 * before the fixture, because the provider was given a pointer to the fixture's api.
 */
#include <QJsonArray>
#include <QTest>

#include "backend_fixture.h"
#include "config/api_config.h"
#include "models/devolucao_documento.h"
#include "pdv_seed.h"
#include "providers/devolucoes_provider.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "vendas_seed.h"

namespace tst_devolucao_routes {

// Each pair is (product id, quantity) and becomes one document line, in the given order. The
// reason is always "Defeito" and the refund form defaults to store credit, so a test sets only
// what it checks.
DevolucaoDocumento documento(qint64 vendaId, const QList<std::pair<qint64, double>> &itens,
                             const QString &forma = QStringLiteral("credito")) {
    DevolucaoDocumento doc;
    doc.vendaId = vendaId;
    doc.motivo = QStringLiteral("Defeito");
    doc.formaRestituicao = forma;
    for (const auto &[produto, quantidade] : itens)
        doc.itens.append(DevolucaoDocumentoItem{produto, quantidade});
    return doc;
}

// What turns a well-formed document into one the server must refuse.
using Estrago = std::function<void(DevolucaoDocumento &)>;

} // namespace tst_devolucao_routes

// QTest data columns and QFETCH need Estrago registered as a metatype;
// malformedDocumentsAreRefused depends on this.
Q_DECLARE_METATYPE(tst_devolucao_routes::Estrago)

namespace tst_devolucao_routes {

// The stand-in backend's returns behave like a server's: returned quantities are tracked per sale line,
// stock comes back, and a cash refund is a withdrawal from an open register.
class TestDevolucaoRoutes : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiFixture> f;
    // Rebuilt in init on each fresh fixture, so filters set by one test never reach the next.
    std::unique_ptr<DevolucoesProvider> provider;

    DevServer &server() { return f->server(); }
    // Reads the stored record rather than asking the API, and dereferences the lookup, so the
    // product must exist.
    double estoque(qint64 produtoId) {
        return server().store().get("produtos", produtoId)->value("estoque_atual").toDouble();
    }
    QJsonObject caixa(qint64 id) { return *server().store().get("caixas", id); }
    // Looks the sale up by its number and answers its lines with returned and available
    // quantities, or an empty list when the lookup is refused.
    QList<VendaItem> linhasDisponiveis(const QString &numero) {
        if (const auto venda = awaitTask(provider->buscarVenda(numero))) return venda->itens;
        return {};
    }

private slots:
    void init() {
        f = std::make_unique<ApiFixture>();
        provider = std::make_unique<DevolucoesProvider>(&f->api());
    }

    void cleanup() {
        provider.reset();
        f.reset();
    }

    void partialReturnsUseUpEachLine() {
        const QJsonObject venda = registrarVenda(f->api(), {{13, 2.5, 6.98}, {1, 3, 27.9}});
        const qint64 id = venda["id"].toInteger();
        const QString numero = venda["numero"].toString();
        const double bananas = estoque(13);
        const auto first = awaitTask(provider->criarDevolucao(documento(id, {{13, 1.25}})));
        QVERIFY(first.devolucao);
        // The value is rounded to cents, and the credit equals it because the form is "credito".
        QCOMPARE(first.devolucao->valorTotal, 8.73); // 1.25 x 6.98 = 8.725
        QCOMPARE(first.devolucao->creditoGerado, std::optional(8.73));
        QCOMPARE(first.devolucao->status, std::optional<QString>("finalizada"));
        QCOMPARE(first.devolucao->vendaNumero, std::optional(numero));
        QCOMPARE(estoque(13), bananas + 1.25);

        QList<VendaItem> linhas = linhasDisponiveis(numero);
        QCOMPARE(linhas[0].quantidadeDevolvida, 1.25);
        QCOMPARE(linhas[0].quantidadeDisponivel, std::optional(1.25));
        QCOMPARE(linhas[1].quantidadeDisponivel, std::optional(3.0));

        // What is left can come back; more cannot, and a refusal changes nothing.
        QVERIFY(!awaitTask(provider->criarDevolucao(documento(id, {{13, 1.26}}))));
        QCOMPARE(estoque(13), bananas + 1.25);
        // One document can cover several lines; this one empties both lines at once.
        QVERIFY(awaitTask(provider->criarDevolucao(documento(id, {{13, 1.25}, {1, 3}}))));
        linhas = linhasDisponiveis(numero);
        QCOMPARE(linhas[0].quantidadeDisponivel, std::optional(0.0));
        QCOMPARE(linhas[1].quantidadeDisponivel, std::optional(0.0));
        QVERIFY(!awaitTask(provider->criarDevolucao(documento(id, {{1, 1}}))));
    }

    // Both returns take 0.5 of a one-unit line, so the second still fits (0.5 + 0.5 = 1).
    void aReturnNamesWhoRecordedIt() {
        const QJsonObject venda = registrarVenda(f->api(), {{1, 1, 27.9}});
        // Without a session nobody is named.
        const auto anonima =
            awaitTask(provider->criarDevolucao(documento(venda["id"].toInteger(), {{1, 0.5}})));
        QVERIFY(anonima.devolucao);
        QVERIFY(!anonima.devolucao->usuarioNome);

        // Logging in and setting the token makes the following requests carry a session, so the
        // server records the user's name. Reading the return back with obterDevolucao shows the
        // name was stored, not only echoed.
        const QJsonObject login = awaitTask(
            f->api().post(ApiConfig::login(), QJsonObject{{"login", "gerente"}, {"senha", "gerente123"}}));
        f->api().setToken(login["data"].toObject()["token"].toString());
        const auto assinada =
            awaitTask(provider->criarDevolucao(documento(venda["id"].toInteger(), {{1, 0.5}})));
        QVERIFY(assinada.devolucao);
        QCOMPARE(assinada.devolucao->usuarioNome, std::optional<QString>("Carla Mendes"));
        const auto lida = awaitTask(provider->obterDevolucao(assinada.devolucao->id));
        QVERIFY(lida);
        QCOMPARE(lida->usuarioNome, std::optional<QString>("Carla Mendes"));
    }

    void linesOfTheSameProductFillInOrder() {
        const QJsonObject venda = registrarVenda(f->api(), {{8, 2, 5.29}, {8, 2, 4.99}});
        const auto result = awaitTask(provider->criarDevolucao(documento(venda["id"].toInteger(), {{8, 3}})));
        QVERIFY(result.devolucao);
        QCOMPARE(result.devolucao->valorTotal, 15.57); // 2 x 5.29 + 1 x 4.99
        const QList<VendaItem> linhas = linhasDisponiveis(venda["numero"].toString());
        QCOMPARE(linhas[0].quantidadeDisponivel, std::optional(0.0));
        QCOMPARE(linhas[1].quantidadeDisponivel, std::optional(1.0));
    }

    // The sale travels in kilograms (0.25 for 250 g); the stock of a product sold by the gram is in grams.
    void stockComesBackInTheProductsOwnUnit() {
        pdv_seed::presuntoEmGramas(server());
        const QJsonObject venda = registrarVenda(f->api(), {{31, 0.25, 39.9}});
        // Selling 0.25 kg took 250 g from the stock. Returning 0.1 kg then adds 100 g: 4750 + 100
        // = 4850.
        QCOMPARE(estoque(31), 4750.0);
        QVERIFY(awaitTask(provider->criarDevolucao(documento(venda["id"].toInteger(), {{31, 0.1}}))));
        QCOMPARE(estoque(31), 4850.0);
    }

    // Four units at 2.5 are sold and two come back, so 2 x 2.5 = 5.0 leaves register 2, whose
    // balance drops from 100 to 95. Exactly one "devolucao" movement is written, as a withdrawal
    // ("saida") from that register.
    void cashRefundIsAWithdrawalFromAnOpenRegister() {
        const QJsonObject venda = registrarVenda(f->api(), {{10, 4, 2.5}});
        // The sale's register (3) has closed since; the refund leaves from the one open now (2).
        server().store().update("caixas", 3, {{"status", "fechado"}});
        server().store().update("caixas", 2, {{"status", "aberto"}, {"saldo_atual", 100.0}});
        QVERIFY(
            awaitTask(provider->criarDevolucao(documento(venda["id"].toInteger(), {{10, 2}}, "dinheiro"))));
        QCOMPARE(caixa(2)["saldo_atual"].toDouble(), 95.0);
        const auto movimentos = server().store().find("caixa_movimentos", [](const QJsonObject &m) {
            return m["categoria"].toString() == QLatin1String("devolucao");
        });
        QCOMPARE(movimentos.size(), 1);
        QCOMPARE(movimentos.first()["tipo"].toString(), QStringLiteral("saida"));
        QCOMPARE(movimentos.first()["caixa_id"].toInteger(), 2);
        QCOMPARE(movimentos.first()["valor"].toDouble(), 5.0);
    }

    // Register 3, where the sale was made, is still open, and register 2 is opened as well. The
    // refund of 1 x 2.5 still comes out of register 3, so the sale's own register wins over any
    // other open one.
    void cashRefundLeavesTheSalesOwnRegisterWhenOpen() {
        const QJsonObject venda = registrarVenda(f->api(), {{10, 4, 2.5}});
        const double saldo = caixa(3)["saldo_atual"].toDouble();
        server().store().update("caixas", 2, {{"status", "aberto"}});
        QVERIFY(
            awaitTask(provider->criarDevolucao(documento(venda["id"].toInteger(), {{10, 1}}, "dinheiro"))));
        QCOMPARE(caixa(3)["saldo_atual"].toDouble(), saldo - 2.5);
    }

    // With register 3 closed and no other register opened, a cash return fails before anything is
    // applied. Stock and the line's available 4 are unchanged, and the same document is accepted
    // as store credit.
    void cashRefundWithoutAnOpenRegisterIsRefused() {
        const QJsonObject venda = registrarVenda(f->api(), {{10, 4, 2.5}});
        const qint64 id = venda["id"].toInteger();
        server().store().update("caixas", 3, {{"status", "fechado"}});
        const double agua = estoque(10);
        QVERIFY(!awaitTask(provider->criarDevolucao(documento(id, {{10, 1}}, "dinheiro"))));
        QCOMPARE(provider->error(), std::optional<QString>("Nenhum caixa aberto para devolver em dinheiro"));
        QCOMPARE(estoque(10), agua);
        QCOMPARE(linhasDisponiveis(venda["numero"].toString())[0].quantidadeDisponivel, std::optional(4.0));
        // Store credit needs no register.
        QVERIFY(awaitTask(provider->criarDevolucao(documento(id, {{10, 1}}, "credito"))));
    }

    // Each row changes one field of an otherwise valid return of 1 unit of product 10. Product 2
    // was never sold in this sale, and sale 999 does not exist.
    void malformedDocumentsAreRefused_data() {
        QTest::addColumn<Estrago>("change");
        QTest::addColumn<QString>("error");
        QTest::newRow("type") << Estrago([](DevolucaoDocumento &d) { d.tipo = "emprestimo"; })
                              << "Tipo de devolucao invalido";
        QTest::newRow("refund") << Estrago([](DevolucaoDocumento &d) { d.formaRestituicao = "cheque"; })
                                << "Forma de restituicao invalida";
        QTest::newRow("blank reason")
            << Estrago([](DevolucaoDocumento &d) { d.motivo = "   "; }) << "Informe o motivo da devolucao";
        QTest::newRow("no items") << Estrago([](DevolucaoDocumento &d) { d.itens.clear(); })
                                  << "Nenhum item para devolver";
        QTest::newRow("zero quantity") << Estrago([](DevolucaoDocumento &d) {
            d.itens = {DevolucaoDocumentoItem{10, 0}};
        }) << "Item de devolucao invalido";
        QTest::newRow("product not sold") << Estrago([](DevolucaoDocumento &d) {
            d.itens = {DevolucaoDocumentoItem{2, 1}};
        }) << "Produto 2 nao pertence a venda";
        QTest::newRow("unknown sale")
            << Estrago([](DevolucaoDocumento &d) { d.vendaId = 999; }) << "Venda nao encontrada";
    }

    // The empty "devolucoes" table proves a refusal writes no partial record.
    void malformedDocumentsAreRefused() {
        QFETCH(Estrago, change);
        QFETCH(QString, error);
        const qint64 id = registrarVenda(f->api(), {{10, 4, 2.5}})["id"].toInteger();
        DevolucaoDocumento doc = documento(id, {{10, 1}});
        change(doc);
        QVERIFY(!awaitTask(provider->criarDevolucao(doc)));
        QCOMPARE(provider->error(), std::optional<QString>(error));
        QVERIFY(server().store().all("devolucoes").isEmpty());
    }

    // A quote (tipo "Orcamento") is not found at all. A cancelled sale is found but refused with
    // its own message, and creating a return against it fails too.
    void quotesAndCancelledSalesCannotBeReturned() {
        const QJsonObject orcamento = registrarVenda(f->api(), {{10, 1, 2.5}}, {{"tipo", "Orcamento"}});
        const QJsonObject cancelada = registrarVenda(f->api(), {{10, 1, 2.5}});
        server().store().update("vendas", cancelada["id"].toInteger(), {{"status", "cancelada"}});
        QVERIFY(!awaitTask(provider->buscarVenda(orcamento["numero"].toString())));
        QCOMPARE(provider->error(), std::optional<QString>("Venda nao encontrada"));
        QVERIFY(!awaitTask(provider->buscarVenda(cancelada["numero"].toString())));
        QCOMPARE(provider->error(), std::optional<QString>("Venda cancelada nao pode ser devolvida"));
        QVERIFY(!awaitTask(provider->criarDevolucao(documento(cancelada["id"].toInteger(), {{10, 1}}))));
    }

    // Three returns of 1 unit each come from one sale of 10. setTipo and setStatus reload the
    // list, so QTRY_VERIFY waits for isLoading to clear. The "troca" list has 2 returns, newest
    // (higher id) first. Returns are created "finalizada", so asking for "pendente" yields none.
    void listFiltersByTypeAndStatusNewestFirst() {
        const QJsonObject venda = registrarVenda(f->api(), {{10, 10, 2.5}});
        for (const char *tipo : {"devolucao", "troca", "troca"}) {
            DevolucaoDocumento doc = documento(venda["id"].toInteger(), {{10, 1}});
            doc.tipo = tipo;
            QVERIFY(awaitTask(provider->criarDevolucao(doc)));
        }
        provider->setTipo("troca");
        QTRY_VERIFY(!provider->isLoading());
        QCOMPARE(provider->total(), 2);
        QVERIFY(provider->devolucoes()[0].id > provider->devolucoes()[1].id);
        QCOMPARE(provider->devolucoes()[0].vendaNumero, std::optional(venda["numero"].toString()));
        provider->setStatus("pendente");
        QTRY_VERIFY(!provider->isLoading());
        QCOMPARE(provider->total(), 0);
    }
};

TAREVO_TEST_GUILESS_MAIN(TestDevolucaoRoutes)

} // namespace tst_devolucao_routes

#include "tst_devolucao_routes.moc"
