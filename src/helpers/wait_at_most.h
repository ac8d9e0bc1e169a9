#pragma once

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include "helpers/wait_for_signal.h"

// Released once, when the task it stands for has ended.
class WaitLatch : public QObject {
    Q_OBJECT
public:
    bool isReleased() const { return _released; }
    void release() {
        _released = true;
        emit released();
    }

signals:
    void released();

private:
    bool _released = false;
};

// Waits for a task at most `bound`: its value, or none when it has not ended by then. The task is not
// cancelled; it runs to its end and its late answer is dropped. A failure it throws in time is rethrown.
template <typename T>
QCoro::Task<std::optional<T>> waitAtMost(QCoro::Task<T> task, std::chrono::milliseconds bound) {
    struct State {
        std::optional<T> value;
        std::exception_ptr failure;
        WaitLatch latch;
    };
    auto state = std::make_shared<State>();
    // Owns the state with the waiter, so either may end first.
    auto run = [](std::shared_ptr<State> state, QCoro::Task<T> task) -> QCoro::Task<> {
        try {
            state->value.emplace(co_await std::move(task));
        } catch (...) {
            state->failure = std::current_exception();
        }
        state->latch.release();
    };
    run(state, std::move(task));
    if (!state->latch.isReleased()) co_await waitForSignal(&state->latch, &WaitLatch::released, bound);
    if (!state->latch.isReleased()) co_return std::nullopt;
    if (state->failure) std::rethrow_exception(state->failure);
    co_return std::move(state->value);
}
