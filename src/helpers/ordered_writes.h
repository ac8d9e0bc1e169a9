#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <coroutine>
#include <exception>
#include <utility>

// Writes of one key that leave one after the other, in the order they were asked for, each once the previous
// one has ended (succeeded or failed): every value is still written, and the server ends at the last one
// rather than at whichever answer came last. Writes of different keys do not wait for each other.
//   co_await _escritas.run(QStringLiteral("tema_modo"), [&c, valor] { return c.salvarConfig("tema_modo",
//   valor); });
// A write's failure reaches its own caller only.
class OrderedWrites : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    template <typename Write> QCoro::Task<> run(QString key, Write write) {
        // Named first: g++ 12 destroys a braced temporary of a co_await expression twice.
        Turn turn{this, key};
        co_await turn;
        std::exception_ptr failure;
        try {
            co_await write();
        } catch (...) {
            failure = std::current_exception();
        }
        _next(key);
        if (failure) std::rethrow_exception(failure);
    }

    // Writes of the key asked for and not ended yet.
    bool isBusy(const QString &key) const { return _busy.contains(key); }

private:
    struct Turn {
        OrderedWrites *owner;
        QString key;
        bool await_ready() {
            if (owner->_busy.contains(key)) return false;
            owner->_busy.insert(key);
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) { owner->_waiting[key].append(waiter); }
        void await_resume() const noexcept {}
    };

    // Hands the key to the next waiting write, on the next pass of the event loop (not inside the frame of
    // the write that ended).
    void _next(const QString &key) {
        QList<std::coroutine_handle<>> &waiting = _waiting[key];
        if (waiting.isEmpty()) {
            _busy.remove(key);
            _waiting.remove(key);
            return;
        }
        const std::coroutine_handle<> next = waiting.takeFirst();
        QMetaObject::invokeMethod(
            this, [next] { next.resume(); }, Qt::QueuedConnection);
    }

    QSet<QString> _busy;
    QHash<QString, QList<std::coroutine_handle<>>> _waiting;
};
