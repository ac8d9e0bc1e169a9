#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

// QCoro's own time-outs (qCoro(object, &signal, timeout), and waitForFinished(timeout) on a network reply)
// resume the waiter through freed memory when the signal and the time-out come in one pass of the event
// loop: a crash at random, likelier the busier the machine. Here the first of the two decides, once, and
// the other is ignored.
class SignalRace : public QObject {
    Q_OBJECT
public:
    // A negative time-out: none.
    explicit SignalRace(std::chrono::milliseconds timeout) {
        if (timeout.count() < 0) return;
        _timer.setSingleShot(true);
        _timer.setTimerType(Qt::PreciseTimer);
        connect(&_timer, &QTimer::timeout, this, [this] { decide(false); });
        _timer.start(timeout);
    }

    bool isDecided() const { return _decided; }
    bool signalled() const { return _signalled; }

    void decide(bool signalled) {
        if (_decided) return;
        _decided = true;
        _signalled = signalled;
        _timer.stop();
        emit decided();
    }

    // The watched object went away: the waiter is never resumed, as with QCoro's own wait, since what waits
    // on an object usually goes away with it.
    void abandon() {
        _decided = true;
        _timer.stop();
    }

signals:
    void decided();

private:
    QTimer _timer;
    bool _decided = false;
    bool _signalled = false;
};

// Waits for `signal` of `object` at most `timeout` (a negative one: no limit): true when the signal came,
// false on the time-out. When the object is destroyed first, the waiter is left suspended for good.
template <typename T, typename Signal>
QCoro::Task<bool> waitForSignal(T *object, Signal signal, std::chrono::milliseconds timeout) {
    auto race = std::make_unique<SignalRace>(timeout);
    SignalRace *judge = race.get();
    QObject::connect(object, signal, judge, [judge] { judge->decide(true); });
    QObject::connect(object, &QObject::destroyed, judge, [judge] { judge->abandon(); });
    // One emission at most, and the race outlives it: QCoro's wait without a time-out is safe here.
    co_await qCoro(judge, &SignalRace::decided);
    co_return judge->signalled();
}
