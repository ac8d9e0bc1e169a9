#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A scale played on a pseudo-terminal. The client opens portName() as its serial port; every ENQ it
// writes is counted and, when an answer is set, answered after a delay, as a scale would.
// (Header-only so that the benchmarks use it too; link `util`.)
class PtyScale {
public:
    PtyScale() {
        char name[256] = {};
        if (::openpty(&_master, &_slave, name, nullptr, nullptr) != 0) return;
        _name = QString::fromLocal8Bit(name);
        // Raw from the start: no echo of the answer back to the scale, no line editing.
        termios raw{};
        ::tcgetattr(_slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(_slave, TCSANOW, &raw);
        ::fcntl(_master, F_SETFL, ::fcntl(_master, F_GETFL) | O_NONBLOCK);
        _notifier = std::make_unique<QSocketNotifier>(_master, QSocketNotifier::Read);
        QObject::connect(_notifier.get(), &QSocketNotifier::activated, &_context, [this]() { _receive(); });
    }

    ~PtyScale() {
        _notifier.reset();
        if (_master >= 0) ::close(_master);
        if (_slave >= 0) ::close(_slave);
    }

    PtyScale(const PtyScale &) = delete;
    PtyScale &operator=(const PtyScale &) = delete;

    bool isValid() const { return _master >= 0; }
    QString portName() const { return _name; }
    int enqCount() const { return _enqs; }
    // Everything the client wrote.
    const QByteArray &received() const { return _received; }

    // The answer to each ENQ, sent `delay` after it arrives; none (the default) keeps the scale silent.
    void answerWith(QByteArray answer, std::chrono::milliseconds delay = std::chrono::milliseconds(50)) {
        _answer = std::move(answer);
        _delay = delay;
    }
    void silence() { _answer.reset(); }

    // Writes bytes to the client now.
    void send(const QByteArray &bytes) {
        if (_master < 0) return;
        [[maybe_unused]] const auto written = ::write(_master, bytes.constData(), size_t(bytes.size()));
        _lastByte.start();
    }

    // The device goes away (a cable pulled out): the client's side of the line fails.
    void unplug() {
        _notifier.reset();
        if (_master >= 0) ::close(_master);
        _master = -1;
    }

    // Runs on every ENQ, before the answer is scheduled.
    std::function<void()> onEnq;
    // Started at the last byte sent to the client.
    const QElapsedTimer &sinceLastByte() const { return _lastByte; }

private:
    void _receive() {
        char buffer[256];
        for (;;) {
            const ssize_t n = ::read(_master, buffer, sizeof buffer);
            if (n <= 0) break;
            _received.append(buffer, n);
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] != 0x05) continue;
                ++_enqs;
                if (onEnq) onEnq();
                if (_answer) {
                    const QByteArray answer = *_answer;
                    QTimer::singleShot(_delay, Qt::PreciseTimer, &_context,
                                       [this, answer]() { send(answer); });
                }
            }
        }
    }

    QObject _context; // pending answers die with the scale
    int _master = -1;
    int _slave = -1; // held open so that the line stays up between the client's opens
    QString _name;
    std::unique_ptr<QSocketNotifier> _notifier;
    std::optional<QByteArray> _answer;
    std::chrono::milliseconds _delay{50};
    int _enqs = 0;
    QByteArray _received;
    QElapsedTimer _lastByte;
};
