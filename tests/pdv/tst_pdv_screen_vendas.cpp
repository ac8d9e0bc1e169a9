/*
 * Drives the point-of-sale sale screen by keyboard and mouse against the fixture's server, which
 * records each request, then checks both the text the widgets show and the bodies of those
 * requests. Each slot gets a fresh fixture from init with register 1 open, signs in, and calls
 * abrirTela before pressing keys, because the screen must finish loading registers and the issuer
 * first. Small helpers find the dialog the screen shows, the widget holding the keyboard, and the
 * visible labels, so the tests type the way a cashier would. cleanup destroys the screen before
 * the fixture, since the screen was built over the fixture's context.
 */
#include <QBuffer>
#include <QJsonArray>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "pdv_fixture.h"
#include "printing/print_service.h"
#include "screens/pdv/consultar_preco_dialog.h"
#include "screens/pdv/discount_dialog.h"
#include "screens/pdv/informar_dialogs.h"
#include "screens/pdv/orcamentos.h"
#include "screens/pdv/payment_dialog.h"
#include "screens/pdv/pdv_dialogs.h"
#include "screens/pdv/pdv_screen.h"
#include "screens/pdv/sale_completion.h"
#include "screens/pdv/widgets/pdv_control_panel.h"
#include "test_main.h"
#include "widgets/admin_auth_dialog.h"
#include "widgets/confirm_dialog.h"

namespace tst_pdv_screen_vendas {

// HTTP method names passed to pedidos and requestsTo to pick out the recorded requests.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");

// Collects the text of every visible, non-empty label under root. No-break spaces (U+00A0) are
// turned into plain spaces, so a check such as "Falta: R$ 35,80" matches whichever space the
// currency formatting put after "R$".
QStringList visiveis(QWidget *root) {
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty()) out << l->text().replace(QChar(0x00A0), u' ');
    return out;
}

// The sale screen's keys that lead to paying, discounting, looking up and quoting, against the stand-in.
class TestPdvScreenVendas : public QObject {
    Q_OBJECT

    std::unique_ptr<PdvFixture> f;
    std::unique_ptr<PdvScreen> screen;
    // Lives as long as the test object, so the printed receipt from one slot stays on disk until
    // all slots end.
    QTemporaryDir dir;

    // The empty callback is passed where the screen expects one. Making the window active lets key
    // clicks reach it. The three waits make sure registers were requested and loaded and the
    // issuer is known, so later key presses do not race the first load.
    void abrirTela() {
        screen = std::make_unique<PdvScreen>(*f->context, [] {});
        screen->resize(1024, 700);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        QTRY_VERIFY(f->pedidos(GET, "/api/caixas") > 0);
        QTRY_VERIFY(!f->caixas().isLoading());
        QTRY_VERIFY(f->pdv().emitente());
    }
    // Keys for the screen go to the code entry field in the control panel, where the cashier
    // types.
    QLineEdit *campo() { return screen->controlPanel()->campoCodigo(); }
    void tecla(Qt::Key key) { QTest::keyClick(campo(), key); }
    // Returns the dialog of type D that the screen currently shows, or null, which the tests use
    // to prove a dialog has closed.
    template <typename D> D *dialogo() { return shownDialog<D>(screen.get()); }
    // What has the keyboard in that dialog now, the way a cashier would go on typing.
    static QWidget *foco(QWidget *dialogo) { return dialogo->focusWidget(); }

private slots:
    // Every slot starts with register 1 open; the finished sale below is checked to carry caixa_id
    // 1.
    void init() {
        f = std::make_unique<PdvFixture>();
        f->caixa1(QStringLiteral("aberto"));
    }
    // The screen goes first because it was built on *f->context.
    void cleanup() {
        screen.reset();
        f.reset();
    }

    // F9 on an open register; cash and pix split with the keyboard; the change, the success dialog, the
    // receipt preview and its print.
    void f9SplitCashAndPixThenPrint() {
        QVERIFY(f->entrarComo("operador"));
        abrirTela();
        // The cart total is 2 × 27.90 = 55.80.
        f->pdv().adicionarProduto(f->produto(1), 2); // 2 x 27.90
        tecla(Qt::Key_F9);
        auto *pagamento = dialogo<PaymentDialog>();
        QVERIFY(pagamento);
        // Holding F9 opens one dialog: the keys are the dialog's now.
        QTest::keyClick(pagamento, Qt::Key_F9);
        QCOMPARE(screen->findChildren<PaymentDialog *>().size(), 1);

        QTest::keyClick(foco(pagamento), Qt::Key_Space); // Dinheiro
        QLineEdit *valor = qobject_cast<QLineEdit *>(foco(pagamento));
        QVERIFY(valor);
        QTest::keyClicks(valor, QStringLiteral("20"));
        QTest::keyClick(valor, Qt::Key_Tab);
        QTest::keyClick(foco(pagamento), Qt::Key_Space); // Adicionar
        // 55.80 − 20.00 cash leaves 35.80 still owed.
        QVERIFY(visiveis(pagamento).contains("Falta: R$ 35,80"));
        QTest::mouseClick(buttonNamed(pagamento, "Pix"), Qt::LeftButton);
        QTest::keyClick(foco(pagamento), Qt::Key_Tab);
        // Adding with no amount typed fills Pix with the whole 35.80 still owed.
        QTest::keyClick(foco(pagamento), Qt::Key_Space); // Adicionar the rest
        QTest::keyClicks(foco(pagamento), QStringLiteral("50"));
        // The 50 typed is money handed over against the 20.00 cash part, so the change is 50 − 20
        // = 30.00; Pix takes no change.
        QVERIFY(visiveis(pagamento).contains("Troco: R$ 30,00"));
        QTest::keyClick(foco(pagamento), Qt::Key_Return);

        QTRY_VERIFY(dialogo<pdv::SaleSuccessDialog>());
        QVERIFY(!dialogo<PaymentDialog>());
        QVERIFY(f->pdv().isEmpty());
        const QJsonObject venda = f->server().requestsTo(POST, "/api/vendas").first().json();
        QCOMPARE(venda.value("caixa_id"), QJsonValue(1));
        QCOMPARE(venda.value("valor_recebido"), QJsonValue(50.0));
        // The drawer is opened exactly once for this sale.
        QCOMPARE(f->pedidos(POST, "/api/gaveta/abrir"), 1);
        auto *sucesso = dialogo<pdv::SaleSuccessDialog>();
        QVERIFY(visiveis(sucesso).contains("Total: R$ 55,80"));
        QVERIFY(visiveis(sucesso).contains("Troco: R$ 30,00"));

        const QString impresso = dir.filePath("cupom.pdf");
        // Set before printing, so Imprimir writes a PDF to this path that the test can wait for.
        f->context->printService().setOutputFile(impresso);
        QTest::mouseClick(buttonNamed(sucesso, "Ver Cupom"), Qt::LeftButton);
        auto *preview = shownDialog<pdv::ReceiptPreviewDialog>(sucesso);
        QVERIFY(preview);
        QTRY_VERIFY(!preview->preview()->isLoading());
        QVERIFY(!preview->preview()->error());
        // The receipt carries what the server recorded, with its change.
        QBuffer buffer;
        buffer.setData(*preview->preview()->pdfBytes());
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument pdf(nullptr);
        pdf.load(&buffer);
        // The receipt's first page is read back as text, with no-break spaces made plain as in
        // visiveis.
        const QString texto = pdf.getAllText(0).text().replace(QChar(0x00A0), u' ');
        for (const char *linha :
             {"Mercadinho Boa Vista", "Operador: Operador Teste", "PAGAMENTOS:", "DINHEIRO R$ 20,00",
              "PIX R$ 35,80", "Valor Recebido: R$ 50,00", "Troco: R$ 30,00"})
            QVERIFY2(texto.contains(linha), qPrintable(QString(linha) + " in\n" + texto));
        QTest::mouseClick(buttonNamed(preview, "Imprimir"), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(impresso));
    }

    void f3ChecksAPriceOnly() {
        QVERIFY(f->entrarComo("operador"));
        abrirTela();
        f->pdv().adicionarProduto(f->produto(3));
        tecla(Qt::Key_F3);
        auto *consulta = dialogo<pdv::ConsultarPrecoDialog>();
        QVERIFY(consulta);
        // A barcode typed into the lookup; its price must show without the cart changing.
        QTest::keyClicks(foco(consulta), QStringLiteral("7891000000076"));
        QTRY_VERIFY(!consulta->isBusy());
        QVERIFY(visiveis(consulta).contains("R$ 27,90"));
        QTest::keyClick(consulta, Qt::Key_Escape);
        QTRY_VERIFY(!dialogo<pdv::ConsultarPrecoDialog>());
        // Closing the lookup leaves the one item added before and product 3 still the last one, so
        // a lookup never adds to the cart.
        QCOMPARE(f->pdv().itens().size(), 1);
        QCOMPARE(f->pdv().ultimoProduto()->id, qint64(3));
    }

    void customerFromThePanelAndSellerOnF11() {
        QVERIFY(f->entrarComo("operador"));
        abrirTela();
        QTest::mouseClick(buttonNamed(screen.get(), "Informar Cliente"), Qt::LeftButton);
        auto *cliente = dialogo<pdv::InformarClienteDialog>();
        QVERIFY(cliente);
        QTest::keyClicks(foco(cliente), QStringLiteral("Padaria"));
        // Waits for the search to return before Tab moves into the results and Return picks the
        // first one.
        QTRY_VERIFY(!cliente->results().isEmpty());
        QTest::keyClick(foco(cliente), Qt::Key_Tab);
        QTest::keyClick(foco(cliente), Qt::Key_Return);
        QTRY_VERIFY(!dialogo<pdv::InformarClienteDialog>());
        // The chosen result is customer 4.
        QCOMPARE(f->pdv().clienteId(), std::optional<qint64>(4));

        tecla(Qt::Key_F11);
        auto *vendedor = dialogo<pdv::InformarVendedorDialog>();
        QVERIFY(vendedor);
        QTRY_VERIFY(!vendedor->isLoading());
        // Rows are found by their accessible name; see linhaDe.
        QTest::mouseClick(linhaDe(vendedor, "Juliana Rocha"), Qt::LeftButton);
        QTRY_VERIFY(!dialogo<pdv::InformarVendedorDialog>());
        QCOMPARE(f->pdv().vendedorNome(), std::optional<QString>("Juliana Rocha"));
    }

    // F7 saves the cart as a quote and F8 brings it back.
    void f7SavesAndF8Loads() {
        QVERIFY(f->entrarComo("operador"));
        abrirTela();
        f->pdv().adicionarProduto(f->produto(9), 3);
        tecla(Qt::Key_F7);
        auto *pergunta = dialogo<ConfirmDialog>();
        QVERIFY(pergunta);
        pergunta->botaoConfirmar()->click();
        QTRY_VERIFY(f->pdv().isEmpty());
        // A quote is saved through the same sales endpoint, told apart by tipo.
        const QJsonObject salvo = f->server().requestsTo(POST, "/api/vendas").first().json();
        QCOMPARE(salvo.value("tipo"), QJsonValue("Orcamento"));
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Orcamento 3 salvo"));

        tecla(Qt::Key_F8);
        auto *escolha = dialogo<pdv::EscolherOrcamentoDialog>();
        QVERIFY(escolha);
        QTRY_VERIFY(!escolha->isLoading());
        // The list holds three quotes, the one just saved among them.
        QCOMPARE(escolha->orcamentos().size(), 3);
        QTest::mouseClick(linhaDe(escolha, "Orcamento 3"), Qt::LeftButton);
        QTRY_COMPARE(f->pdv().itens().size(), 1);
        QCOMPARE(f->pdv().itens().first().produtoId, qint64(9));
        QCOMPARE(f->pdv().itens().first().quantidade, 3.0);
        QCOMPARE(snackText(screen.get()), QStringLiteral("Orcamento 3 importado"));
    }

    // An operator whose maximum is 10 % asks for 15 %: an administrator decides; within 10 % nobody is asked.
    void discountBeyondTheOperatorsMaximum() {
        // Signs in with a 10 % cap on discounts, so 15 % must go past it.
        QVERIFY(signInAs(*f->context, f->server(),
                         QJsonObject{{"papel", "operador"}, {"nome", "Pedro"}, {"max_desconto", 10}}));
        abrirTela();
        f->pdv().adicionarProduto(f->produto(1), 2); // 55.80
        // Reaches the discount dialog the long way: F1 opens the shortcuts dialog and its Desconto
        // button opens the discount one.
        const auto abrirDesconto = [&] {
            tecla(Qt::Key_F1);
            auto *atalhos = dialogo<AtalhosDialog>();
            QVERIFY(atalhos);
            QTest::mouseClick(buttonNamed(atalhos, "Desconto"), Qt::LeftButton);
            QTRY_VERIFY(dialogo<DiscountDialog>());
        };

        abrirDesconto();
        auto *desconto = dialogo<DiscountDialog>();
        QTest::mouseClick(buttonNamed(desconto, "% Percentual"), Qt::LeftButton);
        QTest::keyClicks(foco(desconto), QStringLiteral("15"));
        QTest::keyClick(foco(desconto), Qt::Key_Return);
        auto *admin = shownDialog<AdminAuthDialog>(desconto);
        QVERIFY(admin);
        // The administrator prompt names the operator's 10 % limit exactly once.
        QVERIFY(visiveis(admin).filter("limite de 10%").size() == 1);
        // Wrong credentials, then giving up: the discount stays as it was (none).
        QTest::keyClicks(foco(admin), QStringLiteral("caixa"));
        QTest::keyClick(foco(admin), Qt::Key_Tab);
        QTest::keyClicks(foco(admin), QStringLiteral("caixa123"));
        QTest::keyClick(foco(admin), Qt::Key_Return);
        QTRY_VERIFY(visiveis(admin).contains("Login ou senha de administrador invalidos"));
        QTest::mouseClick(buttonNamed(admin, "Cancelar"), Qt::LeftButton);
        QTRY_VERIFY(buttonNamed(desconto, "Aplicar Desconto")->isEnabled());
        QVERIFY(desconto->isVisible());
        QCOMPARE(f->pdv().descontoValor(), 0.0);
        // One failed check was sent, and cancelling the prompt leaves the discount dialog open
        // with no discount applied.
        QCOMPARE(f->pedidos(POST, "/api/auth/validar-admin"), 1);

        // The administrator authorises: 15 % applied, the request unchanged.
        QTest::keyClick(desconto->focusWidget(), Qt::Key_Return);
        admin = shownDialog<AdminAuthDialog>(desconto);
        QVERIFY(admin);
        QTest::keyClicks(foco(admin), QStringLiteral("admin"));
        QTest::keyClick(foco(admin), Qt::Key_Tab);
        QTest::keyClicks(foco(admin), QStringLiteral(TAREVO_DEFAULT_ADMIN_PASSWORD));
        QTest::keyClick(foco(admin), Qt::Key_Return);
        QTRY_VERIFY(!dialogo<DiscountDialog>());
        QCOMPARE(f->pdv().desconto(), 15.0);
        QVERIFY(f->pdv().descontoPercentual());
        // The administrator check leaves the session authenticated.
        QVERIFY(f->context->auth().isAuthenticated());

        // Within the maximum: applied at once.
        abrirDesconto();
        desconto = dialogo<DiscountDialog>();
        // 5.58 out of 55.80 is exactly 10 %, at the operator's limit, so it is applied without
        // asking.
        QTest::keyClicks(foco(desconto), QStringLiteral("5.58"));
        QTest::keyClick(foco(desconto), Qt::Key_Return);
        QTRY_VERIFY(!dialogo<DiscountDialog>());
        QCOMPARE(f->pdv().descontoValor(), 5.58);
        // Still two requests: the discount within the limit sent no new administrator check.
        QCOMPARE(f->pedidos(POST, "/api/auth/validar-admin"), 2);
    }

private:
    // Returns the first visible widget under root whose accessible name is nome and that can take
    // focus, which skips plain labels sharing the name; null when none matches.
    QWidget *linhaDe(QWidget *root, const QString &nome) {
        for (QWidget *w : root->findChildren<QWidget *>())
            if (w->accessibleName() == nome && w->isVisible() && w->focusPolicy() != Qt::NoFocus) return w;
        return nullptr;
    }
};

TAREVO_TEST_MAIN(TestPdvScreenVendas)

} // namespace tst_pdv_screen_vendas

#include "tst_pdv_screen_vendas.moc"
