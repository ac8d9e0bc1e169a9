#pragma once

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <utility>

// QCoro's own time-outs (qCoro(object, &signal, timeout), and waitForFinished(timeout) on a network reply)
// resume the waiter through freed memory when the signal and the time-out come in one pass of the event
// loop: a crash at random, likelier the busier the machine. Here the first of the two decides, once, and
// the other is ignored. The waiter resumes exactly once: on the next pass of the event loop after the
// decision (never inside the signal that decided), or at once through finishNow().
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
        if (_waiter)
            QMetaObject::invokeMethod(
                this, [this] { _resume(); }, Qt::QueuedConnection);
    }

    // Resumes a suspended waiter now (undecided: as if the time-out had come), for an owner that is going
    // away and cannot leave it for a later pass of the event loop. The race may be gone when this returns.
    void finishNow() {
        decide(false);
        _resume();
    }

    auto operator co_await() noexcept {
        struct Awaiter {
            SignalRace *race;
            bool await_ready() const noexcept { return race->_decided; }
            void await_suspend(std::coroutine_handle<> waiter) noexcept { race->_waiter = waiter; }
            bool await_resume() const noexcept { return race->_signalled; }
        };
        return Awaiter{this};
    }

private:
    void _resume() {
        // The waiter may end its frame, and this race with it.
        if (auto waiter = std::exchange(_waiter, {})) waiter.resume();
    }

    QTimer _timer;
    std::coroutine_handle<> _waiter;
    bool _decided = false;
    bool _signalled = false;
};

// Makes `race` decide on `signal` of `object` (true). The object's destruction ends the wait at once, so
// that a waiter never outlives what it waits on by an event-loop pass nobody may run (the end of the
// program); undecided by then, it answers false.
template <typename T, typename Signal> void raceOn(SignalRace &race, T *object, Signal signal) {
    SignalRace *judge = &race;
    QObject::connect(object, signal, judge, [judge] { judge->decide(true); });
    QObject::connect(object, &QObject::destroyed, judge, [judge] { judge->finishNow(); });
}

// Waits for `signal` of `object` at most `timeout` (a negative one: no limit): true when the signal came,
// false on the time-out or when the object was destroyed first (the caller checks its own guard on it,
// and on whatever the object's owner was).
template <typename T, typename Signal>
QCoro::Task<bool> waitForSignal(T *object, Signal signal, std::chrono::milliseconds timeout) {
    SignalRace race(timeout);
    raceOn(race, object, signal);
    co_return co_await race;
}
