/*
 * Exercises the scale service from three sides: pure parsing of a scale answer per protocol, the
 * built-in simulator, and full reads against a scale played on a pseudo-terminal by PtyScale.
 * Data-driven cases pass bytes and a protocol to parseScaleResponse and compare the optional
 * reading that comes back. The end-to-end cases build a fresh PtyScale and ScaleService in
 * makeService, open through openService, script the scale's answer and its delay, and wait on the
 * tasks the service returns with awaitTask. The scale and service live in members so cleanup can
 * tear them down in a fixed order after each test, and continuous readings are gathered through
 * Collected.
 */
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "pty_scale.h"
#include "services/scale_service.h"
#include "test_main.h"
#include "test_support.h"

// Registering these types lets QTest data columns and QFETCH carry protocol values and optional
// readings.
Q_DECLARE_METATYPE(ScaleProtocol)
Q_DECLARE_METATYPE(std::optional<ScaleReading>)

namespace tst_scale_service {

using namespace std::chrono_literals;

// Wraps a reading in an optional so that rows expecting success compare equal to the parser's
// result, while rows expecting failure use an empty optional.
std::optional<ScaleReading> reading(double weight, bool stable) {
    return ScaleReading{weight, stable};
}

// Collects what a stream delivers, also after the stream itself has gone.
struct Collected {
    // The connection is bound to this object rather than to the stream, so the collected readings
    // stay readable after the stream closes, and delivery ends when the Collected goes out of
    // scope.
    QObject context;
    QList<ScaleReading> readings;
    void listen(ScaleReadingStream *stream) {
        QObject::connect(stream, &ScaleReadingStream::reading, &context,
                         [this](const ScaleReading &r) { readings.append(r); });
    }
};

// The scale: frame parsing per protocol, the simulator, and the service end to end against a scale played
// on a pseudo-terminal.
class TestScaleService : public QObject {
    Q_OBJECT

    std::unique_ptr<PtyScale> scale;
    // Declared after scale; cleanup resets the service first so it lets go of the port before the
    // pseudo-terminal behind it is destroyed.
    std::unique_ptr<ScaleService> service;

    // A service that may open only the scale's pseudo-terminal, with a short limit for silent scales.
    void makeService(ScaleProtocol protocol = ScaleProtocol::toledo) {
        // A new pseudo-terminal per test, so request counts and scripted answers do not carry over
        // from earlier tests.
        scale = std::make_unique<PtyScale>();
        QVERIFY(scale->isValid());
        const QString name = scale->portName();
        // The port lister returns just this pseudo-terminal's name, so this service refuses any
        // other port (see opensOnlyListedPorts).
        service = std::make_unique<ScaleService>([name]() { return QStringList{name}; });
        ScaleService::Timing timing;
        // Shortens the wait on a silent scale; with the 300 ms pause a silent read then lasts
        // about 700 ms, which the late-answer test relies on.
        timing.limit = 400ms;
        service->setTiming(timing);
        // Timing is set before configure and before any open; callers open separately through
        // openService.
        service->configure(name, protocol);
    }

    void openService() {
        // Waits on the asynchronous open and requires a truthy result before checking the port
        // really is open.
        QVERIFY(awaitTask(service->open()));
        QVERIFY(service->isOpen());
    }

private slots:
    // Runs after every test function; tests that build only a local ScaleService leave these
    // members null, which reset accepts.
    void cleanup() {
        service.reset();
        scale.reset();
    }

    void parsesAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<ScaleProtocol>("protocol");
        QTest::addColumn<std::optional<ScaleReading>>("expected");

        const auto toledo = ScaleProtocol::toledo;
        const auto filizola = ScaleProtocol::filizola;
        const auto elgin = ScaleProtocol::elgin;
        const std::optional<ScaleReading> none;

        // Toledo accepts a comma or a dot as the decimal mark; framing bytes, spaces and a
        // trailing unit around the number are skipped.
        QTest::newRow("toledo comma") << QByteArray("001,250") << toledo << reading(1.25, true);
        QTest::newRow("toledo framed")
            << QByteArray("\x02 002.480kg\x03\r\n") << toledo << reading(2.48, true);
        QTest::newRow("toledo motion") << QByteArray("I001.250") << toledo << reading(1.25, false);
        // The motion letter is looked for across the whole answer, not just at its start.
        QTest::newRow("toledo motion far away")
            << QByteArray("001.250 kg          status I") << toledo << reading(1.25, false);
        QTest::newRow("toledo lower-case i is no motion")
            << QByteArray("i001.250") << toledo << reading(1.25, true);
        // An answer of letters with no digits yields no reading.
        QTest::newRow("toledo overload") << QByteArray("\x02SSSSS\x03") << toledo << none;
        // Digits with no decimal mark are not taken as a weight, so 00125 gives no reading rather
        // than 125.
        QTest::newRow("toledo whole digits") << QByteArray("00125") << toledo << none;
        QTest::newRow("toledo empty") << QByteArray() << toledo << none;
        QTest::newRow("toledo minus ignored") << QByteArray("-000.350") << toledo << reading(0.35, true);
        // Parsing stops at the first number: 1.5 is kept and 2.5 is ignored.
        QTest::newRow("toledo first number wins") << QByteArray("1.5 2.5") << toledo << reading(1.5, true);

        QTest::newRow("filizola stable") << QByteArray("\x02 0,750\x03") << filizola << reading(0.75, true);
        QTest::newRow("filizola motion") << QByteArray("\x02I0,750\x03") << filizola << reading(0.75, false);
        QTest::newRow("filizola overload") << QByteArray("IIIII") << filizola << none;
        QTest::newRow("filizola plus sign") << QByteArray("+12.5") << filizola << reading(12.5, true);
        // The explicit length 4 keeps the embedded zero byte, which the char-pointer constructor
        // without a length would stop at.
        QTest::newRow("filizola garbage") << QByteArray("\xff\xfe\x00\x01", 4) << filizola << none;

        // Elgin: bit 0 of the second byte, whatever the rest says.
        QTest::newRow("elgin second byte even") << QByteArray("\x02"
                                                              "0"
                                                              "01.250")
                                                << elgin << reading(1.25, true);
        // '1' is 0x31, odd, so the reading is unstable; the space after it keeps the status byte
        // out of the number.
        QTest::newRow("elgin second byte odd") << QByteArray("\x02"
                                                             "1"
                                                             " 01.250")
                                               << elgin << reading(1.25, false);
        // Without that space the status '1' runs into 01.250, so the number becomes 101.25 while
        // the odd byte still marks motion.
        QTest::newRow("elgin status digit joins the number") << QByteArray("\x02"
                                                                           "1"
                                                                           "01.250")
                                                             << elgin << reading(101.25, false);
        QTest::newRow("elgin capital I says nothing") << QByteArray("\x02"
                                                                    "0"
                                                                    "01.250 I")
                                                      << elgin << reading(1.25, true);
        // 0xb1 has bit 0 set, so a status byte that is not a digit also marks motion, and 3.000
        // parses right after it.
        QTest::newRow("elgin high second byte odd") << QByteArray("\x02\xb1"
                                                                  "3.000")
                                                    << elgin << reading(3.0, false);
        QTest::newRow("elgin overload") << QByteArray("\x02"
                                                      "0SSSSS")
                                        << elgin << none;
        QTest::newRow("elgin one byte") << QByteArray("7") << elgin << none;
        QTest::newRow("elgin garbage") << QByteArray("\x02\x01\x80\x81") << elgin << none;
        // With no framing byte the second byte is '0' (0x30, even), so this counts as stable, and
        // the minus is dropped as in toledo.
        QTest::newRow("elgin minus ignored") << QByteArray("-0.120") << elgin << reading(0.12, true);
    }

    void parsesAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(ScaleProtocol, protocol);
        QFETCH(std::optional<ScaleReading>, expected);
        // Compares the whole optional, so a parsed reading must match in both weight and stability
        // flag, and a failed parse must be empty.
        QCOMPARE(parseScaleResponse(answer, protocol), expected);
    }

    void readingText_data() {
        QTest::addColumn<double>("weight");
        QTest::addColumn<bool>("stable");
        QTest::addColumn<QString>("text");
        // The weight is printed with three decimals and kg; an unstable reading gets a suffix, and
        // zero prints as 0.000.
        QTest::newRow("stable") << 1.25 << true << "1.250 kg";
        QTest::newRow("unstable") << 0.5 << false << "0.500 kg (instavel)";
        QTest::newRow("zero") << 0.0 << true << "0.000 kg";
    }

    void readingText() {
        QFETCH(double, weight);
        QFETCH(bool, stable);
        QFETCH(QString, text);
        QCOMPARE((ScaleReading{weight, stable}.toString()), text);
    }

    void protocolFromSetting_data() {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<ScaleProtocol>("protocol");
        // Names must match exactly in lower case; any other spelling, or no setting at all, falls
        // back to toledo.
        QTest::newRow("filizola") << std::optional<QString>("filizola") << ScaleProtocol::filizola;
        QTest::newRow("elgin") << std::optional<QString>("elgin") << ScaleProtocol::elgin;
        QTest::newRow("toledo") << std::optional<QString>("toledo") << ScaleProtocol::toledo;
        QTest::newRow("capitals are not a protocol")
            << std::optional<QString>("Elgin") << ScaleProtocol::toledo;
        QTest::newRow("none") << std::optional<QString>() << ScaleProtocol::toledo;
    }

    void protocolFromSetting() {
        QFETCH(std::optional<QString>, name);
        QFETCH(ScaleProtocol, protocol);
        QCOMPARE(scaleProtocolFromName(name), protocol);
    }

    void portNamesInNaturalOrder() {
        // Numeric parts are compared by value, not character by character, so COM9 comes before
        // COM10.
        QCOMPARE(sortPortNames({"COM10", "COM2", "COM9", "COM1", "COM20"}),
                 QStringList({"COM1", "COM2", "COM9", "COM10", "COM20"}));
        // The text before the number decides first, so ttyS10 sorts before ttyUSB0 while ttyS2
        // still precedes ttyS10.
        QCOMPARE(sortPortNames({"ttyUSB0", "ttyS10", "ttyS2"}), QStringList({"ttyS2", "ttyS10", "ttyUSB0"}));
        QVERIFY(sortPortNames({}).isEmpty());
    }

    void simulatorSequence() {
        // A lister with no ports: the simulator has to work without any serial port.
        ScaleService simulated([]() { return QStringList{}; });
        // Resetting first makes the simulated sequence start from its beginning.
        simulated.reset();
        simulated.enableSimulator();
        simulated.setSimulatedWeight(1.5);
        QVERIFY(awaitTask(simulated.open())); // the simulator needs no port
        // The simulator steps through a fixed pattern around the set weight, mostly 1.5 stable
        // with 1.501 and an unstable 1.5 at set positions; these ten entries pin the exact order.
        const QList<ScaleReading> expected{{1.5, true},   {1.5, true},   {1.501, true}, {1.5, true},
                                           {1.5, false},  {1.501, true}, {1.5, true},   {1.5, true},
                                           {1.501, true}, {1.5, false}};
        for (const ScaleReading &want : expected) {
            const auto got = awaitTask(simulated.readWeight());
            QVERIFY(got);
            QCOMPARE(got->weight, want.weight);
            QCOMPARE(got->stable, want.stable);
        }
        // A reset starts the count again and turns the simulator off.
        simulated.reset();
        QVERIFY(!simulated.isSimulator());
        // With the simulator off and no port open, a read yields nothing.
        QVERIFY(!awaitTask(simulated.readWeight()));
    }

    void continuousReadingDeliversToTheNewestStreamOnly() {
        ScaleService simulated([]() { return QStringList{}; });
        ScaleService::Timing timing;
        // A 10 ms interval makes the stream emit several readings well within QTRY_VERIFY's wait.
        timing.interval = 10ms;
        simulated.setTiming(timing);
        simulated.enableSimulator();
        simulated.setSimulatedWeight(2.0);
        Collected first;
        // Held in a QPointer because starting a second stream may close or delete the first; the
        // check below accepts either outcome.
        QPointer<ScaleReadingStream> old = simulated.startContinuousReading();
        first.listen(old);
        QTRY_VERIFY(first.readings.size() >= 2);
        Collected second;
        second.listen(simulated.startContinuousReading());
        QVERIFY(!old || old->isClosed());
        // Snapshot of the first stream's count; it must not grow once the second stream is
        // running, so readings go to the newest stream alone.
        const qsizetype before = first.readings.size();
        QTRY_VERIFY(second.readings.size() >= 3);
        QCOMPARE(first.readings.size(), before);
        simulated.stopContinuousReading();
        QVERIFY(!simulated.isReadingContinuously());
    }

    void readsEachProtocolFromThePort_data() {
        QTest::addColumn<ScaleProtocol>("protocol");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<std::optional<ScaleReading>>("expected");
        // Each row is a whole answer as the scale puts it on the line, framing bytes included.
        QTest::newRow("toledo") << ScaleProtocol::toledo << QByteArray("\x02 001.250\x03")
                                << reading(1.25, true);
        QTest::newRow("toledo moving")
            << ScaleProtocol::toledo << QByteArray("\x02I001.250\x03") << reading(1.25, false);
        // The comma is the decimal mark here, so 00,875 reads as 0.875.
        QTest::newRow("filizola") << ScaleProtocol::filizola << QByteArray("\x02 00,875\x03")
                                  << reading(0.875, true);
        // These elgin rows end with a carriage return, which the read has to tolerate after the
        // number.
        QTest::newRow("elgin unstable") << ScaleProtocol::elgin
                                        << QByteArray("\x02"
                                                      "1"
                                                      " 02.500\r")
                                        << reading(2.5, false);
        QTest::newRow("elgin stable") << ScaleProtocol::elgin
                                      << QByteArray("\x02"
                                                    "0"
                                                    "02.500\r")
                                      << reading(2.5, true);
    }

    // The Part's own timing: the answer comes 50 ms after the request, within the 300 ms pause.
    void readsEachProtocolFromThePort() {
        QFETCH(ScaleProtocol, protocol);
        QFETCH(QByteArray, answer);
        QFETCH(std::optional<ScaleReading>, expected);
        makeService(protocol);
        openService();
        // The scale answers 50 ms after it receives a request; the read must wait for it rather
        // than return early.
        scale->answerWith(answer, 50ms);
        QCOMPARE(awaitTask(service->readWeight()), expected);
        // One request byte per read, and no other bytes are written to the line.
        QCOMPARE(scale->enqCount(), 1);
        QCOMPARE(scale->received(), QByteArray("\x05"));
        // The in-flight flag has been cleared by the time the read's task completes.
        QVERIFY(!service->isReading());
    }

    void silenceGivesNothingWithoutFreezing() {
        makeService();
        openService();
        // The heartbeat counts event-loop turns during the read; if readWeight blocked the loop,
        // ticks would stay at zero.
        int ticks = 0;
        QTimer heartbeat;
        heartbeat.setInterval(10);
        connect(&heartbeat, &QTimer::timeout, this, [&ticks]() { ++ticks; });
        heartbeat.start();
        // No answer is scripted, so the scale stays silent and the read yields an empty optional
        // once its waiting time runs out.
        QCOMPARE(awaitTask(service->readWeight()), std::optional<ScaleReading>());
        // The read lasted the pause and the limit (700 ms here); the window kept running all along.
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
        // Silence does not make the service resend the request.
        QCOMPARE(scale->enqCount(), 1);
    }

    void aLateAnswerIsNotTheNextReading() {
        makeService();
        openService();
        // First request: the scale answers only after the read gave up.
        scale->answerWith("9.999", 800ms);
        QVERIFY(!awaitTask(service->readWeight()));
        scale->silence();
        QTRY_VERIFY(scale->sinceLastByte().isValid()); // the late answer is on the line now
        scale->answerWith("1.250", 20ms);
        // The second read must pass over the stale 9.999 already waiting on the line and return
        // the fresh 1.250.
        QCOMPARE(awaitTask(service->readWeight()), reading(1.25, true));
        // One request per read: the late answer did not trigger an extra one.
        QCOMPARE(scale->enqCount(), 2);
    }

    void anAnswerEndsAt64Bytes() {
        makeService();
        openService();
        // The weight sits beyond the 64th byte: it is not part of this reading.
        scale->answerWith(QByteArray(70, 'x') + "1.250", 20ms);
        QVERIFY(!awaitTask(service->readWeight()));
        // The leftover bytes of the long answer must not spoil the next read, which returns the
        // framed 2.000.
        scale->answerWith("\x02 2.000\x03", 20ms);
        QCOMPARE(awaitTask(service->readWeight()), reading(2.0, true));
    }

    void oneReadingInFlight() {
        makeService();
        openService();
        scale->answerWith("1.000", 20ms);
        // The first task is left unawaited so that it is still running when the second read is
        // asked for.
        auto first = service->readWeight();
        QVERIFY(service->isReading());
        QCOMPARE(awaitTask(service->readWeight()), std::optional<ScaleReading>()); // refused at once
        QCOMPARE(awaitTask(std::move(first)), reading(1.0, true));
        // The refused read sent nothing, so only the first request reached the scale.
        QCOMPARE(scale->enqCount(), 1);
    }

    void ticksDueDuringAReadAreSkipped() {
        makeService();
        ScaleService::Timing timing;
        timing.interval = 20ms; // far shorter than one reading (300 ms pause + 100 ms quiet)
        timing.limit = 400ms;
        service->setTiming(timing);
        openService();
        scale->answerWith("0.500", 10ms);
        Collected got;
        got.listen(service->startContinuousReading());
        QTRY_VERIFY(got.readings.size() >= 2);
        service->stopContinuousReading();
        // Ticks that fall during a read are dropped, not queued, so requests can exceed delivered
        // readings by at most the one still in flight at the stop.
        QVERIFY(scale->enqCount() <= got.readings.size() + 1);
        for (const ScaleReading &r : got.readings)
            QCOMPARE(r, (ScaleReading{0.5, true}));
    }

    void stopWhileAReadIsInFlightEmitsNothing() {
        makeService();
        ScaleService::Timing timing;
        timing.interval = 20ms;
        service->setTiming(timing);
        openService();
        scale->answerWith("1.250", 10ms);
        Collected got;
        got.listen(service->startContinuousReading());
        // Stopping from inside the scale's request hook makes the stop land while that read is
        // still in flight.
        scale->onEnq = [this]() { service->stopContinuousReading(); };
        QTRY_COMPARE(scale->enqCount(), 1);
        QVERIFY(service->isReading());
        QTRY_VERIFY(!service->isReading()); // the read ran to its end, with the answer on the line
        // The read finished with an answer available, but the stop suppressed its delivery.
        QVERIFY(got.readings.isEmpty());
        QVERIFY(service->isOpen()); // stopping the readings leaves the port alone
    }

    // Closed before the answer came, or after it came but before the read ended: none either way.
    void closeDuringAReadAnswersNothing_data() {
        QTest::addColumn<bool>("answerFirst");
        QTest::newRow("closed before the answer") << false;
        QTest::newRow("closed with the answer read") << true;
    }

    void closeDuringAReadAnswersNothing() {
        QFETCH(bool, answerFirst);
        makeService();
        openService();
        if (answerFirst) {
            scale->onEnq = [this]() {
                // The answer goes out at once, and the close follows 100 ms later, after the bytes
                // have arrived but while the read is still waiting out its 300 ms pause.
                scale->send("1.250");
                // Using the service as the timer's context drops the close if the service is
                // destroyed first.
                QTimer::singleShot(100ms, service.get(), [this]() { service->close(); });
            };
        } else {
            scale->answerWith("1.250", 100ms);
            // The answer is 100 ms away, while the zero-delay close runs on the next event-loop
            // turn, well before the answer.
            scale->onEnq = [this]() { QTimer::singleShot(0, service.get(), [this]() { service->close(); }); };
        }
        QCOMPARE(awaitTask(service->readWeight()), std::optional<ScaleReading>());
        QVERIFY(!service->isOpen());
        // A read on the closed port yields nothing.
        QVERIFY(!awaitTask(service->readWeight()));
    }

    void deviceGoneMidReadAnswersNothing() {
        makeService();
        openService();
        scale->answerWith("1.250", 200ms);
        // Unplugging is posted to the next event-loop turn, so the device disappears after the
        // request has gone out but before its 200 ms answer.
        scale->onEnq = [this]() { QTimer::singleShot(0, service.get(), [this]() { scale->unplug(); }); };
        QCOMPARE(awaitTask(service->readWeight()), std::optional<ScaleReading>());
        // Later readings give nothing, quickly, and the service can still be closed and reopened.
        QCOMPARE(awaitTask(service->readWeight()), std::optional<ScaleReading>());
        service->close();
        QVERIFY(!service->isOpen());
    }

    void configureKeepsOrClosesThePort() {
        makeService();
        openService();
        // Same port name with a different protocol: the port stays open and only the protocol
        // changes.
        service->configure(scale->portName(), ScaleProtocol::elgin);
        QVERIFY(service->isOpen());
        QCOMPARE(service->protocol(), ScaleProtocol::elgin);
        QVERIFY(awaitTask(service->open())); // already open: nothing opens twice
        // A different name closes the open port and stores the new name without opening it.
        service->configure(QStringLiteral("COM7"), ScaleProtocol::toledo);
        QVERIFY(!service->isOpen());
        QCOMPARE(service->portName(), QStringLiteral("COM7"));
    }

    void opensOnlyListedPorts() {
        scale = std::make_unique<PtyScale>();
        ScaleService unlisted([]() { return QStringList{QStringLiteral("COM1")}; });
        // COM1 is the only listed port, so the pseudo-terminal's real name is refused even though
        // the device exists.
        unlisted.configure(scale->portName(), ScaleProtocol::toledo);
        QVERIFY(!awaitTask(unlisted.open()));
        QVERIFY(!unlisted.isOpen());
        // A listed port that does not exist fails the same way and stays closed.
        ScaleService missing([]() { return QStringList{QStringLiteral("/dev/nao-existe")}; });
        missing.configure(QStringLiteral("/dev/nao-existe"), ScaleProtocol::toledo);
        QVERIFY(!awaitTask(missing.open()));
        QVERIFY(!missing.isOpen());
    }

    void enablingTheSimulatorClosesThePort() {
        makeService();
        openService();
        service->enableSimulator();
        QVERIFY(!service->isOpen());
        QVERIFY(service->isSimulator());
        // open reports success in simulator mode without touching the port.
        QVERIFY(awaitTask(service->open()));
        QVERIFY(!service->isOpen()); // the simulator never opens the port
        service->reset();
        QVERIFY(!service->isSimulator());
    }

    void portListOffersOnlyPortsThatOpen() {
        scale = std::make_unique<PtyScale>();
        PtyScale busy;
        // Extra port names come from this environment variable, separated by colons: a live
        // pseudo-terminal, a path that does not exist, and a second pseudo-terminal that is held
        // open below.
        qputenv("TAREVO_EXTRA_SERIAL_PORTS",
                (scale->portName() + ":/dev/nao-existe:" + busy.portName()).toLocal8Bit());
        QVERIFY(ScaleService::systemPortNames().contains(scale->portName()));
        // A port held open by someone else is not offered.
        ScaleService holder(ScaleService::systemPortNames);
        holder.configure(busy.portName(), ScaleProtocol::toledo);
        QVERIFY(awaitTask(holder.open()));
        // getAvailablePorts leaves out the listed ports that do not open, here both the missing
        // path and the port the holder keeps open.
        const QStringList ports = awaitTask(ScaleService::getAvailablePorts());
        // Cleared right after use so later tests see the ordinary system port list.
        qunsetenv("TAREVO_EXTRA_SERIAL_PORTS");
        QVERIFY(ports.contains(scale->portName()));
        QVERIFY(!ports.contains(QStringLiteral("/dev/nao-existe")));
        QVERIFY(!ports.contains(busy.portName()));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestScaleService)

} // namespace tst_scale_service

#include "tst_scale_service.moc"
