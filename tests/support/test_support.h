#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QCoroTask>

#include <memory>
#include <optional>

#include "dev_server.h"
#include "services/api_exception.h"

// The stand-in backend, started in-process on a free loopback port and seeded with the demo shop.
class TestBackend
{
public:
    explicit TestBackend(bool seeded = true);

    DevServer &server() { return *_server; }
    DevServer *operator->() { return _server.get(); }
    QString url() const { return _server->baseUrl(); }

private:
    std::unique_ptr<DevServer> _server;
};

// Local settings redirected into a temporary folder for the life of the object; starts empty.
class TempSettings
{
public:
    TempSettings();
    ~TempSettings();
    QString path() const { return _dir.path(); }

private:
    QTemporaryDir _dir;
};

// Runs a task to its end and answers the text of the failure it threw, or none when it succeeded.
// The failure is caught inside a coroutine: QCoro::waitFor never returns when its task throws.
template <typename T>
std::optional<QString> failureOf(QCoro::Task<T> task)
{
    auto run = [](QCoro::Task<T> inner) -> QCoro::Task<std::optional<QString>> {
        try {
            co_await std::move(inner);
        } catch (const std::exception &e) {
            co_return failureText(e);
        }
        co_return std::nullopt;
    };
    return QCoro::waitFor(run(std::move(task)));
}
