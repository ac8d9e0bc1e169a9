#pragma once

// Counts a load as running until the scope ends, however it ends, so that overlapping loads keep a
// provider's loading flag set until the last of them is done:
//   RunningLoad running(_loadsRunning);   // isLoading() is _loadsRunning > 0
class RunningLoad {
public:
    explicit RunningLoad(int &counter)
        : _counter(counter) {
        ++_counter;
    }
    ~RunningLoad() { --_counter; }
    RunningLoad(const RunningLoad &) = delete;
    RunningLoad &operator=(const RunningLoad &) = delete;

private:
    int &_counter;
};
