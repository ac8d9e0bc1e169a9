#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "test_support.h"
#include "widgets/await_dialog.h"
#include "widgets/busy_button.h"
#include "widgets/money_field.h"
#include "widgets/snack_bar.h"

#include <memory>

// The shared widgets the screens build on: messages, waiting for dialogs, busy buttons, money fields.
class TestSharedWidgets : public QObject {
    Q_OBJECT

private slots:
    void snackBarShowsInTheOpenersWindow() {
        QWidget window;
        window.resize(800, 500);
        window.show();
        auto *dialog = new QDialog(&window);
        auto *field = new QLineEdit(dialog);
        dialog->open();

        SnackBar *bar = SnackBar::show(field, QStringLiteral("Primeira"), SnackBar::Kind::Failure);
        QCOMPARE(bar->parentWidget(), &window);
        QVERIFY(bar->isVisible());
        QVERIFY(bar->geometry().bottom() < window.height());
        QVERIFY(bar->geometry().top() > window.height() / 2);

        // One bar per window: a new message replaces the shown one, also from the window itself.
        SnackBar *again = SnackBar::show(&window, QStringLiteral("Segunda"), SnackBar::Kind::Success);
        QCOMPARE(again, bar);
        QCOMPARE(SnackBar::current(field)->text(), QStringLiteral("Segunda"));
        QCOMPARE(SnackBar::current(field)->kind(), SnackBar::Kind::Success);

        // It outlives the dialog.
        delete dialog;
        QCOMPARE(SnackBar::current(&window), bar);

        // A dialog without an opener is its own window.
        QDialog alone;
        alone.show();
        QCOMPARE(SnackBar::show(&alone, QStringLiteral("x"))->parentWidget(), &alone);
    }

    void awaitDialogAnswersTheResult() {
        QWidget window;
        auto *dialog = new QDialog(&window);
        auto task = awaitDialog(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        dialog->done(7);
        QCOMPARE(awaitTask(std::move(task)), 7);
        delete dialog;
    }

    void awaitDialogEndsWhenTheDialogGoesAway() {
        auto window = std::make_unique<QWidget>();
        auto *dialog = new QDialog(window.get());
        auto task = awaitDialog(dialog);
        window.reset(); // the opener goes away with the dialog unanswered
        QCOMPARE(awaitTask(std::move(task)), int(QDialog::Rejected));
    }

    void busyButtonRestoresItself() {
        BusyButton button(QStringLiteral("Confirmar"));
        button.setBusyText(QStringLiteral("Registrando..."));
        button.setBusy(true);
        QVERIFY(!button.isEnabled());
        QCOMPARE(button.text(), QStringLiteral("Registrando..."));
        QVERIFY(!button.icon().isNull());
        button.setBusy(false);
        QVERIFY(button.isEnabled());
        QCOMPARE(button.text(), QStringLiteral("Confirmar"));
        QVERIFY(button.icon().isNull());
    }

    void moneyFieldSubmitsWhateverItHolds() {
        MoneyField field;
        QSignalSpy submitted(&field, &MoneyField::submitted);
        QTest::keyClicks(&field, QStringLiteral("R$ 12,5x"));
        QCOMPARE(field.text(), QStringLiteral("12.5"));
        field.setText(QStringLiteral("-3")); // not acceptable to the filter
        QTest::keyClick(&field, Qt::Key_Return);
        QTest::keyClick(&field, Qt::Key_Enter);
        QCOMPARE(submitted.count(), 2);
        QCOMPARE(field.placeholderText(), QStringLiteral("0,00"));
    }
};

QTEST_MAIN(TestSharedWidgets)
#include "tst_shared_widgets.moc"
