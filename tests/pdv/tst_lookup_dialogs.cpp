/*
 * Exercises the checkout's three look-up dialogs (price check, customer and seller) against the
 * fixture's server, whose recorded GET requests pedidos filters by path. Each test opens its
 * dialog through abrir, types or sets text, and waits on the dialog's busy or loading flag. It
 * then checks which requests went out, what the dialog lists, and what it wrote to the pdv.
 * Overrides on the server make routes slow or failing, which is how the late-answer, error and
 * retry paths are reached.
 */
#include "pdv_dialogs_fixture.h"

#include "providers/clientes_provider.h"
#include "screens/pdv/consultar_preco_dialog.h"
#include "screens/pdv/informar_dialogs.h"
#include "test_main.h"

#include <QTest>

namespace tst_lookup_dialogs {

using pdv::ConsultarPrecoDialog;
using pdv::InformarClienteDialog;
using pdv::InformarVendedorDialog;

const QString GET = QStringLiteral("GET");

// The checkout's look-ups against the stand-in: the price check, the customer and the seller.
class TestLookupDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<PdvDialogsFixture> f;

    // Forwards the dialog's own arguments and appends the fixture window as the last one. It then
    // sets WA_DeleteOnClose so a caller's QPointer turns null when a choice closes the dialog.
    template <typename D, typename... Args> D *abrir(Args &&...args) {
        auto *d = new D(std::forward<Args>(args)..., f->window.get());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->open();
        return d;
    }
    // Filters the server's recorded requests to GET on one path.
    QList<DevRequest> pedidos(const QString &path) { return f->server().requestsTo(GET, path); }

private slots:
    void init() { f = std::make_unique<PdvDialogsFixture>(); }
    void cleanup() { f.reset(); }

    // ---- price check

    void priceByBarcodeFirst() {
        // Putting product 2 in the cart first lets the test show that the price check leaves
        // items, total and last product as they were.
        f->pdv().adicionarProduto(f->produto(2));
        const double total = f->pdv().total();
        QPointer<ConsultarPrecoDialog> d = abrir<ConsultarPrecoDialog>(f->pdv());
        QLineEdit *codigo = campo(d, QStringLiteral("Codigo de barras ou nome do produto"));
        QCOMPARE(d->focusWidget(), codigo);
        // A barcode resolves without any /api/produtos request, as the check below proves.
        codigo->setText(QStringLiteral("7891000000076"));
        QTRY_VERIFY(!d->isBusy());
        QCOMPARE(d->results().size(), 1);
        QCOMPARE(d->results().first().descricao, QStringLiteral("Arroz Tipo 1 5kg"));
        QVERIFY(textos(d).contains("R$ 27,90"));
        QVERIFY(textos(d).contains("7891000000076"));
        QVERIFY(pedidos("/api/produtos").isEmpty());
        // Nothing reaches the cart.
        QCOMPARE(f->pdv().itens().size(), 1);
        QCOMPARE(f->pdv().total(), total);
        QCOMPARE(f->pdv().ultimoProduto()->id, qint64(2));
    }

    void priceByNameAsTyped() {
        QPointer<ConsultarPrecoDialog> d = abrir<ConsultarPrecoDialog>(f->pdv());
        QLineEdit *codigo = campo(d, QStringLiteral("Codigo de barras ou nome do produto"));
        const qsizetype inicio = f->server().requests().size();
        // One letter sends no request.
        QTest::keyClick(codigo, 'a');
        QCOMPARE(f->server().requests().size(), inicio);
        QTest::keyClicks(codigo, QStringLiteral("rroz"));
        QTRY_VERIFY(!d->isBusy());
        QVERIFY(!d->results().isEmpty());
        // The query carries the text as typed in busca and restricts results to active products
        // with ativo=1.
        QCOMPARE(pedidos("/api/produtos").last().queryValue("busca"), QStringLiteral("arroz"));
        QCOMPARE(pedidos("/api/produtos").last().queryValue("ativo"), QStringLiteral("1"));
        const qsizetype achados = d->results().size();
        // Back to one letter: no request, the list stays.
        const qsizetype antes = f->server().requests().size();
        codigo->setText(QStringLiteral("a"));
        QCOMPARE(f->server().requests().size(), antes);
        QCOMPARE(d->results().size(), achados);
        // Enter on a blank field empties it without a request.
        codigo->setText(QStringLiteral("   "));
        // Waiting here lets anything started by the blank text finish before the count is taken,
        // so only the Enter key is measured.
        QTRY_VERIFY(!d->isBusy());
        const qsizetype depois = f->server().requests().size();
        QTest::keyClick(codigo, Qt::Key_Return);
        QVERIFY(d->results().isEmpty());
        QCOMPARE(f->server().requests().size(), depois);
    }

    // An answer for a text the field no longer holds changes nothing.
    void lateAnswerOfAnEarlierText() {
        QPointer<ConsultarPrecoDialog> d = abrir<ConsultarPrecoDialog>(f->pdv());
        QLineEdit *codigo = campo(d, QStringLiteral("Codigo de barras ou nome do produto"));
        // Only the first request is held 400 ms (once), so the answer for ca arrives after the one
        // for cafe and must be ignored.
        DevOverride lento = DevOverride::delayed(400);
        lento.once = true;
        f->server().overrideRoute(GET, QStringLiteral("/api/produtos"), lento);
        codigo->setText(QStringLiteral("ca"));
        // Waiting for each request to be recorded before changing the text keeps both searches in
        // flight at once.
        QTRY_COMPARE(pedidos("/api/produtos").size(), 1);
        codigo->setText(QStringLiteral("cafe"));
        QTRY_COMPARE(pedidos("/api/produtos").size(), 2);
        QTRY_VERIFY(!d->isBusy());
        // One row, the coffee, proves the late ca answer did not replace the cafe results.
        QCOMPARE(d->results().size(), 1);
        QCOMPARE(d->results().first().descricao, QStringLiteral("Cafe Torrado e Moido 500g"));
    }

    // ---- customer

    void customerSearch() {
        QPointer<InformarClienteDialog> d =
            abrir<InformarClienteDialog>(f->pdv(), f->context->provider<ClientesProvider>());
        QLineEdit *busca = campo(d, QStringLiteral("Buscar cliente"));
        // A space then M gives " M": a blank plus one letter.
        QTest::keyClick(busca, ' ');
        QTest::keyClick(busca, 'M');
        // A blank and one letter: sent nothing.
        QVERIFY(pedidos("/api/clientes").isEmpty());
        QVERIFY(d->results().isEmpty());
        busca->clear();
        QTest::keyClicks(busca, QStringLiteral("Ma"));
        QTRY_VERIFY(!d->isLoading());
        // Unlike one letter, Ma is sent, in busca as typed and with ativo=1.
        QCOMPARE(pedidos("/api/clientes").last().queryValue("busca"), QStringLiteral("Ma"));
        QCOMPARE(pedidos("/api/clientes").last().queryValue("ativo"), QStringLiteral("1"));
        QTRY_VERIFY(linha(d, QStringLiteral("Maria Aparecida Souza")));
        QVERIFY(textos(d).contains("123.456.789-09"));
        // Enter with one character empties the list.
        busca->setText(QStringLiteral("M"));
        QTest::keyClick(busca, Qt::Key_Return);
        QVERIFY(d->results().isEmpty());

        busca->setText(QStringLiteral("Maria"));
        QTRY_VERIFY(linha(d, QStringLiteral("Maria Aparecida Souza")));
        // Picking a row closes the dialog and stores both the customer id and the name on the pdv.
        CLICAR(d, QStringLiteral("Maria Aparecida Souza"));
        QTRY_VERIFY(!d);
        QCOMPARE(f->pdv().clienteId(), std::optional<qint64>(1));
        QCOMPARE(f->pdv().clienteNome(), std::optional<QString>("Maria Aparecida Souza"));
    }

    void customerBannerAndRemoval() {
        // A customer set beforehand is shown as a banner, and Remover clears it.
        f->pdv().setCliente(4, QStringLiteral("Padaria Sol Nascente ME"));
        QPointer<InformarClienteDialog> d =
            abrir<InformarClienteDialog>(f->pdv(), f->context->provider<ClientesProvider>());
        QVERIFY(textos(d).contains("Cliente atual: Padaria Sol Nascente ME"));
        CLICAR(d, QStringLiteral("Remover"));
        QTRY_VERIFY(!d);
        QVERIFY(!f->pdv().clienteId());
    }

    void customerSearchFails() {
        // Not marked once, so every customer search fails until clearOverrides.
        f->server().overrideRoute(GET, QStringLiteral("/api/clientes"),
                                  DevOverride::json(500, QJsonObject{{"error", "falhou"}}));
        QPointer<InformarClienteDialog> d =
            abrir<InformarClienteDialog>(f->pdv(), f->context->provider<ClientesProvider>());
        campo(d, QStringLiteral("Buscar cliente"))->setText(QStringLiteral("Maria"));
        QTRY_VERIFY(!d->isLoading());
        // The server's own error text is not shown; the dialog uses its fixed message.
        QCOMPARE(d->error(), std::optional<QString>("Erro ao buscar clientes"));
        QVERIFY(textos(d).contains("Erro ao buscar clientes"));
        // The next search clears it.
        f->server().clearOverrides();
        campo(d, QStringLiteral("Buscar cliente"))->setText(QStringLiteral("Joao"));
        QTRY_VERIFY(!d->isLoading());
        QVERIFY(!d->error());
        // With the route restored, Joao matches a single customer.
        QCOMPARE(d->results().size(), 1);
    }

    void lateCustomerAnswerOfAnEarlierText() {
        QPointer<InformarClienteDialog> d =
            abrir<InformarClienteDialog>(f->pdv(), f->context->provider<ClientesProvider>());
        DevOverride lento = DevOverride::delayed(400);
        lento.once = true;
        // Same race as in the price check: the held answer for Ma must not replace the results for
        // Padaria.
        f->server().overrideRoute(GET, QStringLiteral("/api/clientes"), lento);
        QLineEdit *busca = campo(d, QStringLiteral("Buscar cliente"));
        busca->setText(QStringLiteral("Ma"));
        QTRY_COMPARE(pedidos("/api/clientes").size(), 1);
        busca->setText(QStringLiteral("Padaria"));
        QTRY_COMPARE(pedidos("/api/clientes").size(), 2);
        QTRY_VERIFY(!d->isLoading());
        QCOMPARE(d->results().size(), 1);
        QCOMPARE(d->results().first().nome, QStringLiteral("Padaria Sol Nascente ME"));
    }

    // ---- seller

    void sellers() {
        // The current seller is shown as Vendedor: Carla Mendes once the users load.
        f->pdv().setVendedor(2, QStringLiteral("Carla Mendes"));
        QPointer<InformarVendedorDialog> d =
            abrir<InformarVendedorDialog>(f->pdv(), f->context->provider<ConfiguracoesProvider>());
        QTRY_VERIFY(!d->isLoading());
        QVERIFY(textos(d).contains("Vendedor: Carla Mendes"));
        QStringList nomes;
        for (const Usuario &u : d->usuarios())
            nomes << u.nome;
        // The inactive user is not offered.
        QCOMPARE(nomes, (QStringList{"Administrador", "Carla Mendes", "Pedro Santos", "Juliana Rocha"}));
        // Roles are shown through _formatPapel, so vendedor and gerente appear as Vendedor and
        // Gerente.
        QVERIFY(textos(d).contains("Vendedor"));
        QVERIFY(textos(d).contains("Gerente"));
        QCOMPARE(pedidos("/api/configuracoes/usuarios").size(), 1);
        CLICAR(d, QStringLiteral("Juliana Rocha"));
        QTRY_VERIFY(!d);
        QCOMPARE(f->pdv().vendedorId(), std::optional<qint64>(4));
        QCOMPARE(f->pdv().vendedorNome(), std::optional<QString>("Juliana Rocha"));

        // Reopening reuses the same QPointer; Remover then clears the seller just chosen.
        d = abrir<InformarVendedorDialog>(f->pdv(), f->context->provider<ConfiguracoesProvider>());
        QTRY_VERIFY(!d->isLoading());
        CLICAR(d, QStringLiteral("Remover"));
        QTRY_VERIFY(!d);
        QVERIFY(!f->pdv().vendedorId());
    }

    // The four known roles get a capitalised label, and any other role comes back unchanged, as
    // estoquista shows.
    void roleLabels_data() {
        QTest::addColumn<QString>("papel");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("admin") << "admin"
                               << "Admin";
        QTest::newRow("gerente") << "gerente"
                                 << "Gerente";
        QTest::newRow("operador") << "operador"
                                  << "Operador";
        QTest::newRow("vendedor") << "vendedor"
                                  << "Vendedor";
        QTest::newRow("other") << "estoquista"
                               << "estoquista";
    }
    void roleLabels() {
        QFETCH(QString, papel);
        QFETCH(QString, rotulo);
        QCOMPARE(InformarVendedorDialog::_formatPapel(papel), rotulo);
    }

    void sellersFailThenRetry() {
        // Fails only the first load, so the retry reaches the normal route.
        DevOverride falha = DevOverride::json(500, QJsonObject{{"error", "falhou"}});
        falha.once = true;
        f->server().overrideRoute(GET, QStringLiteral("/api/configuracoes/usuarios"), falha);
        QPointer<InformarVendedorDialog> d =
            abrir<InformarVendedorDialog>(f->pdv(), f->context->provider<ConfiguracoesProvider>());
        QTRY_VERIFY(!d->isLoading());
        QVERIFY(textos(d).contains("Erro ao carregar vendedores"));
        CLICAR(d, QStringLiteral("Tentar novamente"));
        // Tentar novamente starts the load at once, before the event loop runs again.
        QVERIFY(d->isLoading());
        QTRY_VERIFY(!d->isLoading());
        QVERIFY(!d->error());
        QCOMPARE(d->usuarios().size(), 4);
    }

    void noActiveSeller() {
        // Marks every stored user inactive by id, so the dialog has nobody to offer and shows its
        // empty text.
        for (const QJsonValue &u : f->server().store().all("usuarios"))
            f->server().store().update("usuarios", u.toObject().value("id").toInteger(),
                                       QJsonObject{{"ativo", 0}});
        QPointer<InformarVendedorDialog> d =
            abrir<InformarVendedorDialog>(f->pdv(), f->context->provider<ConfiguracoesProvider>());
        QTRY_VERIFY(!d->isLoading());
        QVERIFY(textos(d).contains("Nenhum usuario ativo encontrado"));
    }
};

TAREVO_TEST_MAIN(TestLookupDialogs)

} // namespace tst_lookup_dialogs

#include "tst_lookup_dialogs.moc"
