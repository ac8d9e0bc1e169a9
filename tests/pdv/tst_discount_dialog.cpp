/*
 * Drives DiscountDialog through Qt Test over a fixture whose cart init sets to a 50 subtotal. It
 * covers the amount and percentage kinds, input that applies nothing, and when a role's maximum
 * calls for authorisation. Every test opens the dialog through abrir, which hands it a coroutine
 * callback that counts its calls in pedidos and answers with autorizar. init resets both before
 * each test, and cleanup deletes any dialog still open before dropping the fixture.
 */
#include "pdv_dialogs_fixture.h"

#include "screens/pdv/discount_dialog.h"
#include "test_main.h"

#include <QTest>

namespace tst_discount_dialog {

// The discount dialog: amount or percentage, and each user's maximum behind the administrator's check.
class TestDiscountDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<PdvDialogsFixture> f;
    // A QPointer, so it turns null once WA_DeleteOnClose deletes the applied dialog; the tests
    // wait on that with QTRY_VERIFY(!dialog).
    QPointer<DiscountDialog> dialog;
    int pedidos = 0;       // administrator checks asked for
    bool autorizar = true; // what the administrator answers

    // The callback reads autorizar when it is called, not when the dialog is built, so a test can
    // refuse the first request and allow the next on the same dialog.
    void abrir(const QString &papel, double maxDesconto) {
        dialog = new DiscountDialog(
            f->pdv(), {papel, maxDesconto},
            [this](QWidget *) -> QCoro::Task<bool> {
                ++pedidos;
                co_return autorizar;
            },
            f->window.get());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    }
    QLineEdit *valor() { return campo(dialog, QStringLiteral("Valor do desconto")); }

private slots:
    void init() {
        f = std::make_unique<PdvDialogsFixture>();
        f->carrinho(50);
        pedidos = 0;
        autorizar = true;
    }
    void cleanup() {
        // data() is null when the dialog already closed itself, and deleting null does nothing.
        delete dialog.data();
        f.reset();
    }

    // Worked against the 50 subtotal: 10 % takes 5 and leaves 45, R$ 10 leaves 40, and 2,5 is read
    // as 2.5 and leaves 47.5. 150 % and R$ 60 both exceed the subtotal, so the total stops at 0.
    void kinds_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("percentual");
        QTest::addColumn<double>("total");
        QTest::newRow("10 %") << "10" << true << 45.0;
        QTest::newRow("R$ 10") << "10" << false << 40.0;
        QTest::newRow("comma") << "2,5" << false << 47.5;
        QTest::newRow("150 % makes it free") << "150" << true << 0.0;
        QTest::newRow("above the subtotal") << "60" << false << 0.0;
    }
    void kinds() {
        QFETCH(QString, texto);
        QFETCH(bool, percentual);
        QFETCH(double, total);
        abrir(QStringLiteral("admin"), 0);
        QVERIFY(textos(dialog).contains("Subtotal: R$ 50,00"));
        // The dialog opens in amount mode, so the percentage rows switch after typing.
        QVERIFY(!dialog->isPercentual());
        QTest::keyClicks(valor(), texto);
        // The typed text stays when the kind changes.
        if (percentual) CLICAR(dialog, QStringLiteral("% Percentual"));
        // replace changes texto in place, so this expects a typed comma to show as a point.
        QCOMPARE(valor()->text(), texto.replace(',', '.'));
        QTest::keyClick(valor(), Qt::Key_Return);
        QTRY_VERIFY(!dialog);
        QCOMPARE(f->pdv().descontoPercentual(), percentual);
        QCOMPARE(f->pdv().total(), total);
        // An admin with maximum 0 is never sent to the authorisation callback.
        QCOMPARE(pedidos, 0);
    }

    void nothingToApply_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0";
        QTest::newRow("a point") << ".";
    }
    void nothingToApply() {
        QFETCH(QString, texto);
        f->pdv().aplicarDesconto(5, false);
        abrir(QStringLiteral("admin"), 0);
        QTest::keyClicks(valor(), texto);
        // Both the button and Enter are tried, and neither closes the dialog.
        CLICAR(dialog, QStringLiteral("Aplicar Desconto"));
        QTest::keyClick(valor(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(f->pdv().desconto(), 5.0);
    }

    // An operator whose maximum is 10 %: within it nothing is asked; beyond it the administrator decides.
    void operatorMaximum_data() {
        // Worked on subtotal 50: R$ 5.00 is exactly 10 % and needs nothing, while R$ 5.01 is 10.02
        // % and asks. A maximum of 0 asks even for a cent, but the admin row at 100 % with maximum
        // 0 asks nothing.
        QTest::addColumn<QString>("papel");
        QTest::addColumn<double>("maximo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("percentual");
        QTest::addColumn<bool>("pergunta");
        QTest::newRow("10 % of 10 %") << "operador" << 10.0 << "10" << true << false;
        QTest::newRow("15 % of 10 %") << "operador" << 10.0 << "15" << true << true;
        QTest::newRow("10.01 % of 10 %") << "operador" << 10.0 << "10.01" << true << true;
        QTest::newRow("R$ 5.00 is 10 % of 50") << "operador" << 10.0 << "5" << false << false;
        QTest::newRow("R$ 5.01 is beyond") << "operador" << 10.0 << "5.01" << false << true;
        QTest::newRow("manager, 20 %") << "gerente" << 20.0 << "20" << true << false;
        QTest::newRow("manager, 21 %") << "gerente" << 20.0 << "21" << true << true;
        QTest::newRow("maximum 0, a cent") << "operador" << 0.0 << "0.01" << false << true;
        QTest::newRow("administrator, 100 %") << "admin" << 0.0 << "100" << true << false;
    }
    void operatorMaximum() {
        QFETCH(QString, papel);
        QFETCH(double, maximo);
        QFETCH(QString, texto);
        QFETCH(bool, percentual);
        QFETCH(bool, pergunta);
        // The static rule is checked first with subtotal 50, then the same case is driven through
        // the dialog.
        QCOMPARE(DiscountDialog::precisaAutorizacao({papel, maximo}, 50, texto.toDouble(), percentual),
                 pergunta);

        // Refused: the old discount stays and the dialog too.
        f->pdv().aplicarDesconto(1, false);
        autorizar = false;
        abrir(papel, maximo);
        if (percentual) CLICAR(dialog, QStringLiteral("% Percentual"));
        QTest::keyClicks(valor(), texto);
        CLICAR(dialog, QStringLiteral("Aplicar Desconto"));
        QCOMPARE(pedidos, pergunta ? 1 : 0);
        if (pergunta) {
            QVERIFY(dialog->isVisible());
            QCOMPARE(f->pdv().desconto(), 1.0);
            QVERIFY(!f->pdv().descontoPercentual());
            // Authorised: applied as typed.
            autorizar = true;
            CLICAR(dialog, QStringLiteral("Aplicar Desconto"));
            // A refusal is not remembered: the second click calls the callback again.
            QCOMPARE(pedidos, 2);
        }
        QTRY_VERIFY(!dialog);
        // On success the typed number is stored as it stands, whichever kind it is.
        QCOMPARE(f->pdv().desconto(), texto.toDouble());
        QCOMPARE(f->pdv().descontoPercentual(), percentual);
    }
};

TAREVO_TEST_MAIN(TestDiscountDialog)

} // namespace tst_discount_dialog

#include "tst_discount_dialog.moc"
