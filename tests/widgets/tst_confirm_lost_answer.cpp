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

// A question that runs a write whose answer may be lost: it says so and stays open; each further yes runs
// the write again (its provider looks first); dismissed, it ends unconfirmed.
class TestConfirmLostAnswer : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> janela;
    QList<Vez> vezes;
    int execucoes = 0;
    // The provider still holds the write unknown (its look failed).
    bool aindaIncerta = false;
    std::optional<std::optional<bool>> resposta;
    std::optional<QString> falha;

    QCoro::Task<> perguntar() {
        auto operacao = [this]() -> QCoro::Task<bool> {
            const Vez vez = vezes.value(execucoes++, Vez::Feita);
            aindaIncerta = false;
            switch (vez) {
            case Vez::Perdida:
                aindaIncerta = true;
                throw ApiException(QStringLiteral("Tempo de conexao esgotado"),
                                   ApiException::Delivery::Unanswered);
            case Vez::LeituraFalhou:
                aindaIncerta = true;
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
            QStringLiteral("o cancelamento da venda"), false, [this] { return aindaIncerta; });
        try {
            resposta = co_await ConfirmDialog::confirmarEExecutar(
                janela.get(), std::move(pergunta), std::move(operacao), std::move(semResposta));
        } catch (const std::exception &e) {
            falha = failureText(e);
        }
    }

    ConfirmDialog *dialogo() { return shownDialog<ConfirmDialog>(janela.get()); }
    QString aviso(ConfirmDialog *d) {
        auto *linha = d->findChild<QLabel *>(QStringLiteral("lostAnswerLine"));
        return linha && linha->isVisible() ? linha->text() : QString();
    }

private slots:
    void init() {
        janela = std::make_unique<QWidget>();
        janela->resize(800, 600);
        janela->show();
        vezes.clear();
        execucoes = 0;
        aindaIncerta = false;
        resposta.reset();
        falha.reset();
    }
    void cleanup() { janela.reset(); }

    void saysSoStaysOpenAndRunsAgainOnTheNextYes() {
        vezes = {Vez::Perdida, Vez::Feita};
        perguntar();
        QPointer<ConfirmDialog> d;
        QTRY_VERIFY((d = dialogo()));
        d->botaoConfirmar()->click();
        QTRY_VERIFY(d->isAnswerLost());
        QCOMPARE(execucoes, 1);
        QVERIFY(d->isVisible());
        QVERIFY(!d->isOcupado());
        QVERIFY(d->botaoConfirmar()->isEnabled());
        QVERIFY(d->botaoCancelar()->isEnabled());
        QCOMPARE(aviso(d),
                 QStringLiteral("Nao foi possivel confirmar se o cancelamento da venda foi registrado.\n"
                                "Tempo de conexao esgotado\n"
                                "Ao confirmar de novo, o servidor sera consultado antes de qualquer "
                                "novo envio."));
        // Nothing goes on its own.
        QTest::qWait(0);
        QCOMPARE(execucoes, 1);
        QVERIFY(!resposta && !falha);
        d->botaoConfirmar()->click();
        QTRY_VERIFY(resposta);
        QVERIFY(!d || !d->isVisible());
        QCOMPARE(execucoes, 2);
        QCOMPARE(*resposta, std::optional<bool>(true));
        QVERIFY(!falha);
    }

    // A look at the record that failed leaves it unknown: said so with the look's failure, still open.
    void aFailedLookKeepsItUnknown() {
        vezes = {Vez::Perdida, Vez::LeituraFalhou, Vez::Feita};
        perguntar();
        QPointer<ConfirmDialog> d;
        QTRY_VERIFY((d = dialogo()));
        d->botaoConfirmar()->click();
        QTRY_VERIFY(d->isAnswerLost());
        d->botaoConfirmar()->click();
        QTRY_COMPARE(execucoes, 2);
        QTRY_VERIFY(aviso(d).contains(QStringLiteral("Servidor indisponivel")));
        QVERIFY(d->isVisible() && !d->isOcupado());
        QVERIFY(!falha);
        d->botaoConfirmar()->click();
        QTRY_VERIFY(resposta);
        QVERIFY(!d || !d->isVisible());
        QCOMPARE(*resposta, std::optional<bool>(true));
    }

    // Dismissed while unknown, it ends unconfirmed and runs nothing more; a refusal that is an answer closes
    // it with the failure, as ever.
    void dismissedOrRefused_data() {
        QTest::addColumn<bool>("recusada");
        QTest::newRow("dismissed after a lost answer") << false;
        QTest::newRow("refused, an answer") << true;
    }
    void dismissedOrRefused() {
        QFETCH(bool, recusada);
        vezes = {recusada ? Vez::Recusada : Vez::Perdida};
        perguntar();
        QPointer<ConfirmDialog> d;
        QTRY_VERIFY((d = dialogo()));
        d->botaoConfirmar()->click();
        if (recusada) {
            QTRY_COMPARE(falha, std::optional<QString>(QStringLiteral("Recusado")));
            QVERIFY(!d || !d->isVisible());
            QVERIFY(!resposta);
        } else {
            QTRY_VERIFY(d->isAnswerLost());
            // Warned first, as a request dialog over a lost answer warns.
            QTest::keyClick(d, Qt::Key_Escape);
            QPointer<ConfirmDialog> antes;
            QTRY_VERIFY(d && (antes = d->findChild<ConfirmDialog *>()) && antes->isVisible());
            QCOMPARE(antes->windowTitle(), QStringLiteral("Cancelamento da venda nao confirmado"));
            QVERIFY(!resposta);
            buttonNamed(antes, QStringLiteral("Fechar"))->click();
            QTRY_VERIFY(resposta);
            QVERIFY(!d || !d->isVisible());
            QVERIFY(!*resposta);
            QVERIFY(!falha);
        }
        QCOMPARE(execucoes, 1);
    }
};

TAREVO_TEST_MAIN(TestConfirmLostAnswer)

} // namespace tst_confirm_lost_answer

#include "tst_confirm_lost_answer.moc"
