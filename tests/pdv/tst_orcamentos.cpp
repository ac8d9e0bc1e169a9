/*
 * Tests the checkout's quotes: EscolherOrcamentoDialog listing pending quotes and reading each row
 * from loosely typed JSON, the escolherOrcamento flow that loads a chosen quote into the cart, and
 * the salvarOrcamento flow that posts the cart as a quote. Each flow is a task started first and
 * then driven by finding the dialogs it shows under the fixture window through escolher and
 * pergunta and clicking their buttons. It is finally awaited with awaitTask. Server overrides and
 * direct store edits produce the failure, empty and unanswered cases, and recorded POSTs show
 * whether a quote was sent.
 */
#include "pdv_dialogs_fixture.h"

#include "screens/pdv/orcamentos.h"
#include "services/api_client.h"
#include "test_main.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icon_label.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTest>

namespace tst_orcamentos {

using pdv::EscolherOrcamentoDialog;

const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");

// Quotes at the checkout against the stand-in: the cart saved as a quote, and a pending quote loaded back.
class TestOrcamentos : public QObject {
    Q_OBJECT

    std::unique_ptr<PdvDialogsFixture> f;

    // The chooser the flow opened (it opens at once).
    QPointer<EscolherOrcamentoDialog> escolher() {
        // Found by type under the fixture window; the QPointer lets a test see the flow close it.
        return shownDialog<EscolherOrcamentoDialog>(f->window.get());
    }
    // Looked up anew on every call, since one flow can replace one confirm dialog with another,
    // which saveWithoutAnswer relies on.
    ConfirmDialog *pergunta() { return shownDialog<ConfirmDialog>(f->window.get()); }

private slots:
    void init() { f = std::make_unique<PdvDialogsFixture>(); }
    void cleanup() { f.reset(); }

    void listOfPendingQuotes() {
        QPointer<EscolherOrcamentoDialog> d = new EscolherOrcamentoDialog(f->pdv(), f->window.get());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->open();
        // Loading starts as soon as the dialog opens.
        QVERIFY(d->isLoading());
        QTRY_VERIFY(!d->isLoading());
        // The list is asked for with tipo=Orcamento, status=orcamento and the first page of 50.
        const DevRequest pedido = f->server().requestsTo(GET, "/api/vendas").last();
        QCOMPARE(pedido.queryValue("tipo"), QStringLiteral("Orcamento"));
        QCOMPARE(pedido.queryValue("status"), QStringLiteral("orcamento"));
        QCOMPARE(pedido.queryValue("limit"), QStringLiteral("50"));
        QCOMPARE(pedido.queryValue("offset"), QStringLiteral("0"));
        QCOMPARE(d->orcamentos().size(), 2);
        const QStringList t = textos(d);
        for (const char *s :
             {"Numero", "Data", "Itens", "Total", "06/01/2025 10:15", "R$ 60,00", "R$ 157,68"})
            QVERIFY2(t.contains(s), s);
        QVERIFY(linha(d, QStringLiteral("Orcamento 1")));
        // Deleted here because nothing closes the dialog in this test.
        delete d.data();
    }

    // The rows show the reading rules. A missing field gives -, 0 or R$ 0,00, and a numeric numero
    // shows as text. An unparsable date gives -. total_itens as the text 4 counts, but x or the
    // fraction 3.5 gives 0. A total sent as the text 12.5 is read as R$ 12,50.
    void rowsRead_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("celulas");
        QTest::newRow("full") << R"({"id": 7, "numero": "15", "criado_em": "2024-03-05T14:07:09",
                                    "total_itens": 3, "total": 25})"
                              << QStringList{"15", "05/03/2024 14:07", "3", "R$ 25,00"};
        QTest::newRow("missing") << R"({"id": 7})" << QStringList{"-", "-", "0", "R$ 0,00"};
        QTest::newRow("malformed") << R"({"id": 7, "numero": 15, "criado_em": "ontem", "total_itens": "x",
                                         "total": "12.5"})"
                                   << QStringList{"15", "-", "0", "R$ 12,50"};
        QTest::newRow("items as text")
            << R"({"id": 7, "total_itens": "4"})" << QStringList{"-", "-", "4", "R$ 0,00"};
        QTest::newRow("items with a fraction")
            << R"({"id": 7, "total_itens": 3.5})" << QStringList{"-", "-", "0", "R$ 0,00"};
    }
    void rowsRead() {
        QFETCH(QString, json);
        QFETCH(QStringList, celulas);
        // The list route answers with one row built from the case's JSON.
        f->server().overrideRoute(
            GET, "/api/vendas",
            DevOverride::json(
                200, QJsonObject{{"data", QJsonArray{QJsonDocument::fromJson(json.toUtf8()).object()}}}));
        QPointer<EscolherOrcamentoDialog> d = new EscolherOrcamentoDialog(f->pdv(), f->window.get());
        // No WA_DeleteOnClose here; the test deletes the dialog itself.
        d->open();
        QTRY_VERIFY(!d->isLoading());
        const QStringList t = textos(d);
        for (const QString &c : celulas)
            QVERIFY2(t.contains(c), qPrintable(c + " in " + t.join('|')));
        delete d.data();
    }

    // A body without data and an empty list both mean no pending quote. A 500, or a data object
    // instead of an array, is a load error.
    void listStates_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("texto");
        QTest::newRow("no data") << 200 << QByteArray("{}") << "Nenhum orcamento pendente";
        QTest::newRow("empty") << 200 << QByteArray(R"({"data": []})") << "Nenhum orcamento pendente";
        QTest::newRow("failure") << 500 << QByteArray(R"({"error": "x"})") << "Erro ao carregar orcamentos";
        QTest::newRow("not a list") << 200 << QByteArray(R"({"data": {"id": 1}})")
                                    << "Erro ao carregar orcamentos";
    }
    void listStates() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, texto);
        DevOverride o = DevOverride::raw(status, body, "application/json");
        // once lets the retry reach the normal route.
        o.once = true;
        f->server().overrideRoute(GET, "/api/vendas", o);
        QPointer<EscolherOrcamentoDialog> d = new EscolherOrcamentoDialog(f->pdv(), f->window.get());
        d->open();
        QTRY_VERIFY(!d->isLoading());
        QVERIFY2(textos(d).contains(texto), qPrintable(textos(d).join('|')));
        // Retry only for the error rows: the failing status, or the body whose data is an object.
        if (status != 200 || body.contains("{\"id\"")) {
            CLICAR(d, QStringLiteral("Tentar novamente"));
            QTRY_VERIFY(!d->isLoading());
            QCOMPARE(d->orcamentos().size(), 2);
        }
        delete d.data();
    }

    // Details that fail, or answer without a quote, end the wait with the failure text.
    void detailsFail_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"error": "x"})");
        QTest::newRow("2xx without data") << 200 << QByteArray(R"({"message": "ok"})");
        QTest::newRow("2xx, data not an object") << 200 << QByteArray(R"({"data": [1]})");
    }
    void detailsFail() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Only the details route for quote 1 is overridden, so the list still loads normally.
        f->server().overrideRoute(GET, "/api/vendas/1", DevOverride::raw(status, body, "application/json"));
        QPointer<EscolherOrcamentoDialog> d = new EscolherOrcamentoDialog(f->pdv(), f->window.get());
        d->open();
        QTRY_VERIFY(!d->isLoading());
        CLICAR(d, QStringLiteral("Orcamento 1"));
        // The waiting state and its text appear synchronously on the click.
        QVERIFY(d->isLoadingDetalhes());
        QVERIFY(textos(d).contains("Carregando itens..."));
        QTRY_VERIFY(!d->isLoadingDetalhes());
        // A failed detail load keeps the chooser open, with its error in place of the waiting
        // text.
        QVERIFY(d->isVisible());
        QVERIFY(textos(d).contains("Erro ao carregar itens do orcamento"));
        QVERIFY(!textos(d).contains("Carregando itens..."));
        delete d.data();
    }

    void loadIntoAnEmptyCart() {
        // A seller set beforehand shows whether loading a quote keeps or replaces it.
        f->pdv().setVendedor(4, QStringLiteral("Juliana Rocha"));
        auto fluxo = pdv::escolherOrcamento(f->window.get(), f->pdv());
        QPointer<EscolherOrcamentoDialog> d = escolher();
        QVERIFY(d);
        QTRY_VERIFY(!d->isLoading());
        CLICAR(d, QStringLiteral("Orcamento 1"));
        // Drives the flow to its end after the row click closes the chooser.
        awaitTask(std::move(fluxo));
        QVERIFY(!d);
        // No question with an empty cart.
        QCOMPARE(f->pdv().itens().size(), 2);
        // The second item keeps its fractional quantity, and the quote's 4.53 is applied as an
        // amount, not a percentage.
        QCOMPARE(f->pdv().itens()[1].quantidade, 1.25);
        QCOMPARE(f->pdv().desconto(), 4.53);
        QVERIFY(!f->pdv().descontoPercentual());
        // The customer comes from quote 1.
        QCOMPARE(f->pdv().clienteId(), std::optional<qint64>(1));
        QCOMPARE(f->pdv().vendedorId(), std::optional<qint64>(4)); // the seller stays
        QCOMPARE(f->snack(), QStringLiteral("Orcamento 1 importado"));
        // Loading a quote posts nothing to /api/vendas.
        QVERIFY(f->server().requestsTo(POST, "/api/vendas").isEmpty());
    }

    void replacingACartAsks_data() {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("Confirmar") << true;
        QTest::newRow("Cancelar") << false;
    }
    void replacingACartAsks() {
        QFETCH(bool, confirma);
        // A non-empty cart with customer 2 makes loading a quote ask before replacing it.
        f->pdv().adicionarProduto(f->produto(3));
        f->pdv().setCliente(2, QStringLiteral("Joao Carlos Pereira"));
        auto fluxo = pdv::escolherOrcamento(f->window.get(), f->pdv());
        QPointer<EscolherOrcamentoDialog> d = escolher();
        QVERIFY(d);
        QTRY_VERIFY(!d->isLoading());
        // Quote 2 has no customer.
        CLICAR(d, QStringLiteral("Orcamento 2"));
        QTRY_VERIFY(pergunta());
        QCOMPARE(pergunta()->windowTitle(), QStringLiteral("Substituir carrinho?"));
        (confirma ? pergunta()->botaoConfirmar() : pergunta()->botaoCancelar())->click();
        awaitTask(std::move(fluxo));
        if (confirma) {
            // Confirmed: the cart holds quote 2's two items, starting with product 4.
            QCOMPARE(f->pdv().itens().size(), 2);
            QCOMPARE(f->pdv().itens()[0].produtoId, qint64(4));
            QCOMPARE(f->pdv().clienteId(), std::optional<qint64>(2)); // kept: the quote has none
        } else {
            // Cancelled: the original product 3 is the only item.
            QCOMPARE(f->pdv().itens().size(), 1);
            QCOMPARE(f->pdv().itens()[0].produtoId, qint64(3));
        }
    }

    void quoteWithoutItemsChangesNothing() {
        // Quote 2 is emptied in the store, so choosing it must not ask, change the cart or show a
        // snack.
        f->server().store().update("vendas", 2, QJsonObject{{"itens", QJsonArray()}});
        f->pdv().adicionarProduto(f->produto(3));
        auto fluxo = pdv::escolherOrcamento(f->window.get(), f->pdv());
        QPointer<EscolherOrcamentoDialog> d = escolher();
        QVERIFY(d);
        QTRY_VERIFY(!d->isLoading());
        CLICAR(d, QStringLiteral("Orcamento 2"));
        awaitTask(std::move(fluxo));
        QVERIFY(!pergunta());
        QCOMPARE(f->pdv().itens().size(), 1);
        QVERIFY(f->snack().isEmpty());
    }

    void saveTheCart() {
        // Two lines with quantities 2 and 0.5, plus a customer and a seller, all of which saving
        // must clear.
        f->pdv().adicionarProduto(f->produto(1), 2);
        f->pdv().adicionarProduto(f->produto(13), 0.5);
        f->pdv().setCliente(1, QStringLiteral("Maria Aparecida Souza"));
        f->pdv().setVendedor(4, QStringLiteral("Juliana Rocha"));
        auto fluxo = pdv::salvarOrcamento(f->window.get(), f->pdv());
        QTRY_VERIFY(pergunta());
        QCOMPARE(pergunta()->windowTitle(), QStringLiteral("Salvar Orcamento"));
        // The question carries the save icon and the confirmMessage label, with count, total and
        // the warning that the cart will be cleared.
        QCOMPARE(pergunta()->findChild<IconLabel *>()->name(), QStringLiteral("save"));
        const QString mensagem = pergunta()->findChild<QLabel *>("confirmMessage")->text();
        QCOMPARE(mensagem, QStringLiteral("Salvar 3 iten(s) como orcamento?\nTotal: R$ 59.29\n\n"
                                          "O carrinho sera limpo apos salvar."));
        pergunta()->botaoConfirmar()->click();
        awaitTask(std::move(fluxo));
        // Exactly one POST, marked as a quote and carrying the cart's customer id.
        const auto posts = f->server().requestsTo(POST, "/api/vendas");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json().value("tipo"), QJsonValue("Orcamento"));
        QCOMPARE(posts.first().json().value("cliente_id"), QJsonValue(1));
        // Success clears cart, customer and seller, and reports the new quote's number in a
        // success snack.
        QVERIFY(f->pdv().isEmpty());
        QVERIFY(!f->pdv().clienteId());
        QVERIFY(!f->pdv().vendedorId());
        QCOMPARE(f->snack(), QStringLiteral("Orcamento 3 salvo"));
        QCOMPARE(f->snackKind(), SnackBar::Kind::Success);
    }

    void saveRefusedOrCancelled_data() {
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("Cancelar") << true << "";
        QTest::newRow("refused") << false << "Estoque bloqueado";
    }
    void saveRefusedOrCancelled() {
        QFETCH(bool, cancela);
        QFETCH(QString, mensagem);
        // Every POST is refused with 400 and the case's error text, which the refused row expects
        // in the snack.
        f->server().overrideRoute(POST, "/api/vendas",
                                  DevOverride::json(400, QJsonObject{{"error", mensagem}}));
        f->pdv().adicionarProduto(f->produto(1));
        auto fluxo = pdv::salvarOrcamento(f->window.get(), f->pdv());
        QTRY_VERIFY(pergunta());
        (cancela ? pergunta()->botaoCancelar() : pergunta()->botaoConfirmar())->click();
        awaitTask(std::move(fluxo));
        // Cancelling sends nothing and refusing sends one POST; either way the cart keeps its
        // item.
        QCOMPARE(f->server().requestsTo(POST, "/api/vendas").size(), cancela ? 0 : 1);
        QCOMPARE(f->pdv().itens().size(), 1);
        // For Cancelar the expected snack is empty, so nothing is shown.
        QCOMPARE(f->snack(), mensagem);
        if (!cancela) QCOMPARE(f->snackKind(), SnackBar::Kind::Failure);
    }

    // A quote whose answer never came is saved once: the question comes before anything else, the search
    // finds the saved quote or lets it be saved again; closing the question leaves it for the next F7.
    void saveWithoutAnswer_data() {
        // tarde has the first POST recorded but answered too late; caiu has it fail before
        // anything is recorded.
        QTest::addColumn<QString>("falha");
        QTest::addColumn<bool>("registrou");
        QTest::newRow("answered late, recorded") << "tarde" << true;
        QTest::newRow("failed before recording") << "caiu" << false;
    }
    void saveWithoutAnswer() {
        QFETCH(QString, falha);
        QFETCH(bool, registrou);
        // Counts stored quotes so the end can prove exactly one was added, whichever case ran.
        const auto orcamentos = [this] {
            return f->server()
                .store()
                .find("vendas", [](const QJsonObject &v) { return v["tipo"] == "Orcamento"; })
                .size();
        };
        const qsizetype antes = orcamentos();
        // Short timeouts make the held POST give up within the test.
        f->context->api().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        // Only the first POST is left unanswered; the flag passed matches registrou for each row.
        unansweredOnce(f->server(), POST, "/api/vendas", falha == u"tarde");
        f->pdv().adicionarProduto(f->produto(1), 2);
        // Empty when no confirm dialog is up, so QTRY_COMPARE can poll through one question
        // closing and the next opening.
        const auto titulo = [this] { return pergunta() ? pergunta()->windowTitle() : QString(); };

        auto fluxo = pdv::salvarOrcamento(f->window.get(), f->pdv());
        QTRY_COMPARE(titulo(), QStringLiteral("Salvar Orcamento"));
        pergunta()->botaoConfirmar()->click();
        // When the POST times out, the flow asks instead of failing, saying it could not confirm
        // the save.
        QTRY_COMPARE(titulo(), QStringLiteral("Orcamento nao confirmado"));
        QVERIFY(pergunta()
                    ->findChild<QLabel *>("confirmMessage")
                    ->text()
                    .startsWith(QStringLiteral("Nao foi possivel confirmar se o orcamento foi salvo")));
        pergunta()->botaoCancelar()->click(); // "Fechar": left for later
        awaitTask(std::move(fluxo));
        // The cart is kept and flagged envioIncerto, which makes the next save ask first.
        QCOMPARE(f->pdv().itens().size(), 1);
        QVERIFY(f->pdv().envioIncerto());

        // F7 again: the question first, never a second quote blindly.
        auto outra = pdv::salvarOrcamento(f->window.get(), f->pdv());
        QTRY_COMPARE(titulo(), QStringLiteral("Orcamento nao confirmado"));
        // Verificar searches for the quote. If it was recorded, the flow finishes without posting.
        // If not, a snack says so and the save is offered again, which is confirmed here.
        pergunta()->botaoConfirmar()->click(); // "Verificar"
        if (!registrou) {
            QTRY_COMPARE(titulo(), QStringLiteral("Salvar Orcamento"));
            QCOMPARE(f->snack(), QStringLiteral("O orcamento nao foi salvo. Pode salvar de novo."));
            pergunta()->botaoConfirmar()->click();
        }
        awaitTask(std::move(outra));
        QVERIFY(f->pdv().isEmpty());
        QVERIFY(f->snack().startsWith(QStringLiteral("Orcamento ")) &&
                f->snack().endsWith(QStringLiteral(" salvo")));
        // Worked: tarde gives 1 POST and caiu gives 2, and in both cases the store gains exactly
        // one quote.
        QCOMPARE(f->server().requestsTo(POST, "/api/vendas").size(), registrou ? 1 : 2);
        QCOMPARE(orcamentos(), antes + 1);
    }
};

TAREVO_TEST_MAIN(TestOrcamentos)

} // namespace tst_orcamentos

#include "tst_orcamentos.moc"
