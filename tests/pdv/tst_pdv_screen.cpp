/*
 * Drives PdvScreen by keyboard and mouse against the server PdvFixture runs, then checks which
 * dialogs open, which requests are sent and what the cart holds. init builds a fresh fixture for
 * every test, and cleanup destroys the screen before the fixture because the screen is built on
 * the fixture's context. A test usually logs in with a role through entrarComo, sets the register
 * state with caixa1, then calls abrirTela, which waits until the register list has loaded before
 * any key is pressed. Cart lines are mostly added directly through the fixture's pdv(), and server
 * routes are overridden to delay, silence or fail answers where timing matters.
 */
#include <QAbstractButton>
#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "pdv_fixture.h"
#include "screens/caixas/abrir_caixa_dialog.h"
#include "screens/pdv/payment_dialog.h"
#include "screens/pdv/pdv_dialogs.h"
#include "screens/pdv/pdv_screen.h"
#include "screens/pdv/widgets/pdv_cart_table.h"
#include "screens/pdv/widgets/pdv_control_panel.h"
#include "screens/pdv/widgets/pdv_footer.h"
#include "screens/pdv/widgets/pdv_header.h"
#include "services/api_client.h"
#include "test_main.h"
#include "widgets/admin_auth_dialog.h"
#include "widgets/confirm_dialog.h"
#include "widgets/record_table_model.h"

namespace tst_pdv_screen {

// Method names and the admin-validation route, compared against the server's request log through
// f->pedidos.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString kValidar = QStringLiteral("/api/auth/validar-admin");

// Encodes a 40×20 all-red PNG in memory; marcaDagua looks for that red in the middle of the cart
// view.
QByteArray pngVermelho() {
    QImage imagem(40, 20, QImage::Format_ARGB32);
    imagem.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

// The sale screen driven with its keys against the stand-in backend, with its header, cart and footer.
class TestPdvScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<PdvFixture> f;
    // Created by abrirTela and reset in cleanup before f, because it was built on f's context.
    std::unique_ptr<PdvScreen> screen;
    // Counts calls to the exit callback handed to PdvScreen; init sets it back to 0 for each test.
    int saidas = 0;

    // Shows the screen at a fixed size and makes it the active window so key clicks reach it. It
    // then waits for the first GET /api/caixas and for the register list to stop loading, so
    // checks on start-up dialogs see the settled state.
    void abrirTela() {
        screen = std::make_unique<PdvScreen>(*f->context, [this] { ++saidas; });
        screen->resize(1024, 600);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        QTRY_VERIFY(f->pedidos(GET, "/api/caixas") > 0);
        QTRY_VERIFY(!f->caixas().isLoading());
    }
    // The code field, default target of tecla.
    QLineEdit *campo() { return screen->controlPanel()->campoCodigo(); }
    // Sends one press and release to alvo, or to the code field when alvo is null.
    void tecla(Qt::Key key, QWidget *alvo = nullptr) { QTest::keyClick(alvo ? alvo : campo(), key); }
    // Adds each (product id, quantity) pair straight to the cart model, without typing into the
    // code field.
    void comItens(std::initializer_list<std::pair<qint64, double>> itens) {
        for (const auto &[id, quantidade] : itens)
            f->pdv().adicionarProduto(f->produto(id), quantidade);
    }
    // The dialog of type D currently shown over the screen, or null when there is none.
    template <typename D> D *dialogo() { return shownDialog<D>(screen.get()); }

private slots:
    // A new fixture per test keeps server data and the request log from carrying over between
    // tests.
    void init() {
        f = std::make_unique<PdvFixture>();
        saidas = 0;
    }

    // Screen first: it refers to the fixture's context, which would dangle if f were destroyed
    // first.
    void cleanup() {
        screen.reset();
        f.reset();
    }

    // ------------------------------------------------------------ entering

    void entradaComCaixaFechadoPedeAbertura_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("pede");
        QTest::newRow("closed") << "fechado" << true;
        QTest::newRow("open") << "aberto" << false;
    }

    void entradaComCaixaFechadoPedeAbertura() {
        QFETCH(QString, status);
        QFETCH(bool, pede);
        QVERIFY(f->entrarComo("operador"));
        f->caixa1(status);
        abrirTela();
        // Each start-up load happens exactly once, whatever the register's status.
        QTRY_COMPARE(f->pedidos(GET, "/api/emitente"), 1);
        QTRY_COMPARE(f->pedidos(GET, "/api/configuracoes"), 1);
        if (!pede) {
            QVERIFY(!dialogo<AbrirCaixaDialog>());
            return;
        }
        QTRY_VERIFY(dialogo<AbrirCaixaDialog>());
        // Esc does not answer it.
        auto *abertura = dialogo<AbrirCaixaDialog>();
        // Escape leaves the opening dialog visible; only its Voltar button closes it.
        QTest::keyClick(abertura, Qt::Key_Escape);
        QVERIFY(abertura->isVisible());
        QTest::mouseClick(buttonNamed(abertura, "Voltar"), Qt::LeftButton);
        QTRY_VERIFY(!dialogo<AbrirCaixaDialog>());
        // The code field has the keyboard from the start.
        QVERIFY(campo()->hasFocus() || screen->focusWidget() == campo());
    }

    // With an empty register list nothing asks for an opening at start-up; the prompt appears only
    // when F9 is pressed with an item in the cart.
    void semCaixaSelecionadoNadaAteF9() {
        QVERIFY(f->entrarComo("operador"));
        f->server().store().replaceAll("caixas", {});
        abrirTela();
        QVERIFY(!dialogo<AbrirCaixaDialog>());
        comItens({{3, 1}});
        tecla(Qt::Key_F9);
        QTRY_VERIFY(dialogo<AbrirCaixaDialog>());
    }

    void f9ComCaixaFechadoPedeAberturaESoDepoisPagamento() {
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        abrirTela();
        comItens({{3, 1}});
        // Closed meanwhile: the check reads the selection as it is, without reloading.
        f->caixas().selecionarCaixa(
            Caixa::fromJson(QJsonObject{{"id", 2}, {"nome", "Caixa 2"}, {"status", "fechado"}}));
        // Register loads counted before F9, so the next check proves F9 did not fetch the list
        // again.
        const int cargas = f->pedidos(GET, "/api/caixas");
        tecla(Qt::Key_F9);
        QTRY_VERIFY(dialogo<AbrirCaixaDialog>());
        QCOMPARE(f->pedidos(GET, "/api/caixas"), cargas);
        auto *abertura = dialogo<AbrirCaixaDialog>();
        // Typing 50 and Return opens register 2, which the store then shows as aberto, and still
        // no sale was posted.
        QTest::keyClicks(abertura->findChild<QLineEdit *>(), "50");
        QTest::keyClick(abertura->findChild<QLineEdit *>(), Qt::Key_Return);
        QTRY_VERIFY(!dialogo<AbrirCaixaDialog>());
        QCOMPARE(f->server().store().get("caixas", 2)->value("status").toString(), QStringLiteral("aberto"));
        QVERIFY(f->pedidos(POST, "/api/vendas") == 0);
    }

    // ------------------------------------------------------------ keys

    void carrinhoVazioIgnoraAsTeclasDeVenda() {
        QVERIFY(f->entrarComo("admin"));
        f->caixa1("aberto");
        abrirTela();
        // Request count before the keys; none of the keys below may add to it.
        const int pedidos = int(f->server().requests().size());
        // With an empty cart none of these keys, not even a plain letter, opens a dialog, sends a
        // request or leaves the screen.
        for (Qt::Key k :
             {Qt::Key_F2, Qt::Key_F7, Qt::Key_F9, Qt::Key_F12, Qt::Key_Delete, Qt::Key_F10, Qt::Key_A})
            tecla(k);
        QCOMPARE(f->server().requests().size(), pedidos);
        QVERIFY(!dialogo<QDialog>());
        QCOMPARE(saidas, 0);
        // F1 works with an empty cart.
        tecla(Qt::Key_F1);
        QVERIFY(dialogo<AtalhosDialog>());
    }

    void teclaSeguradaAgeUmaVez() {
        QVERIFY(f->entrarComo("admin"));
        f->caixa1("aberto");
        abrirTela();
        // A repeat of a key held down is no new press.
        QKeyEvent repeticao(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(campo(), &repeticao);
        QVERIFY(!dialogo<AtalhosDialog>());
        tecla(Qt::Key_F1);
        QVERIFY(dialogo<AtalhosDialog>());
        // With a dialog open, the screen's keys go to the dialog.
        tecla(Qt::Key_Escape, dialogo<AtalhosDialog>());
        QTRY_VERIFY(!dialogo<AtalhosDialog>());
        QCOMPARE(saidas, 0);
    }

    void teclasDoCarrinhoEsperamOScanEmCurso() {
        // A reader's scan is still on its way when the cashier presses Delete, then F2: both act on the
        // line just scanned, not on the one before it.
        QVERIFY(f->entrarComo("admin"));
        f->caixa1("aberto");
        abrirTela();
        comItens({{1, 1}});
        const QString feijao = QStringLiteral("7891000000144");
        // The barcode lookup answers 200 ms late, so the keys below arrive while the scan is still
        // pending.
        f->server().overrideRoute(GET, "/api/produtos/barcode/" + feijao, DevOverride::delayed(200));
        escanear(campo(), feijao);
        tecla(Qt::Key_Delete);
        tecla(Qt::Key_Delete); // pressed again while it waits: the same press
        // Nothing removed yet: Delete waits for the pending scan.
        QCOMPARE(f->pdv().quantidadeLinhas(), 1);
        QTRY_COMPARE(screen->controlPanel()->scansPendentes(), 0);
        // Once the scan lands there are briefly two lines and the scanned one is removed, leaving
        // only product 1; the second Delete removed nothing more.
        QCOMPARE(f->pdv().quantidadeLinhas(), 1);
        QCOMPARE(f->pdv().item(0).produtoId, 1);

        escanear(campo(), feijao);
        tecla(Qt::Key_F2);
        // F2 opens nothing while the scan is pending, then opens once the scanned line exists.
        QVERIFY(!dialogo<QuantidadeDialog>());
        QTRY_VERIFY(dialogo<QuantidadeDialog>());
        QCOMPARE(f->pdv().quantidadeLinhas(), 2);
        auto *d = dialogo<QuantidadeDialog>();
        d->campo()->clear();
        QTest::keyClicks(d->campo(), "3");
        QTest::keyClick(d->campo(), Qt::Key_Return);
        // The new quantity goes to the scanned line at index 1, while the earlier line keeps 1.
        QTRY_COMPARE(f->pdv().item(1).quantidade, 3.0);
        QCOMPARE(f->pdv().item(0).quantidade, 1.0);
    }

    void f12DescartaOScanEmCurso() {
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        abrirTela();
        comItens({{1, 1}});
        const QString feijao = QStringLiteral("7891000000144");
        // An 800 ms delay keeps the scan pending through the whole cancel confirmation.
        f->server().overrideRoute(GET, "/api/produtos/barcode/" + feijao, DevOverride::delayed(800));
        escanear(campo(), feijao);
        tecla(Qt::Key_F12);
        QTest::mouseClick(buttonNamed(dialogo<ConfirmDialog>(), "Sim, cancelar"), Qt::LeftButton);
        QTRY_VERIFY(!dialogo<ConfirmDialog>());
        QTRY_VERIFY(f->pdv().isEmpty());
        // Waiting for scansPendentes to reach 0 lets the late answer arrive; the cart must still
        // be empty after it.
        QTRY_COMPARE(screen->controlPanel()->scansPendentes(), 0);
        // The cancelled sale's scan does not open the next one.
        QVERIFY(f->pdv().isEmpty());
        QCOMPARE(screen->header()->produtoTexto(), QStringLiteral("AGUARDANDO PRODUTO..."));
    }

    void enquantoGravaF7EF9NaoMandamDeNovo() {
        // A nervous cashier: the quote is on its way and F7, F9 and the panel's buttons are pressed again.
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        abrirTela();
        comItens({{1, 1}});
        // Delays the sale POST so the repeated presses below fall while it is being saved.
        f->server().overrideRoute(POST, "/api/vendas", DevOverride::delayed(300));
        tecla(Qt::Key_F7);
        auto *pergunta = dialogo<ConfirmDialog>();
        QVERIFY(pergunta);
        pergunta->botaoConfirmar()->click();
        // isLoading is true while the request is out.
        QTRY_VERIFY(f->pdv().isLoading());
        QTRY_VERIFY(!dialogo<QDialog>());
        tecla(Qt::Key_F7);
        tecla(Qt::Key_F9);
        QTest::mouseClick(buttonNamed(screen->controlPanel(), "Salvar Orcamento"), Qt::LeftButton);
        QTest::mouseClick(buttonNamed(screen->controlPanel(), "Finalizar"), Qt::LeftButton);
        // None of the repeated keys or buttons opens a dialog.
        QVERIFY(!dialogo<QDialog>());
        QTRY_VERIFY(f->pdv().isEmpty());
        // Exactly one sale POST reached the server despite the repeats.
        QCOMPARE(f->pedidos(POST, "/api/vendas"), 1);
    }

    // A sale whose answer never came keeps the cart: F7 is refused with the line that says so, cancelling it
    // asks before giving it up, and F9 leads to its search, never to a second sale.
    void vendaSemRespostaSegueAteSerApurada() {
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        abrirTela();
        comItens({{1, 1}});
        // Short timeouts plus a route that never answers make finalizarVenda end with incerto set.
        f->context->api().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        f->server().overrideRoute(POST, "/api/vendas", DevOverride::silent());
        const double total = f->pdv().total();
        const PagamentoDraft pix{QStringLiteral("pix"), total};
        QVERIFY(awaitTask(f->pdv().finalizarVenda(1, {pix})).incerto);

        // With the sale in doubt, F7 opens nothing and only shows the message below.
        tecla(Qt::Key_F7);
        QVERIFY(!dialogo<QDialog>());
        QCOMPARE(snackText(screen.get()), QStringLiteral("Venda em verificacao: verifique a venda (F9) ou "
                                                         "desista dela (F12) antes de alterar o carrinho"));
        tecla(Qt::Key_F12);
        QTRY_VERIFY(dialogo<ConfirmDialog>());
        QCOMPARE(dialogo<ConfirmDialog>()->windowTitle(), QStringLiteral("Venda em verificacao"));
        dialogo<ConfirmDialog>()->botaoCancelar()->click(); // "Voltar"
        QTRY_VERIFY(!dialogo<QDialog>());
        QCOMPARE(f->pdv().quantidadeLinhas(), 1);
        // Backing out keeps the line and leaves the cart flagged by carrinhoEmDuvida.
        QVERIFY(f->pdv().carrinhoEmDuvida());

        tecla(Qt::Key_F9);
        QTRY_VERIFY(dialogo<PaymentDialog>());
        auto *pagamento = dialogo<PaymentDialog>();
        // In this state the payment dialog offers Verificar Venda.
        QVERIFY(buttonNamed(pagamento, "Verificar Venda"));
        // Closing it asks first.
        pagamento->reject();
        QTRY_VERIFY(shownDialog<ConfirmDialog>(pagamento));
        shownDialog<ConfirmDialog>(pagamento)->botaoConfirmar()->click();
        QTRY_VERIFY(!dialogo<QDialog>());
        // Still a single POST: closing the dialog sent no second sale, and the cart stays flagged.
        QCOMPARE(f->pedidos(POST, "/api/vendas"), 1);
        QVERIFY(f->pdv().carrinhoEmDuvida());
    }

    void escapeSaiEOCarrinhoEspera() {
        QVERIFY(f->entrarComo("admin"));
        f->caixa1("aberto");
        abrirTela();
        // Product 31 is sold by weight; 250 is its quantity.
        comItens({{1, 2}, {31, 250}});
        f->pdv().aplicarDesconto(5, false);
        f->pdv().setCliente(1, QStringLiteral("Maria"));
        // Escape calls the exit callback once. The cart is held by the fixture's pdv(), not the
        // screen, so a new screen shows the same lines, discount and client.
        tecla(Qt::Key_Escape);
        QCOMPARE(saidas, 1);
        screen.reset();
        abrirTela();
        QCOMPARE(screen->cartTable()->model()->rowCount(), 2);
        QCOMPARE(f->pdv().desconto(), 5.0);
        QCOMPARE(f->pdv().clienteNome(), std::optional<QString>(QStringLiteral("Maria")));
        // On reopening the header shows the last line's product, not the waiting text.
        QCOMPARE(screen->header()->produtoTexto(), QStringLiteral("PRESUNTO COZIDO FATIADO"));
    }

    void f12CancelaAVendaSemFalarComOServidor() {
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        abrirTela();
        comItens({{1, 1}, {2, 1}});
        f->pdv().setVendedor(2, QStringLiteral("Carla"));
        // Request count before cancelling; cancelling must send nothing.
        const int pedidos = int(f->server().requests().size());
        tecla(Qt::Key_F12);
        auto *pergunta = dialogo<ConfirmDialog>();
        QVERIFY(pergunta);
        // Nao keeps both lines.
        QTest::mouseClick(buttonNamed(pergunta, "Nao"), Qt::LeftButton);
        QTRY_VERIFY(!dialogo<ConfirmDialog>());
        QCOMPARE(f->pdv().quantidadeLinhas(), 2);

        tecla(Qt::Key_F12);
        QTest::mouseClick(buttonNamed(dialogo<ConfirmDialog>(), "Sim, cancelar"), Qt::LeftButton);
        QTRY_VERIFY(f->pdv().isEmpty());
        // Confirming also clears the seller set above.
        QVERIFY(!f->pdv().vendedorId());
        QCOMPARE(screen->header()->produtoTexto(), QStringLiteral("AGUARDANDO PRODUTO..."));
        QCOMPARE(f->server().requests().size(), pedidos);
    }

    // ------------------------------------------------------------ removing a line

    void deleteDoAdministradorRemoveNaHora() {
        QVERIFY(f->entrarComo("admin"));
        f->caixa1("aberto");
        abrirTela();
        comItens({{1, 1}, {2, 1}});
        // Text already in the field does not stop Delete from removing the last line for an admin.
        QTest::keyClicks(campo(), "ab");
        tecla(Qt::Key_Delete);
        QCOMPARE(f->pdv().quantidadeLinhas(), 1);
        QVERIFY(!dialogo<AdminAuthDialog>());
        // Delete also acted in the field (nothing after the cursor to delete here).
        QCOMPARE(campo()->text(), QStringLiteral("ab"));
    }

    void deleteDeOutrosPedeOAdministrador_data() {
        QTest::addColumn<QString>("papel");
        QTest::newRow("gerente") << "gerente";
        QTest::newRow("operador") << "operador";
    }

    void deleteDeOutrosPedeOAdministrador() {
        QFETCH(QString, papel);
        QVERIFY(f->entrarComo(papel));
        f->caixa1("aberto");
        abrirTela();
        comItens({{1, 1}, {2, 1}});
        tecla(Qt::Key_Delete);
        auto *auth = dialogo<AdminAuthDialog>();
        QVERIFY(auth);
        auto *login = auth->findChild<QLineEdit *>("adminLogin");
        auto *senha = auth->findChild<QLineEdit *>("adminSenha");
        // The login field has the focus on open and the password field hides its input.
        QVERIFY(login->hasFocus() || auth->focusWidget() == login);
        QCOMPARE(senha->echoMode(), QLineEdit::Password);

        // Blanks are no login: refused without a request.
        QTest::keyClicks(login, "   ");
        QTest::keyClicks(senha, "x");
        QTest::keyClick(senha, Qt::Key_Return);
        QVERIFY(labelTexts(auth).contains("Preencha login e senha"));
        QCOMPARE(f->pedidos(POST, kValidar), 0);

        // Wrong credentials, then cancel: the line stays.
        login->setText(QStringLiteral("gerente"));
        senha->setText(QStringLiteral("gerente123"));
        QTest::mouseClick(buttonNamed(auth, "Autorizar"), Qt::LeftButton);
        QTRY_VERIFY(labelTexts(auth).contains("Login ou senha de administrador invalidos"));
        QVERIFY(auth->isVisible());
        QCOMPARE(login->text(), QStringLiteral("gerente"));
        QTest::mouseClick(buttonNamed(auth, "Cancelar"), Qt::LeftButton);
        QTRY_VERIFY(!dialogo<AdminAuthDialog>());
        QCOMPARE(f->pdv().quantidadeLinhas(), 2);

        // An administrator authorises: the last line goes.
        tecla(Qt::Key_Delete);
        auth = dialogo<AdminAuthDialog>();
        QTest::keyClicks(auth->findChild<QLineEdit *>("adminLogin"), "admin");
        QTest::keyClicks(auth->findChild<QLineEdit *>("adminSenha"), TAREVO_DEFAULT_ADMIN_PASSWORD);
        QTest::keyClick(auth->findChild<QLineEdit *>("adminSenha"), Qt::Key_Return);
        QTRY_COMPARE(f->pdv().quantidadeLinhas(), 1);
        QCOMPARE(f->pdv().item(0).produtoId, 1);
        QTRY_VERIFY(!dialogo<AdminAuthDialog>());
        // Validating an administrator's credentials does not end the operator's session.
        QVERIFY(f->context->auth().isAuthenticated());
    }

    // Either text empty or of blanks only is no credential: refused at once, nothing sent, the line stays.
    void camposEmBrancoNaoVaoAoServidor_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("senha");
        QTest::newRow("login em branco") << "   "
                                         << "x";
        QTest::newRow("senha vazia") << "admin"
                                     << "";
        QTest::newRow("senha em branco") << "admin"
                                         << "   ";
        QTest::newRow("ambos em branco") << " "
                                         << "\t ";
        QTest::newRow("ambos vazios") << ""
                                      << "";
    }

    void camposEmBrancoNaoVaoAoServidor() {
        QFETCH(QString, login);
        QFETCH(QString, senha);
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        abrirTela();
        comItens({{1, 1}, {2, 1}});
        tecla(Qt::Key_Delete);
        auto *auth = dialogo<AdminAuthDialog>();
        QVERIFY(auth);
        auto *campoSenha = auth->findChild<QLineEdit *>("adminSenha");
        QTest::keyClicks(auth->findChild<QLineEdit *>("adminLogin"), login);
        QTest::keyClicks(campoSenha, senha);
        // Return and the Autorizar button both refuse with the same message.
        QTest::keyClick(campoSenha, Qt::Key_Return);
        QVERIFY(labelTexts(auth).contains("Preencha login e senha"));
        QTest::mouseClick(buttonNamed(auth, "Autorizar"), Qt::LeftButton);
        QVERIFY(labelTexts(auth).contains("Preencha login e senha"));
        QVERIFY(auth->isVisible());
        QCOMPARE(f->pedidos(POST, kValidar), 0);
        QCOMPARE(f->pdv().quantidadeLinhas(), 2);
    }

    void recusaCom401NaoDerrubaOCaixa() {
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        abrirTela();
        comItens({{1, 1}});
        // A 401 from the validation route is treated as a refused authorisation: no logout
        // request, and the operator stays authenticated.
        f->server().overrideRoute(POST, kValidar, DevOverride::json(401, {{"error", "Nao autorizado"}}));
        tecla(Qt::Key_Delete);
        auto *auth = dialogo<AdminAuthDialog>();
        QTest::keyClicks(auth->findChild<QLineEdit *>("adminLogin"), "admin");
        QTest::keyClicks(auth->findChild<QLineEdit *>("adminSenha"), "errada");
        QTest::keyClick(auth->findChild<QLineEdit *>("adminSenha"), Qt::Key_Return);
        QTRY_VERIFY(labelTexts(auth).contains("Login ou senha de administrador invalidos"));
        QVERIFY(f->context->auth().isAuthenticated());
        QCOMPARE(f->pedidos(POST, "/api/auth/logout"), 0);
        // Closing drops the password typed.
        auth->reject();
        QVERIFY(auth->findChild<QLineEdit *>("adminSenha")->text().isEmpty());
    }

    void enterEnquantoConfereNaoMandaDuasVezes() {
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        abrirTela();
        comItens({{1, 1}, {2, 1}});
        // Delays validation so the second Return lands while the first is still being checked.
        f->server().overrideRoute(POST, kValidar, DevOverride::delayed(200));
        tecla(Qt::Key_Delete);
        auto *auth = dialogo<AdminAuthDialog>();
        auto *senha = auth->findChild<QLineEdit *>("adminSenha");
        QTest::keyClicks(auth->findChild<QLineEdit *>("adminLogin"), "admin");
        QTest::keyClicks(senha, TAREVO_DEFAULT_ADMIN_PASSWORD);
        QTest::keyClick(senha, Qt::Key_Return);
        // While checking, Cancelar is disabled, and the second Return adds no request.
        QVERIFY(!buttonNamed(auth, "Cancelar")->isEnabled());
        QTest::keyClick(senha, Qt::Key_Return);
        QTRY_COMPARE(f->pdv().quantidadeLinhas(), 1);
        QCOMPARE(f->pedidos(POST, kValidar), 1);
    }

    void removerPelaTabela() {
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        abrirTela();
        comItens({{1, 1}, {2, 1}, {3, 1}});
        QTableView *view = screen->cartTable()->view();
        // The remove column's cells carry a tooltip.
        QCOMPARE(view->model()->index(0, PdvCartTable::ColunaRemover).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Remover item"));
        // Clicks the centre of row 0's remove cell. For an operator this asks for authorisation,
        // and rejecting it keeps all three lines.
        const QRect celula = view->visualRect(view->model()->index(0, PdvCartTable::ColunaRemover));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, celula.center());
        auto *auth = dialogo<AdminAuthDialog>();
        QVERIFY(auth);
        auth->reject();
        QTRY_VERIFY(!dialogo<AdminAuthDialog>());
        QCOMPARE(f->pdv().quantidadeLinhas(), 3);
    }

    // ------------------------------------------------------------ quantity

    void f2AlteraAUltimaLinha_data() {
        // Columns hold the product, its starting quantity, the field's accessible name, its
        // initial text, the typed text, the suffix label and the quantity expected after Return.
        QTest::addColumn<qint64>("produto");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("sufixo");
        QTest::addColumn<double>("resultado");
        QTest::newRow("grams") << qint64(31) << 500.0 << "Peso (g)"
                               << "500"
                               << "750"
                               << "g" << 750.0;
        // Kilograms show three decimals and accept a comma: 2,5 becomes 2.5.
        QTest::newRow("kg with a comma") << qint64(13) << 1.2 << "Peso (kg)"
                                         << "1.200"
                                         << "2,5"
                                         << "kg" << 2.5;
        // For a unit product only the digits of 4a.5 are kept, giving 45.
        QTest::newRow("units take digits only") << qint64(1) << 3.0 << "Quantidade"
                                                << "3"
                                                << "4a.5"
                                                << "" << 45.0;
        // Zero, and below an empty field, leave the quantity as it was.
        QTest::newRow("zero changes nothing") << qint64(1) << 3.0 << "Quantidade"
                                              << "3"
                                              << "0"
                                              << "" << 3.0;
        QTest::newRow("empty changes nothing") << qint64(13) << 1.2 << "Peso (kg)"
                                               << "1.200"
                                               << ""
                                               << "kg" << 1.2;
    }

    void f2AlteraAUltimaLinha() {
        QFETCH(qint64, produto);
        QFETCH(double, quantidade);
        QFETCH(QString, sufixo);
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        abrirTela();
        comItens({{2, 1}, {produto, quantidade}});
        tecla(Qt::Key_F2);
        auto *d = dialogo<QuantidadeDialog>();
        QVERIFY(d);
        QTEST(d->campo()->text(), "inicial");
        QTEST(d->campo()->accessibleName(), "rotulo");
        auto *rotuloSufixo = d->findChild<QLabel *>("quantidadeSufixo");
        // A missing suffix label counts as an empty suffix.
        QCOMPARE(rotuloSufixo ? rotuloSufixo->text() : QString(), sufixo);
        QFETCH(QString, digitado);
        d->campo()->clear();
        QTest::keyClicks(d->campo(), digitado);
        QTest::keyClick(d->campo(), Qt::Key_Return);
        QTRY_VERIFY(!dialogo<QuantidadeDialog>());
        QFETCH(double, resultado);
        QTRY_COMPARE(f->pdv().item(1).quantidade, resultado);
        QCOMPARE(f->pdv().item(0).quantidade, 1.0);
    }

    void f2EmMetrosMostraDuasCasas() {
        // Metre quantities show two decimals, and the unit is lowered in the label (M shows as m).
        QCOMPARE(QuantidadeDialog::textoInicial(CartItem{.quantidade = 1.5, .unidade = "m"}),
                 QStringLiteral("1.50"));
        QCOMPARE(QuantidadeDialog::rotuloPara(CartItem{.quantidade = 1.5, .unidade = "M"}),
                 QStringLiteral("Quantidade (m)"));
    }

    // ------------------------------------------------------------ help and drawer

    void ajudaEGaveta() {
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        abrirTela();
        tecla(Qt::Key_F1);
        auto *ajuda = dialogo<AtalhosDialog>();
        QVERIFY(ajuda);
        const QStringList textos = labelTexts(ajuda);
        // Every help row's key and description appear among the dialog's labels; F10 is not listed
        // and there are 11 rows.
        for (const ShortcutHelpRow &linha : AtalhosDialog::linhas()) {
            QVERIFY2(textos.contains(linha.tecla), qPrintable(linha.tecla));
            QVERIFY2(textos.contains(linha.descricao), qPrintable(linha.descricao));
        }
        QVERIFY(!textos.contains("F10"));
        QCOMPARE(AtalhosDialog::linhas().size(), 11);
        // The Gaveta button posts once to /api/gaveta/abrir and shows a confirmation for 1000 ms.
        QTest::mouseClick(buttonNamed(ajuda, "Gaveta"), Qt::LeftButton);
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Gaveta aberta"));
        QCOMPARE(SnackBar::current(screen.get())->durationMs(), 1000);
        QCOMPARE(f->pedidos(POST, "/api/gaveta/abrir"), 1);
    }

    void gavetaSemResposta() {
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        abrirTela();
        // A 502 with an HTML body after F5 shows a failure message lasting 2000 ms.
        f->server().overrideRoute(POST, "/api/gaveta/abrir", DevOverride::html(502, "<h1>Bad Gateway</h1>"));
        tecla(Qt::Key_F5);
        QTRY_COMPARE(snackText(screen.get()), QStringLiteral("Gaveta nao respondeu"));
        QCOMPARE(SnackBar::current(screen.get())->kind(), SnackBar::Kind::Failure);
        QCOMPARE(SnackBar::current(screen.get())->durationMs(), 2000);
    }

    // ------------------------------------------------------------ header, cart table, footer

    void cabecalho() {
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        abrirTela();
        PdvHeader *h = screen->header();
        QCOMPARE(h->produtoTexto(), QStringLiteral("AGUARDANDO PRODUTO..."));
        QVERIFY(h->detalheTexto().isEmpty());
        comItens({{13, 0.5}});
        QCOMPARE(h->produtoTexto(), QStringLiteral("BANANA PRATA"));
        // A weighed item shows three kg decimals and the price per kg: 0.500 kg at 6,98/kg.
        QCOMPARE(h->detalheTexto(), QStringLiteral("0.500 kg x R$\u00A06,98/kg"));
        comItens({{1, 2}, {13, 0.25}});
        // The product scanned again grew its own line.
        QCOMPARE(h->detalheTexto(), QStringLiteral("0.750 kg x R$\u00A06,98/kg"));
        // Water from its wholesale minimum on: the price the line is charged.
        comItens({{10, 11}});
        // 11 units are below the wholesale minimum, so 2,50 shows; the twelfth unit switches the
        // line to 1,99.
        QCOMPARE(h->detalheTexto(), QStringLiteral("11 x R$\u00A02,50"));
        comItens({{10, 1}});
        QCOMPARE(h->detalheTexto(), QStringLiteral("12 x R$\u00A01,99"));
        // removerItem(2) drops the water line; another 0.25 banana makes 0.75 + 0.25 = 1.000 kg.
        f->pdv().removerItem(2);
        comItens({{13, 0.25}}); // the banana is the last product again
        QCOMPARE(h->detalheTexto(), QStringLiteral("1.000 kg x R$\u00A06,98/kg"));
        f->pdv().removerItem(0); // its line goes, the rice's stays
        QCOMPARE(h->produtoTexto(), QStringLiteral("BANANA PRATA"));
        QVERIFY(h->detalheTexto().isEmpty()); // never the rice's quantity under the banana's name
        f->pdv().removerItem(0);
        QCOMPARE(h->produtoTexto(), QStringLiteral("AGUARDANDO PRODUTO..."));
    }

    void tabelaSegueOCarrinhoLinhaALinha() {
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        abrirTela();
        PdvCartTable *tabela = screen->cartTable();
        auto *modelo = tabela->model();
        watchModel(modelo);
        QVERIFY(tabela->mostraVazio());
        // Spies show the table follows the cart with row inserts and data changes, never a full
        // reset.
        QSignalSpy resets(modelo, &QAbstractItemModel::modelReset);
        QSignalSpy inseridas(modelo, &QAbstractItemModel::rowsInserted);
        QSignalSpy mudadas(modelo, &QAbstractItemModel::dataChanged);

        // Water: 2.50, wholesale 1.99 from 12.
        comItens({{10, 11}});
        QVERIFY(!tabela->mostraVazio());
        const auto celula = [&](int coluna, int papel = Qt::DisplayRole) {
            return modelo->index(0, coluna).data(papel);
        };
        QCOMPARE(celula(PdvCartTable::ColunaPreco).toString(), QStringLiteral("R$\u00A02,50"));
        QVERIFY(celula(PdvCartTable::ColunaPreco, Qt::ToolTipRole).toString().isEmpty());
        comItens({{10, 1}});
        QCOMPARE(celula(PdvCartTable::ColunaPreco).toString(), QStringLiteral("R$\u00A01,99"));
        QCOMPARE(celula(PdvCartTable::ColunaPreco, Qt::ToolTipRole).toString(),
                 QStringLiteral("Preço atacado (12+ un)"));
        QCOMPARE(celula(PdvCartTable::ColunaPreco, Qt::ForegroundRole).value<QBrush>().color(),
                 AppTheme::accent());
        // 12 × 1,99 = 23,88.
        QCOMPARE(celula(PdvCartTable::ColunaTotal).toString(), QStringLiteral("R$\u00A023,88"));
        // Below the minimum again: the retail price, in the usual colour.
        f->pdv().alterarQuantidade(0, 5);
        QCOMPARE(celula(PdvCartTable::ColunaPreco).toString(), QStringLiteral("R$\u00A02,50"));
        QVERIFY(!celula(PdvCartTable::ColunaPreco, Qt::ForegroundRole).isValid());

        comItens({{31, 500}});
        // 500 g at 39,90/kg is 0.5 × 39,90 = 19,95.
        QCOMPARE(modelo->index(1, PdvCartTable::ColunaQuantidade).data().toString(), QStringLiteral("500 g"));
        QCOMPARE(modelo->index(1, PdvCartTable::ColunaPreco).data().toString(),
                 QStringLiteral("R$\u00A039,90/kg"));
        QCOMPARE(modelo->index(1, PdvCartTable::ColunaTotal).data().toString(),
                 QStringLiteral("R$\u00A019,95"));
        // Two products gave two inserts; the water's growing quantity only changed data.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inseridas.count(), 2);
        QVERIFY(mudadas.count() >= 2);

        // Clearing empties the model and shows the empty state again.
        f->pdv().limparCarrinho();
        QCOMPARE(modelo->rowCount(), 0);
        QVERIFY(tabela->mostraVazio());
    }

    void adminRemovePelaTabelaSemPerguntar() {
        QVERIFY(f->entrarComo("admin"));
        f->caixa1("aberto");
        abrirTela();
        comItens({{1, 1}, {2, 1}});
        QTableView *view = screen->cartTable()->view();
        const QRect celula = view->visualRect(view->model()->index(0, PdvCartTable::ColunaRemover));
        // For an admin the click removes row 0 at once, leaving product 2 and asking nothing.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, celula.center());
        QCOMPARE(f->pdv().quantidadeLinhas(), 1);
        QCOMPARE(f->pdv().item(0).produtoId, 2);
        QVERIFY(!dialogo<AdminAuthDialog>());
    }

    void marcaDagua_data() {
        QTest::addColumn<QString>("caminho"); // "@local", "@remoto" or a path as given
        QTest::addColumn<bool>("mostrar");
        QTest::addColumn<bool>("desenhada");
        QTest::newRow("local file") << "@local" << true << true;
        QTest::newRow("served over HTTP") << "@remoto" << true << true;
        QTest::newRow("missing file") << "/nao/existe/logo.png" << true << false;
        QTest::newRow("switched off") << "@local" << false << false;
    }

    void marcaDagua() {
        QFETCH(QString, caminho);
        QFETCH(bool, mostrar);
        QVERIFY(f->entrarComo("operador"));
        f->caixa1("aberto");
        QTemporaryDir pasta;
        // @local writes the red PNG into a temporary folder that exists until the test returns.
        if (caminho == QLatin1String("@local")) {
            caminho = pasta.filePath("logo.png");
            QFile arquivo(caminho);
            QVERIFY(arquivo.open(QIODevice::WriteOnly));
            arquivo.write(pngVermelho());
        } else if (caminho == QLatin1String("@remoto")) {
            // @remoto puts the PNG in the server's uploads, so the screen must fetch it from the
            // server's URL.
            f->server().store().create(
                "uploads", QJsonObject{{"path", "uploads/produtos/logo.png"},
                                       {"content_type", "image/png"},
                                       {"base64", QString::fromLatin1(pngVermelho().toBase64())}});
            caminho = f->backend.url() + "/uploads/produtos/logo.png";
        }
        // Settings are stored before abrirTela so the screen reads them while it loads.
        f->configurar("logo_path", caminho);
        f->configurar("pdv_mostrar_watermark", mostrar ? "1" : "0");
        abrirTela();
        QFETCH(bool, desenhada);
        if (desenhada) {
            QTRY_VERIFY(!screen->cartTable()->watermark().isNull());
            // Drawn behind the (empty) table: its red shows faintly in the middle.
            const QImage quadro = screen->cartTable()->view()->viewport()->grab().toImage();
            const QColor meio = quadro.pixelColor(quadro.rect().center());
            // Red above blue at the centre means the logo was drawn; the else branch expects no
            // red tint there.
            QVERIFY2(meio.red() > meio.blue(), qPrintable(meio.name()));
        } else {
            const QImage quadro = screen->cartTable()->view()->viewport()->grab().toImage();
            const QColor meio = quadro.pixelColor(quadro.rect().center());
            QVERIFY2(meio.red() <= meio.blue(), qPrintable(meio.name()));
        }
    }

    void rodape() {
        QVERIFY(f->entrarComo("operador"));
        QDateTime agora(QDate(2025, 3, 5), QTime(14, 7, 59));
        // The footer takes a clock function; the lambda captures agora by reference, so changing
        // agora changes what the footer reads.
        PdvFooter rodape(f->context->auth(), nullptr, [&agora] { return agora; });
        QCOMPARE(rodape.operadorTexto(), QStringLiteral("Operador: Operador Teste"));
        QCOMPARE(rodape.relogioTexto(), QStringLiteral("14:07:59"));
        QVERIFY(rodape.relogio()->isActive());
        QCOMPARE(rodape.relogio()->interval(), 1000);
        agora = agora.addSecs(1);
        // Fires the timer's timeout by hand instead of waiting a second; the text then shows the
        // advanced time 14:08:00.
        QMetaObject::invokeMethod(rodape.relogio(), "timeout");
        QCOMPARE(rodape.relogioTexto(), QStringLiteral("14:08:00"));
    }
};

TAREVO_TEST_MAIN(TestPdvScreen)

} // namespace tst_pdv_screen

#include "tst_pdv_screen.moc"
