#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QUrlQuery>

#include "context_fixture.h"
#include "lost_answer.h"
#include "providers/auth_provider.h"
#include "providers/caixas_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/pdv_provider.h"
#include "screens/caixas/caixa_dialogs.h"
#include "screens/pdv/payment_session.h"
#include "test_main.h"
#include "widget_helpers.h"
#include "widgets/money_field.h"
#include "widgets/tipo_toggle.h"

#include <functional>

namespace tst_server_clock {

const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString kVendas = QStringLiteral("/api/vendas");
const QString kLancamento = QStringLiteral("/api/caixas/lancamento");
constexpr qint64 kCaixa = 3; // the demo shop's open register

// Writes whose answer was lost, end to end through a stand-in whose clock is not the till's. Its clock is set
// before the client first talks to it: the client learns the server's time from its sign-in's answer, as at
// a till.
class TestServerClock : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    std::unique_ptr<QWidget> window; // the opener's window, where messages show

    DevServer &server() { return f->server(); }
    PdvProvider &pdv() { return f->provider<PdvProvider>(); }

    // A cashier signed in to a stand-in prepared by `preparar`, with the checkout's settings loaded.
    bool abrir(const std::function<void(DevServer &)> &preparar) {
        f = std::make_unique<ContextFixture>(preparar);
        if (!f->signInAs(QJsonObject{{"nome", "Pedro Santos"}, {"papel", "operador"}})) return false;
        awaitTask(f->provider<ConfiguracoesProvider>().carregarConfigs());
        awaitTask(pdv().carregarEmitente());
        return true;
    }
    bool abrirComRelogio(qint64 segundos) {
        return abrir([segundos](DevServer &s) { s.setClockOffset(segundos); });
    }

    std::unique_ptr<PaymentSession> novaSessao() {
        return std::make_unique<PaymentSession>(pdv(), f->context->auth(),
                                                f->provider<ConfiguracoesProvider>(), kCaixa);
    }
    // The next customer: 2 of the demo shop's product 1, paid whole by PIX. False, the test failed, when
    // the payment was refused.
    [[nodiscard]] bool venderPorPix(PaymentSession &sessao) {
        return checked([&] {
            pdv().adicionarProduto(
                Produto::fromJson(
                    server().store().get(QStringLiteral("produtos"), 1).value_or(QJsonObject())),
                2);
            const std::optional<QString> falta = sessao._selecionarMetodo(QStringLiteral("pix"));
            QVERIFY(falta);
            QCOMPARE(sessao._adicionarPagamento(*falta), pagamento::Pagamentos::Valor::Aceito);
        });
    }
    qsizetype vendasGuardadas() { return server().store().all(QStringLiteral("vendas")).size(); }

private slots:
    void cleanup() {
        window.reset();
        f.reset();
    }

    // A withdrawal recorded, then its connection dropped: confirmed again, it is found, not sent again.
    void withdrawalOverALostAnswer_data() { relogios(); }
    void withdrawalOverALostAnswer() {
        QFETCH(int, relogio);
        QVERIFY(abrirComRelogio(relogio));
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        window->show();
        QPointer<caixas_screen::LancamentoDialog> d =
            new caixas_screen::LancamentoDialog(f->provider<CaixasProvider>(), kCaixa, window.get());
        d->open();
        QTest::mouseClick(d->findChildren<TipoOption *>().at(1), Qt::LeftButton);
        QCOMPARE(d->tipo(), QStringLiteral("saida"));
        d->findChild<MoneyField *>()->setText(QStringLiteral("50"));
        d->findChild<QPlainTextEdit *>()->setPlainText(QStringLiteral("Troco"));
        const int envios = confirmTwiceOverALostAnswer(d, server(), POST, kLancamento, true, [&] {
            buttonNamed(d, QStringLiteral("Confirmar"))->click();
        });
        QCOMPARE(envios, 1);
        const QList<QJsonObject> trocos =
            server().store().find(QStringLiteral("caixa_movimentos"), [](const QJsonObject &m) {
                return m.value("descricao").toString() == u"Troco";
            });
        QCOMPARE(trocos.size(), 1);
        QCOMPARE(server().store().get(QStringLiteral("caixas"), kCaixa)->value("saldo_atual").toDouble(),
                 300.0);
    }

    // A sale recorded, then its connection dropped: confirmed again through the payment, it is found and
    // completes as a recorded sale; one sale stands.
    void saleOverALostAnswer_data() { relogios(); }
    void saleOverALostAnswer() {
        QFETCH(int, relogio);
        QVERIFY(abrirComRelogio(relogio));
        const qsizetype antes = vendasGuardadas();
        std::unique_ptr<PaymentSession> sessao = novaSessao();
        QVERIFY(venderPorPix(*sessao));
        loseNextAnswer(server(), POST, kVendas, true);
        QCOMPARE(awaitTask(sessao->_confirmar()).desfecho, Desfecho::Incerto);
        QVERIFY(!sessao->concluida());
        QCOMPARE(awaitTask(sessao->_verificar()).resultado, ResultadoVerificacao::Registrado);
        QVERIFY(sessao->concluida());
        QVERIFY(pdv().isEmpty());
        QVERIFY(!pdv().envioIncerto());
        QCOMPARE(server().requestsTo(POST, kVendas).size(), 1);
        QCOMPARE(vendasGuardadas(), antes + 1);
    }

    // A sale recorded and answered; the next customer buys the same, and that sale's connection closes
    // before the server records it. The look-up must not take the first for it: not found, it is sent, and
    // the server ends with both.
    void anIdenticalSaleIsSent_data() { relogios(); }
    void anIdenticalSaleIsSent() {
        QFETCH(int, relogio);
        QVERIFY(abrirComRelogio(relogio));
        const qsizetype antes = vendasGuardadas();
        std::unique_ptr<PaymentSession> sessao = novaSessao();
        QVERIFY(venderPorPix(*sessao));
        QCOMPARE(awaitTask(sessao->_confirmar()).desfecho, Desfecho::Registrado);

        sessao = novaSessao();
        QVERIFY(venderPorPix(*sessao));
        loseNextAnswer(server(), POST, kVendas, false);
        QCOMPARE(awaitTask(sessao->_confirmar()).desfecho, Desfecho::Incerto);
        QCOMPARE(awaitTask(sessao->_verificar()).resultado, ResultadoVerificacao::NaoRegistrado);
        QVERIFY(!sessao->concluida());
        QCOMPARE(awaitTask(sessao->_confirmar()).desfecho, Desfecho::Registrado);
        QVERIFY(sessao->concluida());
        QCOMPARE(server().requestsTo(POST, kVendas).size(), 3);
        QCOMPARE(vendasGuardadas(), antes + 2);
    }

    // A server that dates none of its answers, and a till that has recorded nothing there yet: no time can
    // be trusted, so the sales listed before the sale went are what tells it from an older alike one. Found
    // once after them, it is the sale sent, without asking; another alike listed then is never taken for it.
    void aServerWithoutDateTellsTheSaleByTheSalesListedBefore_data() {
        QTest::addColumn<bool>("registrada");
        QTest::newRow("recorded") << true;
        QTest::newRow("not recorded") << false;
    }
    void aServerWithoutDateTellsTheSaleByTheSalesListedBefore() {
        QFETCH(bool, registrada);
        QVERIFY(abrir([](DevServer &s) { s.setSendsDate(false); }));
        const qsizetype antes = vendasGuardadas();
        std::unique_ptr<PaymentSession> sessao = novaSessao();
        QVERIFY(venderPorPix(*sessao));
        QCOMPARE(awaitTask(sessao->_confirmar()).desfecho, Desfecho::Registrado);
        forgetServerWallClock(server(), f->api());

        sessao = novaSessao();
        QVERIFY(venderPorPix(*sessao));
        loseNextAnswer(server(), POST, kVendas, registrada);
        QCOMPARE(awaitTask(sessao->_confirmar()).desfecho, Desfecho::Incerto);
        // Without the server's day, neither the listing before nor the look-up bounds a period.
        for (const DevRequest &r : server().requestsTo(GET, kVendas))
            QVERIFY(!r.urlQuery().hasQueryItem("data_inicio"));
        QCOMPARE(awaitTask(sessao->_verificar()).resultado,
                 registrada ? ResultadoVerificacao::Registrado : ResultadoVerificacao::NaoRegistrado);
        if (!registrada) QCOMPARE(awaitTask(sessao->_confirmar()).desfecho, Desfecho::Registrado);
        QVERIFY(sessao->concluida());
        QCOMPARE(server().requestsTo(POST, kVendas).size(), registrada ? 1 : 2);
        QCOMPARE(vendasGuardadas(), antes + 2);
    }

private:
    static void relogios() {
        QTest::addColumn<int>("relogio");
        QTest::newRow("the server's clock three minutes behind") << -180;
        QTest::newRow("the server's clock three minutes ahead") << 180;
    }
};

TAREVO_TEST_MAIN(TestServerClock)

} // namespace tst_server_clock

#include "tst_server_clock.moc"
