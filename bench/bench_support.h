#pragma once

// What the benchmarks of screens and providers share: the stand-in backend on a thread of its own (so that
// only the client's work is measured), the longest time the event loop went without turning, and the
// resident memory.

#include "dev_server.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <ctime>
#include <functional>
#include <memory>

// The stand-in backend, seeded with the demo shop and then by `semear`, on its own thread for the life of the
// object.
class ServidorEmThread {
public:
    explicit ServidorEmThread(std::function<void(DevServer &)> semear = {}) {
        auto *contexto = new QObject;
        contexto->moveToThread(&_thread);
        QObject::connect(&_thread, &QThread::finished, contexto, &QObject::deleteLater);
        _thread.start();
        QMetaObject::invokeMethod(
            contexto,
            [this, semear] {
                _server = std::make_unique<DevServer>();
                _server->loadSeed();
                if (semear) semear(*_server);
                _port = _server->listen();
            },
            Qt::BlockingQueuedConnection);
        _contexto = contexto;
    }
    ~ServidorEmThread() {
        QMetaObject::invokeMethod(
            _contexto, [this] { _server.reset(); }, Qt::BlockingQueuedConnection);
        _thread.quit();
        _thread.wait();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }
    // Runs `f` on the server's thread and waits for it (to change the store between rounds).
    void noServidor(const std::function<void(DevServer &)> &f) {
        QMetaObject::invokeMethod(
            _contexto, [this, &f] { f(*_server); }, Qt::BlockingQueuedConnection);
    }

private:
    QThread _thread;
    QObject *_contexto = nullptr;
    std::unique_ptr<DevServer> _server;
    quint16 _port = 0;
};

// The CPU time of the calling thread, in microseconds: what the window's thread itself worked, whatever
// else the machine runs.
inline qint64 cpuDaThread() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

struct Bloqueio {
    double cpuMs = 0;     // the longest stretch of work between two turns of the event loop
    double relogioMs = 0; // the same by the wall clock (other processes of a busy machine count too)

    Bloqueio maior(const Bloqueio &outro) const {
        return {std::max(cpuMs, outro.cpuMs), std::max(relogioMs, outro.relogioMs)};
    }
};

// Runs the task while a 1 ms timer measures the longest time the event loop went without turning.
template <typename T> Bloqueio maiorBloqueio(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        co_await task;
        done = true;
        loop.quit();
    };
    QElapsedTimer relogio;
    qint64 ultimoRelogio = 0;
    qint64 ultimaCpu = cpuDaThread();
    Bloqueio maior;
    const auto medir = [&] {
        const qint64 agora = relogio.nsecsElapsed();
        const qint64 cpu = cpuDaThread();
        maior.relogioMs = std::max(maior.relogioMs, (agora - ultimoRelogio) / 1e6);
        maior.cpuMs = std::max(maior.cpuMs, (cpu - ultimaCpu) / 1e3);
        ultimoRelogio = agora;
        ultimaCpu = cpu;
    };
    QTimer sonda;
    sonda.setInterval(1);
    QObject::connect(&sonda, &QTimer::timeout, medir);
    relogio.start();
    sonda.start();
    auto running = runner();
    if (!done) loop.exec();
    medir();
    return maior;
}

// The process's resident memory, in KiB.
inline qint64 memoriaResidenteKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * 4;
}
