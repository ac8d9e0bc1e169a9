#include "pdv_dialogs_fixture.h"

#include "helpers/cents.h"
#include "helpers/formatting.h"
#include "lost_answer.h"
#include "pdf_text.h"
#include "pdv_seed.h"
#include "screens/pdv/payment_dialog.h"
#include "screens/pdv/payment_session.h"
#include "screens/pdv/sale_completion.h"
#include "services/api_client.h"
#include "test_main.h"
#include "widgets/busy_button.h"
#include "widgets/confirm_dialog.h"

#include <QAccessibleActionInterface>
#include <QJsonArray>
#include <QTest>

namespace tst_payment_dialog {

const QString POST = QStringLiteral("POST");
const QString GET = QStringLiteral("GET");
const QString kVendas = QStringLiteral("/api/vendas");
const QString kGaveta = QStringLiteral("/api/gaveta/abrir");
constexpr qint64 kCaixaAberto = 3; // the demo shop's open register

// Cart lines as (product id, quantity in the product's unit).
using Linhas = QList<QPair<qint64, double>>;

// The payment dialog against the stand-in backend: what it sends, the drawer, the completion, and the rules
// as the cashier meets them.
class TestPaymentDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<PdvDialogsFixture> f;
    QPointer<PaymentDialog> dialog;

    // Each helper answers false, the test failed, when one of its checks failed: the caller ends there
    // (QVERIFY) instead of going on over a dialog missing or closed.
    [[nodiscard]] bool abrir() {
        return checked([&] {
            dialog = new PaymentDialog(*f->context, kCaixaAberto, f->window.get());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->open();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
        });
    }
    // Chooses a method, types the amount and adds the entry.
    [[nodiscard]] bool pagar(const QString &metodo, const QString &valor) {
        return checked([&] {
            CLICAR(dialog, metodo);
            QLineEdit *campoValor = campo(dialog, QStringLiteral("Valor em ") + metodo);
            QVERIFY(campoValor);
            campoValor->selectAll();
            QTest::keyClicks(campoValor, valor);
            CLICAR(dialog, QStringLiteral("Adicionar"));
        });
    }
    QLineEdit *recebido() { return campo(dialog, QStringLiteral("Valor Recebido")); }
    QString troco() {
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("troco"));
        return label && label->isVisible() ? plain(label->text()) : QString();
    }
    QString trocoTone() {
        return dialog->findChild<QLabel *>(QStringLiteral("troco"))->property("tone").toString();
    }
    QList<DevRequest> vendas() { return f->server().requestsTo(POST, kVendas); }
    // Where the first request to a path stands in the server's log; -1 when none came.
    qsizetype posicao(const QString &method, const QString &path) {
        const QList<DevRequest> &log = f->server().requests();
        for (qsizetype i = 0; i < log.size(); ++i)
            if (log[i].method == method && log[i].path == path) return i;
        return -1;
    }
    // Confirms and waits for the dialog to close.
    [[nodiscard]] bool confirmarEsperar() {
        return checked([&] {
            CLICAR(dialog, QStringLiteral("Confirmar Pagamento"));
            QTRY_VERIFY(!dialog);
        });
    }
    // Closes the dialog over a sale whose answer never came: it asks first, and "Fechar" closes it.
    [[nodiscard]] bool fecharSemVerificar() {
        return checked([&] {
            QVERIFY(dialog);
            dialog->reject();
            QTRY_VERIFY(shownDialog<ConfirmDialog>(dialog));
            ConfirmDialog *pergunta = shownDialog<ConfirmDialog>(dialog);
            QCOMPARE(pergunta->windowTitle(), QStringLiteral("Venda nao confirmada"));
            pergunta->botaoConfirmar()->click();
            QTRY_VERIFY(!dialog);
        });
    }
    [[nodiscard]] bool escolherCliente(const QString &busca, const QString &nome) {
        return checked([&] {
            QLineEdit *busc = campo(dialog, QStringLiteral("Buscar cliente"));
            QVERIFY(busc);
            QTest::keyClicks(busc, busca);
            QTRY_VERIFY(linha(dialog, nome));
            CLICAR(dialog, nome);
            QTRY_VERIFY(!dialog->sessao().isVerificandoLimite());
        });
    }

private slots:
    void init() {
        f = std::make_unique<PdvDialogsFixture>();
        QVERIFY(
            signInAs(*f->context, f->server(), QJsonObject{{"nome", "Pedro Santos"}, {"papel", "operador"}}));
        awaitTask(f->configuracoes().carregarConfigs());
        awaitTask(f->pdv().carregarEmitente());
    }
    void cleanup() {
        delete dialog.data();
        f.reset();
    }

    void showsTotalAndMethods() {
        f->carrinho(100);
        QVERIFY(abrir());
        QVERIFY(textos(dialog).contains("R$ 100,00"));
        QVERIFY(textos(dialog).contains("Selecione a forma de pagamento"));
        for (const char *m : {"Dinheiro", "Credito", "Debito", "Pix", "Crediario"})
            QVERIFY2(buttonNamed(dialog, m) && buttonNamed(dialog, m)->isEnabled(), m);
        QCOMPARE(dialog->findChild<BusyButton *>()->text(), QStringLiteral("Pagamento Incompleto"));
        QVERIFY(!buttonNamed(dialog, QStringLiteral("Pagamento Incompleto"))->isEnabled());

        // Choosing fills the amount with what remains; another method replaces the choice.
        CLICAR(dialog, QStringLiteral("Pix"));
        QCOMPARE(campo(dialog, QStringLiteral("Valor em Pix"))->text(), QStringLiteral("100.00"));
        QVERIFY(pagar(QStringLiteral("Dinheiro"), QStringLiteral("30")));
        QVERIFY(textos(dialog).contains("Falta: R$ 70,00"));
        // Something remains: the keyboard is back on the methods.
        QCOMPARE(dialog->focusWidget()->accessibleName(), QStringLiteral("Dinheiro"));
        QVERIFY(!buttonNamed(dialog, QStringLiteral("Crediario"))->isEnabled());
        CLICAR(dialog, QStringLiteral("Debito"));
        QCOMPARE(campo(dialog, QStringLiteral("Valor em Debito"))->text(), QStringLiteral("70.00"));

        // Removing the only entry clears the choice and shows the hint again.
        CLICAR(dialog, QStringLiteral("Remover Dinheiro"));
        QVERIFY(!dialog->sessao().formaSelecionada());
        QVERIFY(textos(dialog).contains("Selecione a forma de pagamento"));
    }

    void entryAmounts_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("100.01 on 100.00") << "100.01" << true << "";
        QTest::newRow("100.02 on 100.00") << "100.02" << false << "Valor excede o total restante";
        QTest::newRow("comma") << "100,00" << true << "";
        QTest::newRow("zero") << "0" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void entryAmounts() {
        QFETCH(QString, valor);
        QFETCH(bool, aceito);
        QFETCH(QString, mensagem);
        f->carrinho(100);
        QVERIFY(abrir());
        CLICAR(dialog, QStringLiteral("Pix"));
        QLineEdit *campoValor = campo(dialog, QStringLiteral("Valor em Pix"));
        campoValor->clear();
        QTest::keyClicks(campoValor, valor);
        CLICAR(dialog, QStringLiteral("Adicionar"));
        QCOMPARE(dialog->sessao().pagamentos().entradas().size(), aceito ? 1 : 0);
        QCOMPARE(f->snack(), mensagem);
        if (!mensagem.isEmpty()) {
            QCOMPARE(f->snackKind(), SnackBar::Kind::Failure);
            QCOMPARE(campoValor->text(), valor); // the text stays for a correction
        }
    }

    // Total 100.00: cash 30 and pix 70; the quick 50 adds to the 30 received.
    void cashAndPixWithChange() {
        f->carrinho(100);
        QVERIFY(abrir());
        QVERIFY(pagar(QStringLiteral("Dinheiro"), QStringLiteral("30")));
        QCOMPARE(troco(), QString()); // not complete yet: no cash section
        QVERIFY(pagar(QStringLiteral("Pix"), QStringLiteral("70")));
        QVERIFY(textos(dialog).contains("Valor Recebido (Dinheiro: R$ 30,00)"));
        QCOMPARE(recebido()->text(), QStringLiteral("30.00"));
        QCOMPARE(troco(), QStringLiteral("Troco: R$ 0,00"));
        QCOMPARE(trocoTone(), QStringLiteral("success"));
        CLICAR(dialog, QStringLiteral("R$ 50"));
        QCOMPARE(recebido()->text(), QStringLiteral("80.00"));
        QCOMPARE(troco(), QStringLiteral("Troco: R$ 50,00"));
        // Cleared, the field is the cash total again.
        recebido()->clear();
        QCOMPARE(recebido()->text(), QStringLiteral("30.00"));
        CLICAR(dialog, QStringLiteral("R$ 50"));

        QVERIFY(confirmarEsperar());
        QCOMPARE(vendas().size(), 1);
        const QJsonObject body = vendas().first().json();
        QCOMPARE(body.value("tipo"), QJsonValue("Venda"));
        QCOMPARE(body.value("caixa_id"), QJsonValue(kCaixaAberto));
        QCOMPARE(body.value("valor_recebido"), QJsonValue(80.0));
        QCOMPARE(body.value("pagamentos"),
                 QJsonValue(QJsonArray{QJsonObject{{"forma_pagamento", "dinheiro"}, {"valor", 30.0}},
                                       QJsonObject{{"forma_pagamento", "pix"}, {"valor", 70.0}}}));
        for (const char *absent : {"cliente_id", "vendedor_id", "crediario_parcelas"})
            QVERIFY2(!body.contains(absent), absent);
        // The drawer after the recorded cash sale.
        QCOMPARE(f->server().requestsTo(POST, kGaveta).size(), 1);
        QVERIFY(posicao(POST, kGaveta) > posicao(POST, kVendas));
        QVERIFY(f->pdv().isEmpty());

        // "perguntar" in the demo shop: the success dialog with the change.
        auto *sucesso = shownDialog<pdv::SaleSuccessDialog>(f->window.get());
        QVERIFY(sucesso);
        QVERIFY(textos(sucesso).contains("Total: R$ 100,00"));
        QVERIFY(textos(sucesso).contains("Troco: R$ 50,00"));
        QVERIFY(buttonNamed(sucesso, "Ver Cupom"));
    }

    // Weighed lines whose exact amounts end in half a cent (the demo shop's rice 27.90, beans 8.49, bananas
    // 6.98/kg, tomatoes 8.49/kg, beef 49.90/kg and sausage 24.90/kg; ham at 39.90/kg sold by the gram). Each
    // line is rounded half up once: the cart, the payment, the confirmation, the receipt and the register's
    // cash agree to the cent.
    void weighedLinesAgreeToTheCent_data() {
        QTest::addColumn<Linhas>("linhas");
        QTest::addColumn<double>("percentual");
        QTest::addColumn<QList<qint64>>("totaisDasLinhas");
        QTest::addColumn<QString>("total");
        QTest::newRow("two rice, one beans, 0.750 kg of bananas: 69.525")
            << Linhas{{1, 2}, {2, 1}, {13, 0.75}} << 0.0 << QList<qint64>{5580, 849, 524} << "R$ 69,53";
        QTest::newRow("two weighed halves: 5.235 + 12.735")
            << Linhas{{13, 0.75}, {14, 1.5}} << 0.0 << QList<qint64>{524, 1274} << "R$ 17,98";
        QTest::newRow("0.750 kg at 49.90: 37.425")
            << Linhas{{18, 0.75}} << 0.0 << QList<qint64>{3743} << "R$ 37,43";
        QTest::newRow("0.350 kg at 24.90: 8.715")
            << Linhas{{20, 0.35}} << 0.0 << QList<qint64>{872} << "R$ 8,72";
        QTest::newRow("250 g at 39.90 per kg: 9.975")
            << Linhas{{31, 250}} << 0.0 << QList<qint64>{998} << "R$ 9,98";
        // 10 % of the line as it is (0.5235) is a discount of 0.52.
        QTest::newRow("10 percent off 5.235")
            << Linhas{{13, 0.75}} << 10.0 << QList<qint64>{524} << "R$ 4,72";
    }
    void weighedLinesAgreeToTheCent() {
        QFETCH(Linhas, linhas);
        QFETCH(double, percentual);
        QFETCH(QList<qint64>, totaisDasLinhas);
        QFETCH(QString, total);
        pdv_seed::presuntoEmGramas(f->server());
        for (const auto &[id, quantidade] : linhas)
            f->pdv().adicionarProduto(f->produto(id), quantidade);
        if (percentual > 0) f->pdv().aplicarDesconto(percentual, true);
        QList<qint64> noCarrinho;
        for (const CartItem &item : f->pdv().itens())
            noCarrinho << item.total().value();
        QCOMPARE(noCarrinho, totaisDasLinhas);
        QCOMPARE(plain(formatMoney(f->pdv().total())), total);
        const auto saldo = [this] {
            return Cents::of(
                f->server().store().get("caixas", kCaixaAberto)->value("saldo_atual").toDouble());
        };
        const Cents saldoAntes = saldo();

        QVERIFY(abrir());
        QVERIFY(textos(dialog).contains(total));
        CLICAR(dialog, QStringLiteral("Dinheiro")); // filled with what remains
        CLICAR(dialog, QStringLiteral("Adicionar"));
        QVERIFY(confirmarEsperar());

        auto *sucesso = shownDialog<pdv::SaleSuccessDialog>(f->window.get());
        QVERIFY(sucesso);
        QVERIFY2(textos(sucesso).contains("Total: " + total), qPrintable(textos(sucesso).join('|')));
        CLICAR(sucesso, QStringLiteral("Ver Cupom"));
        auto *cupom = shownDialog<pdv::ReceiptPreviewDialog>(sucesso);
        QVERIFY(cupom);
        QTRY_VERIFY(!cupom->preview()->isLoading());
        QVERIFY(cupom->preview()->pdfBytes());
        const QString texto = loadPdf(*cupom->preview()->pdfBytes())->all();
        QVERIFY2(texto.split(QStringLiteral("\r\n")).contains("TOTAL: " + total), qPrintable(texto));

        // The register took in the cash of the sale, which is the total the sale recorded.
        const QJsonObject venda = f->server().store().all("vendas").last().toObject();
        QCOMPARE(plain(formatMoney((saldo() - saldoAntes).amount())), total);
        QCOMPARE(saldo() - saldoAntes, Cents::of(venda.value("total").toDouble()));
        QList<qint64> registradas;
        for (const QJsonValue &item : venda.value("itens").toArray())
            registradas << Cents::of(item.toObject().value("total").toDouble()).value();
        QCOMPARE(registradas, totaisDasLinhas);
    }

    // What the cashier types in the cash received is what counts: the refill of an emptied field gives way to
    // the next keys, a selection to what is typed over it, and a quick amount adds to what was typed.
    void cashReceivedTyping_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("trocoMostrado");
        QTest::addColumn<double>("enviado");
        QTest::newRow("cleared key by key, then 150") << "apagar"
                                                      << "150"
                                                      << "Troco: R$ 50,00" << 150.0;
        QTest::newRow("cleared at once, then 150") << "limpar"
                                                   << "150"
                                                   << "Troco: R$ 50,00" << 150.0;
        QTest::newRow("selected, then 150") << "selecionar"
                                            << "150"
                                            << "Troco: R$ 50,00" << 150.0;
        QTest::newRow("150 typed, then R$ 50") << "rapido"
                                               << "200.00"
                                               << "Troco: R$ 100,00" << 200.0;
    }
    void cashReceivedTyping() {
        QFETCH(QString, modo);
        QFETCH(QString, mostrado);
        QFETCH(QString, trocoMostrado);
        QFETCH(double, enviado);
        f->carrinho(100);
        QVERIFY(abrir());
        QVERIFY(pagar(QStringLiteral("Dinheiro"), QStringLiteral("100")));
        QLineEdit *campo = recebido();
        QCOMPARE(campo->text(), QStringLiteral("100.00"));
        if (modo == u"apagar") {
            campo->end(false);
            for (int i = 0; i < 6; ++i)
                QTest::keyClick(campo, Qt::Key_Backspace);
        } else if (modo == u"limpar") {
            campo->selectAll();
            QTest::keyClick(campo, Qt::Key_Delete);
        } else {
            campo->selectAll();
        }
        QTest::keyClicks(campo, QStringLiteral("150"));
        if (modo == u"rapido") CLICAR(dialog, QStringLiteral("R$ 50"));
        QCOMPARE(campo->text(), mostrado);
        QCOMPARE(troco(), trocoMostrado);
        QVERIFY(confirmarEsperar());
        QCOMPARE(vendas().first().json().value("valor_recebido"), QJsonValue(enviado));
    }

    // A cash sale with the keyboard alone: the space bar on the first method, Tab to "Adicionar", the cash
    // received typed over the amount and Enter.
    // A screen reader's activation of a method chooses it as a click does, and a chosen one stays chosen.
    void aMethodsAccessibleActionChoosesIt() {
        f->carrinho(100);
        QVERIFY(abrir());
        QAbstractButton *pix = buttonNamed(dialog, QStringLiteral("Pix"));
        QCOMPARE(QAccessible::queryAccessibleInterface(pix)->role(), QAccessible::RadioButton);
        const QString toggle = QAccessibleActionInterface::toggleAction();
        for (int vez = 0; vez < 2; ++vez) {
            QVERIFY(doAccessibleAction(pix, toggle));
            QCOMPARE(dialog->sessao().formaSelecionada(), std::optional<QString>(QStringLiteral("pix")));
            QVERIFY(pix->isChecked());
            QCOMPARE(campo(dialog, QStringLiteral("Valor em Pix"))->text(), QStringLiteral("100.00"));
        }
        QVERIFY(doAccessibleAction(buttonNamed(dialog, QStringLiteral("Debito")), toggle));
        QCOMPARE(dialog->sessao().formaSelecionada(),
                 std::optional<QString>(QStringLiteral("cartao_debito")));
        QVERIFY(!pix->isChecked());
    }

    void keyboardOnlyCashSale() {
        f->carrinho(20);
        QVERIFY(abrir());
        QWidget *foco = dialog->focusWidget();
        QVERIFY(foco);
        QCOMPARE(foco->accessibleName(), QStringLiteral("Dinheiro"));
        QTest::keyClick(foco, Qt::Key_Space);
        QLineEdit *valor = campo(dialog, QStringLiteral("Valor em Dinheiro"));
        QCOMPARE(dialog->focusWidget(), valor);
        QCOMPARE(valor->selectedText(), QStringLiteral("20.00"));
        QTest::keyClick(valor, Qt::Key_Return); // Enter does not add
        QVERIFY(dialog->sessao().pagamentos().isEmpty());
        QTest::keyClick(valor, Qt::Key_Tab);
        QCOMPARE(dialog->focusWidget()->accessibleName(), QStringLiteral("Adicionar"));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
        QCOMPARE(dialog->focusWidget(), recebido());
        QTest::keyClicks(recebido(), QStringLiteral("50"));
        QCOMPARE(troco(), QStringLiteral("Troco: R$ 30,00"));
        QTest::keyClick(recebido(), Qt::Key_Return);
        QTRY_VERIFY(!dialog);
        QCOMPARE(vendas().first().json().value("valor_recebido"), QJsonValue(50.0));
        QVERIFY(textos(shownDialog<pdv::SaleSuccessDialog>(f->window.get())).contains("Troco: R$ 30,00"));
    }

    void shortCashIsRefused() {
        f->carrinho(100);
        QVERIFY(abrir());
        QVERIFY(pagar(QStringLiteral("Dinheiro"), QStringLiteral("30")));
        QVERIFY(pagar(QStringLiteral("Pix"), QStringLiteral("70")));
        recebido()->selectAll();
        QTest::keyClicks(recebido(), QStringLiteral("20"));
        QCOMPARE(troco(), QStringLiteral("Troco: R$ -10,00"));
        QCOMPARE(trocoTone(), QStringLiteral("danger"));
        CLICAR(dialog, QStringLiteral("Confirmar Pagamento"));
        QCOMPARE(f->snack(), QStringLiteral("Valor recebido insuficiente"));
        QCOMPARE(f->snackKind(), SnackBar::Kind::Failure);
        QVERIFY(vendas().isEmpty());
        QVERIFY(dialog->isVisible());
    }

    // 10.00 + 1.12 in cash for 11.12: exact, change nothing, never shown in red.
    void exactCashInTwoNotes() {
        f->carrinho(11.12);
        QVERIFY(abrir());
        QVERIFY(pagar(QStringLiteral("Dinheiro"), QStringLiteral("10.00")));
        QVERIFY(pagar(QStringLiteral("Dinheiro"), QStringLiteral("1.12")));
        QCOMPARE(recebido()->text(), QStringLiteral("11.12"));
        QCOMPARE(troco(), QStringLiteral("Troco: R$ 0,00"));
        QCOMPARE(trocoTone(), QStringLiteral("success"));
        QVERIFY(confirmarEsperar());
        QCOMPARE(vendas().size(), 1);
        QCOMPARE(vendas().first().json().value("valor_recebido"), QJsonValue(11.12));
    }

    void customerAndSellerTravel() {
        f->carrinho(40);
        f->pdv().setCliente(1, QStringLiteral("Maria Aparecida Souza"));
        f->pdv().setVendedor(4, QStringLiteral("Juliana Rocha"));
        QVERIFY(abrir());
        QVERIFY(pagar(QStringLiteral("Credito"), QStringLiteral("40")));
        QVERIFY(textos(dialog).contains("Pagamento completo"));
        QCOMPARE(troco(), QString());
        // Complete: the keyboard is on the confirming button, and Enter there confirms.
        QCOMPARE(dialog->focusWidget(), buttonNamed(dialog, QStringLiteral("Confirmar Pagamento")));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!dialog);
        const QJsonObject body = vendas().first().json();
        QCOMPARE(body.value("cliente_id"), QJsonValue(1));
        QCOMPARE(body.value("vendedor_id"), QJsonValue(4));
        QVERIFY(!body.contains("valor_recebido"));
        // No cash, no drawer.
        QVERIFY(f->server().requestsTo(POST, kGaveta).isEmpty());
    }

    // The store-credit customer search sends "busca" exactly as typed: a blank at either end is kept.
    void customerSearchAsTyped() {
        f->carrinho(50);
        QVERIFY(abrir());
        CLICAR(dialog, QStringLiteral("Crediario"));
        QTest::keyClicks(campo(dialog, QStringLiteral("Buscar cliente")), QStringLiteral(" Maria "));
        // Searches go over parallel connections: the last typed need not arrive last.
        const auto buscouComoDigitado = [this] {
            for (const auto &busca : f->server().requestsTo(GET, QStringLiteral("/api/clientes")))
                if (busca.queryValue("busca") == QStringLiteral(" Maria ")) return true;
            return false;
        };
        QTRY_VERIFY(buscouComoDigitado());
    }

    void storeCreditWithinTheLimit() {
        f->carrinho(150);
        QVERIFY(abrir());
        CLICAR(dialog, QStringLiteral("Crediario"));
        // One character clears the list; two search.
        QTest::keyClicks(campo(dialog, QStringLiteral("Buscar cliente")), QStringLiteral("M"));
        QVERIFY(f->server().requestsTo(GET, QStringLiteral("/api/clientes")).isEmpty());
        QVERIFY(escolherCliente(QStringLiteral("aria"), QStringLiteral("Maria Aparecida Souza")));
        const auto buscas = f->server().requestsTo(GET, QStringLiteral("/api/clientes"));
        QCOMPARE(buscas.last().queryValue("busca"), QStringLiteral("Maria"));
        QVERIFY(!buscas.last().urlQuery().hasQueryItem("ativo"));
        QCOMPARE(f->pdv().clienteId(), std::optional<qint64>(1));
        // The keyboard is on the store-credit entry, scrolled into view.
        QAbstractButton *confirmarCrediario = buttonNamed(dialog, QStringLiteral("Confirmar Crediario"));
        QCOMPARE(dialog->focusWidget(), confirmarCrediario);
        // The scroll area fits its content to a scroll bar that just appeared on a later pass of the event
        // loop, which a slow machine may not have run yet.
        QTRY_COMPARE(confirmarCrediario->visibleRegion().boundingRect().size(), confirmarCrediario->size());
        const QStringList t = textos(dialog);
        QVERIFY(t.contains("Limite de credito"));
        QVERIFY(t.contains("R$ 500,00"));
        QVERIFY(t.contains("Disponivel"));

        CLICAR(dialog, QStringLiteral("3x"));
        QVERIFY(textos(dialog).contains("3 x"));
        QCOMPARE(plain(dialog->findChild<QLabel *>("valorParcela")->text()), QStringLiteral("R$ 50,00"));
        CLICAR(dialog, QStringLiteral("Confirmar Crediario"));
        QCOMPARE(dialog->sessao().pagamentos().entradas().size(), 1);
        QVERIFY(!buttonNamed(dialog, QStringLiteral("Dinheiro"))); // the methods are gone
        CLICAR(dialog, QStringLiteral("4x"));                      // the count can still change
        QVERIFY(confirmarEsperar());

        const QJsonObject body = vendas().first().json();
        QCOMPARE(body.value("cliente_id"), QJsonValue(1));
        QCOMPARE(body.value("crediario_parcelas"), QJsonValue(4));
        QCOMPARE(body.value("pagamentos"),
                 QJsonValue(QJsonArray{QJsonObject{{"forma_pagamento", "crediario"}, {"valor", 150.0}}}));
        QVERIFY(!body.contains("valor_recebido"));
        // The stand-in kept the instalments.
        QCOMPARE(f->server()
                     .store()
                     .find("crediario_parcelas",
                           [](const QJsonObject &p) { return p.value("cliente_id").toInteger() == 1; })
                     .size(),
                 4);
    }

    // The customers found and the taller store-credit section are on screen, not scrolled out of view, and
    // the grown dialog stays over the window.
    void storeCreditSectionFitsTheWindow() {
        f->carrinho(150);
        QVERIFY(abrir());
        CLICAR(dialog, QStringLiteral("Crediario"));
        QTest::keyClicks(campo(dialog, QStringLiteral("Buscar cliente")), QStringLiteral("ar"));
        QTRY_VERIFY(linha(dialog, QStringLiteral("Padaria Sol Nascente ME")));
        for (const char *nome : {"Maria Aparecida Souza", "Joao Carlos Pereira", "Padaria Sol Nascente ME"}) {
            ChoiceRow *row = linha(dialog, nome);
            QVERIFY2(row, nome);
            QTRY_COMPARE(row->visibleRegion().boundingRect().size(), row->size());
        }
        CLICAR(dialog, QStringLiteral("Maria Aparecida Souza"));
        QTRY_VERIFY(!dialog->sessao().isVerificandoLimite());
        QVERIFY(buttonNamed(dialog, QStringLiteral("Confirmar Crediario")));
        const QRect janela = f->window->geometry();
        QVERIFY2(janela.contains(dialog->frameGeometry()),
                 qPrintable(QStringLiteral("dialog %1,%2 %3x%4 outside the window")
                                .arg(dialog->frameGeometry().x())
                                .arg(dialog->frameGeometry().y())
                                .arg(dialog->frameGeometry().width())
                                .arg(dialog->frameGeometry().height())));
    }

    void storeCreditRefused_data() {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("bloqueado");
        QTest::newRow("blocked by an overdue instalment") << "Ana"
                                                          << "Ana Beatriz Lima" << 10.0 << true;
        QTest::newRow("over the limit") << "Maria"
                                        << "Maria Aparecida Souza" << 500.01 << false;
    }
    void storeCreditRefused() {
        QFETCH(QString, busca);
        QFETCH(QString, nome);
        QFETCH(double, total);
        QFETCH(bool, bloqueado);
        f->carrinho(total);
        QVERIFY(abrir());
        CLICAR(dialog, QStringLiteral("Crediario"));
        QVERIFY(escolherCliente(busca, nome));
        QCOMPARE(textos(dialog).contains("Cliente bloqueado - parcelas em atraso"), bloqueado);
        QVERIFY(!buttonNamed(dialog, QStringLiteral("Confirmar Crediario")));
        QVERIFY(!buttonNamed(dialog, QStringLiteral("Pagamento Incompleto"))->isEnabled());
    }

    void storeCreditWithoutLimit() {
        f->carrinho(5000);
        QVERIFY(abrir());
        CLICAR(dialog, QStringLiteral("Crediario"));
        QVERIFY(escolherCliente(QStringLiteral("Padaria"), QStringLiteral("Padaria Sol Nascente ME")));
        CLICAR(dialog, QStringLiteral("Confirmar Crediario"));
        QVERIFY(confirmarEsperar());
        QCOMPARE(vendas().first().json().value("crediario_parcelas"), QJsonValue(1));
    }

    // The credit position counts only for the customer still chosen when it arrives.
    void lateCreditAnswerOfAnotherCustomer() {
        f->carrinho(100);
        DevOverride lento = DevOverride::delayed(400);
        lento.once = true;
        f->server().overrideRoute(GET, QStringLiteral("/api/crediario/cliente/1/limite"), lento);
        QVERIFY(abrir());
        CLICAR(dialog, QStringLiteral("Crediario"));
        QTest::keyClicks(campo(dialog, QStringLiteral("Buscar cliente")), QStringLiteral("Maria"));
        QTRY_VERIFY(linha(dialog, QStringLiteral("Maria Aparecida Souza")));
        CLICAR(dialog, QStringLiteral("Maria Aparecida Souza"));
        QVERIFY(dialog->sessao().isVerificandoLimite());
        CLICAR(dialog, QStringLiteral("Remover cliente"));
        QVERIFY(escolherCliente(QStringLiteral("Ana"), QStringLiteral("Ana Beatriz Lima")));
        QVERIFY(textos(dialog).contains("Cliente bloqueado - parcelas em atraso"));

        // A later answer than Maria's: once it is in, hers has been handled too.
        DevOverride depois = DevOverride::delayed(800);
        depois.once = true;
        f->server().overrideRoute(GET, QStringLiteral("/api/crediario/cliente/4/limite"), depois);
        awaitTask(f->pdv().verificarLimiteCrediario(4));
        QCOMPARE(f->server().requestsTo(GET, QStringLiteral("/api/crediario/cliente/1/limite")).size(), 1);
        QVERIFY(dialog->sessao().limiteInfo()->bloqueado);
        QVERIFY(textos(dialog).contains("Cliente bloqueado - parcelas em atraso"));
        QVERIFY(!buttonNamed(dialog, QStringLiteral("Confirmar Crediario")));
    }

    // While the sale is being recorded the dialog stays, Escape included, and a second confirmation sends
    // nothing.
    void slowSaleCannotBeDismissedNorSentTwice() {
        f->carrinho(20);
        f->server().overrideRoute(POST, kVendas, DevOverride::delayed(300));
        QVERIFY(abrir());
        QVERIFY(pagar(QStringLiteral("Dinheiro"), QStringLiteral("20")));
        CLICAR(dialog, QStringLiteral("Confirmar Pagamento"));
        QVERIFY(dialog->isBusy());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        dialog->reject();
        QVERIFY(dialog->isVisible());
        dialog->findChild<BusyButton *>()->click();
        QTest::keyClick(recebido(), Qt::Key_Return);
        QTRY_VERIFY(!dialog);
        QCOMPARE(vendas().size(), 1);
        QCOMPARE(f->server().requestsTo(POST, kGaveta).size(), 1);
        QVERIFY(shownDialog<pdv::SaleSuccessDialog>(f->window.get()));
    }

    // A sale whose answer never came is recorded once: the dialog says it could not confirm it and looks for
    // it among the register's sales of the day; found, it completes (drawer, change, receipt); not found, the
    // cashier confirms again.
    void saleWithoutAnswer_data() {
        QTest::addColumn<QString>("falha");
        QTest::addColumn<bool>("registrou");
        QTest::newRow("answered late, recorded") << "tarde" << true;
        QTest::newRow("failed before recording") << "caiu" << false;
    }
    void saleWithoutAnswer() {
        QFETCH(QString, falha);
        QFETCH(bool, registrou);
        f->context->api().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        unansweredOnce(f->server(), POST, kVendas, falha == u"tarde");
        f->carrinho(100);
        QVERIFY(abrir());
        QVERIFY(pagar(QStringLiteral("Dinheiro"), QStringLiteral("100")));
        recebido()->selectAll();
        QTest::keyClicks(recebido(), QStringLiteral("150"));
        CLICAR(dialog, QStringLiteral("Confirmar Pagamento"));
        QTRY_VERIFY(!dialog->isBusy());
        QVERIFY2(dialog->aviso().startsWith(
                     QStringLiteral("Nao foi possivel confirmar se a venda foi registrada")),
                 qPrintable(dialog->aviso()));
        QVERIFY(!f->pdv().isEmpty()); // the cart stays
        QVERIFY(f->server().requestsTo(POST, kGaveta).isEmpty());
        QCOMPARE(dialog->focusWidget(), dialog->findChild<BusyButton *>());
        QCOMPARE(dialog->findChild<BusyButton *>()->text(), QStringLiteral("Verificar Venda"));
        QVERIFY(!buttonNamed(dialog, QStringLiteral("Remover Dinheiro"))->isEnabled());

        // Enter on it looks for the sale; nothing is sent again.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        if (registrou) {
            QTRY_VERIFY(!dialog);
            auto *sucesso = shownDialog<pdv::SaleSuccessDialog>(f->window.get());
            QVERIFY(sucesso);
            QVERIFY(textos(sucesso).contains("Total: R$ 100,00"));
            QVERIFY(textos(sucesso).contains("Troco: R$ 50,00"));
            QVERIFY(buttonNamed(sucesso, "Ver Cupom"));
        } else {
            QTRY_COMPARE(
                dialog->aviso(),
                QStringLiteral("A venda nao foi registrada. Confirme o pagamento para enviar de novo."));
            QVERIFY(confirmarEsperar());
        }
        QCOMPARE(vendas().size(), registrou ? 1 : 2);
        QCOMPARE(f->server().requestsTo(POST, kGaveta).size(), 1);
        QVERIFY(f->pdv().isEmpty());
        const auto registradas = f->server().store().find("vendas", [](const QJsonObject &v) {
            return v["caixa_id"].toInteger() == kCaixaAberto && v["total"].toDouble() == 100.0;
        });
        QCOMPARE(registradas.size(), 1);
        QCOMPARE(registradas.first()["valor_recebido"].toDouble(), 150.0);
    }

    // Closed over a sale whose answer never came, the dialog opens again over it: what was sent, the warning
    // and the search.
    void reopenedOverASaleWithoutAnswer() {
        f->context->api().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        DevOverride mudo = DevOverride::silent();
        mudo.once = true;
        f->server().overrideRoute(POST, kVendas, mudo);
        f->carrinho(100);
        QVERIFY(abrir());
        QVERIFY(pagar(QStringLiteral("Dinheiro"), QStringLiteral("40")));
        QVERIFY(pagar(QStringLiteral("Pix"), QStringLiteral("60")));
        recebido()->selectAll();
        QTest::keyClicks(recebido(), QStringLiteral("50"));
        CLICAR(dialog, QStringLiteral("Confirmar Pagamento"));
        QTRY_VERIFY(!dialog->aviso().isEmpty());
        QVERIFY(fecharSemVerificar());

        QVERIFY(abrir());
        QVERIFY(dialog->aviso().contains(QStringLiteral("Tempo de conexao esgotado")));
        QCOMPARE(dialog->sessao().pagamentos().entradas().size(), 2);
        QCOMPARE(recebido()->text(), QStringLiteral("50.00"));
        QCOMPARE(troco(), QStringLiteral("Troco: R$ 10,00"));
        CLICAR(dialog, QStringLiteral("Verificar Venda"));
        QTRY_VERIFY(dialog->aviso().startsWith(QStringLiteral("A venda nao foi registrada")));
        QVERIFY(confirmarEsperar());
        QCOMPARE(vendas().size(), 2);
        QCOMPARE(vendas().last().json().value("valor_recebido"), QJsonValue(50.0));
        QVERIFY(textos(shownDialog<pdv::SaleSuccessDialog>(f->window.get())).contains("Troco: R$ 10,00"));
    }

    // Closing over a sale in doubt asks first, by Escape, the cross or the window's own close: "Voltar" keeps
    // the dialog and "Fechar" closes it, the sale still in doubt in its provider; opened again, the dialog is
    // over the same sale with its search.
    void closingOverASaleInDoubtAsks_data() {
        QTest::addColumn<QString>("como");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("the cross") << "x";
        QTest::newRow("the window's close") << "janela";
    }
    void closingOverASaleInDoubtAsks() {
        QFETCH(QString, como);
        f->carrinho(20);
        loseNextAnswer(f->server(), POST, kVendas, true);
        QVERIFY(abrir());
        QVERIFY(pagar(QStringLiteral("Pix"), QStringLiteral("20")));
        CLICAR(dialog, QStringLiteral("Confirmar Pagamento"));
        QTRY_VERIFY(dialog->isAnswerLost() && !dialog->isBusy());
        // False, the test failed, when there was no cross to press.
        const auto fechar = [this, como] {
            return checked([&] {
                QVERIFY(dialog);
                if (como == u"Escape") {
                    QTest::keyClick(dialog, Qt::Key_Escape);
                } else if (como == u"x") {
                    QAbstractButton *x = buttonNamed(dialog, QStringLiteral("Fechar"));
                    QVERIFY(x);
                    x->click();
                } else {
                    dialog->close();
                }
            });
        };
        for (const bool sim : {false, true}) {
            QVERIFY(fechar());
            QTRY_VERIFY(shownDialog<ConfirmDialog>(dialog));
            ConfirmDialog *pergunta = shownDialog<ConfirmDialog>(dialog);
            QCOMPARE(pergunta->windowTitle(), QStringLiteral("Venda nao confirmada"));
            QCOMPARE(pergunta->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                     QStringLiteral(
                         "Nao foi possivel confirmar se a venda foi registrada. Fechar sem verificar?"));
            QCOMPARE(pergunta->botaoCancelar()->text(), QStringLiteral("Voltar"));
            (sim ? pergunta->botaoConfirmar() : pergunta->botaoCancelar())->click();
            // The question goes once answered; the dialog stays only after "Voltar".
            QTRY_VERIFY(!dialog || dialog->findChildren<ConfirmDialog *>().isEmpty());
            QCOMPARE(!dialog, sim);
        }
        QVERIFY(f->pdv().carrinhoEmDuvida());
        QCOMPARE(vendas().size(), 1);

        QVERIFY(abrir());
        QCOMPARE(dialog->findChild<BusyButton *>()->text(), QStringLiteral("Verificar Venda"));
        QCOMPARE(dialog->sessao().pagamentos().entradas().size(), 1);
    }

    // Opened again over a sale whose answer never came, the dialog shows what was sent (each method and
    // amount, the cash received, the customer and instalments of store credit) and, once the search finds it
    // was not recorded, sends exactly that again.
    void reopenedShowsWhatWasSent_data() {
        QTest::addColumn<bool>("crediario");
        QTest::addColumn<QStringList>("mostrados");
        QTest::newRow("debit and cash")
            << false << QStringList{"Debito", "R$ 30,00", "Dinheiro", "R$ 70,00", "Troco: R$ 30,00"};
        QTest::newRow("store credit in 3")
            << true << QStringList{"Crediario", "R$ 150,00", "Maria Aparecida Souza", "3 x", "R$ 50,00"};
    }
    void reopenedShowsWhatWasSent() {
        QFETCH(bool, crediario);
        QFETCH(QStringList, mostrados);
        f->context->api().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        unansweredOnce(f->server(), POST, kVendas, false);
        f->carrinho(crediario ? 150 : 100);
        QVERIFY(abrir());
        if (crediario) {
            CLICAR(dialog, QStringLiteral("Crediario"));
            QVERIFY(escolherCliente(QStringLiteral("Maria"), QStringLiteral("Maria Aparecida Souza")));
            CLICAR(dialog, QStringLiteral("3x"));
            CLICAR(dialog, QStringLiteral("Confirmar Crediario"));
        } else {
            QVERIFY(pagar(QStringLiteral("Debito"), QStringLiteral("30")));
            QVERIFY(pagar(QStringLiteral("Dinheiro"), QStringLiteral("70")));
            recebido()->selectAll();
            QTest::keyClicks(recebido(), QStringLiteral("100"));
        }
        const QList<pagamento::Entrada> entradas = dialog->sessao().pagamentos().entradas();
        CLICAR(dialog, QStringLiteral("Confirmar Pagamento"));
        QTRY_VERIFY(!dialog->aviso().isEmpty());
        QVERIFY(fecharSemVerificar());

        QVERIFY(abrir());
        QCOMPARE(dialog->sessao().pagamentos().entradas(), entradas);
        if (crediario) {
            QCOMPARE(dialog->sessao().parcelas(), 3);
            QTRY_VERIFY(dialog->sessao().limiteInfo());
        } else {
            QCOMPARE(recebido()->text(), QStringLiteral("100.00"));
        }
        const QStringList shown = textos(dialog);
        for (const QString &texto : mostrados)
            QVERIFY2(shown.contains(texto),
                     qPrintable(texto + QStringLiteral(" not in ") + shown.join(u'|')));

        CLICAR(dialog, QStringLiteral("Verificar Venda"));
        QTRY_VERIFY(dialog->aviso().startsWith(QStringLiteral("A venda nao foi registrada")));
        QVERIFY(confirmarEsperar());
        QCOMPARE(vendas().size(), 2);
        const QJsonObject primeira = vendas().first().json();
        const QJsonObject segunda = vendas().last().json();
        for (const char *chave :
             {"pagamentos", "valor_recebido", "crediario_parcelas", "cliente_id", "itens"})
            QCOMPARE(segunda.value(chave), primeira.value(chave));
    }

    // The drawer is asked for only after a recorded sale; a refusal keeps everything for another try.
    void refusedSaleKeepsEverything() {
        f->carrinho(20);
        DevOverride recusa = DevOverride::json(400, QJsonObject{{"error", "Caixa esta fechado"}});
        recusa.once = true;
        f->server().overrideRoute(POST, kVendas, recusa);
        QVERIFY(abrir());
        QVERIFY(pagar(QStringLiteral("Dinheiro"), QStringLiteral("20")));
        CLICAR(dialog, QStringLiteral("Confirmar Pagamento"));
        QTRY_COMPARE(f->snack(), QStringLiteral("Caixa esta fechado"));
        QCOMPARE(f->snackKind(), SnackBar::Kind::Failure);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isBusy());
        QCOMPARE(dialog->sessao().pagamentos().entradas().size(), 1);
        QVERIFY(!f->pdv().isEmpty());
        QVERIFY(f->server().requestsTo(POST, kGaveta).isEmpty());
        // Another try goes through.
        QVERIFY(confirmarEsperar());
        QCOMPARE(vendas().size(), 2);
        QCOMPARE(f->server().requestsTo(POST, kGaveta).size(), 1);
    }

    void drawerFailureIsIgnored() {
        f->carrinho(20);
        f->server().overrideRoute(POST, kGaveta,
                                  DevOverride::json(500, QJsonObject{{"error", "Sem gaveta"}}));
        QVERIFY(abrir());
        QVERIFY(pagar(QStringLiteral("Dinheiro"), QStringLiteral("20")));
        QVERIFY(confirmarEsperar());
        QVERIFY(shownDialog<pdv::SaleSuccessDialog>(f->window.get()));
        QVERIFY(f->snack().isEmpty());
    }

    // A 2xx answer without a document is a recorded sale: success, with nothing to print.
    void recordedWithoutDocument() {
        f->carrinho(20);
        f->server().overrideRoute(POST, kVendas, DevOverride::json(201, QJsonObject{{"message", "ok"}}));
        QVERIFY(abrir());
        QVERIFY(pagar(QStringLiteral("Pix"), QStringLiteral("20")));
        QVERIFY(confirmarEsperar());
        auto *sucesso = shownDialog<pdv::SaleSuccessDialog>(f->window.get());
        QVERIFY(sucesso);
        QVERIFY(!buttonNamed(sucesso, QStringLiteral("Ver Cupom")));
        QVERIFY(f->snack().isEmpty());
    }

    void receiptSetting_data() {
        QTest::addColumn<QString>("impressao"); // "-" for no such entry
        QTest::addColumn<QString>("largura");
        QTest::addColumn<bool>("sucesso");
        QTest::addColumn<bool>("verCupom");
        QTest::addColumn<int>("pixels"); // width of the preview's page, 0 when no preview
        QTest::newRow("automatico, 58 mm") << "automatico"
                                           << "58" << false << false << 457;
        QTest::newRow("automatico, width not a number") << "automatico"
                                                        << "abc" << false << false << 630;
        QTest::newRow("automatico, no width") << "automatico"
                                              << "-" << false << false << 630;
        QTest::newRow("desativado") << "desativado"
                                    << "-" << true << false << 0;
        QTest::newRow("missing") << "-"
                                 << "-" << true << true << 0;
        QTest::newRow("empty") << ""
                               << "80" << true << true << 0;
        QTest::newRow("perguntar") << "perguntar"
                                   << "80" << true << true << 0;
    }
    void receiptSetting() {
        QFETCH(QString, impressao);
        QFETCH(QString, largura);
        QFETCH(bool, sucesso);
        QFETCH(bool, verCupom);
        QFETCH(int, pixels);
        const auto valor = [](const QString &v) {
            return v == u"-" ? std::nullopt : std::optional<QString>(v);
        };
        f->setConfig(QStringLiteral("impressao_cupom"), valor(impressao));
        f->setConfig(QStringLiteral("largura_cupom"), valor(largura));
        f->carrinho(20);
        QVERIFY(abrir());
        QVERIFY(pagar(QStringLiteral("Pix"), QStringLiteral("20")));
        QVERIFY(confirmarEsperar());
        auto *sucessoDialog = shownDialog<pdv::SaleSuccessDialog>(f->window.get());
        QCOMPARE(sucessoDialog != nullptr, sucesso);
        if (sucessoDialog)
            QCOMPARE(buttonNamed(sucessoDialog, QStringLiteral("Ver Cupom")) != nullptr, verCupom);
        auto *preview = shownDialog<pdv::ReceiptPreviewDialog>(f->window.get());
        QCOMPARE(preview != nullptr, pixels > 0);
        if (preview) {
            QTRY_VERIFY(!preview->preview()->isLoading());
            QVERIFY(!preview->preview()->error());
            QVERIFY(qAbs(preview->preview()->pages().first().width() - pixels) <= 1);
        }
    }

    // A discount as large as the subtotal: nothing to pay, recorded with no payments.
    void totalZero() {
        f->carrinho(30);
        f->pdv().aplicarDesconto(30, false);
        QVERIFY(abrir());
        QVERIFY(!buttonNamed(dialog, QStringLiteral("Dinheiro")));
        QVERIFY(textos(dialog).contains("Selecione a forma de pagamento"));
        QVERIFY(confirmarEsperar());
        QCOMPARE(vendas().first().json().value("pagamentos"), QJsonValue(QJsonArray()));
    }
};

TAREVO_TEST_MAIN(TestPaymentDialog)

} // namespace tst_payment_dialog

#include "tst_payment_dialog.moc"
