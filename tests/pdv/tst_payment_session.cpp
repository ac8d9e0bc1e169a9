/*
 * Exercises PaymentSession, the payment state behind the sale dialog, against a fixture with a
 * local server that logs every request. Each test fills a cart and adds entries through the
 * session's underscored methods. It then reads back the cash received, the change, the block, the
 * completion and the POSTs to the sale and drawer routes. init builds a fresh fixture for each
 * test, with a signed-in operator, settings and issuer loaded, and a session on register 3. The
 * later tests cover a sale whose answer is lost: the sale is in doubt, what was sent is frozen, no
 * payment is taken, and the server is checked before anything is sent again, so one sale stands.
 */
#include "pdv_metatypes.h"
#include "pdv_session_fixture.h"

#include "helpers/money.h"
#include "lost_answer.h"
#include "providers/auth_provider.h"
#include "screens/pdv/payment_session.h"
#include "test_main.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace tst_payment_session {

using namespace pagamento;

// The HTTP methods and route paths that the tests match against the server's request log.
const QString POST = QStringLiteral("POST");
const QString GET = QStringLiteral("GET");
const QString kVendas = QStringLiteral("/api/vendas");
const QString kGaveta = QStringLiteral("/api/gaveta/abrir");
// Every session in these tests is opened on this register, and every recorded sale is expected to
// carry it as caixa_id.
constexpr qint64 kCaixaAberto = 3; // the demo shop's open register

// Builds a Cliente with only an id and a name, which is all that selecting a customer needs here.
// The storeCredit rows show the ids the server knows: 1 has a limit, 3 is blocked and 4 has no
// limit.
Cliente cliente(qint64 id, const QString &nome) {
    Cliente c;
    c.id = id;
    c.nome = nome;
    return c;
}

// The payment's state and flow without a window: what the entries, the cash received and the customer make
// of it, and what the stand-in receives when it is recorded.
class TestPaymentSession : public QObject {
    Q_OBJECT

    std::unique_ptr<PdvSessionFixture> f;
    // Replaced through novaSessao when a test reopens over a sale in doubt, and reset before the
    // fixture in cleanup.
    std::unique_ptr<PaymentSession> sessao;

    // Builds a session from the fixture's cart, auth and settings on the open register. Calling it
    // again gives a fresh session over the same cart, which is how the tests reopen after a lost
    // answer.
    std::unique_ptr<PaymentSession> novaSessao() {
        return std::make_unique<PaymentSession>(f->pdv(), f->context->auth(), f->configuracoes(),
                                                kCaixaAberto);
    }
    // "dinheiro:30 pix:70": each method chosen and its amount added. False, the test failed, when one was
    // refused: the caller ends there (QVERIFY).
    [[nodiscard]] bool pagar(const QString &lista) {
        return checked([&] {
            for (const QString &par : lista.split(u' ', Qt::SkipEmptyParts)) {
                // The method must be chosen before its amount, because an amount with no method
                // chosen is Ignorado.
                QVERIFY(sessao->_selecionarMetodo(par.section(u':', 0, 0)));
                QCOMPARE(sessao->_adicionarPagamento(par.section(u':', 1)), Pagamentos::Valor::Aceito);
            }
        });
    }
    // Waits for the customer's credit lookup to finish, so the credit position is already in place
    // when the caller checks it.
    [[nodiscard]] bool escolherCliente(qint64 id, const QString &nome) {
        return checked([&] {
            awaitTask(sessao->_selecionarCliente(cliente(id, nome)));
            QVERIFY(!sessao->isVerificandoLimite());
        });
    }
    // Counting POSTs to these routes shows whether a sale was sent again and whether the drawer
    // was opened.
    QList<DevRequest> vendas() { return f->server().requestsTo(POST, kVendas); }
    int gavetas() { return int(f->server().requestsTo(POST, kGaveta).size()); }

private slots:
    // The operator signed in here is the one the completion reports. The settings and the issuer
    // are loaded before the session is built, so the completion has both available.
    void init() {
        f = std::make_unique<PdvSessionFixture>();
        QVERIFY(f->signInAs(QJsonObject{{"nome", "Pedro Santos"}, {"papel", "operador"}}));
        awaitTask(f->configuracoes().carregarConfigs());
        awaitTask(f->pdv().carregarEmitente());
        sessao = novaSessao();
    }
    void cleanup() {
        // The session is released before the fixture it was built from.
        sessao.reset();
        f.reset();
    }

    // Choosing a method fills the amount with what remains; store credit only before any entry.
    void choosingAMethod_data() {
        // Choosing a method fills the amount with what remains, to two decimals. For example, 100
        // minus 30 in cash gives "70.00", and a complete payment gives "0.00". Store credit is not
        // offered once any entry exists, and it then leaves no method chosen.
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("preenchido"); // "-" when the choice is not open
        QTest::newRow("pix on nothing paid") << ""
                                             << "pix"
                                             << "100.00";
        QTest::newRow("debit after 30 in cash") << "dinheiro:30"
                                                << "cartao_debito"
                                                << "70.00";
        QTest::newRow("store credit after an entry") << "dinheiro:30"
                                                     << "crediario"
                                                     << "-";
        QTest::newRow("store credit first") << ""
                                            << "crediario"
                                            << "100.00";
        QTest::newRow("cash once complete") << "pix:100"
                                            << "dinheiro"
                                            << "0.00";
    }
    void choosingAMethod() {
        QFETCH(QString, antes);
        QFETCH(QString, metodo);
        QFETCH(QString, preenchido);
        // Puts a sale total of 100 in the cart before any entry is made.
        f->carrinho(100);
        QVERIFY(pagar(antes));
        const std::optional<QString> valor = sessao->_selecionarMetodo(metodo);
        if (preenchido == u"-") {
            QVERIFY(!valor);
            QVERIFY(!sessao->formaSelecionada());
        } else {
            QCOMPARE(valor, std::optional<QString>(preenchido));
            QCOMPARE(sessao->formaSelecionada(), std::optional<QString>(metodo));
        }
    }

    // An entry needs a chosen method and an amount within a cent of what remains; taken, the choice goes.
    void addingAnEntry_data() {
        // "100,01" has a comma decimal and is still read as 100.01, one cent over, so it is
        // accepted. Letters are Ignorado, as is any amount given with no method chosen.
        QTest::addColumn<QString>("metodo"); // empty: none chosen
        QTest::addColumn<QString>("valor");
        QTest::addColumn<Pagamentos::Valor>("esperado");
        QTest::newRow("no method") << ""
                                   << "50" << Pagamentos::Valor::Ignorado;
        QTest::newRow("a cent beyond") << "pix"
                                       << "100,01" << Pagamentos::Valor::Aceito;
        QTest::newRow("two cents beyond") << "pix"
                                          << "100.02" << Pagamentos::Valor::ExcedeRestante;
        QTest::newRow("letters") << "pix"
                                 << "abc" << Pagamentos::Valor::Ignorado;
    }
    void addingAnEntry() {
        QFETCH(QString, metodo);
        QFETCH(QString, valor);
        QFETCH(Pagamentos::Valor, esperado);
        f->carrinho(100);
        if (!metodo.isEmpty()) QVERIFY(sessao->_selecionarMetodo(metodo));
        QCOMPARE(sessao->_adicionarPagamento(valor), esperado);
        // Only an accepted amount becomes an entry.
        const bool aceito = esperado == Pagamentos::Valor::Aceito;
        QCOMPARE(sessao->pagamentos().entradas().size(), aceito ? 1 : 0);
        // Refused, the method stays chosen for a correction.
        QCOMPARE(sessao->formaSelecionada().has_value(), !aceito && !metodo.isEmpty());
    }

    // Emptying the list also clears the chosen method, even though pix was chosen after the entry
    // being removed.
    void removingTheLastEntryClearsTheMethod() {
        f->carrinho(100);
        QVERIFY(pagar(QStringLiteral("dinheiro:30")));
        QVERIFY(sessao->_selecionarMetodo(QStringLiteral("pix")));
        sessao->_removerPagamento(0);
        QVERIFY(sessao->pagamentos().isEmpty());
        QVERIFY(!sessao->formaSelecionada());
    }

    // The cash received once the payment is complete: never left empty, a quick amount adds to it, and the
    // change and the checks follow what it holds.
    void cashReceived_data() {
        // Once the payment is complete and includes cash, an empty field is filled with the cash
        // share ("30.00"), while a typed value stays as typed ("80"). A quick amount adds to
        // whatever the field holds: 30 + 50 gives "80.00" and 150 + 50 gives "200.00". Change is
        // received minus the cash share, so 80 - 30 = 50, and 20 received gives -10 with
        // RecebidoInsuficiente. An incomplete or cashless payment leaves the field empty and
        // unasked, and 30 in cash with nothing received gives -30.
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("entradas");
        QTest::addColumn<QString>("digitado"); // "-" types nothing
        QTest::addColumn<int>("rapido");       // 0: no quick amount
        QTest::addColumn<QString>("recebido");
        QTest::addColumn<double>("troco");
        QTest::addColumn<Bloqueio>("bloqueio");
        QTest::newRow("filled with the cash total") << 100.0 << "dinheiro:30 pix:70"
                                                    << "-" << 0 << "30.00" << 0.0 << Bloqueio::Nenhum;
        QTest::newRow("cleared, filled again") << 100.0 << "dinheiro:30 pix:70"
                                               << "" << 0 << "30.00" << 0.0 << Bloqueio::Nenhum;
        QTest::newRow("80 typed") << 100.0 << "dinheiro:30 pix:70"
                                  << "80" << 0 << "80" << 50.0 << Bloqueio::Nenhum;
        QTest::newRow("quick 50 on the total") << 100.0 << "dinheiro:30 pix:70"
                                               << "-" << 50 << "80.00" << 50.0 << Bloqueio::Nenhum;
        QTest::newRow("quick 50 on 150 typed") << 100.0 << "dinheiro:100"
                                               << "150" << 50 << "200.00" << 100.0 << Bloqueio::Nenhum;
        QTest::newRow("short") << 100.0 << "dinheiro:30 pix:70"
                               << "20" << 0 << "20" << -10.0 << Bloqueio::RecebidoInsuficiente;
        QTest::newRow("two cash entries") << 15.0 << "dinheiro:10 dinheiro:5"
                                          << "-" << 0 << "15.00" << 0.0 << Bloqueio::Nenhum;
        QTest::newRow("10.00 and 1.12 in cash") << 11.12 << "dinheiro:10.00 dinheiro:1.12"
                                                << "-" << 0 << "11.12" << 0.0 << Bloqueio::Nenhum;
        QTest::newRow("not complete: not asked") << 100.0 << "dinheiro:30"
                                                 << "-" << 0 << "" << -30.0 << Bloqueio::Incompleto;
        QTest::newRow("no cash: not asked") << 100.0 << "pix:100"
                                            << "-" << 0 << "" << 0.0 << Bloqueio::Nenhum;
    }
    void cashReceived() {
        QFETCH(double, total);
        QFETCH(QString, entradas);
        QFETCH(QString, digitado);
        QFETCH(int, rapido);
        QFETCH(QString, recebido);
        QFETCH(double, troco);
        QFETCH(Bloqueio, bloqueio);
        f->carrinho(total);
        QVERIFY(pagar(entradas));
        if (digitado != u"-") sessao->setValorRecebido(digitado);
        if (rapido) sessao->_addValorRapido(rapido);
        QCOMPARE(sessao->valorRecebido(), recebido);
        // Compares in cents, so floating-point noise in troco, such as 11.12 - 11.12, cannot fail
        // a row.
        QCOMPARE(Cents::of(sessao->troco()), Cents::of(troco));
        // The session asks for the cash received exactly when the field holds something.
        QCOMPARE(sessao->pedeValorRecebido(), !recebido.isEmpty());
        QCOMPARE(sessao->recusa(), bloqueio);
    }

    // Filled once, the amount received is the cashier's: entries changed afterwards do not fill it again.
    void theCashReceivedIsFilledOnlyWhenEmpty() {
        // Removing the only entry stops the session from asking for the field, but the field keeps
        // "100.00". With 50 in cash and 50 by pix, the change is then 100 - 50 = 50.
        f->carrinho(100);
        QVERIFY(pagar(QStringLiteral("dinheiro:100")));
        QCOMPARE(sessao->valorRecebido(), QStringLiteral("100.00"));
        sessao->_removerPagamento(0);
        QVERIFY(!sessao->pedeValorRecebido());
        QVERIFY(pagar(QStringLiteral("dinheiro:50 pix:50")));
        QCOMPARE(sessao->valorRecebido(), QStringLiteral("100.00"));
        QCOMPARE(sessao->troco(), 50.0);
    }

    // What the sale sends beside its entries, the drawer after cash, and what the completion gets.
    void recordingTheSale_data() {
        // valor_recebido is sent only when there is cash, either as the typed 80 or as the filled
        // 100. A card sale sends no valor_recebido and opens no drawer. troco is what the
        // completion is expected to report.
        QTest::addColumn<QString>("entradas");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QJsonValue>("valorRecebido"); // undefined: not sent
        QTest::addColumn<int>("aberturas");            // of the drawer
        QTest::addColumn<double>("troco");
        QTest::newRow("cash and pix, 80 received") << "dinheiro:30 pix:70"
                                                   << "80" << QJsonValue(80.0) << 1 << 50.0;
        QTest::newRow("cash as filled") << "dinheiro:100"
                                        << "-" << QJsonValue(100.0) << 1 << 0.0;
        QTest::newRow("card") << "cartao_credito:100"
                              << "-" << QJsonValue(QJsonValue::Undefined) << 0 << 0.0;
    }
    void recordingTheSale() {
        QFETCH(QString, entradas);
        QFETCH(QString, digitado);
        QFETCH(QJsonValue, valorRecebido);
        QFETCH(int, aberturas);
        QFETCH(double, troco);
        f->carrinho(100);
        QVERIFY(pagar(entradas));
        if (digitado != u"-") sessao->setValorRecebido(digitado);
        QCOMPARE(sessao->recusa(), Bloqueio::Nenhum);
        const DialogSession::Envio envio = awaitTask(sessao->_confirmar());
        QCOMPARE(envio.desfecho, Desfecho::Registrado);
        QCOMPARE(vendas().size(), 1);
        // The sale as the server received it. Its entries must be the session's, in order, each
        // carrying only the method and the amount.
        const QJsonObject body = vendas().first().json();
        QCOMPARE(body.value("caixa_id"), QJsonValue(kCaixaAberto));
        QCOMPARE(body.value("valor_recebido"), valorRecebido);
        QJsonArray pagamentos;
        for (const Entrada &e : sessao->pagamentos().entradas())
            pagamentos.append(QJsonObject{{"forma_pagamento", e.forma}, {"valor", e.valor}});
        QCOMPARE(body.value("pagamentos"), QJsonValue(pagamentos));
        // Instalments are sent only with store credit.
        QVERIFY(!body.contains("crediario_parcelas"));
        QCOMPARE(gavetas(), aberturas);
        if (aberturas) {
            const QList<DevRequest> &log = f->server().requests();
            const auto primeiro = [&](const QString &path) {
                return std::find_if(log.begin(), log.end(),
                                    [&](const DevRequest &r) { return r.path == path; });
            };
            // Compares positions in the server log, so the drawer must be opened after the sale
            // request.
            QVERIFY(primeiro(kGaveta) > primeiro(kVendas)); // only once the sale is recorded
        }
        // A recorded sale empties the cart.
        QVERIFY(f->pdv().isEmpty());

        QVERIFY(sessao->concluida());
        QCOMPARE(sessao->concluida()->troco, troco);
        QCOMPARE(sessao->concluida()->operador, QStringLiteral("Pedro Santos"));
        QVERIFY(sessao->concluida()->emitente);
        QVERIFY(sessao->concluida()->venda);
        QCOMPARE(sessao->concluida()->venda->total, 100.0);
    }

    // "impressao_cupom" and "largura_cupom" as read before the sale is sent.
    void receiptSettings_data() {
        // With neither setting present, printing falls back to "perguntar" and the width to 80 mm.
        // A width that is not a number also falls back to 80.
        QTest::addColumn<QString>("impressao"); // "-" for no such entry
        QTest::addColumn<QString>("largura");
        QTest::addColumn<QString>("impressaoLida");
        QTest::addColumn<int>("larguraMm");
        QTest::newRow("automatico, 58") << "automatico"
                                        << "58"
                                        << "automatico" << 58;
        QTest::newRow("width not a number") << "desativado"
                                            << "abc"
                                            << "desativado" << 80;
        QTest::newRow("neither set") << "-"
                                     << "-"
                                     << "perguntar" << 80;
    }
    void receiptSettings() {
        QFETCH(QString, impressao);
        QFETCH(QString, largura);
        QFETCH(QString, impressaoLida);
        QFETCH(int, larguraMm);
        // A "-" in a row removes the setting altogether (nullopt) rather than setting it to that
        // text.
        const auto valor = [](const QString &v) {
            return v == u"-" ? std::nullopt : std::optional<QString>(v);
        };
        f->setConfig(QStringLiteral("impressao_cupom"), valor(impressao));
        f->setConfig(QStringLiteral("largura_cupom"), valor(largura));
        f->carrinho(20);
        QVERIFY(pagar(QStringLiteral("pix:20")));
        QCOMPARE(awaitTask(sessao->_confirmar()).desfecho, Desfecho::Registrado);
        QCOMPARE(sessao->impressaoCupom(), impressaoLida);
        QCOMPARE(sessao->concluida()->larguraMm, larguraMm);
    }

    // A sale not recorded keeps everything for another try, and says why.
    void saleNotRecorded_data() {
        // A 400 response carrying an error text surfaces that text as the failure. An empty cart
        // fails with a general message. The override applies once. In both cases nothing is
        // completed, no drawer opens, and the cart and its entries stay for another try.
        QTest::addColumn<bool>("carrinhoVazio");
        QTest::addColumn<QString>("falha");
        QTest::newRow("refused by the server") << false << "Caixa esta fechado";
        QTest::newRow("nothing sent") << true << "Erro ao finalizar venda";
    }
    void saleNotRecorded() {
        QFETCH(bool, carrinhoVazio);
        QFETCH(QString, falha);
        DevOverride recusa = DevOverride::json(400, QJsonObject{{"error", "Caixa esta fechado"}});
        recusa.once = true;
        f->server().overrideRoute(POST, kVendas, recusa);
        if (!carrinhoVazio) {
            f->carrinho(20);
            QVERIFY(pagar(QStringLiteral("dinheiro:20")));
        }
        const DialogSession::Envio envio = awaitTask(sessao->_confirmar());
        QCOMPARE(envio.desfecho, Desfecho::Falhou);
        QCOMPARE(envio.falha, falha);
        QCOMPARE(gavetas(), 0);
        QVERIFY(!sessao->concluida());
        QCOMPARE(f->pdv().isEmpty(), carrinhoVazio);
        QCOMPARE(sessao->pagamentos().entradas().size(), carrinhoVazio ? 0 : 1);
    }

    // The view gone while the sale was being recorded: the sale may stand, but no drawer and no completion.
    void viewGoneWhileRecording_data() {
        QTest::addColumn<bool>("apagada");
        QTest::newRow("hidden") << false;
        QTest::newRow("deleted") << true;
    }
    void viewGoneWhileRecording() {
        QFETCH(bool, apagada);
        bool mostrada = true;
        // setShown gives the session a way to ask whether its view is still showing. The test
        // flips it to false, or deletes the session, while the delayed sale is in flight.
        sessao->setShown([&mostrada] { return mostrada; });
        // The 200 ms delay keeps the request open long enough for the view to go after the request
        // has reached the server.
        f->server().overrideRoute(POST, kVendas, DevOverride::delayed(200));
        f->carrinho(20);
        QVERIFY(pagar(QStringLiteral("dinheiro:20")));
        QCoro::Task<DialogSession::Envio> envio = sessao->_confirmar();
        // Waits until the server has logged the sale, so the view goes only after the sale was
        // sent.
        QTRY_COMPARE(vendas().size(), 1);
        if (apagada)
            sessao.reset();
        else
            mostrada = false;
        // The task is awaited even after the session is gone and reports Falhou. The server
        // recorded the sale all the same, so the cart still empties.
        QCOMPARE(awaitTask(std::move(envio)).desfecho, Desfecho::Falhou);
        QTRY_VERIFY(f->pdv().isEmpty()); // recorded all the same
        QCOMPARE(gavetas(), 0);
        if (sessao) QVERIFY(!sessao->concluida());
    }

    // Store credit: the customer becomes the sale's, its position decides, and only the instalments chosen
    // travel with the one entry for the whole total.
    void storeCredit_data() {
        // The totals sit around each customer's position: for customer 1, 150 is within the limit
        // and 500.01 is over it. Customer 3 is blocked. Customer 4 has no limit, so 5000 is
        // allowed.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("permitido");
        QTest::newRow("within the limit") << qint64(1) << "Maria Aparecida Souza" << 150.0 << true;
        QTest::newRow("over the limit") << qint64(1) << "Maria Aparecida Souza" << 500.01 << false;
        QTest::newRow("blocked") << qint64(3) << "Ana Beatriz Lima" << 10.0 << false;
        QTest::newRow("without a limit") << qint64(4) << "Padaria Sol Nascente ME" << 5000.0 << true;
    }
    void storeCredit() {
        QFETCH(qint64, id);
        QFETCH(QString, nome);
        QFETCH(double, total);
        QFETCH(bool, permitido);
        f->carrinho(total);
        QVERIFY(sessao->_selecionarMetodo(kCrediario));
        // Counts limiteVerificado to confirm that one result comes back for the selection.
        QSignalSpy veio(sessao.get(), &PaymentSession::limiteVerificado);
        QCoro::Task<> escolha = sessao->_selecionarCliente(cliente(id, nome));
        // Right after the call the lookup is still running, but the customer is already set on the
        // cart.
        QVERIFY(sessao->isVerificandoLimite());
        QCOMPARE(f->pdv().clienteId(), std::optional<qint64>(id));
        awaitTask(std::move(escolha));
        QCOMPARE(veio.size(), 1);
        QVERIFY(sessao->limiteInfo());
        QCOMPARE(sessao->_crediarioValido(), permitido);
        // When allowed, confirming store credit adds one entry for the whole total. When refused,
        // the payment stays Incompleto.
        QCOMPARE(sessao->_confirmarCrediario(), permitido);
        if (!permitido) {
            QCOMPARE(sessao->recusa(), Bloqueio::Incompleto);
            return;
        }
        QCOMPARE(sessao->pagamentos().entradas(), (QList<Entrada>{{kCrediario, total}}));
        QVERIFY(!sessao->_selecionarMetodo(QStringLiteral("pix"))); // nothing after store credit
        sessao->setParcelas(4);
        // The chosen 4 instalments go out as crediario_parcelas together with the customer id. No
        // valor_recebido is sent and no drawer opens, since the sale has no cash.
        QCOMPARE(awaitTask(sessao->_confirmar()).desfecho, Desfecho::Registrado);
        const QJsonObject body = vendas().first().json();
        QCOMPARE(body.value("cliente_id"), QJsonValue(id));
        QCOMPARE(body.value("crediario_parcelas"), QJsonValue(4));
        QVERIFY(!body.contains("valor_recebido"));
        QCOMPARE(gavetas(), 0);
    }

    // The credit position counts only for the customer still chosen when it arrives; clearing the customer
    // clears the sale's too.
    void aLateCreditAnswerOfAnotherCustomer() {
        // Customer 1's limit answer is delayed by 400 ms, once. The customer is cleared and
        // customer 3 chosen before that answer arrives, so the late answer must not replace
        // customer 3's blocked position.
        f->carrinho(100);
        DevOverride lento = DevOverride::delayed(400);
        lento.once = true;
        f->server().overrideRoute(GET, QStringLiteral("/api/crediario/cliente/1/limite"), lento);
        QCoro::Task<> maria = sessao->_selecionarCliente(cliente(1, QStringLiteral("Maria Aparecida Souza")));
        sessao->_limparCliente();
        QVERIFY(!f->pdv().clienteId());
        QVERIFY(!sessao->isVerificandoLimite());
        QVERIFY(escolherCliente(3, QStringLiteral("Ana Beatriz Lima")));
        QVERIFY(sessao->limiteInfo()->bloqueado);
        // The late lookup is awaited only now. Afterwards the chosen customer and its blocked
        // position are unchanged.
        awaitTask(std::move(maria));
        QCOMPARE(sessao->clienteSelecionado()->id, qint64(3));
        QVERIFY(sessao->limiteInfo()->bloqueado);
        QVERIFY(!sessao->_crediarioValido());
    }

    // A sale whose answer never came is looked for before anything goes again: found, it completes as a
    // recorded sale; not found, it is sent again. Either way one sale stands.
    void saleWithoutAnswer_data() {
        // registrou says whether the server stores the sale before its answer is lost.
        QTest::addColumn<bool>("registrou");
        QTest::newRow("answered late, recorded") << true;
        QTest::newRow("failed before recording") << false;
    }
    void saleWithoutAnswer() {
        QFETCH(bool, registrou);
        // Short timeouts make the unanswered request end quickly.
        f->context->api().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        unansweredOnce(f->server(), POST, kVendas, registrou);
        f->carrinho(100);
        QVERIFY(pagar(QStringLiteral("dinheiro:100")));
        sessao->setValorRecebido(QStringLiteral("150"));
        const DialogSession::Envio envio = awaitTask(sessao->_confirmar());
        // An unanswered sale is Incerto and comes with a reason to show. No drawer opens and no
        // completion is made.
        QCOMPARE(envio.desfecho, Desfecho::Incerto);
        QVERIFY(!envio.falha.isEmpty());
        QCOMPARE(gavetas(), 0);
        QVERIFY(!sessao->concluida());

        // _verificar asks the server whether the sale exists. If it was recorded, the session
        // completes and opens the drawer. If not, the sale is sent again. Either way one stored
        // sale remains with total 100 on register 3, and the change is 150 - 100 = 50.
        const DialogSession::Busca busca = awaitTask(sessao->_verificar());
        if (registrou) {
            QCOMPARE(busca.resultado, ResultadoVerificacao::Registrado);
        } else {
            QCOMPARE(busca.resultado, ResultadoVerificacao::NaoRegistrado);
            QCOMPARE(gavetas(), 0);
            QCOMPARE(awaitTask(sessao->_confirmar()).desfecho, Desfecho::Registrado);
        }
        QCOMPARE(vendas().size(), registrou ? 1 : 2);
        QCOMPARE(gavetas(), 1);
        QCOMPARE(sessao->concluida()->troco, 50.0);
        // Searches the server's store rather than the request log, because the log holds two POSTs
        // when the sale was sent again.
        const auto registradas = f->server().store().find("vendas", [](const QJsonObject &v) {
            return v["caixa_id"].toInteger() == kCaixaAberto && v["total"].toDouble() == 100.0;
        });
        QCOMPARE(registradas.size(), 1);
    }

    // While the sale is in doubt what was sent stays as it was, in the session that sent it as in the one
    // opened over it again: no entry comes or goes, nor the cash received, the instalments or the customer.
    // Not recorded after all, the cashier may change it again.
    void whatWasSentStaysWhileInDoubt_data() {
        // Each change is tried both on the session that sent the sale and on a new session
        // restored over the sale in doubt.
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<bool>("reaberta");
        for (const char *mudanca : {"metodo", "entrada", "remover", "recebido", "valor rapido", "parcelas",
                                    "cliente", "sem cliente"}) {
            QTest::addRow("%s", mudanca) << QString::fromLatin1(mudanca) << false;
            QTest::addRow("%s, opened again", mudanca) << QString::fromLatin1(mudanca) << true;
        }
    }
    void whatWasSentStaysWhileInDoubt() {
        QFETCH(QString, mudanca);
        QFETCH(bool, reaberta);
        const auto mudar = [this, mudanca] {
            if (mudanca == u"metodo") sessao->_selecionarMetodo(QStringLiteral("pix"));
            // This change adds an entry only if pix can be chosen at all, which is refused while
            // the sale is in doubt.
            if (mudanca == u"entrada" && sessao->_selecionarMetodo(QStringLiteral("pix")))
                sessao->_adicionarPagamento(QStringLiteral("1"));
            if (mudanca == u"remover") sessao->_removerPagamento(0);
            if (mudanca == u"recebido") sessao->setValorRecebido(QStringLiteral("80"));
            if (mudanca == u"valor rapido") sessao->_addValorRapido(20);
            if (mudanca == u"parcelas") sessao->setParcelas(3);
            if (mudanca == u"cliente")
                awaitTask(sessao->_selecionarCliente(cliente(1, "Maria Aparecida Souza")));
            if (mudanca == u"sem cliente") sessao->_limparCliente();
        };
        // Renders the entries, the chosen method or "-", the cash received, the instalments and
        // the cart's customer as one string. For example, "dinheiro:40 pix:60 - 50 1 2" reads as
        // 40 in cash and 60 by pix, no method chosen, 50 received, 1 instalment, customer 2.
        const auto retrato = [this] {
            QStringList partes;
            for (const Entrada &e : sessao->pagamentos().entradas())
                partes << e.forma + u':' + QString::number(e.valor);
            partes << sessao->formaSelecionada().value_or(QStringLiteral("-"))
                   << QString::number(parseBrDoubleOrZero(sessao->valorRecebido()))
                   << QString::number(sessao->parcelas())
                   << QString::number(f->pdv().clienteId().value_or(0));
            return partes.join(u' ');
        };
        f->context->api().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        unansweredOnce(f->server(), POST, kVendas, false);
        f->carrinho(100);
        // Customer 2 is set on the cart directly, not through the session, so the session has no
        // selected customer, as checked after the change.
        f->pdv().setCliente(2, QStringLiteral("Joao"));
        QVERIFY(pagar(QStringLiteral("dinheiro:40 pix:60")));
        sessao->setValorRecebido(QStringLiteral("50"));
        QCOMPARE(awaitTask(sessao->_confirmar()).desfecho, Desfecho::Incerto);
        if (reaberta) {
            sessao = novaSessao();
            QVERIFY(sessao->_restaurarEnvioIncerto());
        }
        const QString enviado = retrato();
        QCOMPARE(enviado, QStringLiteral("dinheiro:40 pix:60 - 50 1 2"));

        mudar();
        QCOMPARE(retrato(), enviado);
        QVERIFY(!sessao->clienteSelecionado());
        QCOMPARE(vendas().size(), 1);

        // Once the server answers that the sale was not recorded, the snapshot still matches until
        // the cashier changes something.
        QCOMPARE(awaitTask(sessao->_verificar()).resultado, ResultadoVerificacao::NaoRegistrado);
        QCOMPARE(retrato(), enviado);
        // Room for one more entry.
        if (mudanca == u"entrada") sessao->_removerPagamento(1);
        // Repeats the same change. It must now take effect, so each listed change has to alter the
        // snapshot.
        const QString antes = retrato();
        mudar();
        QVERIFY2(retrato() != antes, qPrintable(retrato()));
    }

    // The dialog locks its buttons over a sale in doubt, but the session refuses on its own: whatever a view
    // calls, no payment is taken while the sale sent may be recorded, not even one made ready before (a
    // method chosen with room left, a store-credit customer within the limit), and nothing goes again.
    void noPaymentIsTakenWhileInDoubt_data() {
        // Each row first prepares a payment that would otherwise go through. The cart's own sale
        // is then sent directly and its answer lost, which puts the cart in doubt without going
        // through the session.
        QTest::addColumn<QString>("pagamento");
        QTest::newRow("an entry of the method chosen") << "entrada";
        QTest::newRow("store credit") << "crediario";
        QTest::newRow("the confirmation") << "confirmar";
    }
    void noPaymentIsTakenWhileInDoubt() {
        QFETCH(QString, pagamento);
        f->carrinho(100);
        if (pagamento == u"entrada") {
            QVERIFY(pagar(QStringLiteral("dinheiro:40")));
            QVERIFY(sessao->_selecionarMetodo(QStringLiteral("pix")));
        } else if (pagamento == u"crediario") {
            QVERIFY(sessao->_selecionarMetodo(kCrediario));
            QVERIFY(escolherCliente(1, QStringLiteral("Maria Aparecida Souza")));
            QVERIFY(sessao->_crediarioValido());
        } else {
            QVERIFY(pagar(QStringLiteral("pix:100")));
        }
        const QList<Entrada> antes = sessao->pagamentos().entradas();
        // The cart's sale goes out and its answer is lost.
        loseNextAnswer(f->server(), POST, kVendas, false);
        // The sale is finished on the cart itself, so the session learns of the doubt only from
        // the cart.
        QVERIFY(awaitTask(f->pdv().finalizarVenda(kCaixaAberto, {{QStringLiteral("pix"), 100.0}})).incerto);
        QVERIFY(f->pdv().carrinhoEmDuvida());

        if (pagamento == u"entrada")
            QCOMPARE(sessao->_adicionarPagamento(QStringLiteral("60")), Pagamentos::Valor::Ignorado);
        else if (pagamento == u"crediario")
            QVERIFY(!sessao->_confirmarCrediario());
        else
            QVERIFY(awaitTask(sessao->_confirmar()).desfecho != Desfecho::Registrado);
        // The entries, the completion, the sale count and the doubt are all left as they were.
        QCOMPARE(sessao->pagamentos().entradas(), antes);
        QVERIFY(!sessao->concluida());
        QCOMPARE(vendas().size(), 1);
        QVERIFY(f->pdv().carrinhoEmDuvida());
    }

    // A session over a sale whose answer never came starts from what was sent.
    void restoresWhatWasSent_data() {
        // With nothing pending, restoring gives nothing. Otherwise, a new session restores the
        // entries. For store credit, it also restores the 3 instalments and customer 1. For debit
        // and cash, it restores "200.00" received and change of 200 - 120 = 80.
        QTest::addColumn<bool>("crediario");
        QTest::newRow("debit and cash") << false;
        QTest::newRow("store credit in 3") << true;
    }
    void restoresWhatWasSent() {
        QFETCH(bool, crediario);
        QVERIFY(!sessao->_restaurarEnvioIncerto()); // nothing pending
        f->context->api().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        unansweredOnce(f->server(), POST, kVendas, false);
        f->carrinho(150);
        if (crediario) {
            QVERIFY(sessao->_selecionarMetodo(kCrediario));
            QVERIFY(escolherCliente(1, QStringLiteral("Maria Aparecida Souza")));
            QVERIFY(sessao->_confirmarCrediario());
            sessao->setParcelas(3);
        } else {
            QVERIFY(pagar(QStringLiteral("cartao_debito:30 dinheiro:120")));
            sessao->setValorRecebido(QStringLiteral("200"));
        }
        QCOMPARE(awaitTask(sessao->_confirmar()).desfecho, Desfecho::Incerto);
        const QList<Entrada> entradas = sessao->pagamentos().entradas();

        sessao = novaSessao();
        // Gives the pending send's failure text, which is non-empty; an empty optional means there
        // was nothing to restore.
        const std::optional<QString> falha = sessao->_restaurarEnvioIncerto();
        QVERIFY(falha && !falha->isEmpty());
        QCOMPARE(sessao->pagamentos().entradas(), entradas);
        if (crediario) {
            QCOMPARE(sessao->parcelas(), 3);
            QCOMPARE(sessao->clienteSelecionado()->id, qint64(1));
            // The customer's limit is looked up again without blocking, so the check waits with
            // QTRY until it arrives.
            QTRY_VERIFY(sessao->limiteInfo());
            QVERIFY(sessao->_crediarioValido());
        } else {
            QCOMPARE(sessao->valorRecebido(), QStringLiteral("200.00"));
            QCOMPARE(sessao->troco(), 80.0);
        }
    }
};

TAREVO_TEST_MAIN(TestPaymentSession)

} // namespace tst_payment_session

#include "tst_payment_session.moc"
