#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <memory>

#include "helpers/wait_at_most.h"
#include "helpers/wait_for_signal.h"
#include "test_main.h"
#include "test_support.h"

namespace tst_wait_for_signal {

using namespace std::chrono_literals;

class Emitter : public QObject {
    Q_OBJECT
signals:
    void fired(int value);
};

// Ends when the emitter fires.
QCoro::Task<int> firing(Emitter *emitter) {
    const bool fired = co_await waitForSignal(emitter, &Emitter::fired, -1ms);
    co_return fired ? 7 : -1;
}

// Counts how often the wait for `emitter` resumed and keeps its answer. Everything it touches comes in as
// a parameter, so it lives in the frame rather than in a temporary closure.
QCoro::Task<> waitingFor(Emitter *emitter, std::chrono::milliseconds timeout, bool *answer, int *resumed) {
    *answer = co_await waitForSignal(emitter, &Emitter::fired, timeout);
    ++*resumed;
}

class TestWaitForSignal : public QObject {
    Q_OBJECT

private slots:
    void firstOfSignalAndTimeOutDecides_data() {
        QTest::addColumn<int>("signalAfter"); // ms; -1: never
        QTest::addColumn<int>("timeout");     // ms; -1: none
        QTest::addColumn<int>("signalled");   // 1 or 0; -1: either, but once
        QTest::newRow("signal first") << 0 << 5000 << 1;
        QTest::newRow("no time-out") << 0 << -1 << 1;
        QTest::newRow("time-out first") << -1 << 20 << 0;
        // Both due in one pass of the event loop, the signal's timer registered first: QCoro's own time-out
        // resumed through a freed waiter here.
        QTest::newRow("signal and time-out in one pass") << 30 << 30 << -1;
    }

    void firstOfSignalAndTimeOutDecides() {
        QFETCH(int, signalAfter);
        QFETCH(int, timeout);
        QFETCH(int, signalled);
        auto emitter = std::make_unique<Emitter>();
        Emitter *raw = emitter.get();
        if (signalAfter >= 0) QTimer::singleShot(signalAfter, raw, [raw] { emit raw->fired(1); });

        int resumed = 0;
        bool answer = false;
        auto waiting = waitingFor(raw, std::chrono::milliseconds(timeout), &answer, &resumed);
        QTRY_COMPARE(resumed, 1);
        if (signalled >= 0) QCOMPARE(answer, signalled == 1);

        // What comes after the decision changes nothing.
        if (emitter) emit emitter->fired(2);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(resumed, 1);
    }

    // An object that goes away before its signal ends the wait at once as "not signalled", and once: the
    // waiter checks its own guard, and its frame is never left suspended for good.
    void destroyedObjectResumesTheWaiterOnce_data() {
        QTest::addColumn<int>("timeout"); // ms; -1: none
        QTest::newRow("no time-out") << -1;
        QTest::newRow("with a time-out") << 5000;
    }

    void destroyedObjectResumesTheWaiterOnce() {
        QFETCH(int, timeout);
        auto emitter = std::make_unique<Emitter>();
        int resumed = 0;
        bool answer = true;
        auto waiting = waitingFor(emitter.get(), std::chrono::milliseconds(timeout), &answer, &resumed);
        QCOMPARE(resumed, 0);
        emitter.reset();
        QCOMPARE(resumed, 1);
        QCOMPARE(answer, false);
        QCoreApplication::processEvents();
        QCOMPARE(resumed, 1);
    }

    // An owner going away resumes the waiter at once, not on a later pass of the event loop.
    void finishNowResumesAtOnce() {
        Emitter emitter;
        SignalRace race(-1ms);
        raceOn(race, &emitter, &Emitter::fired);
        int resumed = 0;
        auto waiting = [](SignalRace *race, int *resumed) -> QCoro::Task<> {
            co_await *race;
            ++*resumed;
        }(&race, &resumed);
        race.finishNow();
        QCOMPARE(resumed, 1);
        QCOMPARE(race.signalled(), false);
        emit emitter.fired(1);
        QCoreApplication::processEvents();
        QCOMPARE(resumed, 1);
    }

    void waitAtMostDropsALateAnswer_data() {
        QTest::addColumn<int>("answerAfter"); // ms; -1: only after the wait has given up
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("expected"); // -1: none; -2: either
        QTest::newRow("in time") << 0 << 5000 << 7;
        QTest::newRow("too late") << -1 << 20 << -1;
        QTest::newRow("answer and bound in one pass") << 30 << 30 << -2;
    }

    void waitAtMostDropsALateAnswer() {
        QFETCH(int, answerAfter);
        QFETCH(int, bound);
        QFETCH(int, expected);
        Emitter emitter;
        if (answerAfter >= 0)
            QTimer::singleShot(answerAfter, &emitter, [&emitter] { emit emitter.fired(1); });
        const std::optional<int> answer =
            awaitTask(waitAtMost(firing(&emitter), std::chrono::milliseconds(bound)));
        if (expected != -2) QCOMPARE(answer.value_or(-1), expected);
        // The late answer ends its task all the same, and is dropped.
        emit emitter.fired(1);
        QCoreApplication::processEvents();
    }
};

TAREVO_TEST_GUILESS_MAIN(TestWaitForSignal)

} // namespace tst_wait_for_signal

#include "tst_wait_for_signal.moc"
