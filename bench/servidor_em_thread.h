#pragma once

// The stand-in backend on a thread of its own, for the life of a benchmark, so that only the client's work
// is measured on the window's thread.

#include "dev_server.h"
#include "routes.h"

#include <QThread>

#include <memory>

class ServidorEmThread {
public:
    // The demo shop, and `produtos` more products when above 0.
    explicit ServidorEmThread(int produtos = 0) {
        auto *contexto = new QObject;
        contexto->moveToThread(&_thread);
        QObject::connect(&_thread, &QThread::finished, contexto, &QObject::deleteLater);
        _thread.start();
        QMetaObject::invokeMethod(
            contexto,
            [this, produtos] {
                _server = std::make_unique<DevServer>();
                _server->loadSeed();
                if (produtos > 0) seedProdutos(*_server, produtos);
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
    ServidorEmThread(const ServidorEmThread &) = delete;
    ServidorEmThread &operator=(const ServidorEmThread &) = delete;

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }

private:
    QThread _thread;
    QObject *_contexto = nullptr;
    std::unique_ptr<DevServer> _server;
    quint16 _port = 0;
};
