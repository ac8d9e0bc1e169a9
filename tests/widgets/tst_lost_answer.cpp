#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QCoroSignal>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "services/mudanca_pendente.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"
#include "widgets/confirm_dialog.h"
#include "widgets/money_field.h"
#include "widgets/request_dialog.h"

#include <memory>

Q_DECLARE_METATYPE(RegistroParecido)

namespace tst_lost_answer {

// Stands for the server: holds each write and each search until the test answers it.
class Servidor : public QObject {
    Q_OBJECT
public:
    int envios = 0;
    int buscas = 0;
    // What the search finds the record standing as, when it stands some other way than asked.
    QString outra;
    // What an undecided search names.
    Parecidos parecidos;
    // Whether the kind settles with a record the user names, whether the provider then takes it, and the
    // records it was asked to take.
    bool escolhivel = false;
    bool tomaEscolhido = true;
    QList<RegistroParecido> escolhidos;
    void responder(bool registrado) { emit enviado(registrado ? 1 : 0); }
    void perderResposta() { emit enviado(2); }
    // The provider read the record before sending and found it standing `outra`: answered as such, or
    // thrown as its provider throws it.
    void acharOutra(bool lancada) { emit enviado(lancada ? 4 : 3); }
    void encontrar(ResultadoVerificacao resultado) { emit buscado(int(resultado)); }

signals:
    void enviado(int desfecho);
    void buscado(int resultado);
};

// A dialog that records a note, whose answer may be lost.
class NotaDialog : public RequestDialog {
    Q_OBJECT
public:
    NotaDialog(Servidor &servidor, bool confirmarAposNaoAchar, QWidget *parent)
        : RequestDialog(parent)
        , _servidor(servidor) {
        setLostAnswerRecord({QStringLiteral("a nota"), QStringLiteral("Nota"), true, confirmarAposNaoAchar});
        QVBoxLayout *layout = DialogKit::column(this);
        _espaco = new QWidget(this);
        _espaco->setFixedHeight(0);
        layout->addWidget(_espaco);
        _valor = DialogKit::addMoneyField(layout, QStringLiteral("Valor"), this);
        submitOnEnter(_valor);
        layout->addLayout(buttonRow({.confirm = QStringLiteral("Salvar")}));
    }

    MoneyField *valor() const { return _valor; }
    // Room taken above the field, as a long form takes it.
    void ocupar(int altura) { _espaco->setFixedHeight(altura); }
    // The text shown where a lost answer stands.
    QString aviso() const {
        for (QLabel *label : findChildren<QLabel *>())
            if (label->objectName() == u"lostAnswerLine" && label->isVisible()) return label->text();
        return {};
    }

private:
    QCoro::Task<Outcome> send() override {
        Servidor *servidor = &_servidor;
        ++servidor->envios;
        const int desfecho = co_await qCoro(servidor, &Servidor::enviado);
        if (desfecho == 2) co_return Outcome::unknown(QStringLiteral("Tempo de conexao esgotado"));
        if (desfecho == 3) co_return Outcome::foundOtherwise(servidor->outra);
        if (desfecho == 4) throw RegistroEmOutraSituacao(servidor->outra);
        co_return desfecho == 1 ? Outcome::success(QStringLiteral("Nota salva")) : Outcome::failure();
    }

    QCoro::Task<LookUp> lookUp() override {
        Servidor *servidor = &_servidor;
        ++servidor->buscas;
        const int resultado = co_await qCoro(servidor, &Servidor::buscado);
        LookUp achado{ResultadoVerificacao(resultado), Outcome::success(QStringLiteral("Nota salva")),
                      QStringLiteral("Servidor indisponivel"), servidor->outra};
        achado.lookAlikes = servidor->parecidos;
        if (servidor->escolhivel)
            achado.settle = [servidor, found = achado.found](RegistroParecido escolhido) {
                servidor->escolhidos.append(escolhido);
                return settledAs(servidor->tomaEscolhido, found);
            };
        co_return achado;
    }

    Servidor &_servidor;
    QWidget *_espaco;
    MoneyField *_valor;
};

// A write whose answer never came, as every request dialog handles it: it says so, keeps what was sent, and
// looks for it before anything goes again; it never sends again on its own.
class TestLostAnswer : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    std::unique_ptr<Servidor> servidor;
    QPointer<NotaDialog> dialog;

    void abrir(bool confirmarAposNaoAchar = false) {
        dialog = new NotaDialog(*servidor, confirmarAposNaoAchar, window.get());
        dialog->open();
    }

    // Sends 10 and loses its answer. False, the test failed, when the dialog did not take it so.
    [[nodiscard]] bool perder() {
        return checked([&] {
            dialog->valor()->setText(QStringLiteral("10"));
            QTest::keyClick(dialog->valor(), Qt::Key_Return);
            QCOMPARE(servidor->envios, 1);
            servidor->perderResposta();
            QTRY_VERIFY(dialog->isAnswerLost());
            QVERIFY(!dialog->isBusy());
        });
    }

    void confirmar() { buttonNamed(dialog, QStringLiteral("Salvar"))->click(); }

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
        servidor = std::make_unique<Servidor>();
        abrir();
    }

    void cleanup() {
        window.reset();
        // What is still held ends now, after its dialog.
        servidor->perderResposta();
        servidor->encontrar(ResultadoVerificacao::Falhou);
        QCoreApplication::processEvents();
        servidor.reset();
    }

    void saysSoAndKeepsWhatWasSent() {
        QVERIFY(perder());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->aviso(), QStringLiteral("Nao foi possivel confirmar se a nota foi registrada.\n"
                                                 "Tempo de conexao esgotado\n"
                                                 "Ao confirmar de novo, o servidor sera consultado antes de "
                                                 "qualquer novo envio."));
        QVERIFY(!dialog->valor()->isEnabled());
        QVERIFY(buttonNamed(dialog, QStringLiteral("Salvar"))->isEnabled());
        // Nothing more went out, and nothing goes on its own.
        QTest::qWait(0);
        QCOMPARE(servidor->envios, 1);
        QCOMPARE(servidor->buscas, 0);
    }

    // The message stands whole above the buttons, and the dialog grows to hold it.
    void theDialogGrowsToHoldTheMessage() {
        const int antes = dialog->height();
        QVERIFY(perder());
        QLabel *linha = dialog->findChild<QLabel *>(QStringLiteral("lostAnswerLine"));
        QTRY_VERIFY(linha->height() >= linha->heightForWidth(linha->width()));
        QVERIFY(dialog->height() >= antes + linha->height());
        QAbstractButton *salvar = buttonNamed(dialog, QStringLiteral("Salvar"));
        QVERIFY(linha->mapTo(dialog, QPoint(0, linha->height())).y() <= salvar->y());
        QVERIFY(dialog->valor()->geometry().bottom() < linha->mapTo(dialog, QPoint()).y());
    }

    // Where the screen has no room for the whole message beside the rest, the message scrolls; the dialog
    // stays on the screen with its buttons.
    void aScreenTooLowScrollsTheMessage() {
        dialog->setFixedWidth(260);
        QTRY_VERIFY(dialog->isVisible());
        const QRect tela = dialog->screen()->availableGeometry();
        const int linhas = dialog->fontMetrics().lineSpacing();
        dialog->ocupar(tela.height() - dialog->frameGeometry().height() - 4 * linhas);
        QTRY_VERIFY(dialog->frameGeometry().height() >= tela.height() - 4 * linhas);
        QVERIFY(perder());
        QLabel *linha = dialog->findChild<QLabel *>(QStringLiteral("lostAnswerLine"));
        auto *caixa = dialog->findChild<QScrollArea *>(QStringLiteral("lostAnswerBox"));
        QVERIFY(caixa && caixa->isAncestorOf(linha));
        QTRY_VERIFY(caixa->verticalScrollBar()->maximum() > 0);
        QVERIFY(caixa->height() >= 2 * linhas);
        QVERIFY(linha->height() >= linha->heightForWidth(linha->width()));
        QVERIFY2(tela.contains(dialog->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(dialog->frameGeometry().x())
                                .arg(dialog->frameGeometry().y())
                                .arg(dialog->frameGeometry().width())
                                .arg(dialog->frameGeometry().height())));
        QAbstractButton *salvar = buttonNamed(dialog, QStringLiteral("Salvar"));
        QVERIFY(dialog->rect().contains(salvar->geometry()));
        QVERIFY(caixa->mapTo(dialog, QPoint(0, caixa->height())).y() <= salvar->y());
    }

    // The next confirmation looks first: found, it ends as a success and sends nothing; not found, it sends;
    // a failed search keeps it unknown.
    void theNextConfirmationLooksFirst_data() {
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("envios");
        QTest::newRow("found") << int(ResultadoVerificacao::Registrado) << 1;
        QTest::newRow("not found") << int(ResultadoVerificacao::NaoRegistrado) << 2;
        QTest::newRow("search failed") << int(ResultadoVerificacao::Falhou) << 1;
    }
    void theNextConfirmationLooksFirst() {
        QFETCH(int, resultado);
        QFETCH(int, envios);
        QVERIFY(perder());
        confirmar();
        QCOMPARE(servidor->buscas, 1);
        QCOMPARE(servidor->envios, 1);
        QVERIFY(dialog->isBusy());
        servidor->encontrar(ResultadoVerificacao(resultado));
        QTRY_COMPARE(servidor->envios, envios);
        switch (ResultadoVerificacao(resultado)) {
        case ResultadoVerificacao::Registrado:
            QTRY_VERIFY(!dialog->isVisible());
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            QCOMPARE(snackText(window.get()), QStringLiteral("Nota salva"));
            break;
        case ResultadoVerificacao::NaoRegistrado:
            QVERIFY(!dialog->isAnswerLost());
            QVERIFY(dialog->aviso().isEmpty());
            servidor->responder(true);
            QTRY_VERIFY(!dialog->isVisible());
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            break;
        default:
            QTRY_VERIFY(!dialog->isBusy());
            QVERIFY(dialog->isAnswerLost());
            QVERIFY(!dialog->valor()->isEnabled());
            QCOMPARE(dialog->aviso(), QStringLiteral("Nao foi possivel verificar a nota.\n"
                                                     "Servidor indisponivel\n"
                                                     "Confirme de novo para tentar outra vez."));
            break;
        }
    }

    // Found standing some other way than asked (paid by another method): said plainly; nothing goes again,
    // what was sent stays as it was, the confirming button is off, and the dialog closes without a question.
    // So it is whether the look after a lost answer found it so, or the provider's own reading before it sent
    // (a dialog opened again over a write whose answer was lost, a refusal read after a lost answer).
    void standingOtherwiseIsSaidAndSendsNothing_data() {
        QTest::addColumn<int>("como"); // 0: the look; 1: send()'s answer; 2: send()'s failure
        QTest::newRow("found so by the look after a lost answer") << 0;
        QTest::newRow("found so before sending") << 1;
        QTest::newRow("found so before sending, thrown") << 2;
    }
    void standingOtherwiseIsSaidAndSendsNothing() {
        QFETCH(int, como);
        servidor->outra = QStringLiteral("A nota ja consta com outro valor.");
        if (como == 0) {
            QVERIFY(perder());
            confirmar();
            servidor->encontrar(ResultadoVerificacao::Falhou);
        } else {
            dialog->valor()->setText(QStringLiteral("10"));
            confirmar();
            servidor->acharOutra(como == 2);
        }
        QTRY_VERIFY(!dialog->isBusy());
        QVERIFY(dialog->isStandingOtherwise());
        QVERIFY(!dialog->isAnswerLost());
        QCOMPARE(dialog->aviso(),
                 QStringLiteral("A nota ja consta com outro valor.\nNada foi enviado de novo."));
        QVERIFY(!dialog->valor()->isEnabled());
        QAbstractButton *salvar = buttonNamed(dialog, QStringLiteral("Salvar"));
        QVERIFY(!salvar->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Return);
        QTest::qWait(0);
        QCOMPARE(servidor->envios, 1);
        QCOMPARE(servidor->buscas, como == 0 ? 1 : 0);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!shownDialog<ConfirmDialog>(window.get()));
    }

    // The checkout's way: a search that finds nothing lets the user change and confirm again.
    void notFoundCanWaitForAnotherConfirmation() {
        delete dialog;
        abrir(true);
        QVERIFY(perder());
        QCOMPARE(dialog->aviso().section(u'\n', -1), QStringLiteral("Verifique antes de enviar de novo."));
        confirmar();
        servidor->encontrar(ResultadoVerificacao::NaoRegistrado);
        QTRY_VERIFY(!dialog->isBusy());
        QCOMPARE(servidor->envios, 1);
        QVERIFY(!dialog->isAnswerLost());
        QVERIFY(dialog->valor()->isEnabled());
        QCOMPARE(dialog->aviso(), QStringLiteral("A nota nao foi registrada. Confirme para enviar de novo."));
        confirmar();
        QCOMPARE(servidor->envios, 2);
        QCOMPARE(servidor->buscas, 1);
    }

    // The question says what the search found: how many records, which (number and time as the server
    // wrote them), whether they came after the try; and where the search cannot name them, only that the
    // records do not tell.
    void lookAlikesQuestionSaysWhatWasFound_data() {
        QTest::addColumn<QList<RegistroParecido>>("quais");
        QTest::addColumn<bool>("depois");
        QTest::addColumn<QString>("pergunta");
        const RegistroParecido doze{"12", "2026-12-17T10:00:03"};
        const RegistroParecido treze{"13", "2026-12-17 10:01:59-03:00"};
        QTest::newRow("two after the try")
            << QList<RegistroParecido>{doze, treze} << true
            << "Ha no servidor 2 registros iguais ao que foi enviado, feitos depois do envio (numero 12, de "
               "17/12/2026 10:00; numero 13, de 17/12/2026 10:01), e nao e possivel saber se um deles e "
               "este. "
               "Enviar de novo mesmo assim?";
        QTest::newRow("one that may be older")
            << QList<RegistroParecido>{doze} << false
            << "Ha no servidor um registro igual ao que foi enviado (numero 12, de 17/12/2026 10:00), e nao "
               "e "
               "possivel saber se foi feito antes ou depois do envio. Enviar de novo mesmo assim?";
        QTest::newRow("without numbers, without a time")
            << QList<RegistroParecido>{{"", "2026-12-17T10:00:03"}, {"7", ""}} << false
            << "Ha no servidor 2 registros iguais ao que foi enviado (de 17/12/2026 10:00; numero 7), e nao "
               "e "
               "possivel saber se foram feitos antes ou depois do envio. Enviar de novo mesmo assim?";
        QTest::newRow("seven: five named") << QList<RegistroParecido>(7, {"9", ""}) << true
                                           << "Ha no servidor 7 registros iguais ao que foi enviado, feitos "
                                              "depois do envio (numero 9; numero "
                                              "9; numero 9; numero 9; numero 9; e mais 2), e nao e possivel "
                                              "saber se um deles e este. Enviar "
                                              "de novo mesmo assim?";
        QTest::newRow("none named")
            << QList<RegistroParecido>{} << true
            << "Os registros do servidor nao permitem saber se a nota foi registrada. "
               "Enviar de novo mesmo assim?";
    }
    void lookAlikesQuestionSaysWhatWasFound() {
        QFETCH(QList<RegistroParecido>, quais);
        QFETCH(bool, depois);
        QFETCH(QString, pergunta);
        servidor->parecidos = Parecidos{quais, depois};
        QVERIFY(perder());
        confirmar();
        servidor->encontrar(ResultadoVerificacao::Ambiguo);
        ConfirmDialog *dialogo = nullptr;
        QTRY_VERIFY((dialogo = shownDialog<ConfirmDialog>(dialog)));
        QVERIFY2(labelTexts(dialogo).contains(pergunta), qPrintable(labelTexts(dialogo).join(u'|')));
        dialogo->botaoCancelar()->click();
        QTRY_VERIFY(!dialog->isBusy());
        QCOMPARE(servidor->envios, 1);
    }

    // More than one record could be it: only the user decides to send again; "Voltar", or the question
    // dismissed, sends nothing and leaves it unknown.
    void lookAlikesAsk_data() {
        QTest::addColumn<QString>("resposta");
        QTest::newRow("back") << "Voltar";
        QTest::newRow("question dismissed") << "Esc";
        QTest::newRow("send again") << "Enviar de novo";
    }
    void lookAlikesAsk() {
        QFETCH(QString, resposta);
        const bool enviar = resposta == u"Enviar de novo";
        QVERIFY(perder());
        confirmar();
        servidor->encontrar(ResultadoVerificacao::Ambiguo);
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(dialog)));
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Nota talvez registrada"));
        QCOMPARE(servidor->envios, 1);
        if (resposta == u"Esc")
            QTest::keyClick(pergunta, Qt::Key_Escape);
        else
            buttonNamed(pergunta, resposta)->click();
        // Whichever comes first: another write going out, or the dialog waiting again.
        waitUntil([this] { return servidor->envios > 1 || !dialog->isBusy(); },
                  QStringLiteral("the dialog to send again or to wait for the user"));
        QCOMPARE(servidor->envios, enviar ? 2 : 1);
        if (enviar) {
            servidor->responder(true);
            QTRY_VERIFY(!dialog->isVisible());
        } else {
            QVERIFY(!dialog->isBusy());
            QVERIFY(dialog->isAnswerLost());
            QVERIFY(dialog->isVisible());
            QCOMPARE(servidor->buscas, 1);
        }
    }

    // Where the kind can settle with a record the user names, the question offers each record it names as
    // the one sent, by its number or else its time (to the second where two share a minute), once per record
    // the user can tell apart, and says so before it asks; records without a key get no answer.
    void lookAlikesAreOfferedByName_data() {
        QTest::addColumn<QList<RegistroParecido>>("quais");
        QTest::addColumn<QStringList>("respostas");
        QTest::addColumn<QString>("pergunta");
        const RegistroParecido doze{"12", "2026-12-17T10:00:03", "12"};
        const RegistroParecido treze{"13", "2026-12-17 10:01:59-03:00", "13"};
        const RegistroParecido dasDez{"", "2026-12-17T10:00:03", "saida|5000|Troco|2026-12-17T10:00:03"};
        const RegistroParecido dasDezEQuatro{"", "2026-12-17T10:00:04",
                                             "saida|5000|Troco|2026-12-17T10:00:04"};
        const RegistroParecido dasOnze{"", "2026-12-17T11:00:00", "saida|5000|Troco|2026-12-17T11:00:00"};
        QTest::newRow("by number")
            << QList<RegistroParecido>{doze, treze} << QStringList{"E a nota 12", "E a nota 13"}
            << "Ha no servidor 2 registros iguais ao que foi enviado, feitos depois do envio (numero 12, de "
               "17/12/2026 10:00; numero 13, de 17/12/2026 10:01), e nao e possivel saber se um deles e "
               "este. Se um deles for este, indique qual. Enviar de novo mesmo assim?";
        QTest::newRow("by time, to the minute")
            << QList<RegistroParecido>{dasDez, dasOnze}
            << QStringList{"E a nota de 17/12/2026 10:00", "E a nota de 17/12/2026 11:00"}
            << "Ha no servidor 2 registros iguais ao que foi enviado, feitos depois do envio (de 17/12/2026 "
               "10:00; de 17/12/2026 11:00), e nao e possivel saber se um deles e este. Se um deles for "
               "este, indique qual. Enviar de novo mesmo assim?";
        QTest::newRow("by time, to the second within a minute")
            << QList<RegistroParecido>{dasDez, dasDezEQuatro, dasOnze}
            << QStringList{"E a nota de 17/12/2026 10:00:03", "E a nota de 17/12/2026 10:00:04",
                           "E a nota de 17/12/2026 11:00"}
            << "Ha no servidor 3 registros iguais ao que foi enviado, feitos depois do envio (de 17/12/2026 "
               "10:00:03; de 17/12/2026 10:00:04; de 17/12/2026 11:00), e nao e possivel saber se um deles "
               "e este. Se um deles for este, indique qual. Enviar de novo mesmo assim?";
        QTest::newRow("alike to the second: one answer")
            << QList<RegistroParecido>{dasDez, dasDez} << QStringList{"E a nota de 17/12/2026 10:00:03"}
            << QString();
        QTest::newRow("without a key") << QList<RegistroParecido>{{"12", "2026-12-17T10:00:03"}, treze}
                                       << QStringList{"E a nota 13"} << QString();
        QTest::newRow("none can be named")
            << QList<RegistroParecido>{{"12", "2026-12-17T10:00:03"}, {"13", ""}} << QStringList{}
            << "Ha no servidor 2 registros iguais ao que foi enviado, feitos depois do envio (numero 12, de "
               "17/12/2026 10:00; numero 13), e nao e possivel saber se um deles e este. Enviar de novo "
               "mesmo assim?";
        QTest::newRow("one that may be older")
            << QList<RegistroParecido>{doze} << QStringList{"E a nota 12"} << QString();
    }
    void lookAlikesAreOfferedByName() {
        QFETCH(QList<RegistroParecido>, quais);
        QFETCH(QStringList, respostas);
        QFETCH(QString, pergunta);
        servidor->parecidos = Parecidos{quais, quais.size() > 1};
        servidor->escolhivel = true;
        QVERIFY(perder());
        confirmar();
        servidor->encontrar(ResultadoVerificacao::Ambiguo);
        ConfirmDialog *dialogo = nullptr;
        QTRY_VERIFY((dialogo = shownDialog<ConfirmDialog>(dialog)));
        QStringList oferecidas;
        for (QPushButton *b : dialogo->botoesDeEscolha()) {
            QVERIFY(b->isVisible() && b->isEnabled());
            QCOMPARE(b->accessibleName(), b->text());
            oferecidas << b->text();
        }
        QCOMPARE(oferecidas, respostas);
        if (!pergunta.isEmpty())
            QVERIFY2(labelTexts(dialogo).contains(pergunta), qPrintable(labelTexts(dialogo).join(u'|')));
        dialogo->botaoCancelar()->click();
        QTRY_VERIFY(!dialog->isBusy());
        QVERIFY(servidor->escolhidos.isEmpty());
        QCOMPARE(servidor->envios, 1);
    }

    // A record named as the one sent settles the write as found: the dialog ends as a success, nothing is
    // sent, and the provider is handed that very record. Chosen by click, from the keyboard or through the
    // button's accessible action alike. A provider that no longer holds it says so, and it stays unknown.
    void aRecordNamedEndsTheWrite_data() {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("tomado");
        for (const char *como : {"click", "keyboard", "accessible action"})
            QTest::addRow("%s", como) << QString::fromLatin1(como) << true;
        QTest::newRow("no longer held") << "click" << false;
    }
    void aRecordNamedEndsTheWrite() {
        QFETCH(QString, como);
        QFETCH(bool, tomado);
        const RegistroParecido doze{"12", "2026-12-17T10:00:03", "id12"};
        const RegistroParecido treze{"13", "2026-12-17T10:00:04", "id13"};
        servidor->parecidos = Parecidos{{doze, treze}, true};
        servidor->escolhivel = true;
        servidor->tomaEscolhido = tomado;
        QVERIFY(perder());
        confirmar();
        servidor->encontrar(ResultadoVerificacao::Ambiguo);
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(dialog)));
        QPushButton *treze_ = pergunta->botoesDeEscolha().value(1);
        QVERIFY(treze_);
        QCOMPARE(treze_->text(), QStringLiteral("E a nota 13"));
        if (como == u"keyboard") {
            // In the order they stand: the answers, then "Voltar" and "Enviar de novo".
            pergunta->botoesDeEscolha().first()->setFocus();
            QTest::keyClick(pergunta->focusWidget(), Qt::Key_Tab);
            QCOMPARE(pergunta->focusWidget(), treze_);
            QTest::keyClick(treze_, Qt::Key_Tab);
            QCOMPARE(pergunta->focusWidget(), pergunta->botaoCancelar());
            QTest::keyClick(pergunta->botaoCancelar(), Qt::Key_Backtab);
            QTest::keyClick(treze_, Qt::Key_Space);
        } else if (como == u"accessible action") {
            QVERIFY(doAccessibleAction(treze_, QAccessibleActionInterface::pressAction()));
        } else {
            treze_->click();
        }
        QTRY_COMPARE(servidor->escolhidos.size(), 1);
        QCOMPARE(servidor->escolhidos.first().chave, QStringLiteral("id13"));
        if (tomado) {
            QTRY_VERIFY(!dialog->isVisible());
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            QCOMPARE(snackText(window.get()), QStringLiteral("Nota salva"));
        } else {
            QTRY_VERIFY(!dialog->isBusy());
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->isAnswerLost());
        }
        QCOMPARE(servidor->envios, 1);
        QCOMPARE(servidor->buscas, 1);
    }

    // A record that may be recorded is not left behind without a word.
    void closingAsksFirst_data() {
        QTest::addColumn<bool>("fechar");
        QTest::newRow("back") << false;
        QTest::newRow("close") << true;
    }
    void closingAsksFirst() {
        QFETCH(bool, fechar);
        QVERIFY(perder());
        QTest::keyClick(dialog, Qt::Key_Escape);
        ConfirmDialog *pergunta = nullptr;
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(dialog)));
        QVERIFY(labelTexts(pergunta).contains(
            QStringLiteral("Nao foi possivel confirmar se a nota foi registrada. Fechar sem verificar?")));
        QVERIFY(dialog->isVisible());
        (fechar ? pergunta->botaoConfirmar() : pergunta->botaoCancelar())->click();
        QTRY_COMPARE(!dialog->isVisible(), fechar);
        QCOMPARE(servidor->envios, 1);
        QCOMPARE(servidor->buscas, 0);
    }
};

TAREVO_TEST_MAIN(TestLostAnswer)

} // namespace tst_lost_answer

#include "tst_lost_answer.moc"
