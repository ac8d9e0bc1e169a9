/*
 * Drives two dialogs through the sales screen: the one for a new quote and the one that converts a
 * quote into a sale. It also checks the Orcamento line model and the payment method labels. init
 * builds a fresh VendasFixture with its screen shown, so no test sees another's requests or sales.
 * The helpers open each dialog through the screen's own buttons and wait for it, run a search and
 * wait for its requests and its searching flag, and find result rows by accessible name. Each test
 * then reads both the widgets and the requests the fixture's server recorded, with some routes
 * overridden to fail, delay, answer oddly or lose their answer.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "lost_answer.h"
#include "models/formas_pagamento.h"
#include "screens/vendas/converter_orcamento_dialog.h"
#include "screens/vendas/novo_orcamento_dialog.h"
#include "screens/vendas/orcamento.h"
#include "test_main.h"
#include "test_metatypes.h"
#include "vendas_fixture.h"
#include "widgets/busy_button.h"
#include "widgets/confirm_dialog.h"
#include "widgets/money_field.h"

namespace tst_venda_dialogs {

// HTTP method names for requestsTo and overrideRoute.
const QString POST = QStringLiteral("POST");
const QString GET = QStringLiteral("GET");

// A product with just an id, a description built from it, e.g. "Produto 1", and a sale price;
// every other field keeps its default.
Produto produto(qint64 id, double preco) {
    Produto p;
    p.id = id;
    p.descricao = QStringLiteral("Produto %1").arg(id);
    p.precoVenda = preco;
    return p;
}

// The same for a service, priced through preco.
Servico servico(qint64 id, double preco) {
    Servico s;
    s.id = id;
    s.descricao = QStringLiteral("Servico %1").arg(id);
    s.preco = preco;
    return s;
}

// The new quote and the conversion of a quote, opened from the sales screen as a manager does, against the
// stand-in backend: what each sends, and what the screen says afterwards.
class TestVendaDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<VendasFixture> f;

    // Clicks "Novo Orcamento" on the screen and waits until the dialog is shown, then checks that
    // it fits the height of its screen. QTRY_VERIFY and QVERIFY end their function with a bare
    // return, so each runs in a lambda called at once, which lets this helper return a pointer.
    NovoOrcamentoDialog *abrirNovoOrcamento() {
        buttonNamed(f->screen.get(), "Novo Orcamento")->click();
        NovoOrcamentoDialog *d = nullptr;
        [&] { QTRY_VERIFY((d = shownDialog<NovoOrcamentoDialog>(f->screen.get()))); }();
        [&] { QVERIFY(d->frameGeometry().height() <= d->screen()->availableGeometry().height()); }();
        return d;
    }
    // Types a search and waits for its results.
    void buscar(NovoOrcamentoDialog *d, const QString &texto) {
        // Waits for exactly one more GET to /api/servicos, so the text given must start a search.
        // It then waits for the searching flag to clear, after which the result lists are final.
        const auto antes = f->server().requestsTo(GET, "/api/servicos").size();
        d->campoBusca()->setText(texto);
        QTRY_COMPARE(f->server().requestsTo(GET, "/api/servicos").size(), antes + 1);
        QTRY_VERIFY(!d->isSearching());
    }
    // Returns the result row whose accessible name is the description, or nullptr when none
    // matches or the row is not a button.
    QAbstractButton *resultado(NovoOrcamentoDialog *d, const QString &descricao) {
        for (QWidget *w : d->linhasDeResultado())
            if (w->accessibleName() == descricao) return qobject_cast<QAbstractButton *>(w);
        return nullptr;
    }
    // Triggers the screen's "Converter em Venda" action on the row with this number and waits for
    // the conversion dialog, with the same lambda wrapping as abrirNovoOrcamento.
    ConverterOrcamentoDialog *abrirConversao(const QString &numero) {
        f->acionar(numero, "Converter em Venda");
        ConverterOrcamentoDialog *d = nullptr;
        [&] { QTRY_VERIFY((d = shownDialog<ConverterOrcamentoDialog>(f->screen.get()))); }();
        return d;
    }
    // Returns nullptr when the widget with that text is not a push button.
    QPushButton *confirmar(QDialog *d, const QString &texto) {
        return qobject_cast<QPushButton *>(buttonNamed(d, texto));
    }

private slots:
    void init() {
        f = std::make_unique<VendasFixture>();
        f->showScreen();
    }
    void cleanup() { f.reset(); }

    // Works on the Orcamento model alone, without a dialog or a server.
    void linesOfAQuote() {
        Orcamento o;
        QCOMPARE(Orcamento::contagem(0), QStringLiteral("0 itens"));
        // nova is true when a line is added and false when an existing line grew; posicao is the
        // line's index.
        QVERIFY(o.adicionarProduto(produto(1, 27.9)).nova);
        const Orcamento::Mudanca segunda = o.adicionarProduto(produto(1, 27.9));
        QCOMPARE(segunda.posicao, 0);
        QVERIFY(!segunda.nova);
        QCOMPARE(o.itens().size(), 1);
        // The same product twice merges into one line of quantity 2, totalling 2 × 27.9 = 55.8;
        // contagem gives "0 itens" but "1 item".
        QCOMPARE(o.itens().first().quantidade, 2.0);
        QCOMPARE(o.total(), 55.8);
        QCOMPARE(Orcamento::contagem(int(o.itens().size())), QStringLiteral("1 item"));
        // A service with the same id is a line of its own.
        QVERIFY(o.adicionarServico(servico(1, 10.0)).nova);
        QCOMPARE(o.itens().size(), 2);
        // The draft lists lines in the order they were added, each with only its own kind of id.
        QCOMPARE(o.draft(), (OrcamentoDraft{{{.produtoId = 1, .quantidade = 2.0, .precoUnitario = 27.9},
                                             {.servicoId = 1, .quantidade = 1.0, .precoUnitario = 10.0}}}));
        // Down to nothing removes the line.
        QVERIFY(o.alterarQuantidade(1, 0));
        QCOMPARE(o.itens().size(), 1);
        // The result is false when the line stays, yet the quantity still changes: the total drops
        // to 1 × 27.9.
        QVERIFY(!o.alterarQuantidade(0, 1));
        QCOMPARE(o.total(), 27.9);
    }

    // Follows one quote from the empty dialog, through searches, to saving it, and then converts
    // it by PIX.
    void aQuoteOfAProductAndAServiceIsConvertedByPix() {
        NovoOrcamentoDialog *d = abrirNovoOrcamento();
        // The dialog opens focused on the search field, with results hidden and saving disabled
        // until a line exists.
        QCOMPARE(d->focusWidget(), d->campoBusca());
        QVERIFY(!d->resultados()->isVisible());
        QVERIFY(!confirmar(d, "Salvar Orcamento")->isEnabled());
        QVERIFY(labelTexts(d).contains("Busque e adicione produtos ou servicos acima"));

        buscar(d, "bolo");
        // The product search sends the text as busca, with ativo=1.
        QCOMPARE(
            f->server().requestsTo(GET, "/api/produtos").last().urlQuery().queryItems(QUrl::FullyDecoded),
            (QList<std::pair<QString, QString>>{{"busca", "bolo"}, {"ativo", "1"}}));
        QVERIFY(d->resultados()->isVisible());
        QCOMPARE(d->linhasDeResultado().size(), 2); // the cake, then the cake order
        // Choosing a result adds its line and resets the search for the next item.
        resultado(d, "Bolo de Fuba")->click();
        // The search starts afresh for the next item.
        QVERIFY(d->campoBusca()->text().isEmpty());
        QVERIFY(!d->resultados()->isVisible());
        QCOMPARE(d->focusWidget(), d->campoBusca());
        buscar(d, "entrega");
        resultado(d, "Entrega em domicilio")->click();
        buscar(d, "bolo");
        resultado(d, "Bolo de Fuba")->click();
        // Two lines, with the cake at quantity 2. With the prices in the body below, 2 × 12.00 +
        // 10.00 = 34.00, shown with a no-break space after R$.
        QCOMPARE(d->contagem()->text(), QStringLiteral("2 itens"));
        QCOMPARE(d->totalTexto()->text(), QStringLiteral("R$\u00a034,00"));

        QTest::mouseClick(confirmar(d, "Salvar Orcamento"), Qt::LeftButton);
        QTRY_COMPARE(snackText(f->screen.get()), QStringLiteral("Orcamento criado com sucesso!"));
        QTRY_VERIFY(!shownDialog<NovoOrcamentoDialog>(f->screen.get()));
        // The body sent holds the lines in order, each with its kind of id, quantity and unit
        // price, and no discount.
        const QJsonObject body = f->server().requestsTo(POST, "/api/vendas").last().json();
        QCOMPARE(body,
                 (QJsonObject{
                     {"tipo", "Orcamento"},
                     {"desconto", 0.0},
                     {"itens",
                      QJsonArray{
                          QJsonObject{{"produto_id", 22}, {"quantidade", 2.0}, {"preco_unitario", 12.0}},
                          QJsonObject{{"servico_id", 1}, {"quantidade", 1.0}, {"preco_unitario", 10.0}}}}}));
        // The history behind the dialog has reloaded.
        QTRY_COMPARE(f->screen->modelo()->rowCount(), 1);
        // The number shown in the table is the one the conversion action and its path use.
        const QString numero = f->cell(0, vendas_screen::ColunaNumero);
        QCOMPARE(f->cell(0, vendas_screen::ColunaStatus), QStringLiteral("Orcamento"));

        ConverterOrcamentoDialog *c = abrirConversao(numero);
        QVERIFY(labelTexts(c).contains("Orcamento #" + numero));
        QVERIFY(labelTexts(c).contains("Total: R$\u00a034,00"));
        // Conversion opens on Dinheiro, with the received amount prefilled from the total: 34.00.
        QCOMPARE(c->formaCombo()->currentText(), QStringLiteral("Dinheiro"));
        QCOMPARE(c->valorRecebido()->text(), QStringLiteral("34.00"));
        c->formaCombo()->setCurrentIndex(c->formaCombo()->findText("PIX"));
        // PIX hides the amount field, yet the total is still sent as valor_recebido.
        QVERIFY(!c->valorRecebido()->isVisible());
        QTest::mouseClick(confirmar(c, "Converter em Venda"), Qt::LeftButton);
        QTRY_COMPARE(snackText(f->screen.get()), QStringLiteral("Orcamento convertido em venda!"));
        QTRY_VERIFY(!shownDialog<ConverterOrcamentoDialog>(f->screen.get()));
        QCOMPARE(f->server()
                     .requestsTo(POST, QStringLiteral("/api/vendas/%1/converter").arg(numero))
                     .last()
                     .json(),
                 (QJsonObject{{"forma_pagamento", "pix"}, {"valor_recebido", 34.0}}));
        // The screen reloads, and the quote now shows Finalizada with PIX as its method.
        QTRY_COMPARE(f->cell(0, vendas_screen::ColunaStatus), QStringLiteral("Finalizada"));
        QCOMPARE(f->cell(0, vendas_screen::ColunaFormaPgto), QStringLiteral("PIX"));
    }

    // Steps a line with its + and − buttons and watches the count and total follow.
    void stepsOfALine() {
        NovoOrcamentoDialog *d = abrirNovoOrcamento();
        buscar(d, "arroz");
        resultado(d, "Arroz Tipo 1 5kg")->click();
        buscar(d, "arroz");
        resultado(d, "Arroz Tipo 1 5kg")->click();
        // The second pick of the same product raises its quantity to 2: 2 × 27.90 = 55.80.
        QCOMPARE(d->linhas().size(), 1);
        QCOMPARE(d->contagem()->text(), QStringLiteral("1 item"));
        QCOMPARE(d->totalTexto()->text(), QStringLiteral("R$\u00a055,80"));
        auto *linha = d->linhas().first();
        buttonNamed(linha, "Aumentar")->click();
        // "Aumentar" makes it 3: 3 × 27.90 = 83.70; two "Diminuir" bring it back to 1.
        QCOMPARE(d->totalTexto()->text(), QStringLiteral("R$\u00a083,70"));
        for (int i = 0; i < 2; ++i)
            buttonNamed(linha, "Diminuir")->click();
        QCOMPARE(d->orcamento().itens().first().quantidade, 1.0);
        buttonNamed(linha, "Diminuir")->click();
        // At 1, minus removes the line.
        QCOMPARE(d->orcamento().itens().size(), 0);
        QCOMPARE(d->contagem()->text(), QStringLiteral("0 itens"));
        QCOMPARE(d->totalTexto()->text(), QStringLiteral("R$\u00a00,00"));
        // Saving turns off again once there are no lines; QTRY lets the button state follow later.
        QTRY_VERIFY(!confirmar(d, "Salvar Orcamento")->isEnabled());
    }

    // The results box takes exactly the height of its rows, up to 180 pixels.
    void theResultsBoxFitsItsRowsUpTo180() {
        NovoOrcamentoDialog *d = abrirNovoOrcamento();
        auto *caixa = qobject_cast<QFrame *>(d->resultados());
        buscar(d, "bolo");
        QCOMPARE(d->linhasDeResultado().size(), 2);
        // No empty band around two rows.
        QCOMPARE(caixa->height(), 2 * d->linhasDeResultado().first()->height() + 2 * caixa->frameWidth());
        buscar(d, "a");
        // With more than four rows, the height is capped at 180.
        QVERIFY(d->linhasDeResultado().size() > 4);
        QCOMPARE(caixa->height(), 180);
    }

    // Three ways a search ends showing no results. A blank text sends no product request, while a
    // failed or malformed services answer comes with one. None of them may leave results or a
    // snack message.
    void searchesThatShowNothing_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<DevOverride>>("falha");
        QTest::addColumn<int>("pedidos");
        QTest::newRow("blanks") << "   " << std::optional<DevOverride>() << 0;
        QTest::newRow("server error")
            << "arroz" << std::optional(DevOverride::json(500, {{"error", "x"}})) << 1;
        QTest::newRow("malformed") << "arroz"
                                   << std::optional(
                                          DevOverride::raw(200, R"({"data":{"id":1}})", "application/json"))
                                   << 1;
    }

    void searchesThatShowNothing() {
        QFETCH(QString, texto);
        QFETCH(std::optional<DevOverride>, falha);
        QFETCH(int, pedidos);
        NovoOrcamentoDialog *d = abrirNovoOrcamento();
        buscar(d, "bolo");
        QVERIFY(d->resultados()->isVisible());
        // Only the services route is overridden. Products still answer, yet both lists end empty,
        // so one failed half empties the whole search.
        if (falha) f->server().overrideRoute(GET, "/api/servicos", *falha);
        const auto antes = f->server().requestsTo(GET, "/api/produtos").size();
        d->campoBusca()->setText(texto);
        // For blanks this waits for no new request, which holds at once; the checks that follow do
        // the waiting.
        QTRY_COMPARE(f->server().requestsTo(GET, "/api/produtos").size(), antes + pedidos);
        QTRY_VERIFY(!d->isSearching());
        QTRY_VERIFY(!d->resultados()->isVisible());
        QVERIFY(d->produtosEncontrados().isEmpty() && d->servicosEncontrados().isEmpty());
        QVERIFY(snackText(f->screen.get()).isEmpty());
    }

    // Two searches overlap, and only the latest one's answer may set the results and the searching
    // flag.
    void theLatestSearchDecides() {
        NovoOrcamentoDialog *d = abrirNovoOrcamento();
        // The first products request answers after 300 ms; with once set, the delay applies to
        // that request alone.
        DevOverride lenta = DevOverride::delayed(300);
        lenta.once = true;
        f->server().overrideRoute(GET, "/api/produtos", lenta);
        d->campoBusca()->setText(QStringLiteral("arroz"));
        // The "arroz" search has reached the server and is being held there.
        QTRY_COMPARE(f->server().requestsTo(GET, "/api/produtos").size(), 1);
        d->campoBusca()->setText(QStringLiteral("bolo"));
        // Typing starts the newer search at once.
        QVERIFY(d->isSearching());
        // The newest search has ended: the flag clears although the older one still runs.
        QTRY_VERIFY(!d->isSearching());
        // Only "Bolo de Fuba", from the newer search.
        QCOMPARE(d->produtosEncontrados().size(), 1);
        QCOMPARE(d->produtosEncontrados().first().descricao, QStringLiteral("Bolo de Fuba"));
        // A search sent after the older one and answered later: by its end the older answer has come.
        f->server().overrideRoute(GET, "/api/produtos", DevOverride::delayed(600));
        // Called on the provider, not through the dialog; a non-empty answer shows the route did
        // reply.
        QVERIFY(!awaitTask(f->provider().buscarItensOrcamento(QStringLiteral("arroz"))).produtos.isEmpty());
        // Its late answer changed nothing.
        QVERIFY(!d->isSearching());
        QCOMPARE(d->produtosEncontrados().size(), 1);
        QCOMPARE(d->produtosEncontrados().first().descricao, QStringLiteral("Bolo de Fuba"));
    }

    // A 201 answer with a message and no data still counts as the quote saved.
    void aQuoteAcceptedWithoutDataIsASuccess() {
        f->server().overrideRoute(POST, "/api/vendas",
                                  DevOverride::json(201, {{"message", "Orcamento salvo"}}));
        NovoOrcamentoDialog *d = abrirNovoOrcamento();
        buscar(d, "arroz");
        resultado(d, "Arroz Tipo 1 5kg")->click();
        QTest::mouseClick(confirmar(d, "Salvar Orcamento"), Qt::LeftButton);
        QTRY_COMPARE(snackText(f->screen.get()), QStringLiteral("Orcamento criado com sucesso!"));
        QTRY_VERIFY(!shownDialog<NovoOrcamentoDialog>(f->screen.get()));
        // One POST, so nothing was sent twice.
        QCOMPARE(f->server().requestsTo(POST, "/api/vendas").size(), 1);
    }

    // A refused quote shows the server's error as a failure snack and leaves the dialog as it was,
    // ready to send again.
    void aRefusedQuoteKeepsItsLines() {
        f->server().overrideRoute(POST, "/api/vendas",
                                  DevOverride::json(400, {{"error", "Produto inativo"}}));
        NovoOrcamentoDialog *d = abrirNovoOrcamento();
        buscar(d, "arroz");
        resultado(d, "Arroz Tipo 1 5kg")->click();
        QTest::mouseClick(confirmar(d, "Salvar Orcamento"), Qt::LeftButton);
        QTRY_COMPARE(snackText(f->screen.get()), QStringLiteral("Produto inativo"));
        QCOMPARE(SnackBar::current(f->screen.get())->kind(), SnackBar::Kind::Failure);
        QVERIFY(d->isVisible());
        QCOMPARE(d->orcamento().itens().size(), 1);
        // QTRY, because the button returns to enabled after the request ends.
        QTRY_VERIFY(confirmar(d, "Salvar Orcamento")->isEnabled());
        QVERIFY(buttonNamed(d, "Cancelar")->isEnabled());
    }

    // The quote's answer is lost after the server recorded it, or before: the dialog says it does not know,
    // keeps the lines as they were sent, and the next "Salvar Orcamento" looks before it sends. One quote,
    // and no question, also as the first write of a session (the server's wall clock not known yet).
    void aQuoteWhoseAnswerIsLost_data() {
        // Recorded or not, and first write of a session or not: four rows.
        QTest::addColumn<bool>("registrou");
        QTest::addColumn<bool>("primeiraDaSessao");
        for (const bool primeira : {false, true}) {
            const char *sessao = primeira ? ", the first write of a session" : "";
            QTest::addRow("recorded, then the connection dropped%s", sessao) << true << primeira;
            QTest::addRow("dropped before recording%s", sessao) << false << primeira;
        }
    }
    void aQuoteWhoseAnswerIsLost() {
        QFETCH(bool, registrou);
        QFETCH(bool, primeiraDaSessao);
        if (primeiraDaSessao) forgetServerWallClock(f->server(), f->api());
        NovoOrcamentoDialog *d = abrirNovoOrcamento();
        buscar(d, "bolo");
        resultado(d, "Bolo de Fuba")->click();
        buscar(d, "entrega");
        resultado(d, "Entrega em domicilio")->click();
        // Counts the clicks the helper asks for; the checks before the second click see the dialog
        // after the lost answer.
        int vez = 0;
        // The lambda is called for each confirmation; the helper returns how many POSTs went out.
        const int envios = confirmTwiceOverALostAnswer(d, f->server(), POST, "/api/vendas", registrou, [&] {
            if (++vez == 2) {
                QVERIFY(labelTexts(d).join('\n').contains(
                    "Nao foi possivel confirmar se o orcamento foi registrado."));
                // What was sent stays as it was.
                QVERIFY(!d->campoBusca()->isEnabled());
                for (QWidget *linha : d->linhas())
                    QVERIFY(!linha->isEnabled());
            }
            QTest::mouseClick(confirmar(d, "Salvar Orcamento"), Qt::LeftButton);
        });
        // When the server had recorded the quote, the second click finds it and sends nothing
        // more; otherwise it sends once more.
        QCOMPARE(envios, registrou ? 1 : 2);
        QTRY_COMPARE(snackText(f->screen.get()), QStringLiteral("Orcamento criado com sucesso!"));
        // Either way, the store holds a single sale.
        QCOMPARE(f->server().store().all("vendas").size(), 1);
        QTRY_COMPARE(f->screen->modelo()->rowCount(), 1);
    }

    // Closing with "Fechar" sends nothing and shows no message, and the next opening does not keep
    // the lines.
    void closingTheQuoteShowsNothing() {
        NovoOrcamentoDialog *d = abrirNovoOrcamento();
        buscar(d, "arroz");
        resultado(d, "Arroz Tipo 1 5kg")->click();
        buttonNamed(d, "Fechar")->click();
        QTRY_VERIFY(!shownDialog<NovoOrcamentoDialog>(f->screen.get()));
        QVERIFY(snackText(f->screen.get()).isEmpty());
        QVERIFY(f->server().requestsTo(POST, "/api/vendas").isEmpty());
        // The next opening starts empty.
        d = abrirNovoOrcamento();
        QVERIFY(d->orcamento().isEmpty());
    }

    // Each row holds what is typed in the amount, the method picked, and the amount the conversion
    // then sends.
    void theAmountAConversionSends_data() {
        QTest::addColumn<QString>("digitado"); // null: left as prefilled
        QTest::addColumn<QString>("forma");
        QTest::addColumn<double>("enviado");
        QTest::newRow("prefilled, by pix") << QString() << "PIX" << 89.9;
        QTest::newRow("emptied: the total") << ""
                                            << "Dinheiro" << 89.9;
        QTest::newRow("typed with a comma") << "100,5"
                                            << "Dinheiro" << 100.5;
        QTest::newRow("typed, then pix") << "95"
                                         << "PIX" << 95.0;
    }

    void theAmountAConversionSends() {
        QFETCH(QString, digitado);
        QFETCH(QString, forma);
        QFETCH(double, enviado);
        // A quote with one line totalling 89.90, created in the backend; "Atualizar" reloads the
        // table so the screen can act on it.
        const QJsonObject o = f->orcamento({{11, 1, 89.9}});
        buttonNamed(f->screen.get(), "Atualizar")->click();
        QTRY_COMPARE(f->screen->modelo()->rowCount(), 1);
        // Waits for the screen's loading to end, so the action runs on the reloaded row.
        QTRY_VERIFY(!f->provider().isLoading());
        ConverterOrcamentoDialog *c = abrirConversao(o["numero"].toString());
        QCOMPARE(c->valorRecebido()->text(), QStringLiteral("89.90"));
        // A null text leaves the prefilled amount. An empty one clears the field, and an empty
        // field sends the total.
        if (!digitado.isNull()) {
            c->valorRecebido()->clear();
            QTest::keyClicks(c->valorRecebido(), digitado);
            if (!digitado.isEmpty())
                QCOMPARE(c->valorRecebido()->text(), QString(digitado).replace(',', '.'));
        }
        // PIX chosen after typing hides the field, but the typed 95 is still sent.
        c->formaCombo()->setCurrentIndex(c->formaCombo()->findText(forma));
        QTest::mouseClick(confirmar(c, "Converter em Venda"), Qt::LeftButton);
        // The conversion path is keyed by the quote's id.
        const QString path = QStringLiteral("/api/vendas/%1/converter").arg(o["id"].toInteger());
        QTRY_COMPARE(f->server().requestsTo(POST, path).size(), 1);
        QCOMPARE(f->server().requestsTo(POST, path).first().json().value("valor_recebido").toDouble(),
                 enviado);
    }

    // One refusal: a 400 with an error, expected as a snack prefixed "Erro ao converter: ".
    void aFailedConversion_data() {
        QTest::addColumn<DevOverride>("resposta");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("refused") << DevOverride::json(400, {{"error", "Nenhum caixa aberto"}})
                                 << "Erro ao converter: Nenhum caixa aberto";
    }

    // A refused conversion leaves the dialog open, keeping its method, with its buttons enabled
    // again.
    void aFailedConversion() {
        QFETCH(DevOverride, resposta);
        QFETCH(QString, mensagem);
        const QJsonObject o = f->orcamento({{11, 1, 89.9}});
        buttonNamed(f->screen.get(), "Atualizar")->click();
        QTRY_COMPARE(f->screen->modelo()->rowCount(), 1);
        QTRY_VERIFY(!f->provider().isLoading());
        f->server().overrideRoute(POST, QStringLiteral("/api/vendas/%1/converter").arg(o["id"].toInteger()),
                                  resposta);
        ConverterOrcamentoDialog *c = abrirConversao(o["numero"].toString());
        c->formaCombo()->setCurrentIndex(c->formaCombo()->findText("Cartao Debito"));
        QTest::mouseClick(confirmar(c, "Converter em Venda"), Qt::LeftButton);
        QTRY_COMPARE(snackText(f->screen.get()), mensagem);
        // Not red: the default colour.
        QCOMPARE(SnackBar::current(f->screen.get())->kind(), SnackBar::Kind::Default);
        QVERIFY(c->isVisible());
        // The chosen method is kept as the code "cartao_debito", not its label.
        QCOMPARE(c->formaEscolhida(), QStringLiteral("cartao_debito"));
        QTRY_VERIFY(confirmar(c, "Converter em Venda")->isEnabled());
        QVERIFY(buttonNamed(c, "Cancelar")->isEnabled());
    }

    // Another till cancels the quote while the answer of its conversion is lost, and the look after it comes
    // too early: the conversion goes again, is refused, and the refusal is read against the document. The
    // dialog then stands as after a look that found it otherwise: it says so, keeps the method, cannot
    // confirm and closes without a question; nothing more is sent.
    void aConversionMetByACancelledQuote() {
        const QJsonObject o = f->orcamento({{11, 1, 89.9}});
        buttonNamed(f->screen.get(), "Atualizar")->click();
        QTRY_COMPARE(f->screen->modelo()->rowCount(), 1);
        QTRY_VERIFY(!f->provider().isLoading());
        // QPointer becomes null if the dialog is deleted, so the checks below can tell a closed
        // dialog from a live one.
        QPointer<ConverterOrcamentoDialog> c = abrirConversao(o["numero"].toString());
        c->formaCombo()->setCurrentIndex(c->formaCombo()->findText("PIX"));
        const qint64 id = o["id"].toInteger();
        const QString path = QStringLiteral("/api/vendas/%1/converter").arg(id);
        const QString leitura = QStringLiteral("/api/vendas/%1").arg(id);
        // The answer to the next conversion POST is lost.
        loseNextAnswer(f->server(), POST, path, false);
        QTest::mouseClick(confirmar(c, "Converter em Venda"), Qt::LeftButton);
        QTRY_VERIFY(c->isAnswerLost());
        // The first reading of the document after the lost answer shows it as it was before.
        DevOverride velha = DevOverride::json(200, awaitTask(f->api().get(ApiConfig::vendaById(id))));
        velha.once = true;
        f->server().overrideRoute(GET, leitura, velha);
        // Then the stored quote is cancelled, so the conversion sent again meets a cancelled
        // quote.
        f->server().store().update("vendas", id, {{"status", "cancelada"}});

        QTest::mouseClick(confirmar(c, "Converter em Venda"), Qt::LeftButton);
        // Stops once the dialog is gone or hidden, or is neither busy nor waiting on a lost
        // answer; the message names what has to happen before that.
        waitUntil([&] { return !c || !c->isVisible() || (!c->isBusy() && !c->isAnswerLost()); },
                  QStringLiteral("the look at the quote, the conversion sent again and its refusal read"));
        // The dialog must still be shown; on failure, the message carries the snack text.
        QVERIFY2(c && c->isVisible(),
                 qPrintable(QStringLiteral("the dialog ended: ") + snackText(f->screen.get())));
        QVERIFY2(c->isStandingOtherwise(), qPrintable(snackText(f->screen.get())));
        QVERIFY(labelTexts(c).contains(
            QStringLiteral("O orcamento consta como cancelado.\nNada foi enviado de novo.")));
        QVERIFY(!confirmar(c, "Converter em Venda")->isEnabled());
        QVERIFY(!c->formaCombo()->isEnabled());
        QCOMPARE(c->formaEscolhida(), QStringLiteral("pix"));
        QVERIFY(!snackText(f->screen.get()).startsWith(QStringLiteral("Erro")));
        // Two POSTs: the one whose answer was lost and the one sent again.
        QCOMPARE(f->server().requestsTo(POST, path).size(), 2);
        // Return must not confirm, and Escape must close with no ConfirmDialog question; the count
        // of POSTs stays 2.
        QTest::keyClick(c, Qt::Key_Return);
        QTest::keyClick(c, Qt::Key_Escape);
        QTRY_VERIFY(!c || !c->isVisible());
        QVERIFY(!shownDialog<ConfirmDialog>(f->screen.get()));
        QCOMPARE(f->server().requestsTo(POST, path).size(), 2);
    }

    // Labels of the dialog's method codes, in the order formas lists them; an unknown code such as
    // "boleto" falls back to the code itself.
    void methodLabels() {
        QStringList rotulos;
        for (const QString &codigo : ConverterOrcamentoDialog::formas)
            rotulos << FormasPagamento::rotuloOuCodigo(FormasPagamento::daVenda(), codigo);
        QCOMPARE(rotulos, (QStringList{"Dinheiro", "PIX", "Cartao Credito", "Cartao Debito", "Crediario"}));
        QCOMPARE(FormasPagamento::rotuloOuCodigo(FormasPagamento::daVenda(), "boleto"),
                 QStringLiteral("boleto"));
    }
};

TAREVO_TEST_MAIN(TestVendaDialogs)

} // namespace tst_venda_dialogs

#include "tst_venda_dialogs.moc"
