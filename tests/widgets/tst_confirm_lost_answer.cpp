#include <QLabel>
#include <QPointer>
#include <QTest>

#include "services/api_exception.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"
#include "widgets/confirm_dialog.h"

#include <memory>

namespace tst_confirm_lost_answer {

// What each run of the operation meets, in order.
enum class Vez { Perdida, LeituraFalhou, Recusada, Feita };

// One question's runs and how it ended. Each test has its own: a question left open by a failed test still
// ends (its window goes) and writes only here, never into the next test's.
struct Estado {
    QList<Vez> vezes;
    int execucoes = 0;
    // The provider still holds the write unknown (its look failed).
    bool aindaIncerta = false;
    std::optional<std::optional<bool>> resposta;
    std::optional<QString> falha;
    bool terminou() const { return resposta || falha; }
};

QCoro::Task<> perguntar(QWidget *janela, std::shared_ptr<Estado> estado) {
    auto operacao = [estado]() -> QCoro::Task<bool> {
        const Vez vez = estado->vezes.value(estado->execucoes++, Vez::Feita);
        estado->aindaIncerta = false;
        switch (vez) {
        case Vez::Perdida:
            estado->aindaIncerta = true;
            throw ApiException(QStringLiteral("Tempo de conexao esgotado"),
                               ApiException::Delivery::Unanswered);
        case Vez::LeituraFalhou:
            estado->aindaIncerta = true;
            throw ApiException(QStringLiteral("Servidor indisponivel"), ApiException::Delivery::Answered,
                               500);
        case Vez::Recusada:
            throw ApiException(QStringLiteral("Recusado"));
        case Vez::Feita:
            break;
        }
        co_return true;
    };
    ConfirmDialog::Pergunta pergunta{QStringLiteral("Cancelar Venda"), QStringLiteral("Deseja cancelar?"),
                                     QStringLiteral("Cancelar Venda"), ConfirmDialog::Tom::Perigo,
                                     QStringLiteral("Voltar")};
    ConfirmDialog::SemResposta semResposta = ConfirmDialog::semResposta(
        QStringLiteral("o cancelamento da venda"), false, [estado] { return estado->aindaIncerta; });
    try {
        estado->resposta = co_await ConfirmDialog::confirmarEExecutar(
            janela, std::move(pergunta), std::move(operacao), std::move(semResposta));
    } catch (const std::exception &e) {
        estado->falha = failureText(e);
    }
}

// A question that runs a write whose answer may be lost: it says so and stays open; each further yes runs
// the write again (its provider looks first); dismissed, it ends unconfirmed. Every wait ends on what the
// question shows once a run has ended (busy no more, or closed), so a question that takes one outcome for
// another fails at once.
class TestConfirmLostAnswer : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> janela;
    std::shared_ptr<Estado> e;

    ConfirmDialog *dialogo() { return shownDialog<ConfirmDialog>(janela.get()); }
    static QString aviso(ConfirmDialog *d) {
        auto *linha = d ? d->findChild<QLabel *>(QStringLiteral("lostAnswerLine")) : nullptr;
        return linha && linha->isVisible() ? linha->text() : QString();
    }
    // Asks; answers the question shown.
    QPointer<ConfirmDialog> abrir(QList<Vez> vezes) {
        e->vezes = std::move(vezes);
        perguntar(janela.get(), e);
        QPointer<ConfirmDialog> d;
        waitUntil([&] { return bool(d = dialogo()); }, QStringLiteral("the question"));
        return d;
    }
    // A yes, and the end of the run it starts: the question busy no more, or gone.
    [[nodiscard]] bool sim(const QPointer<ConfirmDialog> &d) {
        return checked([&] {
            QVERIFY(d && d->isVisible() && !d->isOcupado());
            const int antes = e->execucoes;
            d->botaoConfirmar()->click();
            waitUntil([&] { return e->execucoes > antes && (!d || !d->isVisible() || !d->isOcupado()); },
                      QStringLiteral("the end of the run a yes started"));
        });
    }
    // The question says the outcome is unknown and stays open, waiting for a yes.
    [[nodiscard]] static bool semResposta(const QPointer<ConfirmDialog> &d) {
        return checked([&] {
            QVERIFY2(d && d->isVisible(), "the question closed over a lost answer");
            QVERIFY(d->isAnswerLost());
            QVERIFY(!d->isOcupado());
            QVERIFY(d->botaoConfirmar()->isEnabled());
            QVERIFY(d->botaoCancelar()->isEnabled());
        });
    }
    // The question has closed, and its task ended.
    [[nodiscard]] bool terminou(const QPointer<ConfirmDialog> &d) {
        return checked([&] {
            QVERIFY2(!d || !d->isVisible(), qPrintable(QStringLiteral("still open: ") + aviso(d)));
            waitUntil([&] { return e->terminou(); }, QStringLiteral("the end of the question's task"));
        });
    }

private slots:
    void init() {
        janela = std::make_unique<QWidget>();
        janela->resize(800, 600);
        janela->show();
        e = std::make_shared<Estado>();
    }
    void cleanup() { janela.reset(); }

    void saysSoStaysOpenAndRunsAgainOnTheNextYes() {
        QPointer<ConfirmDialog> d = abrir({Vez::Perdida, Vez::Feita});
        QVERIFY(sim(d));
        QVERIFY(semResposta(d));
        QCOMPARE(e->execucoes, 1);
        QCOMPARE(aviso(d),
                 QStringLiteral("Nao foi possivel confirmar se o cancelamento da venda foi registrado.\n"
                                "Tempo de conexao esgotado\n"
                                "Ao confirmar de novo, o servidor sera consultado antes de qualquer "
                                "novo envio."));
        // Nothing goes on its own.
        QTest::qWait(0);
        QCOMPARE(e->execucoes, 1);
        QVERIFY(!e->terminou());
        QVERIFY(sim(d));
        QVERIFY(terminou(d));
        QCOMPARE(e->execucoes, 2);
        QCOMPARE(*e->resposta, std::optional<bool>(true));
        QVERIFY(!e->falha);
    }

    // A look at the record that failed leaves it unknown: said so with the look's failure, still open.
    void aFailedLookKeepsItUnknown() {
        QPointer<ConfirmDialog> d = abrir({Vez::Perdida, Vez::LeituraFalhou, Vez::Feita});
        QVERIFY(sim(d));
        QVERIFY(semResposta(d));
        QVERIFY(sim(d));
        QVERIFY(semResposta(d));
        QCOMPARE(e->execucoes, 2);
        QVERIFY2(aviso(d).contains(QStringLiteral("Servidor indisponivel")), qPrintable(aviso(d)));
        QVERIFY(!e->terminou());
        QVERIFY(sim(d));
        QVERIFY(terminou(d));
        QCOMPARE(*e->resposta, std::optional<bool>(true));
    }

    // Dismissed while unknown, it ends unconfirmed and runs nothing more; a refusal that is an answer closes
    // it with the failure, as ever, also when it answers the yes after a lost answer.
    void dismissedOrRefused_data() {
        QTest::addColumn<bool>("recusada");
        QTest::addColumn<bool>("depoisDePerdida");
        QTest::newRow("dismissed after a lost answer") << false << true;
        QTest::newRow("refused, an answer") << true << false;
        QTest::newRow("refused after a lost answer") << true << true;
    }
    void dismissedOrRefused() {
        QFETCH(bool, recusada);
        QFETCH(bool, depoisDePerdida);
        QList<Vez> vezes;
        if (depoisDePerdida) vezes << Vez::Perdida;
        if (recusada) vezes << Vez::Recusada;
        QPointer<ConfirmDialog> d = abrir(vezes);
        QVERIFY(sim(d));
        if (depoisDePerdida) {
            QVERIFY(semResposta(d));
            if (!recusada) {
                // Warned first, as a request dialog over a lost answer warns.
                QTest::keyClick(d, Qt::Key_Escape);
                QPointer<ConfirmDialog> antes;
                waitUntil(
                    [&] { return d && (antes = d->findChild<ConfirmDialog *>()) && antes->isVisible(); },
                    QStringLiteral("the warning before closing"));
                QCOMPARE(antes->windowTitle(), QStringLiteral("Cancelamento da venda nao confirmado"));
                QVERIFY(!e->terminou());
                buttonNamed(antes, QStringLiteral("Fechar"))->click();
                waitUntil([&] { return !d || !d->isVisible(); }, QStringLiteral("the question closed"));
                QVERIFY(terminou(d));
                QCOMPARE(*e->resposta, std::optional<bool>());
                QVERIFY(!e->falha);
                QCOMPARE(e->execucoes, 1);
                return;
            }
            QVERIFY(sim(d));
        }
        QVERIFY2(!d || !d->isVisible(),
                 qPrintable(QStringLiteral("a refusal taken for a lost answer: ") + aviso(d)));
        QVERIFY(terminou(d));
        QCOMPARE(e->falha, std::optional<QString>(QStringLiteral("Recusado")));
        QVERIFY(!e->resposta);
        QCOMPARE(e->execucoes, depoisDePerdida ? 2 : 1);
    }
};

TAREVO_TEST_MAIN(TestConfirmLostAnswer)

} // namespace tst_confirm_lost_answer

#include "tst_confirm_lost_answer.moc"
