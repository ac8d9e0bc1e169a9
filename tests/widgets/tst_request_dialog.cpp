/*
 * Tests the request-dialog base through a minimal subclass whose send coroutine waits on a Gate
 * signal, so each test decides when a request ends and how. init builds a shown window, a Gate and
 * an opened dialog parented to that window. cleanup destroys the window before it releases any
 * held request, so a suspended send resumes after its dialog is gone. Each test types into the
 * money field, presses Return to submit, answers through the gate, and then checks the busy state,
 * the buttons, the snack text, the failure line and who may close the dialog.
 */
#include <QCoroSignal>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "services/api_exception.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"
#include "widgets/busy_button.h"
#include "widgets/money_field.h"
#include "widgets/request_dialog.h"

#include <memory>

namespace tst_request_dialog {

// Stands for the server: holds each request until the test answers it.
class Gate : public QObject {
    Q_OBJECT
public:
    int requests = 0;
    // Emits with thrown false, so send rebuilds the same Outcome. fail emits thrown true, so send
    // throws ApiException instead; the data rows expect the base to show that as "Erro: " followed
    // by the message.
    void answer(const RequestDialog::Outcome &outcome) {
        emit answered(outcome.succeeded, outcome.message, false);
    }
    void fail(const QString &text) { emit answered(false, text, true); }

signals:
    // send receives these three arguments as one tuple through qCoro, and its structured binding
    // depends on this order.
    void answered(bool succeeded, QString message, bool thrown);
};

// The smallest request dialog: a money field that must hold something, sent through the gate.
class NotaDialog : public RequestDialog {
    Q_OBJECT
public:
    NotaDialog(Gate &gate, QWidget *parent)
        : RequestDialog(parent)
        , _gate(gate) {
        QVBoxLayout *layout = DialogKit::column(this);
        _valor = DialogKit::addMoneyField(layout, QStringLiteral("Valor"), this);
        submitOnEnter(_valor);
        layout->addLayout(
            buttonRow({.confirm = QStringLiteral("Salvar"), .busyText = QStringLiteral("Salvando...")}));
    }

    using RequestDialog::addFailureLine;
    using RequestDialog::setClosing;
    MoneyField *valor() const { return _valor; }

private:
    // Empty text is refused with a message. "0" is refused with an empty QString, which the silent
    // data row expects to leave no snack text. nullopt lets the request go.
    std::optional<QString> refusal() override {
        if (_valor->text().isEmpty()) return QStringLiteral("Informe um valor valido");
        if (_valor->text() == QLatin1String("0")) return QString(); // refused without a word
        return std::nullopt;
    }

    QCoro::Task<Outcome> send() override {
        // The gate's address is copied into the coroutine frame before suspending, because the
        // dialog and its members may be deleted before the answer resumes this.
        Gate *gate = &_gate;
        ++gate->requests;
        // Suspends until the gate emits answered. requests was counted before this point, so it
        // counts sends started, not sends answered.
        const auto [succeeded, message, thrown] = co_await qCoro(gate, &Gate::answered);
        if (thrown) throw ApiException(message);
        co_return succeeded ? Outcome::success(message) : Outcome::failure(message);
    }

    Gate &_gate;
    MoneyField *_valor;
};

// The request-dialog base: busy state, refusals, outcomes, where failures show and who may close it.
class TestRequestDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    std::unique_ptr<Gate> gate;
    // A QPointer, so that deleting the dialog directly or through the window leaves it null rather
    // than dangling.
    QPointer<NotaDialog> dialog;

    // setText fills the field without keystrokes. Return in the field then submits, through
    // submitOnEnter.
    void typeAndSend(const QString &text) {
        dialog->valor()->setText(text);
        QTest::keyClick(dialog->valor(), Qt::Key_Return);
    }

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
        gate = std::make_unique<Gate>();
        dialog = new NotaDialog(*gate, window.get());
        dialog->open();
    }

    void cleanup() {
        window.reset(); // takes the dialog with it
        // A request still held ends now, after its dialog: it must resume and find the dialog gone.
        gate->fail(QStringLiteral("fim do teste"));
        QCoreApplication::processEvents();
        gate.reset();
    }

    void busyWhileTheRequestRuns() {
        typeAndSend(QStringLiteral("10"));
        QVERIFY(dialog->isBusy());
        QAbstractButton *salvar = buttonNamed(dialog, QStringLiteral("Salvar"));
        QCOMPARE(salvar->text(), QStringLiteral("Salvando..."));
        QVERIFY(!salvar->isEnabled());
        QVERIFY(!buttonNamed(dialog, QStringLiteral("Cancelar"))->isEnabled());
        // Enter again, a click and another submit send nothing more.
        QTest::keyClick(dialog->valor(), Qt::Key_Return);
        QTest::keyClick(dialog, Qt::Key_Enter);
        salvar->click();
        // While busy, a direct submit sends nothing, so awaiting it finishes without needing a
        // gate answer, and requests stays at 1.
        awaitTask(dialog->submit());
        QCOMPARE(gate->requests, 1);

        gate->answer(RequestDialog::Outcome::success(QStringLiteral("Nota salva")));
        // QTRY is needed because the answer reaches the suspended send through signal delivery
        // rather than synchronously.
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(snackText(window.get()), QStringLiteral("Nota salva"));
    }

    void refusalsSendNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("with a message") << ""
                                        << "Informe um valor valido";
        QTest::newRow("silent") << "0"
                                << "";
    }

    void refusalsSendNothing() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        typeAndSend(text);
        QCOMPARE(gate->requests, 0);
        QVERIFY(!dialog->isBusy());
        QCOMPARE(snackText(window.get()), message);
    }

    void failuresKeepTheDialogOpen_data() {
        QTest::addColumn<bool>("thrown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("answered") << false << "Erro: Sem estoque"
                                  << "Erro: Sem estoque";
        QTest::newRow("answered without a word") << false << ""
                                                 << "";
        QTest::newRow("thrown") << true << "Servidor indisponivel"
                                << "Erro: Servidor indisponivel";
    }

    void failuresKeepTheDialogOpen() {
        QFETCH(bool, thrown);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        typeAndSend(QStringLiteral("10"));
        if (thrown)
            gate->fail(message);
        else
            gate->answer(RequestDialog::Outcome::failure(message));
        // A failure clears the busy state only once send has resumed, so this waits for it.
        QTRY_VERIFY(!dialog->isBusy());
        QVERIFY(dialog->isVisible());
        QCOMPARE(snackText(window.get()), shown);
        QVERIFY(buttonNamed(dialog, QStringLiteral("Salvar"))->isEnabled());
        QVERIFY(buttonNamed(dialog, QStringLiteral("Cancelar"))->isEnabled());
        // The user may try again.
        typeAndSend(QStringLiteral("10"));
        // The count covers the failed first attempt plus this retry, which shows a failure does
        // not block sending again.
        QCOMPARE(gate->requests, 2);
    }

    void aFailureLineTakesTheFailures() {
        // Once a failure line is added to the dialog's column, both refusals and failures fill
        // that line and the snack bar stays empty.
        QLabel *line = dialog->addFailureLine(dialog->findChild<QVBoxLayout *>());
        QVERIFY(line->isHidden());
        typeAndSend(QString());
        QCOMPARE(line->text(), QStringLiteral("Informe um valor valido"));
        QVERIFY(line->isVisible());
        QCOMPARE(snackText(window.get()), QString());
        // A new attempt clears it; a failure fills it again.
        typeAndSend(QStringLiteral("10"));
        QVERIFY(line->isHidden());
        gate->answer(RequestDialog::Outcome::failure(QStringLiteral("Erro: Recusado")));
        QTRY_COMPARE(line->text(), QStringLiteral("Erro: Recusado"));
        QVERIFY(line->isVisible());
    }

    // Who may close the dialog while its request runs, and what happens to the answer then.
    void closing_data() {
        // The mode is stored as an int because that is the column type, and it is cast back to
        // Closing before use.
        QTest::addColumn<int>("closing");
        QTest::addColumn<bool>("escapeCloses");
        QTest::addColumn<bool>("closeButtonCloses");
        QTest::addColumn<bool>("rejectCloses");
        QTest::newRow("free") << int(RequestDialog::Closing::Free) << true << true << true;
        QTest::newRow("not while busy")
            << int(RequestDialog::Closing::NotWhileBusy) << false << false << false;
        QTest::newRow("by the opener") << int(RequestDialog::Closing::ByOpener) << false << false << true;
    }

    void closing() {
        QFETCH(int, closing);
        QFETCH(bool, escapeCloses);
        QFETCH(bool, closeButtonCloses);
        QFETCH(bool, rejectCloses);
        dialog->hide(); // the window's buttons are chosen before it shows
        dialog->setClosing(RequestDialog::Closing(closing));
        dialog->open();
        typeAndSend(QStringLiteral("10"));
        QVERIFY(dialog->isBusy());

        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(!dialog->isVisible(), escapeCloses);
        // Each later way of closing is tried only if the earlier ones left the dialog open. For
        // example, with ByOpener, Escape and the window's close button both refuse, and reject
        // closes.
        if (dialog->isVisible()) {
            dialog->windowHandle()->close(); // as the window's close button does
            QCOMPARE(!dialog->isVisible(), closeButtonCloses);
        }
        if (dialog->isVisible()) {
            dialog->reject();
            QCOMPARE(!dialog->isVisible(), rejectCloses);
        }
        const bool closed = !dialog->isVisible();
        // The answer of a closed dialog is dropped; an open one shows it.
        gate->answer(RequestDialog::Outcome::success(QStringLiteral("Nota salva")));
        // A dialog closed mid-request ends Rejected, and its late success neither accepts it nor
        // shows a snack.
        if (closed) {
            QCoreApplication::processEvents();
            QCOMPARE(snackText(window.get()), QString());
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
        } else {
            QTRY_VERIFY(!dialog->isVisible());
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
        }
    }

    void closingWhenIdle() {
        dialog->setClosing(RequestDialog::Closing::NotWhileBusy);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
    }

    // The dialog destroyed while its request runs: the answer finds nothing to touch.
    void destroyedWhileTheRequestRuns() {
        typeAndSend(QStringLiteral("10"));
        // Deleting the dialog nulls the QPointer, so cleanup's window reset finds no dialog left
        // to delete.
        delete dialog;
        gate->answer(RequestDialog::Outcome::success(QStringLiteral("Nota salva")));
        QCoreApplication::processEvents();
        QCOMPARE(snackText(window.get()), QString());
    }
};

TAREVO_TEST_MAIN(TestRequestDialog)

} // namespace tst_request_dialog

#include "tst_request_dialog.moc"
