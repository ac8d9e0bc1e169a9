/*
 * Drives the consignment screens with simulated keys and clicks: the new-consignment dialog, the
 * settlement dialog, the final-customer search, the details dialog, the warranty tab and the
 * seller report. A ConsignacoesFixture supplies the provider the screens talk to and a server that
 * records every request and can have its routes overridden with delays, errors or lost answers.
 * Each test checks the recorded requests and their bodies, the snack text shown on the parent
 * window, and records read back through the provider. init and cleanup rebuild the fixture and the
 * window around every test, so no state crosses between tests.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "consignacoes_fixture.h"
#include "helpers/formatting.h"
#include "lost_answer.h"
#include "printing/print_service.h"
#include "screens/consignacoes/acerto_dialog.h"
#include "screens/consignacoes/detalhes_dialog.h"
#include "screens/consignacoes/garantia_tab.h"
#include "screens/consignacoes/nova_consignacao_dialog.h"
#include "screens/consignacoes/relatorio_vendedora_tab.h"
#include "search_picker_helpers.h"
#include "test_main.h"
#include "widgets/busy_button.h"
#include "widgets/confirm_dialog.h"
#include "widgets/filter_chip.h"
#include "widgets/pick_list.h"
#include "widgets/record_table_model.h"
#include "widgets/stat_card.h"

namespace tst_consignacao_dialogs {

// Method names are copied from the fixture so calls to pedidos and requestsTo match the way the
// server records requests.
const QString GET = ConsignacoesFixture::GET;
const QString POST = ConsignacoesFixture::POST;

// 10 June 2024, 15:30.
Clock junho() {
    // A fixed clock, so the settlement's default date reads "10/06/2024" and the report period
    // runs from 1 June to 10 June.
    return [] { return QDateTime(QDate(2024, 6, 10), QTime(15, 30)); };
}

// The consignment dialogs and tabs against the stand-in backend.
class TestConsignacaoDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<ConsignacoesFixture> f;
    // Parent of every dialog and tab the tests create with new, and the place where snack messages
    // are looked for. Deleting it deletes them.
    std::unique_ptr<QWidget> janela;

    ConsignacoesProvider &provider() { return f->provider(); }

    // Shows the dialog and hands it back so that creating and showing fit in one expression.
    // Ownership stays with the parent passed to the dialog.
    template <typename D> D *mostrar(D *dialog) {
        dialog->show();
        return dialog;
    }

    // Waits for the provider's task and dereferences the result, so each call reads the record as
    // it is on the server at that moment.
    Consignacao registro(qint64 id) { return *awaitTask(provider().obterConsignacao(id)); }

    // Clears and types through key events, as a user would, so the field's edit handlers run for
    // the new text.
    void digitar(QLineEdit *campo, const QString &texto) {
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClicks(campo, texto);
    }

    // The reseller and the cake, chosen through their searches.
    static bool escolherAna(QWidget *d) {
        return chooseFromSearch(d, QStringLiteral("Buscar vendedora"), QStringLiteral("Ana"),
                                QStringLiteral("Ana Beatriz Lima"));
    }
    static bool adicionarBolo(QWidget *d) {
        return chooseFromSearch(d, QStringLiteral("Buscar produto por nome ou código"),
                                QStringLiteral("bolo"), QStringLiteral("Bolo de Fuba"));
    }
    // Clicks every chip whose text matches. A label that matches no chip leaves the type as it
    // was.
    static void escolherTipo(QWidget *d, const QString &rotulo) {
        for (FilterChip *c : d->findChildren<FilterChip *>())
            if (c->text() == rotulo) c->click();
    }

private slots:
    void init() {
        f = std::make_unique<ConsignacoesFixture>();
        janela = std::make_unique<QWidget>();
        janela->resize(1280, 800);
        janela->show();
    }

    void cleanup() {
        // The window goes before the fixture, so the dialogs that hold a reference to the provider
        // are destroyed while it still exists.
        janela.reset();
        f.reset();
    }

    // ------------------------------------------------------------------ new consignment

    void newConsignmentFromSearchToCreation() {
        auto *d = mostrar(new NovaConsignacaoDialog(provider(), janela.get()));
        // One character searches nothing.
        QTest::keyClicks(d->buscaParceiro(), "a");
        // The search waits for two characters. Once there are two, the query for a "saida" also
        // carries is_vendedora=1.
        QCOMPARE(f->pedidos(GET, "/api/clientes"), 0);
        QTest::keyClicks(d->buscaParceiro(), "n");
        QTRY_COMPARE(d->resultadosParceiro()->linhas().size(), 1);
        QCOMPARE(f->server().requestsTo(GET, "/api/clientes").last().query,
                 QStringLiteral("busca=an&is_vendedora=1"));
        d->resultadosParceiro()->linhas().first()->setFocus();
        // Return on the focused row picks that reseller and writes her name into the search field.
        QTest::keyClick(d->resultadosParceiro()->linhas().first(), Qt::Key_Return);
        QCOMPARE(d->parceiro()->nome, QStringLiteral("Ana Beatriz Lima"));
        QCOMPARE(d->buscaParceiro()->text(), QStringLiteral("Ana Beatriz Lima"));

        QTest::keyClicks(d->buscaProduto(), "bolo");
        QTRY_COMPARE(d->resultadosProduto()->linhas().size(), 1);
        // Space on a product row adds it as a line and clears the search. Doing the same with a
        // product already listed adds nothing and keeps the search text.
        QTest::keyClick(d->resultadosProduto()->linhas().first(), Qt::Key_Space);
        QCOMPARE(d->itens().size(), 1);
        QVERIFY(d->buscaProduto()->text().isEmpty());
        // The same product again adds nothing, and its search stays.
        QTest::keyClicks(d->buscaProduto(), "bolo");
        QTRY_COMPARE(d->resultadosProduto()->linhas().size(), 1);
        QTest::keyClick(d->resultadosProduto()->linhas().first(), Qt::Key_Space);
        QCOMPARE(d->itens().size(), 1);
        QCOMPARE(d->buscaProduto()->text(), QStringLiteral("bolo"));

        // "Qtd" and "Preço" take a comma or a point.
        digitar(d->linhas().first()->quantidade(), "2,5");
        digitar(d->linhas().first()->preco(), "19.9");
        // 2.5 × 19.90 = 49.75. The count in parentheses is the number of lines, not the quantity.
        QCOMPARE(d->total()->text(), QStringLiteral("Total: %1 (1 itens)").arg(formatMoney(49.75)));
        // Blank notes are sent as JSON null, as the body check below confirms.
        d->observacoes()->setPlainText("   ");

        d->submit();
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // The number in the message is the new record's id padded to six digits. Ana's id, 3,
        // becomes "cliente_id".
        QTRY_COMPARE(snackText(janela.get()), QStringLiteral("Consignação 000005 criada"));
        const QJsonObject body = f->server().requestsTo(POST, ConsignacoesFixture::kPath).first().json();
        QVERIFY(body.value("observacoes").isNull());
        QCOMPARE(body.value("cliente_id").toInteger(), 3);
        QCOMPARE(body.value("itens").toArray().first().toObject().value("quantidade").toDouble(), 2.5);
        QCOMPARE(f->cargas().size(), 1); // reloaded
    }

    // "parceiro" says whether Ana is chosen. An empty "qtd" means no product is added. "mensagem"
    // is the snack text expected while the dialog stays open and nothing is posted.
    void refusals_data() {
        QTest::addColumn<bool>("parceiro");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no reseller") << false << "saida"
                                     << "1"
                                     << "Selecione um cliente";
        QTest::newRow("no supplier") << false << "entrada"
                                     << "1"
                                     << "Selecione um fornecedor";
        QTest::newRow("no line") << true << "saida"
                                 << ""
                                 << "Adicione pelo menos um produto";
        QTest::newRow("blank Qtd") << true << "saida"
                                   << " "
                                   << "Quantidade deve ser maior que zero";
        QTest::newRow("unreadable Qtd") << true << "saida"
                                        << "abc"
                                        << "Quantidade deve ser maior que zero";
    }

    void refusals() {
        QFETCH(bool, parceiro);
        QFETCH(QString, tipo);
        QFETCH(QString, qtd);
        QFETCH(QString, mensagem);
        auto *d = mostrar(new NovaConsignacaoDialog(provider(), janela.get()));
        // Only "entrada" switches the type, so the next line also confirms that the dialog starts
        // as "saida".
        if (tipo == QLatin1String("entrada")) escolherTipo(d, QStringLiteral("Entrada (Fornecedor)"));
        QCOMPARE(d->tipo(), tipo);
        if (parceiro) QVERIFY(escolherAna(d));
        if (!qtd.isEmpty()) {
            QVERIFY(adicionarBolo(d));
            digitar(d->linhas().first()->quantidade(), qtd);
        }
        d->submit();
        QTRY_COMPARE(snackText(janela.get()), mensagem);
        QVERIFY(d->isVisible());
        QCOMPARE(f->pedidos(POST, ConsignacoesFixture::kPath), 0);
    }

    // Switching the type drops the chosen partner and the search text and changes the placeholder,
    // but keeps the lines and the notes. The supplier search then goes to /api/fornecedores
    // without is_vendedora.
    void aTypeSwitchClearsThePartnerAndKeepsTheLines() {
        auto *d = mostrar(new NovaConsignacaoDialog(provider(), janela.get()));
        QVERIFY(escolherAna(d));
        QVERIFY(adicionarBolo(d));
        d->observacoes()->setPlainText("obs");
        escolherTipo(d, QStringLiteral("Entrada (Fornecedor)"));
        QCOMPARE(d->tipo(), QStringLiteral("entrada"));
        QVERIFY(!d->parceiro());
        QVERIFY(d->buscaParceiro()->text().isEmpty());
        QCOMPARE(d->buscaParceiro()->placeholderText(), QStringLiteral("Buscar fornecedor..."));
        QCOMPARE(d->itens().size(), 1);
        QCOMPARE(d->observacoes()->toPlainText(), QStringLiteral("obs"));
        QTest::keyClicks(d->buscaParceiro(), "be");
        QTRY_COMPARE(f->pedidos(GET, "/api/fornecedores"), 1);
        QCOMPARE(f->server().requestsTo(GET, "/api/fornecedores").last().query, QStringLiteral("busca=be"));
    }

    void aSearchCutBelowTwoCharactersDropsTheAnswerOnItsWay() {
        auto *d = mostrar(new NovaConsignacaoDialog(provider(), janela.get()));
        // The first product search is answered after 200 ms, once only. Backspace then cuts "sa"
        // to one character while that answer is still on its way.
        DevOverride lenta = DevOverride::delayed(200);
        lenta.once = true;
        f->server().overrideRoute(GET, "/api/produtos", lenta);
        QTest::keyClicks(d->buscaProduto(), "sa");
        QTRY_COMPARE(f->pedidos(GET, "/api/produtos"), 1);
        QTest::keyClick(d->buscaProduto(), Qt::Key_Backspace);
        // A request sent after it and answered later: by its end the first answer has come and gone.
        f->server().overrideRoute(GET, "/api/produtos", DevOverride::delayed(400));
        // The results stay empty and hidden, so the dialog dropped the late answer instead of
        // showing it for the shortened text.
        QVERIFY(!awaitTask(provider().buscarProdutos(QStringLiteral("sa"))).isEmpty());
        QVERIFY(d->resultadosProduto()->linhas().isEmpty());
        QVERIFY(!d->resultadosProduto()->isVisible());
    }

    void creationWithoutDataClosesOnce() {
        // A 201 with an empty body gives the dialog no id, hence a message with no number. The
        // second submit sends nothing more: only one POST is recorded.
        f->server().overrideRoute(POST, ConsignacoesFixture::kPath, DevOverride::json(201, {}));
        auto *d = mostrar(new NovaConsignacaoDialog(provider(), janela.get()));
        QVERIFY(escolherAna(d));
        QVERIFY(adicionarBolo(d));
        d->submit();
        d->submit();
        QTRY_VERIFY(!d->isVisible());
        QTRY_COMPARE(snackText(janela.get()), QStringLiteral("Consignação criada"));
        QCOMPARE(f->pedidos(POST, ConsignacoesFixture::kPath), 1);
    }

    void aFailedCreationKeepsTheDialog() {
        // The server's error text reaches the snack as is. The dialog stays open, leaves the busy
        // state and keeps its line.
        f->server().overrideRoute(POST, ConsignacoesFixture::kPath,
                                  DevOverride::json(400, {{"error", "Cliente nao encontrado"}}));
        auto *d = mostrar(new NovaConsignacaoDialog(provider(), janela.get()));
        QVERIFY(escolherAna(d));
        QVERIFY(adicionarBolo(d));
        d->submit();
        QTRY_COMPARE(snackText(janela.get()), QStringLiteral("Cliente nao encontrado"));
        QVERIFY(d->isVisible());
        QVERIFY(!d->isBusy());
        QCOMPARE(d->itens().size(), 1);
    }

    // ------------------------------------------------------------------ settlement

    void settlementSendsTheSalesAndReturns() {
        // Record 1 opens as a "saida", which is why the label reads "Valor a receber". Record 3,
        // an "entrada", reads "Valor a pagar" instead.
        auto *d = mostrar(new AcertoDialog(provider(), registro(1), janela.get(), junho()));
        QCOMPARE(d->windowTitle(), QStringLiteral("Registrar Acerto - 000001"));
        QVERIFY(labelTexts(d).contains(QStringLiteral("Valor a receber: ")));
        QCOMPARE(d->pendentes().size(), 2);
        QCOMPARE(d->vendas().size(), 1);
        VendaLinhaWidget *primeira = d->vendas().first();
        primeira->produto()->setCurrentIndex(0); // Bolo de Fuba, 14.90
        QTest::keyClicks(primeira->quantidade(), "1,5");
        // The line shows the item's pending quantity and unit price, and the total is 1.5 × 14.90
        // = 22.35.
        QCOMPARE(primeira->pendente()->text(), QStringLiteral("Pendente: 3 | %1/un").arg(formatMoney(14.9)));
        QCOMPARE(d->valor()->text(), formatMoney(22.35));
        QCOMPARE(primeira->data()->text(), QStringLiteral("10/06/2024"));
        primeira->setCliente(
            ClienteFinal{QJsonValue(1), QStringLiteral("Maria Aparecida Souza"), std::nullopt});

        buttonNamed(d, QStringLiteral("Adicionar venda"))->click();
        VendaLinhaWidget *segunda = d->vendas().at(1);
        segunda->produto()->setCurrentIndex(0);
        QTest::keyClicks(segunda->quantidade(), "1");
        // Returns are one field per pending item, so at(1) returns 2 of the second item.
        QTest::keyClicks(d->devolucoes().at(1), "2");
        // The settlement's own words for the methods, accents included.
        QStringList formas;
        for (int i = 0; i < d->formaPagamento()->count(); ++i)
            formas << d->formaPagamento()->itemText(i) + u'=' + d->formaPagamento()->itemData(i).toString();
        QCOMPARE(formas, (QStringList{"Dinheiro=dinheiro", "PIX=pix", "Cartão Crédito=cartao_credito",
                                      "Cartão Débito=cartao_debito", "Transferência=transferencia"}));
        // Index 1 is "PIX", sent as "pix".
        d->formaPagamento()->setCurrentIndex(1);

        // While the request is in flight, a second submit and reject are both ignored. The dialog
        // closes only when the answer arrives, and exactly one POST is recorded.
        d->submit();
        // Busy: neither a second confirmation nor a close.
        QVERIFY(d->isBusy());
        d->submit();
        d->reject();
        QVERIFY(d->isVisible());
        QTRY_VERIFY(!d->isVisible());
        QTRY_COMPARE(snackText(janela.get()), QStringLiteral("Acerto registrado com sucesso"));
        const QList<DevRequest> posts = f->server().requestsTo(POST, "/api/consignacoes/1/acerto");
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = posts.first().json();
        QCOMPARE(body.value("forma_pagamento").toString(), QStringLiteral("pix"));
        const QJsonArray itens = body.value("itens").toArray();
        // Two sales, then one return: the first carries the final customer and the second does
        // not. Items left pending turn the record "parcial".
        QCOMPARE(itens.size(), 3);
        QCOMPARE(itens.at(0).toObject().value("cliente_final_id").toInteger(), 1);
        QVERIFY(!itens.at(1).toObject().contains("cliente_final_id"));
        QCOMPARE(itens.at(2).toObject().value("quantidade_devolvida").toDouble(), 2.0);
        QCOMPARE(registro(1).status, QStringLiteral("parcial"));
    }

    void settlementRefusals() {
        auto *d = mostrar(new AcertoDialog(provider(), registro(2), janela.get(), junho()));
        // Pending 6 of Sabonete: 5 sold and 2 returned pass it.
        d->vendas().first()->produto()->setCurrentIndex(0);
        QTest::keyClicks(d->vendas().first()->quantidade(), "5");
        QTest::keyClicks(d->devolucoes().first(), "2");
        d->submit();
        QTRY_COMPARE(snackText(janela.get()),
                     QStringLiteral("Quantidade excede o pendente para Sabonete 90g"));
        QCOMPARE(f->pedidos(POST, "/api/consignacoes/2/acerto"), 0);

        // With the return cleared, 5 of the pending 6 passes the dialog's own check, and the
        // refusal now comes from the server. The dialog stays open with the quantity still filled
        // in.
        f->server().overrideRoute(POST, "/api/consignacoes/2/acerto",
                                  DevOverride::json(400, {{"error", "Nenhum caixa aberto"}}));
        d->devolucoes().first()->clear();
        d->submit();
        QTRY_COMPARE(snackText(janela.get()), QStringLiteral("Nenhum caixa aberto"));
        QVERIFY(d->isVisible());
        QCOMPARE(d->vendas().first()->quantidade()->text(), QStringLiteral("5"));
    }

    void nothingPendingAndTheWordForAnEntrada() {
        // Record 3 has nothing pending, so no sale line is offered and submitting is refused
        // before any request.
        auto *d = mostrar(new AcertoDialog(provider(), registro(3), janela.get(), junho()));
        QVERIFY(labelTexts(d).contains(QStringLiteral("Nenhum item pendente")));
        QVERIFY(labelTexts(d).contains(QStringLiteral("Valor a pagar: ")));
        QVERIFY(d->vendas().isEmpty());
        d->submit();
        QTRY_COMPARE(snackText(janela.get()), QStringLiteral("Adicione ao menos uma venda ou devolução"));
    }

    void finalCustomerSearch() {
        auto *d = mostrar(new BuscarClienteDialog(provider(), janela.get()));
        // As in the reseller search, one character sends nothing. Going back below two characters
        // empties the results, and Return on the only match accepts the dialog with that
        // customer's name and id.
        QTest::keyClicks(d->busca(), "m");
        QCOMPARE(f->pedidos(GET, "/api/clientes"), 0);
        QTest::keyClicks(d->busca(), "a");
        QTRY_VERIFY(!d->resultados()->linhas().isEmpty());
        QCOMPARE(f->server().requestsTo(GET, "/api/clientes").last().query, QStringLiteral("busca=ma"));
        QTest::keyClick(d->busca(), Qt::Key_Backspace);
        QTRY_VERIFY(d->resultados()->linhas().isEmpty());
        QTest::keyClicks(d->busca(), "aria");
        QTRY_COMPARE(d->resultados()->linhas().size(), 1);
        QTest::keyClick(d->resultados()->linhas().first(), Qt::Key_Return);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(d->escolhido()->nome, QStringLiteral("Maria Aparecida Souza"));
        QCOMPARE(d->escolhido()->id, QJsonValue(1));
    }

    // A creation or a settlement whose answer was lost is looked for before it goes again: one record,
    // whether the server recorded the first try or not.
    void lostAnswers_data() {
        QTest::addColumn<bool>("criacao");
        QTest::addColumn<bool>("registrou");
        for (const bool criacao : {true, false}) {
            const char *escrita = criacao ? "creation" : "settlement";
            QTest::addRow("%s recorded, then the connection dropped", escrita) << criacao << true;
            QTest::addRow("%s dropped before recording", escrita) << criacao << false;
        }
    }
    // The helper reports how many times the request went out. One send means the dialog found the
    // recorded first try instead of sending again. Two sends means it sent again because nothing
    // had been recorded. Either way the store ends with one new record.
    void lostAnswers() {
        QFETCH(bool, criacao);
        QFETCH(bool, registrou);
        DevServer &server = f->server();
        if (criacao) {
            QPointer<NovaConsignacaoDialog> d = mostrar(new NovaConsignacaoDialog(provider(), janela.get()));
            QVERIFY(escolherAna(d));
            QVERIFY(adicionarBolo(d));
            const qsizetype antes = server.store().all("consignacoes").size();
            const int envios =
                confirmTwiceOverALostAnswer(d, server, POST, ConsignacoesFixture::kPath, registrou, [&] {
                    buttonNamed(d, QStringLiteral("Criar Consignação"))->click();
                });
            QCOMPARE(envios, registrou ? 1 : 2);
            QCOMPARE(server.store().all("consignacoes").size(), antes + 1);
            QTRY_COMPARE(snackText(janela.get()), QStringLiteral("Consignação 000005 criada"));
            return;
        }
        QPointer<AcertoDialog> d = mostrar(new AcertoDialog(provider(), registro(1), janela.get(), junho()));
        d->vendas().first()->produto()->setCurrentIndex(0);
        QTest::keyClicks(d->vendas().first()->quantidade(), "2");
        QTest::keyClicks(d->devolucoes().at(1), "3");
        const int envios = confirmTwiceOverALostAnswer(
            d, server, POST, QStringLiteral("/api/consignacoes/1/acerto"), registrou,
            [&] { buttonNamed(d, QStringLiteral("Registrar Acerto"))->click(); });
        QCOMPARE(envios, registrou ? 1 : 2);
        QTRY_COMPARE(snackText(janela.get()), QStringLiteral("Acerto registrado com sucesso"));
        // A single settlement is recorded, carrying 2 sold on the first item and 3 returned on the
        // second.
        const Consignacao c = registro(1);
        QCOMPARE(c.acertos->size(), 1);
        QCOMPARE(c.itens->at(0).quantidadeVendida, 2.0);
        QCOMPARE(c.itens->at(1).quantidadeDevolvida, 3.0);
    }

    // While its answer is unknown the dialog says so, and keeps what was sent as it was.
    void aLostCreationKeepsWhatWasSent() {
        QPointer<NovaConsignacaoDialog> d = mostrar(new NovaConsignacaoDialog(provider(), janela.get()));
        QVERIFY(escolherAna(d));
        QVERIFY(adicionarBolo(d));
        loseNextAnswer(f->server(), POST, ConsignacoesFixture::kPath, false);
        d->submit();
        // While the outcome is unknown, the quantity, notes and product search are disabled, so a
        // later resend carries exactly what was first sent.
        QTRY_VERIFY(d->isAnswerLost());
        QVERIFY(labelTexts(d).join('\n').contains(
            QStringLiteral("Nao foi possivel confirmar se a consignação foi registrada.")));
        QVERIFY(!d->linhas().first()->quantidade()->isEnabled());
        QVERIFY(!d->observacoes()->isEnabled());
        QVERIFY(!d->buscaProduto()->isEnabled());
    }

    // ------------------------------------------------------------------ details

    void detailsButtonsByStatusAndType_data() {
        // Per record: whether a cancel button and a romaneio button should exist. The "acerto"
        // history widget is expected only on records 2 and 3.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("cancelar");
        QTest::addColumn<bool>("romaneio");
        QTest::newRow("aberta saida") << qint64(1) << true << true;
        QTest::newRow("parcial saida") << qint64(2) << true << true;
        QTest::newRow("fechada entrada") << qint64(3) << false << false;
        QTest::newRow("cancelada saida") << qint64(4) << false << true;
    }

    void detailsButtonsByStatusAndType() {
        QFETCH(qint64, id);
        QFETCH(bool, cancelar);
        QFETCH(bool, romaneio);
        PrintService impressao;
        auto *d = mostrar(new DetalhesDialog(provider(), impressao, registro(id), janela.get()));
        QCOMPARE(bool(d->cancelar()), cancelar);
        QCOMPARE(bool(d->romaneio()), romaneio);
        QCOMPARE(bool(d->findChild<QWidget *>("acerto")), id == 2 || id == 3);
    }

    void detailsShowFractionsAndPending() {
        Consignacao c = registro(2);
        (*c.itens)[0].quantidade = 10.5;
        PrintService impressao;
        auto *d = mostrar(new DetalhesDialog(provider(), impressao, c, janela.get()));
        // Quantities show three decimals. A pending 6.500 out of 10.500 means 4 of record 2's
        // first item were already sold or returned.
        QCOMPARE(d->itens()->index(0, 1).data().toString(), QStringLiteral("10.500"));
        QCOMPARE(d->itens()->index(0, 4).data().toString(), QStringLiteral("6.500"));
        QVERIFY(labelTexts(d).contains(QStringLiteral("Histórico de Acertos")));
        QVERIFY(!labelTexts(d).contains(QStringLiteral("Obs:")));
    }

    // The first confirmation is declined, and the details stay open. The second is accepted: one
    // cancel POST is sent and the dialog closes. No request goes to /api/caixas.
    void detailsCancelClosesFirst() {
        PrintService impressao;
        QPointer<DetalhesDialog> d =
            mostrar(new DetalhesDialog(provider(), impressao, registro(1), janela.get()));
        d->cancelar()->click();
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(janela.get())));
        // "Não" leaves the details open.
        pergunta->botaoCancelar()->click();
        QTRY_VERIFY(!shownDialog<ConfirmDialog>(janela.get()));
        QVERIFY(d && d->isVisible());
        d->cancelar()->click();
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(janela.get())));
        pergunta->botaoConfirmar()->click();
        QTRY_COMPARE(snackText(janela.get()), QStringLiteral("Consignação cancelada"));
        QVERIFY(!d || !d->isVisible());
        QCOMPARE(f->pedidos(POST, "/api/consignacoes/1/cancelar"), 1);
        QCOMPARE(f->pedidos(GET, "/api/caixas"), 0);
    }

    // ------------------------------------------------------------------ warranty and report

    void warrantySearch() {
        auto *t = new GarantiaTab(provider(), janela.get());
        t->show();
        // Both filters blank send no query at all. The row shows a dd/MM/yyyy date, a zero-padded
        // code, and the customer with the telephone in parentheses.
        QCOMPARE(t->area(), GarantiaTab::Area::Inicio);
        // Both blank: no query key at all.
        t->buscar()->click();
        QTRY_COMPARE(t->area(), GarantiaTab::Area::Tabela);
        QCOMPARE(f->server().requestsTo(GET, "/api/consignacoes/garantia").last().query, QString());
        QCOMPARE(t->resultados()->index(0, 0).data().toString(), QStringLiteral("18/05/2024"));
        QCOMPARE(t->resultados()->index(0, 2).data().toString(), QStringLiteral("00030"));
        QCOMPARE(t->resultados()->index(0, 4).data().toString(),
                 QStringLiteral("Maria Aparecida Souza ((11) 98765-4321)"));
        QCOMPARE(t->resultados()->index(0, 6).data().toString(), QStringLiteral("4"));

        // Surrounding spaces are trimmed before "cliente" is sent. Return searches just like the
        // button, and no match switches the area to Nenhuma.
        QTest::keyClicks(t->cliente(), "  ninguem ");
        QTest::keyClick(t->cliente(), Qt::Key_Return);
        QTRY_COMPARE(t->area(), GarantiaTab::Area::Nenhuma);
        QCOMPARE(f->server().requestsTo(GET, "/api/consignacoes/garantia").last().query,
                 QStringLiteral("cliente=ninguem"));

        // A failure keeps what was shown.
        f->server().overrideRoute(GET, "/api/consignacoes/garantia",
                                  DevOverride::json(500, {{"error", "x"}}));
        t->buscar()->click();
        QTRY_VERIFY(!t->isBusy());
        // After a 500 the busy state ends but the area is still Nenhuma, so a failure replaces
        // nothing.
        QCOMPARE(t->area(), GarantiaTab::Area::Nenhuma);
    }

    void warrantyCells_data() {
        QTest::addColumn<QJsonObject>("venda");
        QTest::addColumn<QStringList>("celulas");
        // An unreadable date, an empty code with no barcode, and empty seller and note all show
        // "-". A missing description stays empty. A customer without a telephone shows no
        // parentheses. The string "2.5" is shown as "2.500".
        QTest::newRow("empty internal code, no barcode, no telephone")
            << QJsonObject{{"data_venda", "ontem"},
                           {"codigo_interno", ""},
                           {"cliente_final_nome", "Rosa"},
                           {"cliente_final_telefone", ""},
                           {"observacao", ""},
                           {"vendedora_nome", ""},
                           {"quantidade_vendida", "2.5"}}
            << QStringList{"-", "", "-", "-", "Rosa", "-", "2.500"};
        // The expected "01/06/2024" shows the timestamp's offset is applied: 23:30 at −03:00 is
        // 02:30 UTC on 1 June. The whole number 1 is shown without decimals.
        QTest::newRow("barcode, zoned date")
            << QJsonObject{{"data_venda", "2024-05-31T23:30:00-03:00"},
                           {"codigo_barras", "789"},
                           {"produto_descricao", "Blusa"},
                           {"vendedora_nome", "Ana"},
                           {"observacao", "troca"},
                           {"quantidade_vendida", 1}}
            << QStringList{"01/06/2024", "Blusa", "789", "Ana", "-", "troca", "1"};
    }

    void warrantyCells() {
        QFETCH(QJsonObject, venda);
        QFETCH(QStringList, celulas);
        f->server().overrideRoute(GET, "/api/consignacoes/garantia",
                                  DevOverride::json(200, {{"data", QJsonArray{venda}}}));
        auto *t = new GarantiaTab(provider(), janela.get());
        t->buscar()->click();
        QTRY_COMPARE(t->area(), GarantiaTab::Area::Tabela);
        for (int c = 0; c < celulas.size(); ++c)
            QCOMPARE(t->resultados()->index(0, c).data().toString(), celulas.at(c));
    }

    void sellerReport() {
        // The period runs from the first of the clock's month to its day. Resellers load with
        // per_page=200 and none is preselected, so generating is refused until one is chosen.
        auto *t = new RelatorioVendedoraTab(provider(), junho(), janela.get());
        t->show();
        QCOMPARE(t->periodo()->text(), QStringLiteral("01/06/2024 - 10/06/2024"));
        QTRY_COMPARE(t->vendedoras()->count(), 1);
        QCOMPARE(f->server().requestsTo(GET, "/api/clientes").last().query,
                 QStringLiteral("is_vendedora=1&per_page=200"));
        QCOMPARE(t->vendedoras()->currentIndex(), -1);
        t->gerar()->click();
        QTRY_COMPARE(snackText(janela.get()), QStringLiteral("Selecione uma vendedora"));
        QCOMPARE(f->pedidos(GET, "/api/consignacoes/relatorio-vendedora"), 0);

        // No "totais": zero cards; no products: the empty text.
        f->server().overrideRoute(
            GET, "/api/consignacoes/relatorio-vendedora",
            DevOverride::json(200, {{"data", QJsonObject{{"produtos", QJsonArray()}}}}));
        t->vendedoras()->setCurrentIndex(0);
        t->gerar()->click();
        QTRY_COMPARE(t->area(), RelatorioVendedoraTab::Area::Relatorio);
        // The chosen reseller is Ana, id 3, and the dates are sent as yyyy-MM-dd. With no
        // "totais", the money card shows zero and the count cards show "0".
        QCOMPARE(f->server().requestsTo(GET, "/api/consignacoes/relatorio-vendedora").last().query,
                 QStringLiteral("vendedora_id=3&data_inicio=2024-06-01&data_fim=2024-06-10"));
        QCOMPARE(t->cartoes().at(0)->valor(), formatMoney(0));
        QCOMPARE(t->cartoes().at(1)->valor(), QStringLiteral("0"));
        QCOMPARE(t->cartoes().at(2)->valor(), QStringLiteral("0"));
        QVERIFY(labelTexts(t).contains(QStringLiteral("Nenhuma venda no período.")));

        f->server().overrideRoute(
            GET, "/api/consignacoes/relatorio-vendedora",
            DevOverride::json(
                200, {{"data", QJsonObject{{"totais", QJsonObject{{"total_vendido", 59.7},
                                                                  {"total_vendas", "3"},
                                                                  {"total_qtd", 2.5}}},
                                           {"produtos", QJsonArray{QJsonObject{{"produto_descricao", "Blusa"},
                                                                               {"total_qtd", 2.5},
                                                                               {"total_valor", 59.7}}}}}}}));
        t->gerar()->click();
        // "total_vendas" arrives as the string "3" and is still shown as 3. The fractional 2.5 is
        // shown as "2.500" both on the card and in the product table.
        QTRY_COMPARE(t->cartoes().at(1)->valor(), QStringLiteral("3"));
        QCOMPARE(t->cartoes().at(2)->valor(), QStringLiteral("2.500"));
        QCOMPARE(t->produtos()->index(0, 1).data().toString(), QStringLiteral("2.500"));
        QCOMPARE(t->produtos()->index(0, 2).data().toString(), formatMoney(59.7));

        // A failure keeps the report.
        f->server().overrideRoute(GET, "/api/consignacoes/relatorio-vendedora",
                                  DevOverride::json(500, {{"error", "x"}}));
        // A 500 ends the busy state but keeps the report and its cards as they were.
        t->gerar()->click();
        QTRY_VERIFY(!t->isBusy());
        QCOMPARE(t->area(), RelatorioVendedoraTab::Area::Relatorio);
        QCOMPARE(t->cartoes().at(1)->valor(), QStringLiteral("3"));
    }
};

TAREVO_TEST_MAIN(TestConsignacaoDialogs)

} // namespace tst_consignacao_dialogs

#include "tst_consignacao_dialogs.moc"
