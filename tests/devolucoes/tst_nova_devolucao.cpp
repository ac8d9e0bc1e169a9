/*
 * Tests the new-return flow at two levels. First, the NovaDevolucao state on its own, fed with
 * VendaDocumento JSON: available quantities, picks, typed quantities, checks, total and outgoing
 * document. Second, NovaDevolucaoDialog opened from DevolucoesScreen, which searches a sale, takes
 * ticks, typing and combo choices, and posts to /api/devolucoes. The state tests call alternar,
 * setQuantidade and setEstado by line index and read picks back through escolha. The dialog tests
 * register a sale through the API, open the dialog with abrir and search with buscar before
 * ticking lines; the lost-answer tests make the server drop answers and count POSTs and stored
 * returns.
 */
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include "config/api_config.h"
#include "context/app_context.h"
#include "context_fixture.h"
#include "helpers/json_readers.h"
#include "lost_answer.h"
#include "models/nova_devolucao.h"
#include "providers/devolucoes_provider.h"
#include "screens/devolucoes/devolucoes_screen.h"
#include "screens/devolucoes/nova_devolucao_dialog.h"
#include "test_main.h"
#include "test_metatypes.h"
#include "test_support.h"
#include "vendas_seed.h"
#include "widget_helpers.h"
#include "widgets/busy_button.h"
#include "widgets/confirm_dialog.h"

namespace tst_nova_devolucao {

const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");

// Builds one sale line; passing QJsonValue::Undefined as disponivel leaves quantidade_disponivel
// out, so the reader must derive it from sold minus returned.
QJsonObject linha(const QJsonValue &produtoId, double vendida, const QJsonValue &disponivel, double preco,
                  double devolvida = 0) {
    QJsonObject l{{"produto_id", produtoId},
                  {"produto_descricao", "Produto " + json::textOf(produtoId)},
                  {"quantidade", vendida},
                  {"quantidade_devolvida", devolvida},
                  {"preco_unitario", preco}};
    if (!disponivel.isUndefined()) l.insert("quantidade_disponivel", disponivel);
    return l;
}

// A sale numbered "0005" holding the given lines; the id defaults to 5 and may instead be passed
// as text or as an unreadable value.
QJsonObject vendaCom(const QJsonArray &itens, const QJsonValue &id = 5) {
    return {{"id", id}, {"numero", "0005"}, {"total", 50.0}, {"itens", itens}};
}

// The pick of a product (its first line, while picked).
std::optional<ItemDevolucao> escolha(const NovaDevolucao &estado, qint64 produto) {
    // Stops at the first line of the product, so a later picked line of the same product is never
    // looked at.
    for (const ItemDevolucao &i : estado.itens())
        if (i.produtoId == produto) return i.selecionado ? std::optional(i) : std::nullopt;
    return std::nullopt;
}

// The new return: what may be picked and how much, the value, the checks and the document, and the dialog
// driven against the stand-in backend from the returns screen.
class TestNovaDevolucao : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    std::unique_ptr<DevolucoesScreen> screen;

    DevServer &server() { return f->server(); }

    // Builds a new screen each time, replacing any earlier one, and opens the dialog from its
    // "Nova Devolução" button. The checks run inside immediately called lambdas, because
    // QTRY_VERIFY and QVERIFY return void on failure, which a function returning a pointer cannot
    // do. A failed wait leaves d null; a failed height check still returns d.
    NovaDevolucaoDialog *abrir() {
        screen = std::make_unique<DevolucoesScreen>(*f->context);
        screen->resize(1200, 800);
        screen->show();
        buttonNamed(screen.get(), "Nova Devolução")->click();
        NovaDevolucaoDialog *d = nullptr;
        [&] { QTRY_VERIFY((d = shownDialog<NovaDevolucaoDialog>(screen.get()))); }();
        // On a small screen (the test's is 600 high) it stays within reach; its content scrolls.
        [&] { QVERIFY(d->frameGeometry().height() <= d->screen()->availableGeometry().height()); }();
        return d;
    }
    // False, the test failed, when the search did not go out or did not end: the caller ends there (QVERIFY).
    [[nodiscard]] bool buscar(NovaDevolucaoDialog *d, const QString &numero) {
        return checked([&] {
            // The dialog trims the typed number before searching, so the request count is keyed on
            // the trimmed text; a search that sends nothing makes this wait time out.
            const auto antes = server().requestsTo(GET, "/api/devolucoes/venda/" + numero.trimmed()).size();
            d->campoNumero()->setText(numero);
            QTest::keyClick(d->campoNumero(), Qt::Key_Return);
            QTRY_COMPARE(server().requestsTo(GET, "/api/devolucoes/venda/" + numero.trimmed()).size(),
                         antes + 1);
            QTRY_VERIFY(!d->isSearching());
        });
    }
    // findText gives -1 for an unknown reason, which leaves the combo with no choice.
    void escolherMotivo(NovaDevolucaoDialog *d, const QString &motivo) {
        d->motivoCombo()->setCurrentIndex(d->motivoCombo()->findText(motivo));
    }
    // Types into a picked line's "Qtd" field as a user does.
    void digitar(nova_devolucao::LinhaWidget *l, const QString &texto) {
        // Selecting all first makes the typed keys replace the field; Backspace on the selection
        // empties it.
        l->quantidade()->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(l->quantidade(), Qt::Key_Backspace);
        else
            QTest::keyClicks(l->quantidade(), texto);
    }

private slots:
    void init() { f = std::make_unique<ContextFixture>(); }

    void cleanup() {
        screen.reset();
        f.reset();
    }

    void readsTheLinesOfTheSale_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<qint64>("produto");
        QTest::addColumn<double>("disponivel");
        // The server's value is used as given; without it, sold less returned: 3 - 1.25 = 1.75,
        // while 1 - 2 is held at 0.
        QTest::newRow("as the server says") << linha(7, 3, 2.5, 10) << qint64(7) << 2.5;
        QTest::newRow("without it: sold less returned")
            << linha(7, 3, QJsonValue::Undefined, 10, 1.25) << qint64(7) << 1.75;
        QTest::newRow("never below nothing") << linha(7, 1, QJsonValue::Undefined, 10, 2) << qint64(7) << 0.0;
        // A numeric string id is read as a number; one that cannot be read becomes 0.
        QTest::newRow("id as text") << linha("12", 1, 1, 10) << qint64(12) << 1.0;
        QTest::newRow("unreadable id") << linha("doze", 1, 1, 10) << qint64(0) << 1.0;
    }

    void readsTheLinesOfTheSale() {
        QFETCH(QJsonObject, json);
        // Built with no dialog; setVenda fills its lines from the sale.
        NovaDevolucao estado(NovaDevolucao::Fluxo::Retaguarda);
        estado.setVenda(VendaDocumento::fromJson(vendaCom({json})));
        const ItemDevolucao l = estado.itens().first();
        QTEST(l.produtoId, "produto");
        QTEST(l.quantidadeDisponivel, "disponivel");
    }

    void picksAndTheirQuantities_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<double>("fica");
        // A comma is taken as the decimal point; 0.35 shows that amounts below one unit are
        // accepted.
        QTest::newRow("one and a half with a comma") << "1,5" << 1.5;
        QTest::newRow("all of it") << "2.5" << 2.5;
        QTest::newRow("grams") << "0.35" << 0.35;
        // Zero, negative, empty, above the 2.5 available and non-numeric input are all ignored,
        // leaving the quantity set by the pick.
        QTest::newRow("zero") << "0" << 2.5;
        QTest::newRow("negative") << "-1" << 2.5;
        QTest::newRow("empty") << "" << 2.5;
        QTest::newRow("more than available") << "3" << 2.5;
        QTest::newRow("not a number") << "abc" << 2.5;
    }

    void picksAndTheirQuantities() {
        QFETCH(QString, digitado);
        NovaDevolucao estado(NovaDevolucao::Fluxo::Retaguarda);
        estado.setVenda(VendaDocumento::fromJson(vendaCom({linha(7, 3, 2.5, 10.0), linha(8, 1, 0, 4.0)})));
        estado.alternar(1); // nothing left: never picked
        QVERIFY(!escolha(estado, 8));
        estado.alternar(0);
        // A fresh pick takes the whole available quantity and the state "novo".
        QCOMPARE(escolha(estado, 7)->quantidade, 2.5);
        QCOMPARE(escolha(estado, 7)->estadoProduto, QStringLiteral("novo"));
        estado.setQuantidade(0, digitado);
        QTEST(escolha(estado, 7)->quantidade, "fica");
        // The total is the picked quantity times the unit price, e.g. 1.5 × 10 = 15.
        QCOMPARE(estado.valorTotal(), escolha(estado, 7)->quantidade * 10.0);
    }

    void theDocument() {
        NovaDevolucao estado(NovaDevolucao::Fluxo::Retaguarda);
        estado.setVenda(VendaDocumento::fromJson(
            vendaCom({linha(7, 3, 2.5, 10.0), linha(9, 2, 2, 4.0), linha(7, 1, 1, 10.0)}, "5")));
        // With nothing picked, the item check is the first refusal, whatever the reason.
        QCOMPARE(estado.recusa(QString()), QStringLiteral("Selecione pelo menos um item"));
        // Product 9 is picked first and product 7 second; the document lists items in this order.
        estado.alternar(1);
        estado.alternar(0);
        // A second line of the same product shares the pick.
        QVERIFY(escolha(estado, 7));
        // Toggling the second line of product 7 unpicks the product, since both lines share one
        // pick.
        estado.alternar(2);
        QVERIFY(!escolha(estado, 7));
        estado.alternar(0);
        estado.setEstado(1, QStringLiteral("defeito"));
        QCOMPARE(estado.recusa(QString()), QStringLiteral("Informe o motivo da devolucao"));
        // With a pick and a reason, nothing is refused.
        QVERIFY(!estado.recusa(QStringLiteral("Outro")));
        // 2 units of product 9 at 4 plus 2.5 of product 7 at 10: 8 + 25 = 33.
        QCOMPARE(estado.valorTotal(), 2 * 4.0 + 2.5 * 10.0);
        const QJsonObject doc =
            estado
                .documento(QStringLiteral("troca"), QStringLiteral("Outro"), QStringLiteral("dinheiro"), "  ")
                .toJson();
        // The text id "5" goes out as the number 5, and notes of only spaces go as given. Product
        // 7 appears once, with the quantity of its first line, and both items carry an empty
        // motivo_item and retorna_estoque true.
        QCOMPARE(doc, (QJsonObject{{"venda_id", 5},
                                   {"tipo", "troca"},
                                   {"motivo", "Outro"},
                                   {"forma_restituicao", "dinheiro"},
                                   {"observacoes", "  "},
                                   {"itens", QJsonArray{QJsonObject{{"produto_id", 9},
                                                                    {"quantidade", 2},
                                                                    {"motivo_item", ""},
                                                                    {"estado_produto", "defeito"},
                                                                    {"retorna_estoque", true}},
                                                        QJsonObject{{"produto_id", 7},
                                                                    {"quantidade", 2.5},
                                                                    {"motivo_item", ""},
                                                                    {"estado_produto", "novo"},
                                                                    {"retorna_estoque", true}}}}}));
        // Empty notes travel as null.
        QVERIFY(estado.documento("devolucao", "Outro", "troca", QString())
                    .toJson()
                    .value("observacoes")
                    .isNull());
    }

    void theSalesId_data() {
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<std::optional<qint64>>("lido");
        // An integer or an integer's text is read; other text, a fraction, absence and zero give
        // no id.
        QTest::newRow("integer") << QJsonValue(5) << std::optional<qint64>(5);
        QTest::newRow("text of one") << QJsonValue("12") << std::optional<qint64>(12);
        QTest::newRow("text") << QJsonValue("doze") << std::optional<qint64>();
        QTest::newRow("fraction") << QJsonValue(5.5) << std::optional<qint64>();
        QTest::newRow("absent") << QJsonValue() << std::optional<qint64>();
        QTest::newRow("zero") << QJsonValue(0) << std::optional<qint64>();
    }

    void theSalesId() {
        QFETCH(QJsonValue, id);
        QTEST(VendaDocumento::fromJson(QJsonObject{{"id", id}}).id, "lido");
    }

    void recordsPartOfASale() {
        // Sells 2 of product 1 at 27.9 and 2.5 of product 13 at 6.98 through the API, so the
        // server's sale lookup finds them.
        const QJsonObject venda = registrarVenda(f->context->api(), {{1, 2, 27.9}, {13, 2.5, 6.98}});
        const QString numero = venda["numero"].toString();
        NovaDevolucaoDialog *d = abrir();
        QVERIFY(!d->secaoVenda()->isVisible());
        // Spaces around the number are trimmed before the search.
        QVERIFY(buscar(d, "  " + numero + " "));
        QVERIFY(d->secaoVenda()->isVisible());
        QVERIFY(labelTexts(d).contains("Venda #" + numero));
        QVERIFY(labelTexts(d).contains("Cliente: Não identificado"));
        QCOMPARE(d->linhas().size(), 2);
        // The line shows sold, available and unit price; nothing is picked yet, so no value is
        // shown.
        QVERIFY(labelTexts(d).contains("Qtd: 2.500 | Disp: 2.500 | R$\u00a06,98"));
        QVERIFY(!d->valorTexto()->isVisible());

        nova_devolucao::LinhaWidget *banana = d->linhas().at(1);
        // Ticking picks all 2.5 available: 2.5 × 6.98 = 17.45.
        banana->marca()->click();
        QVERIFY(banana->quantidade()->isVisible());
        QCOMPARE(banana->quantidade()->text(), QStringLiteral("2.500"));
        QVERIFY(d->valorTexto()->isVisible());
        QCOMPARE(d->valorTexto()->text(), QStringLiteral("R$\u00a017,45"));
        // "1,5" is accepted and the field then shows "1.5"; 1.5 × 6.98 = 10.47.
        digitar(banana, "1,5");
        QCOMPARE(banana->quantidade()->text(), QStringLiteral("1.5"));
        QCOMPARE(d->valorTexto()->text(), QStringLiteral("R$\u00a010,47"));
        // 9 exceeds the 2.5 available, so the pick keeps 1.5.
        digitar(banana, "9");
        QCOMPARE(escolha(d->estado(), 13)->quantidade, 1.5);
        digitar(banana, "1.5");
        banana->estado()->setCurrentIndex(banana->estado()->findText("Usado"));
        // setCurrentIndex does not emit activated, which only user choices emit, so it is emitted
        // by hand for the dialog to record "usado".
        emit banana->estado()->activated(banana->estado()->currentIndex());

        // The checks, pick before reason.
        buttonNamed(d, "Registrar Devolução")->click();
        QTRY_COMPARE(d->mensagem()->text(), QStringLiteral("Informe o motivo da devolucao"));
        QVERIFY(d->mensagem()->isVisible());
        QVERIFY(server().requestsTo(POST, "/api/devolucoes").isEmpty());

        escolherMotivo(d, "Produto avariado");
        d->tipoCombo()->setCurrentIndex(d->tipoCombo()->findText("Troca"));
        d->restituicaoCombo()->setCurrentIndex(d->restituicaoCombo()->findText("Dinheiro"));
        buttonNamed(d, "Registrar Devolução")->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Devolucao registrada com sucesso"));
        QCOMPARE(SnackBar::current(screen.get())->kind(), SnackBar::Kind::Success);
        QTRY_VERIFY(!shownDialog<NovaDevolucaoDialog>(screen.get()));
        // Empty notes go as null, and only the ticked line is sent, with the typed quantity and
        // the chosen state.
        QCOMPARE(server().requestsTo(POST, "/api/devolucoes").first().json(),
                 (QJsonObject{{"venda_id", venda["id"]},
                              {"tipo", "troca"},
                              {"motivo", "Produto avariado"},
                              {"forma_restituicao", "dinheiro"},
                              {"observacoes", QJsonValue::Null},
                              {"itens", QJsonArray{QJsonObject{{"produto_id", 13},
                                                               {"quantidade", 1.5},
                                                               {"motivo_item", ""},
                                                               {"estado_produto", "usado"},
                                                               {"retorna_estoque", true}}}}}));
        // The list behind has reloaded with the new return.
        QTRY_COMPARE(screen->modelo()->rowCount(), 1);
    }

    // A screen reader ticks a line through the box's accessible action, as a click does.
    void aLineTickedByAScreenReader() {
        const QString numero = registrarVenda(f->context->api(), {{13, 2.5, 6.98}})["numero"].toString();
        NovaDevolucaoDialog *d = abrir();
        QVERIFY(buscar(d, numero));
        QCheckBox *marca = d->linhas().first()->marca();
        // The checkbox's accessible name is the product description.
        QCOMPARE(QAccessible::queryAccessibleInterface(marca)->text(QAccessible::Name),
                 QStringLiteral("Banana Prata"));
        QVERIFY(doAccessibleAction(marca, QAccessibleActionInterface::toggleAction()));
        QVERIFY(escolha(d->estado(), 13));
        QCOMPARE(d->valorTexto()->text(), QStringLiteral("R$\u00a017,45"));
        // A second toggle unpicks the line and unticks the box.
        QVERIFY(doAccessibleAction(marca, QAccessibleActionInterface::toggleAction()));
        QVERIFY(!escolha(d->estado(), 13));
        QVERIFY(!marca->isChecked());
    }

    void aSecondSearchDropsThePicksButKeepsTheChoices() {
        const QString numero = registrarVenda(f->context->api(), {{1, 2, 27.9}})["numero"].toString();
        NovaDevolucaoDialog *d = abrir();
        QVERIFY(buscar(d, numero));
        d->linhas().first()->marca()->click();
        escolherMotivo(d, "Defeito");
        // Index 1 of the type combo, whatever its text.
        d->tipoCombo()->setCurrentIndex(1);
        d->observacoes()->setPlainText("caixa amassada");
        // Searching the same sale again rebuilds the lines: picks are dropped while reason, type
        // and notes stay.
        QVERIFY(buscar(d, numero));
        QVERIFY(d->estado().ordem().isEmpty());
        QVERIFY(!d->linhas().first()->marca()->isChecked());
        QCOMPARE(d->motivoCombo()->currentText(), QStringLiteral("Defeito"));
        QCOMPARE(d->tipoCombo()->currentIndex(), 1);
        QCOMPARE(d->observacoes()->toPlainText(), QStringLiteral("caixa amassada"));
        // Nothing picked: the first check speaks.
        buttonNamed(d, "Registrar Devolução")->click();
        QTRY_COMPARE(d->mensagem()->text(), QStringLiteral("Selecione pelo menos um item"));
    }

    void searchesThatFindNothing_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<std::optional<DevOverride>>("resposta");
        QTest::addColumn<QString>("mensagem"); // empty: no request, nothing changes
        // Whitespace only: the button sends no request and shows no message.
        QTest::newRow("blank") << "   " << std::optional<DevOverride>() << QString();
        // With no sale 999 on the server, the dialog shows "Venda nao encontrada".
        QTest::newRow("unknown number") << "999" << std::optional<DevOverride>() << "Venda nao encontrada";
        // A 400 answer shows its "error" text; a 200 without "data", or with a sale whose id
        // cannot be read, counts as not found.
        QTest::newRow("server's text")
            << "41"
            << std::optional(DevOverride::json(400, {{"error", "Venda cancelada nao pode ser devolvida"}}))
            << "Venda cancelada nao pode ser devolvida";
        QTest::newRow("no data") << "41" << std::optional(DevOverride::json(200, {{"ok", true}}))
                                 << "Venda nao encontrada";
        QTest::newRow("an id that cannot be read")
            << "41"
            << std::optional(
                   DevOverride::json(200, {{"data", vendaCom({linha(7, 1, 1, 1)}, "quarenta e um")}}))
            << "Venda nao encontrada";
    }

    void searchesThatFindNothing() {
        QFETCH(QString, numero);
        QFETCH(std::optional<DevOverride>, resposta);
        QFETCH(QString, mensagem);
        if (resposta) server().overrideRoute(GET, "/api/devolucoes/venda/" + numero, *resposta);
        NovaDevolucaoDialog *d = abrir();
        if (mensagem.isEmpty()) {
            d->campoNumero()->setText(numero);
            d->botaoBuscar()->click();
            // One event pass lets any search start before checking that none did.
            QCoreApplication::processEvents();
            QVERIFY(!d->isSearching());
            QVERIFY(!d->mensagem()->isVisible());
            for (const DevRequest &r : server().requests())
                QVERIFY(!r.path.startsWith("/api/devolucoes/venda"));
            return;
        }
        QVERIFY(buscar(d, numero));
        QCOMPARE(d->mensagem()->text(), mensagem);
        QVERIFY(d->mensagem()->isVisible());
        // After a failed search the sale section stays hidden and the search button is enabled
        // again.
        QVERIFY(!d->secaoVenda()->isVisible());
        QVERIFY(d->botaoBuscar()->isEnabled());
    }

    void aLineWithoutItsAvailableQuantity() {
        // Both lines lack quantidade_disponivel: product 7 gives 3 - 1 = 2, product 8 gives 1 - 1
        // = 0.
        server().overrideRoute(
            GET, "/api/devolucoes/venda/41",
            DevOverride::json(200, {{"data", vendaCom({linha(7, 3, QJsonValue::Undefined, 2.0, 1),
                                                       linha(8, 1, QJsonValue::Undefined, 2.0, 1)})}}));
        NovaDevolucaoDialog *d = abrir();
        QVERIFY(buscar(d, "41"));
        // With nothing available, the line cannot be ticked.
        QVERIFY(!d->linhas().at(1)->marca()->isEnabled());
        d->linhas().at(0)->marca()->click();
        // The whole quantity 2 shows without decimals, unlike 2.5, which shows as "2.500".
        QCOMPARE(d->linhas().at(0)->quantidade()->text(), QStringLiteral("2"));
        QCOMPARE(escolha(d->estado(), 7)->quantidade, 2.0);
    }

    void aReturnAcceptedWithoutDataIsASuccess() {
        const QString numero = registrarVenda(f->context->api(), {{1, 2, 27.9}})["numero"].toString();
        // A 201 with no "data" still closes the dialog with the success message, after a single
        // POST.
        server().overrideRoute(POST, "/api/devolucoes", DevOverride::json(201, {{"message", "registrada"}}));
        NovaDevolucaoDialog *d = abrir();
        QVERIFY(buscar(d, numero));
        d->linhas().first()->marca()->click();
        escolherMotivo(d, "Arrependimento");
        buttonNamed(d, "Registrar Devolução")->click();
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Devolucao registrada com sucesso"));
        QTRY_VERIFY(!shownDialog<NovaDevolucaoDialog>(screen.get()));
        QCOMPARE(server().requestsTo(POST, "/api/devolucoes").size(), 1);
    }

    // A return whose answer was lost is looked for before it goes again: one return, whether the server
    // recorded the first try or not.
    void aLostAnswer_data() {
        QTest::addColumn<bool>("registrou");
        QTest::newRow("recorded, then the connection dropped") << true;
        QTest::newRow("dropped before recording") << false;
    }
    void aLostAnswer() {
        QFETCH(bool, registrou);
        const QString numero = registrarVenda(f->context->api(), {{1, 2, 27.9}})["numero"].toString();
        NovaDevolucaoDialog *d = abrir();
        QVERIFY(buscar(d, numero));
        d->linhas().first()->marca()->click();
        escolherMotivo(d, "Defeito");
        // Each confirmation clicks "Registrar Devolução". With the first try recorded, the sends
        // come to 1; without it, the second confirmation sends again, 2 in all. Either way the
        // store ends up holding one return.
        const int envios = confirmTwiceOverALostAnswer(d, server(), POST, "/api/devolucoes", registrou, [&] {
            buttonNamed(d, "Registrar Devolução")->click();
        });
        QCOMPARE(envios, registrou ? 1 : 2);
        QCOMPARE(server().store().all("devolucoes").size(), 1);
        QCOMPARE(snackText(screen.get()), QStringLiteral("Devolucao registrada com sucesso"));
        QTRY_COMPARE(screen->modelo()->rowCount(), 1);
    }

    // A return in doubt holds back every other return until it is settled, so closing its dialog offers to
    // give it up, saying what that means: then nothing is sent, and the next return goes. Closed, it stays in
    // doubt and holds the next one back; "Voltar" keeps the dialog.
    void aReturnInDoubtMayBeGivenUp_data() {
        QTest::addColumn<QString>("resposta");
        QTest::newRow("back") << "Voltar";
        QTest::newRow("closed") << "Fechar";
        QTest::newRow("given up") << "Desistir da devolucao";
    }
    void aReturnInDoubtMayBeGivenUp() {
        QFETCH(QString, resposta);
        const QString numero = registrarVenda(f->context->api(), {{1, 2, 27.9}})["numero"].toString();
        NovaDevolucaoDialog *d = abrir();
        // QPointer turns null if the dialog is deleted, so later checks never touch a dangling
        // pointer.
        QPointer<NovaDevolucaoDialog> aberto(d);
        QVERIFY(buscar(d, numero));
        d->linhas().first()->marca()->click();
        escolherMotivo(d, "Defeito");
        // false: the server drops the answer without recording the return.
        loseNextAnswer(server(), POST, "/api/devolucoes", false);
        buttonNamed(d, "Registrar Devolução")->click();
        // The dialog must know that the answer was lost and be idle before Escape.
        QTRY_VERIFY(d->isAnswerLost() && !d->isBusy());
        // Escape on a return in doubt asks before closing instead of closing.
        QTest::keyClick(d, Qt::Key_Escape);
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(d)));
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Devolucao nao confirmada"));
        QVERIFY2(labelTexts(pergunta).contains(QStringLiteral(
                     "Nao foi possivel confirmar se a devolucao foi registrada. Fechar sem verificar? Ao "
                     "desistir, a devolucao deixa de ser verificada e nada e enviado; a lista mostra se a "
                     "devolucao foi registrada.")),
                 qPrintable(labelTexts(pergunta).join(u'|')));
        // Only one of the question's buttons counts as a choice.
        QCOMPARE(pergunta->botoesDeEscolha().size(), 1);
        buttonNamed(pergunta, resposta)->click();
        auto &provider = f->context->provider<DevolucoesProvider>();
        // "Voltar" closes only the question; the dialog and the provider's doubt remain.
        if (resposta == u"Voltar") {
            QTRY_VERIFY(!shownDialog<ConfirmDialog>(d));
            QVERIFY(d->isVisible() && d->isAnswerLost());
            QVERIFY(provider.devolucaoIncerta());
            return;
        }
        QTRY_VERIFY(!aberto || !aberto->isVisible());
        // Only "Fechar" leaves the provider in doubt; giving up clears it.
        QCOMPARE(provider.devolucaoIncerta(), resposta == u"Fechar");
        // A new screen is built for the next return, while the provider, reached through the
        // fixture's context, keeps its doubt.
        screen.reset();

        // The next return.
        d = abrir();
        QVERIFY(buscar(d, numero));
        d->linhas().first()->marca()->click();
        escolherMotivo(d, "Defeito");
        buttonNamed(d, "Registrar Devolução")->click();
        // While in doubt, the new return is refused with a message and never posted: the POST
        // count stays at the first try's 1.
        if (resposta == u"Fechar") {
            QTRY_COMPARE(
                d->mensagem()->text(),
                QStringLiteral("Devolucao em verificacao: verifique a devolucao antes de registrar outra"));
            QCOMPARE(server().requestsTo(POST, "/api/devolucoes").size(), 1);
            return;
        }
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Devolucao registrada com sucesso"));
        QCOMPARE(server().requestsTo(POST, "/api/devolucoes").size(), 2);
        // Two POSTs but one stored return, since the first was dropped unrecorded.
        QCOMPARE(server().store().all("devolucoes").size(), 1);
    }

    // Twelve returns of one unit each through a server that drops every third answer after recording and
    // the next one before: each is recorded once, and the stock comes back twelve times, not more.
    void returnsOverADroppingServer() {
        const QString numero = registrarVenda(f->context->api(), {{1, 12, 27.9}})["numero"].toString();
        // Stock of product 1 before the returns; each returned unit should add one.
        const double estoqueAntes = server().store().get("produtos", 1)->value("estoque_atual").toDouble();
        int tentativa = 0;
        for (int i = 1; i <= 12; ++i) {
            NovaDevolucaoDialog *d = abrir();
            QPointer<NovaDevolucaoDialog> aberto(d);
            QVERIFY(buscar(d, numero));
            d->linhas().first()->marca()->click();
            // Each return is 1 of the 12 units sold.
            digitar(d->linhas().first(), "1");
            escolherMotivo(d, "Defeito");
            // Confirmed until it ends, as a clerk would.
            for (int vez = 0; aberto && aberto->isVisible() && vez < 4; ++vez) {
                ++tentativa;
                // Counted across all returns: attempt 1 loses its answer before recording, attempt
                // 2 goes through, attempt 3 records and then loses it, and the pattern repeats
                // every three attempts.
                if (tentativa % 3 != 2) loseNextAnswer(server(), POST, "/api/devolucoes", tentativa % 3 == 0);
                buttonNamed(d, "Registrar Devolução")->click();
                QTRY_VERIFY(!aberto || !aberto->isVisible() || !aberto->isBusy());
                // Removes any loss left unused, so it cannot hit a later request or the next
                // return.
                server().clearOverrides();
            }
            QTRY_VERIFY(!aberto || !aberto->isVisible());
            screen.reset();
        }
        QCOMPARE(server().store().all("devolucoes").size(), 12);
        // Exactly 12 added: no return was recorded twice.
        QCOMPARE(server().store().get("produtos", 1)->value("estoque_atual").toDouble(), estoqueAntes + 12);
    }

    void aRefusedReturnKeepsTheDialog() {
        const QString numero = registrarVenda(f->context->api(), {{1, 2, 27.9}})["numero"].toString();
        // Every POST gets this 400 for the whole test.
        server().overrideRoute(
            POST, "/api/devolucoes",
            DevOverride::json(400, {{"error", "Nenhum caixa aberto para devolver em dinheiro"}}));
        NovaDevolucaoDialog *d = abrir();
        QVERIFY(buscar(d, numero));
        d->linhas().first()->marca()->click();
        escolherMotivo(d, "Defeito");
        buttonNamed(d, "Registrar Devolução")->click();
        // The server's text shows in the dialog; the dialog stays open, its button is enabled
        // again, the pick of product 1 is kept, and no success snack appears.
        QTRY_COMPARE(d->mensagem()->text(), QStringLiteral("Nenhum caixa aberto para devolver em dinheiro"));
        QVERIFY(d->isVisible());
        QTRY_VERIFY(d->botaoRegistrar()->isEnabled());
        QVERIFY(escolha(d->estado(), 1));
        QVERIFY(snackText(screen.get()).isEmpty());
    }
};

TAREVO_TEST_MAIN(TestNovaDevolucao)

} // namespace tst_nova_devolucao

#include "tst_nova_devolucao.moc"
