/*
 * Exercises ScaleDialog over a ScaleService that either produces simulated readings or reads a
 * scale played on a pseudo-terminal by PtyScale. makeService builds the service with a fixed port
 * list and short pause, quiet and limit timings so each case ends quickly, and cleanup destroys it
 * after every test. eachReading hooks the service's ScaleReadingStream after the dialog has
 * subscribed, so its check runs when the dialog is already updated for that reading. Small helpers
 * read the weight label, the stability badge and the Usar Peso button.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "pty_scale.h"
#include "screens/pdv/scale_dialog.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"

namespace tst_scale_dialog {

using namespace std::chrono_literals;

QAbstractButton *usarPeso(ScaleDialog &dialog) {
    return buttonNamed(&dialog, QStringLiteral("Usar Peso"));
}

// The tests expect this label to hold the weight with three decimals, as QString::number(weight,
// 'f', 3) gives.
QString displayed(ScaleDialog &dialog) {
    return dialog.findChild<QLabel *>(QStringLiteral("scaleWeight"))->text();
}

// The visible label whose text is one of the stability badges, or none.
QString badge(ScaleDialog &dialog) {
    for (QLabel *l : dialog.findChildren<QLabel *>())
        if (l->isVisible() &&
            (l->text() == QLatin1String("ESTAVEL") || l->text() == QLatin1String("INSTAVEL")))
            return l->text();
    return {};
}

bool textShown(ScaleDialog &dialog, const QString &text) {
    return labelTexts(&dialog).contains(text);
}

// The scale dialog over the simulator and over a scale played on a pseudo-terminal.
class TestScaleDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<ScaleService> service;

    // The lambda captures the list by value, so the service's port lister returns exactly ports
    // for its whole life; interval is the only timing a test chooses.
    void makeService(QStringList ports, std::chrono::milliseconds interval) {
        service = std::make_unique<ScaleService>([ports]() { return ports; });
        ScaleService::Timing timing;
        timing.interval = interval;
        timing.pause = 20ms;
        timing.quiet = 20ms;
        timing.limit = 200ms;
        service->setTiming(timing);
    }

    // Runs `check` on the dialog right after it applied each reading, until `enough` says so.
    template <typename Check, typename Enough>
    void eachReading(ScaleDialog &dialog, Check check, Enough enough) {
        ScaleReadingStream *stream = nullptr;
        // Polled because the stream may appear as a child of the service only after the dialog has
        // started reading.
        QTRY_VERIFY((stream = service->findChild<ScaleReadingStream *>()) != nullptr);
        int seen = 0;
        bool done = false;
        // Connected after the dialog's own listener, so it runs once the dialog has drawn the reading.
        QObject guard;
        connect(stream, &ScaleReadingStream::reading, &guard, [&](const ScaleReading &r) {
            // Readings that arrive after enough returned true are ignored, so check never runs
            // past the stopping point.
            if (done) return;
            ++seen;
            check(r);
            done = enough(seen, r);
        });
        // Ten seconds is far above the 20 to 40 ms intervals used here.
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    }

private slots:
    void cleanup() { service.reset(); }

    void beforeTheFirstReading() {
        // A one-hour interval keeps the dialog in its state before any reading.
        makeService({}, 1h); // no reading ever arrives
        ScaleDialog dialog(true, *service);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Balanca (Simulador)"));
        // Before the first reading: 0.000 shown, no badge, and Usar Peso disabled.
        QCOMPARE(displayed(dialog), QStringLiteral("0.000"));
        QVERIFY(badge(dialog).isEmpty());
        QVERIFY(!usarPeso(dialog)->isEnabled());
        QVERIFY(service->isSimulator());
    }

    void simulatorReadingsAndStability() {
        makeService({}, 20ms);
        ScaleDialog dialog(true, *service);
        dialog.show();
        bool sawThird = false;
        bool sawUnstable = false;
        eachReading(
            dialog,
            [&](const ScaleReading &r) {
                QCOMPARE(displayed(dialog), QString::number(r.weight, 'f', 3));
                QCOMPARE(badge(dialog), r.stable ? QStringLiteral("ESTAVEL") : QStringLiteral("INSTAVEL"));
                QCOMPARE(usarPeso(dialog)->isEnabled(), r.stable);
                sawThird = sawThird || r.weight == 1.501;
                sawUnstable = sawUnstable || !r.stable;
            },
            [](int seen, const ScaleReading &) { return seen >= 10; });
        // Both flags must have turned true within the first ten readings.
        QVERIFY(sawThird);
        QVERIFY(sawUnstable);
    }

    void simulatedWeightField() {
        makeService({}, 20ms);
        ScaleDialog dialog(true, *service);
        dialog.show();
        auto *field = dialog.findChild<QLineEdit *>();
        QCOMPARE(field->text(), QStringLiteral("1.500"));
        field->selectAll();
        // The comma typed becomes a point in the field, and the simulated weight follows each
        // edit.
        QTest::keyClicks(field, QStringLiteral("2,25"));
        QCOMPARE(field->text(), QStringLiteral("2.25"));
        QCOMPARE(service->simulatedWeight(), 2.25);
        field->clear(); // an empty field keeps the last weight
        QCOMPARE(service->simulatedWeight(), 2.25);
        QTest::keyClicks(field, QStringLiteral("0,"));
        QCOMPARE(field->text(), QStringLiteral("0."));
        // "0." parses as zero, so the simulated weight drops to 0.0.
        QCOMPARE(service->simulatedWeight(), 0.0);
        bool enabledAtZero = false;
        bool enabledAtOneGram = false;
        eachReading(
            dialog,
            [&](const ScaleReading &r) {
                // Usar Peso must stay disabled for every zero reading, stable or not.
                if (r.weight == 0.0) enabledAtZero = enabledAtZero || usarPeso(dialog)->isEnabled();
                if (r.weight == 0.001 && r.stable) enabledAtOneGram = usarPeso(dialog)->isEnabled();
            },
            [&](int seen, const ScaleReading &) { return seen >= 6 && enabledAtOneGram; });
        QVERIFY(!enabledAtZero);
    }

    void usarPesoAnswersTheWeightShown() {
        makeService({}, 20ms);
        ScaleDialog dialog(true, *service);
        dialog.show();
        QTRY_VERIFY(usarPeso(dialog)->isEnabled());
        // Read before the click, so peso() is compared with what the dialog showed, not with a
        // later reading.
        const double shown = dialog.ultimaLeitura()->weight;
        usarPeso(dialog)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.peso(), std::optional<double>(shown));
        // Accepting stops the continuous reading.
        QVERIFY(!service->isReadingContinuously());
        QVERIFY(service->isSimulator()); // the next F4 resets it
    }

    void readsTheScaleOnThePort() {
        PtyScale scale;
        makeService({scale.portName()}, 40ms);
        // The pseudo-terminal answers each request with the given frame after 5 ms, and the dialog
        // is expected to show it as 1.250.
        service->configure(scale.portName(), ScaleProtocol::toledo);
        scale.answerWith("\x02 001.250\x03", 5ms);
        ScaleDialog dialog(false, *service);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Balanca"));
        QVERIFY(dialog.findChildren<QLineEdit *>().isEmpty()); // no simulated weight on a real scale
        QTRY_COMPARE(displayed(dialog), QStringLiteral("1.250"));
        QCOMPARE(badge(dialog), QStringLiteral("ESTAVEL"));
        usarPeso(dialog)->click();
        QCOMPARE(dialog.peso(), std::optional<double>(1.25));
        // Using the weight also closes the port.
        QVERIFY(!service->isOpen());
        QVERIFY(!service->isReadingContinuously());
    }

    void aPortThatDoesNotOpen() {
        makeService({}, 40ms);
        // The port list is empty while COM9 is configured, and the test expects the connection to
        // fail with a message naming that port.
        service->configure(QStringLiteral("COM9"), ScaleProtocol::toledo);
        ScaleDialog dialog(false, *service);
        dialog.show();
        QTRY_VERIFY(textShown(dialog, "Nao foi possivel conectar na porta COM9.\n"
                                      "Verifique se a balanca esta conectada e a porta esta correta."));
        QVERIFY(badge(dialog).isEmpty());
        QVERIFY(!usarPeso(dialog)->isEnabled());
        // Escape rejects the dialog: no weight is returned and the port stays closed.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.peso());
        QVERIFY(!service->isOpen());
    }
};

TAREVO_TEST_MAIN(TestScaleDialog)

} // namespace tst_scale_dialog

#include "tst_scale_dialog.moc"
