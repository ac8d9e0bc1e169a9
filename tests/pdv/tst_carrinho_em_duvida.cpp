#include <QBuffer>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPdfDocument>
#include <QTableView>
#include <QTest>

#include "lost_answer.h"
#include "pdv_fixture.h"
#include "screens/pdv/discount_dialog.h"
#include "screens/pdv/payment_dialog.h"
#include "screens/pdv/payment_session.h"
#include "screens/pdv/pdv_dialogs.h"
#include "screens/pdv/pdv_screen.h"
#include "screens/pdv/sale_completion.h"
#include "screens/pdv/widgets/pdv_cart_table.h"
#include "screens/pdv/widgets/pdv_control_panel.h"
#include "test_main.h"
#include "widgets/confirm_dialog.h"

namespace tst_carrinho_em_duvida {

const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString kVendas = QStringLiteral("/api/vendas");
const QString kRecusa = QStringLiteral(
    "Venda em verificacao: verifique a venda (F9) ou desista dela (F12) antes de alterar o carrinho");
const QString kArroz = QStringLiteral("7891000000076");  // product 1, 27.90
const QString kFeijao = QStringLiteral("7891000000144"); // product 2, 8.49

// The checkout over a sale whose answer never came: the cart in doubt is what was sent, and nothing changes
// it (keys, buttons, the code field, the table) until the search settles it; then it goes on as the search
// says, and every product scanned is either in a recorded sale or still in the cart.
class TestCarrinhoEmDuvida : public QObject {
    Q_OBJECT

    std::unique_ptr<PdvFixture> f;
    std::unique_ptr<PdvScreen> screen;

    void abrirTela() {
        screen = std::make_unique<PdvScreen>(*f->context, [] {});
        screen->resize(1280, 720);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        waitUntil([this] { return f->pedidos(GET, "/api/caixas") > 0 && !f->caixas().isLoading(); },
                  QStringLiteral("the registers loaded on entry"));
    }
    QLineEdit *campo() { return screen->controlPanel()->campoCodigo(); }
    void tecla(Qt::Key key) { QTest::keyClick(campo(), key); }
    template <typename D> D *dialogo() { return shownDialog<D>(screen.get()); }
    QString snack() { return snackText(screen.get()); }
    // The cart as the sale would send it: lines, discount, customer and seller.
    QString carrinho() {
        QStringList partes;
        for (const CartItem &item : f->pdv().itens())
            partes << QStringLiteral("%1x%2").arg(item.produtoId).arg(item.quantidade);
        partes << QString::number(f->pdv().descontoValor())
               << QString::number(f->pdv().clienteId().value_or(0))
               << QString::number(f->pdv().vendedorId().value_or(0));
        return partes.join(u' ');
    }
    // The sales of the register the checkout recorded on, each as its products.
    QStringList vendasGravadas() {
        QStringList out;
        for (const QJsonObject &venda : f->server().store().find("vendas", [](const QJsonObject &v) {
                 return v["caixa_id"].toInteger() == 1 && v["tipo"].toString() == u"Venda";
             })) {
            QStringList produtos;
            for (const QJsonValue &item : venda["itens"].toArray())
                produtos << QString::number(item.toObject()["produto_id"].toInteger());
            out << produtos.join(u',');
        }
        return out;
    }
    // Scans a code into the field and waits for it to land (or be refused).
    void escanearEsperar(const QString &codigo) {
        escanear(campo(), codigo);
        waitUntil([this] { return screen->controlPanel()->scansPendentes() == 0; },
                  QStringLiteral("the scan of ") + codigo + QStringLiteral(" to land"));
    }
    // F9, the whole total in pix and the confirmation, whose answer is lost after the stand-in recorded the
    // sale or before; the dialog stays open over the sale in doubt.
    // None, the test failed, when a button was missing.
    PaymentDialog *pagarSemResposta(bool registrou) {
        tecla(Qt::Key_F9);
        auto *pagamento = dialogo<PaymentDialog>();
        if (!pagamento) return nullptr;
        const auto clicar = [pagamento](const QString &nome) {
            return checked([&] {
                QAbstractButton *botao = buttonNamed(pagamento, nome);
                QVERIFY2(botao, qPrintable(QStringLiteral("no button ") + nome));
                botao->click();
            });
        };
        if (!clicar(QStringLiteral("Pix")) || !clicar(QStringLiteral("Adicionar"))) return nullptr;
        loseNextAnswer(f->server(), POST, kVendas, registrou);
        if (!clicar(QStringLiteral("Confirmar Pagamento"))) return nullptr;
        waitUntil([&] { return pagamento->isAnswerLost() && !pagamento->isBusy(); },
                  QStringLiteral("the payment dialog to say the sale is in doubt"));
        return pagamento;
    }
    // Closes the payment dialog over the sale in doubt with its cross, answering the question with "Fechar".
    // False, the test failed, when it did not go so: the caller ends there (QVERIFY).
    [[nodiscard]] bool fecharPeloX(PaymentDialog *pagamento) {
        return checked([&] {
            QPointer<PaymentDialog> aberto(pagamento);
            QAbstractButton *x = nullptr;
            for (QAbstractButton *b : pagamento->findChildren<QAbstractButton *>())
                if (b->accessibleName() == u"Fechar" && b->isVisible()) x = b;
            QVERIFY(x);
            x->click();
            QTRY_VERIFY(shownDialog<ConfirmDialog>(pagamento));
            ConfirmDialog *pergunta = shownDialog<ConfirmDialog>(pagamento);
            QCOMPARE(pergunta->windowTitle(), QStringLiteral("Venda nao confirmada"));
            pergunta->botaoConfirmar()->click();
            QTRY_VERIFY(!aberto || !aberto->isVisible());
        });
    }
    // The sale of one rice in doubt, its dialog closed: through the screen as the cashier does it.
    [[nodiscard]] bool arrozEmDuvida(bool registrou) {
        return checked([&] {
            abrirTela();
            escanearEsperar(kArroz);
            QCOMPARE(carrinho(), QStringLiteral("1x1 0 0 0"));
            PaymentDialog *pagamento = pagarSemResposta(registrou);
            QVERIFY(pagamento);
            QVERIFY(pagamento->aviso().startsWith(
                QStringLiteral("Nao foi possivel confirmar se a venda foi registrada")));
            QVERIFY(fecharPeloX(pagamento));
            QVERIFY(f->pdv().carrinhoEmDuvida());
        });
    }
    // What the refusal leaves: the line that says why, nothing opened, the cart and the server as they were.
    [[nodiscard]] bool recusado(const QString &carrinhoAntes, qsizetype escritasAntes) {
        return checked([&] {
            QCOMPARE(snack(), kRecusa);
            QCOMPARE(SnackBar::current(screen.get())->kind(), SnackBar::Kind::Warning);
            QVERIFY(!dialogo<QDialog>());
            QCOMPARE(carrinho(), carrinhoAntes);
            QVERIFY(f->pdv().carrinhoEmDuvida());
            QCOMPARE(escritas(), escritasAntes);
        });
    }
    qsizetype escritas() {
        qsizetype n = 0;
        for (const DevRequest &r : f->server().requests())
            if (r.method != GET) ++n;
        return n;
    }

private slots:
    void init() {
        f = std::make_unique<PdvFixture>();
        f->caixa1(QStringLiteral("aberto"));
        QVERIFY(f->entrarComo("admin"));
    }
    void cleanup() {
        screen.reset();
        f.reset();
    }

    // Every change of the cart or of the sale, by key, button, field or table, is refused while the sale is
    // in doubt, with the one line that says why and what to do.
    void cadaMudancaERecusada_data() {
        QTest::addColumn<QString>("mudanca");
        for (const char *mudanca :
             {"codigo lido", "codigo digitado", "escolha na busca", "F2", "Delete", "remover pela tabela",
              "F4", "F7", "Salvar Orcamento", "F8", "F11", "Informar Cliente", "desconto da ajuda"})
            QTest::newRow(mudanca) << QString::fromLatin1(mudanca);
    }
    void cadaMudancaERecusada() {
        QFETCH(QString, mudanca);
        abrirTela();
        f->pdv().adicionarProduto(f->produto(1), 2);
        f->pdv().setCliente(1, QStringLiteral("Maria Aparecida Souza"));
        f->pdv().setVendedor(1, QStringLiteral("Administrador"));
        loseNextAnswer(f->server(), POST, kVendas, true);
        QVERIFY(awaitTask(f->pdv().finalizarVenda(1, {{QStringLiteral("pix"), f->pdv().total()}})).incerto);
        const QString antes = carrinho();
        const qsizetype escritasAntes = escritas();

        if (mudanca == u"codigo lido") {
            escanear(campo(), kFeijao);
            // The code waits in the field for Enter once the sale is settled.
            QCOMPARE(campo()->text(), kFeijao);
            QCOMPARE(campo()->selectedText(), kFeijao);
        } else if (mudanca == u"codigo digitado") {
            QTest::keyClicks(campo(), QStringLiteral("00031"));
            QTest::keyClick(campo(), Qt::Key_Enter);
        } else if (mudanca == u"escolha na busca") {
            QTest::keyClicks(campo(), QStringLiteral("Feijao"));
            waitUntil([this] { return screen->controlPanel()->resultadosVisiveis(); },
                      QStringLiteral("the search results"));
            QTest::keyClick(campo(), Qt::Key_Down);
            auto *lista = screen->controlPanel()->findChild<QListView *>(QStringLiteral("resultadosBusca"));
            QTest::keyClick(lista, Qt::Key_Return);
        } else if (mudanca == u"remover pela tabela") {
            QTableView *view = screen->cartTable()->view();
            const QRect celula = view->visualRect(view->model()->index(0, PdvCartTable::ColunaRemover));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, celula.center());
        } else if (mudanca == u"desconto da ajuda") {
            tecla(Qt::Key_F1);
            auto *ajuda = dialogo<AtalhosDialog>();
            QVERIFY(ajuda);
            buttonNamed(ajuda, QStringLiteral("Desconto"))->click();
            QTRY_VERIFY(!dialogo<AtalhosDialog>());
            QVERIFY(!dialogo<DiscountDialog>());
        } else if (mudanca.startsWith(u'F') || mudanca == u"Delete") {
            const QMap<QString, Qt::Key> teclas{{"F2", Qt::Key_F2},   {"F4", Qt::Key_F4},
                                                {"F7", Qt::Key_F7},   {"F8", Qt::Key_F8},
                                                {"F11", Qt::Key_F11}, {"Delete", Qt::Key_Delete}};
            tecla(teclas.value(mudanca));
        } else {
            QTest::mouseClick(buttonNamed(screen->controlPanel(), mudanca), Qt::LeftButton);
        }
        QTRY_COMPARE(snack(), kRecusa);
        QVERIFY(recusado(antes, escritasAntes));
        QCOMPARE(screen->controlPanel()->scansPendentes(), 0);
        QCOMPARE(vendasGravadas(), QStringList{QStringLiteral("1")});
    }

    // Only the cashier can end a doubt the server's records cannot (neither record known for this one, or
    // none named): cancelling the sale, by F12 or its button, asks before giving it up, and says that it may
    // be recorded and where to see it. "Voltar" leaves it in doubt; giving it up empties the cart, sends
    // nothing, and leaves a checkout that sells again.
    void desistirDaVendaEmDuvida_data() {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("desistir");
        for (const char *como : {"F12", "Cancelar", "acao acessivel"}) {
            QTest::addRow("%s, back", como) << QString::fromLatin1(como) << false;
            QTest::addRow("%s, given up", como) << QString::fromLatin1(como) << true;
        }
    }
    void desistirDaVendaEmDuvida() {
        QFETCH(QString, como);
        QFETCH(bool, desistir);
        QVERIFY(arrozEmDuvida(true));
        const qsizetype escritasAntes = escritas();
        QAbstractButton *cancelar = buttonNamed(screen->controlPanel(), QStringLiteral("Cancelar"));
        QVERIFY(cancelar && cancelar->isEnabled());
        if (como == u"F12")
            tecla(Qt::Key_F12);
        else if (como == u"Cancelar")
            QTest::mouseClick(cancelar, Qt::LeftButton);
        else
            QVERIFY(doAccessibleAction(cancelar, QAccessibleActionInterface::pressAction()));
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = dialogo<ConfirmDialog>()));
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Venda em verificacao"));
        QVERIFY(labelTexts(pergunta).contains(QStringLiteral(
            "A venda enviada pode ter sido registrada no servidor: a tela Vendas mostra se foi. "
            "Ao desistir dela, o carrinho e esvaziado e nada e enviado.")));
        QCOMPARE(pergunta->botaoCancelar()->text(), QStringLiteral("Voltar"));
        QCOMPARE(pergunta->botaoConfirmar()->text(), QStringLiteral("Desistir da venda"));
        (desistir ? pergunta->botaoConfirmar() : pergunta->botaoCancelar())->click();
        QTRY_VERIFY(!dialogo<QDialog>());
        QCOMPARE(escritas(), escritasAntes);
        if (!desistir) {
            QVERIFY(f->pdv().carrinhoEmDuvida());
            QCOMPARE(carrinho(), QStringLiteral("1x1 0 0 0"));
            return;
        }
        QTRY_VERIFY(!f->pdv().carrinhoEmDuvida());
        QVERIFY(f->pdv().isEmpty());
        // The next customer's sale goes as any other.
        escanearEsperar(kFeijao);
        QCOMPARE(carrinho(), QStringLiteral("2x1 0 0 0"));
        tecla(Qt::Key_F9);
        auto *pagamento = dialogo<PaymentDialog>();
        QVERIFY(pagamento);
        QVERIFY(pagamento->aviso().isEmpty());
        buttonNamed(pagamento, QStringLiteral("Pix"))->click();
        buttonNamed(pagamento, QStringLiteral("Adicionar"))->click();
        buttonNamed(pagamento, QStringLiteral("Confirmar Pagamento"))->click();
        QTRY_VERIFY(dialogo<pdv::SaleSuccessDialog>());
        QCOMPARE(vendasGravadas(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }

    // Two tills ring up the same sale at once, and this one's answer is lost after the server recorded it:
    // the search finds both and cannot tell which is this one. The question names them, each with an answer
    // of its own; the cashier, who checked the sales list, names this till's, and the sale ends as recorded
    // with that number: "Venda Finalizada!", its receipt and change, an empty cart, and nothing sent again.
    void duasCaixasAMesmaVenda_data() {
        QTest::addColumn<bool>("teclado");
        QTest::newRow("clicked") << false;
        QTest::newRow("from the keyboard") << true;
    }
    void duasCaixasAMesmaVenda() {
        QFETCH(bool, teclado);
        abrirTela();
        escanearEsperar(kArroz);
        PaymentDialog *pagamento = pagarSemResposta(true);
        QVERIFY(pagamento);
        QPointer<PaymentDialog> aberto(pagamento);
        const QJsonObject enviada = f->server().requestsTo(POST, kVendas).first().json();
        awaitTask(f->context->api().post(kVendas, enviada));
        const QList<QJsonObject> gravadas = f->server().store().find("vendas", [](const QJsonObject &v) {
            return v["caixa_id"].toInteger() == 1 && v["tipo"].toString() == u"Venda";
        });
        QCOMPARE(gravadas.size(), 2);
        const QString desta = gravadas.first()["numero"].toString();
        const QString daOutra = gravadas.last()["numero"].toString();
        QVERIFY(desta != daOutra);

        buttonNamed(pagamento, QStringLiteral("Verificar Venda"))->click();
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(pagamento)));
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Venda talvez registrada"));
        QStringList respostas;
        for (QPushButton *b : pergunta->botoesDeEscolha())
            respostas << b->text();
        // Newest first, as the sales list shows them.
        QCOMPARE(respostas,
                 (QStringList{QStringLiteral("E a venda ") + daOutra, QStringLiteral("E a venda ") + desta}));
        QPushButton *minha = pergunta->botoesDeEscolha().last();
        QCOMPARE(minha->accessibleName(), minha->text());
        if (teclado) {
            // Tab goes through the answers, in order, before the two every question has.
            pergunta->botoesDeEscolha().first()->setFocus();
            QTest::keyClick(pergunta->focusWidget(), Qt::Key_Tab);
            QCOMPARE(pergunta->focusWidget(), minha);
            QTest::keyClick(minha, Qt::Key_Space);
        } else {
            minha->click();
        }
        QTRY_VERIFY(dialogo<pdv::SaleSuccessDialog>());
        QTRY_VERIFY(!aberto);
        auto *sucesso = dialogo<pdv::SaleSuccessDialog>();
        QVERIFY(plainLabels(sucesso).contains(QStringLiteral("Total: R$ 27,90")));
        QVERIFY(f->pdv().isEmpty());
        QVERIFY(!f->pdv().carrinhoEmDuvida());
        QCOMPARE(f->pedidos(POST, kVendas), 2);

        // Its receipt is that sale's.
        QTest::mouseClick(buttonNamed(sucesso, QStringLiteral("Ver Cupom")), Qt::LeftButton);
        auto *cupom = shownDialog<pdv::ReceiptPreviewDialog>(sucesso);
        QVERIFY(cupom);
        QTRY_VERIFY(!cupom->preview()->isLoading());
        QVERIFY(cupom->preview()->pdfBytes());
        QBuffer buffer;
        buffer.setData(*cupom->preview()->pdfBytes());
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument pdf(nullptr);
        pdf.load(&buffer);
        const QString texto = pdf.getAllText(0).text();
        QVERIFY2(texto.contains(QStringLiteral("Venda #: ") + desta), qPrintable(texto));
    }

    // The story as it was filed: a sale recorded whose answer was lost, the dialog closed, one more product
    // scanned, F9 and the search. The product scanned in between is refused while the sale is in doubt, the
    // search finds the sale, and the product goes into the next sale: each scanned product is in a recorded
    // sale or in the cart.
    void oProdutoLidoNaDuvidaNaoSePerde() {
        QVERIFY(arrozEmDuvida(true));
        escanearEsperar(kFeijao);
        QCOMPARE(snack(), kRecusa);
        QCOMPARE(carrinho(), QStringLiteral("1x1 0 0 0"));

        tecla(Qt::Key_F9);
        auto *pagamento = dialogo<PaymentDialog>();
        QVERIFY(pagamento);
        QVERIFY(pagamento->aviso().startsWith(
            QStringLiteral("Nao foi possivel confirmar se a venda foi registrada")));
        QAbstractButton *verificar = buttonNamed(pagamento, QStringLiteral("Verificar Venda"));
        QVERIFY(verificar && verificar->isEnabled());
        QCOMPARE(pagamento->focusWidget(), verificar);
        QTest::keyClick(verificar, Qt::Key_Return);

        QTRY_VERIFY(dialogo<pdv::SaleSuccessDialog>());
        // Settled: the refusal no longer shows.
        QVERIFY(snack() != kRecusa);
        auto *sucesso = dialogo<pdv::SaleSuccessDialog>();
        QVERIFY(labelTexts(sucesso).contains(QStringLiteral("Venda Finalizada!")));
        QVERIFY(plainLabels(sucesso).contains(QStringLiteral("Total: R$ 27,90")));
        QVERIFY(f->pdv().isEmpty());
        buttonNamed(sucesso, QStringLiteral("OK"))->click();
        QTRY_VERIFY(!dialogo<QDialog>());

        // The code refused is still in the field: Enter now puts it in the next sale.
        QCOMPARE(campo()->text(), kFeijao);
        QTest::keyClick(campo(), Qt::Key_Return);
        waitUntil([this] { return !f->pdv().isEmpty(); }, QStringLiteral("the beans in the new cart"));
        QCOMPARE(carrinho(), QStringLiteral("2x1 0 0 0"));
        QCOMPARE(vendasGravadas(), QStringList{QStringLiteral("1")});
        QCOMPARE(f->pedidos(POST, kVendas), 1);
    }

    // After a refused change the search settles the sale: found, the usual success and an empty cart; not
    // found, the cart as it was, which may change again and be sent; more than one alike, or a search that
    // fails, says so and changes nothing.
    void aBuscaDecideDepoisDaRecusa_data() {
        QTest::addColumn<QString>("servidor");
        QTest::newRow("found") << "gravou";
        QTest::newRow("not found") << "nao gravou";
        QTest::newRow("two alike") << "duas iguais";
        QTest::newRow("search failed") << "busca falhou";
    }
    void aBuscaDecideDepoisDaRecusa() {
        QFETCH(QString, servidor);
        QVERIFY(arrozEmDuvida(servidor != u"nao gravou"));
        tecla(Qt::Key_F2);
        QCOMPARE(snack(), kRecusa);
        QVERIFY(!dialogo<QuantidadeDialog>());
        if (servidor == u"duas iguais") {
            QJsonObject igual = f->server().store().all("vendas").last().toObject();
            igual.remove("id");
            igual["numero"] = igual["numero"].toString() + QStringLiteral("0");
            f->server().store().create("vendas", igual);
        } else if (servidor == u"busca falhou") {
            DevOverride falha = DevOverride::json(500, {{"error", "Banco indisponivel"}});
            falha.once = true;
            f->server().overrideRoute(GET, kVendas, falha);
        }

        tecla(Qt::Key_F9);
        auto *pagamento = dialogo<PaymentDialog>();
        QVERIFY(pagamento);
        QPointer<PaymentDialog> aberto(pagamento);
        buttonNamed(pagamento, QStringLiteral("Verificar Venda"))->click();
        if (servidor == u"gravou") {
            QTRY_VERIFY(dialogo<pdv::SaleSuccessDialog>());
            // The payment dialog goes by a deferred deletion, which a loaded machine may run a turn later.
            QTRY_VERIFY(!aberto);
            QVERIFY(f->pdv().isEmpty());
            QVERIFY(!f->pdv().carrinhoEmDuvida());
            QCOMPARE(vendasGravadas(), QStringList{QStringLiteral("1")});
            return;
        }
        if (servidor == u"nao gravou") {
            QTRY_COMPARE(
                pagamento->aviso(),
                QStringLiteral("A venda nao foi registrada. Confirme o pagamento para enviar de novo."));
            QVERIFY(!f->pdv().carrinhoEmDuvida());
            QCOMPARE(carrinho(), QStringLiteral("1x1 0 0 0"));
            // No longer in doubt: the dialog closes without asking, and the cart may change.
            pagamento->reject();
            QTRY_VERIFY(!aberto);
            escanearEsperar(kFeijao);
            QCOMPARE(carrinho(), QStringLiteral("1x1 2x1 0 0 0"));
            QVERIFY(vendasGravadas().isEmpty());
            PaymentDialog *outro = nullptr;
            tecla(Qt::Key_F9);
            outro = dialogo<PaymentDialog>();
            QVERIFY(outro);
            QVERIFY(outro->aviso().isEmpty());
            buttonNamed(outro, QStringLiteral("Pix"))->click();
            buttonNamed(outro, QStringLiteral("Adicionar"))->click();
            buttonNamed(outro, QStringLiteral("Confirmar Pagamento"))->click();
            QTRY_VERIFY(dialogo<pdv::SaleSuccessDialog>());
            QCOMPARE(vendasGravadas(), QStringList{QStringLiteral("1,2")});
            return;
        }
        if (servidor == u"duas iguais") {
            QTRY_VERIFY(shownDialog<ConfirmDialog>(pagamento));
            ConfirmDialog *pergunta = shownDialog<ConfirmDialog>(pagamento);
            QCOMPARE(pergunta->windowTitle(), QStringLiteral("Venda talvez registrada"));
            pergunta->botaoCancelar()->click(); // "Voltar"
            QTRY_VERIFY(!pagamento->isBusy());
        } else {
            QTRY_VERIFY(pagamento->aviso().startsWith(QStringLiteral("Nao foi possivel verificar a venda.")));
            QVERIFY(pagamento->aviso().contains(QStringLiteral("Banco indisponivel")));
        }
        // Still in doubt: the search again, and nothing changes the cart.
        QVERIFY(pagamento->isAnswerLost());
        QVERIFY(buttonNamed(pagamento, QStringLiteral("Verificar Venda")));
        QVERIFY(f->pdv().carrinhoEmDuvida());
        QVERIFY(fecharPeloX(pagamento));
        escanearEsperar(kFeijao);
        QCOMPARE(snack(), kRecusa);
        QCOMPARE(carrinho(), QStringLiteral("1x1 0 0 0"));
        QCOMPARE(f->pedidos(POST, kVendas), 1);
    }

    // Opened again over the sale in doubt, the dialog shows what was sent, locked, with the search; F9 never
    // starts another sale.
    void f9AbreAMesmaVenda() {
        QVERIFY(arrozEmDuvida(false));
        for (int vez = 0; vez < 2; ++vez) {
            tecla(Qt::Key_F9);
            auto *pagamento = dialogo<PaymentDialog>();
            QVERIFY(pagamento);
            QCOMPARE(pagamento->sessao().pagamentos().entradas(),
                     (QList<pagamento::Entrada>{{QStringLiteral("pix"), 27.9}}));
            QVERIFY(!buttonNamed(pagamento, QStringLiteral("Remover Pix"))->isEnabled());
            QVERIFY(!buttonNamed(pagamento, QStringLiteral("Dinheiro")) ||
                    !buttonNamed(pagamento, QStringLiteral("Dinheiro"))->isEnabled());
            QVERIFY(buttonNamed(pagamento, QStringLiteral("Verificar Venda")));
            QVERIFY(fecharPeloX(pagamento));
        }
        QCOMPARE(f->pedidos(POST, kVendas), 1);
    }

    // A quote in doubt locks the cart the same way, with its own line and its own warning before it is given
    // up; F7, which sent it, looks for it.
    void orcamentoEmDuvida() {
        abrirTela();
        f->pdv().adicionarProduto(f->produto(1), 1);
        loseNextAnswer(f->server(), POST, kVendas, true);
        QVERIFY(awaitTask(f->pdv().salvarOrcamento()).incerto);
        tecla(Qt::Key_F2);
        QCOMPARE(snack(),
                 QStringLiteral("Orcamento em verificacao: verifique o orcamento (F7) ou desista dele "
                                "(F12) antes de alterar o carrinho"));
        QVERIFY(!dialogo<QDialog>());
        tecla(Qt::Key_F12);
        QTRY_VERIFY(dialogo<ConfirmDialog>());
        QCOMPARE(dialogo<ConfirmDialog>()->windowTitle(), QStringLiteral("Orcamento em verificacao"));
        QCOMPARE(dialogo<ConfirmDialog>()->botaoConfirmar()->text(), QStringLiteral("Desistir do orcamento"));
        dialogo<ConfirmDialog>()->botaoCancelar()->click();
        QTRY_VERIFY(!dialogo<QDialog>());
        QCOMPARE(carrinho(), QStringLiteral("1x1 0 0 0"));
        tecla(Qt::Key_F7);
        QTRY_VERIFY(dialogo<ConfirmDialog>());
        QCOMPARE(dialogo<ConfirmDialog>()->windowTitle(), QStringLiteral("Orcamento nao confirmado"));
        dialogo<ConfirmDialog>()->botaoConfirmar()->click(); // "Verificar"
        QTRY_VERIFY(f->pdv().isEmpty());
        QVERIFY(!f->pdv().carrinhoEmDuvida());
        QCOMPARE(f->pedidos(POST, kVendas), 1);
    }

private:
    static QStringList plainLabels(QWidget *root) {
        QStringList out;
        for (const QString &texto : labelTexts(root))
            out << QString(texto).replace(QChar(0x00A0), u' ');
        return out;
    }
};

TAREVO_TEST_MAIN(TestCarrinhoEmDuvida)

} // namespace tst_carrinho_em_duvida

#include "tst_carrinho_em_duvida.moc"
