#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include "dev_server.h"
#include "services/api_exception.h"

// The stand-in backend, started in-process on a free loopback port and seeded with the demo shop.
class TestBackend {
public:
    explicit TestBackend(bool seeded = true);

    DevServer &server() { return *_server; }
    DevServer *operator->() { return _server.get(); }
    QString url() const { return _server->baseUrl(); }

private:
    std::unique_ptr<DevServer> _server;
};

// Local settings redirected into a temporary folder for the life of the object; starts empty.
class TempSettings {
public:
    TempSettings();
    ~TempSettings();
    QString path() const { return _dir.path(); }

private:
    QTemporaryDir _dir;
};

// Saves `url` as the server's address in the local settings, where every client created afterwards reads
// it.
void saveServerUrl(const QString &url);

class AppContext;

// Adds `user` to the stand-in backend (a login of its own unless it names one) with a password, and signs it
// in through the context's AuthProvider. Answers whether the sign-in succeeded.
bool signInAs(AppContext &context, DevServer &server, QJsonObject user);

// The next request on that route goes unanswered for a client that waits less than a second: recorded and
// answered too late (`recorded`), or its connection dropped before the route ran. Later requests are answered
// normally.
void unansweredOnce(DevServer &server, const QString &method, const QString &path, bool recorded);

class ApiClient;

// The stand-in's clock set `segundos` off the till's (ahead, or behind when negative), and `api` told of it
// by one answer, as a signed-in client has been, and of its wall clock by a record it answered with, as a
// client that has recorded something there has been; that request is left out of the stand-in's log.
void setServerClock(DevServer &server, ApiClient &api, qint64 segundos);
// The same with the stand-in's zone `fuso` seconds off the till's (its records' times without a zone that
// far off its Date's clock); `paredeConhecida` false leaves its wall clock unknown to `api` (a server whose
// records carry their zone shows none).
void setServerZone(DevServer &server, ApiClient &api, qint64 relogio, qint64 fuso,
                   bool paredeConhecida = true);
// `api` told of the stand-in's wall clock (the times its records carry without a zone) as by a record it
// answered with now; and the same forgotten, with all `api` knew of the server's time, which one answer then
// tells again (the Date's alone): a client that has recorded nothing there yet.
void knowServerWallClock(const DevServer &server, ApiClient &api);
void forgetServerWallClock(DevServer &server, ApiClient &api);
// A time `segundos` from now on the stand-in's clock, as the server writes its records' times.
QString serverTime(const DevServer &server, qint64 segundos);
// The rows every look-up table gains where the server's clock is not the till's: a look-alike stamped 2 s
// after the first try on the server's clock, whose clock runs three minutes, then twenty seconds, behind the
// till's (the one sent: found), and one stamped a minute, then ten seconds, before the try with the server's
// clock as far ahead (another: not found). `row(name, relogio, segundos, registrado)` adds each to the table;
// `registrado` and `anterior` name the look-alike in the rows' names.
template <typename Row>
void addServerClockRows(Row row, const char *registrado = "recorded", const char *anterior = "the same") {
    const auto nome = [](const char *oque, const char *resto) { return QByteArray(oque) + resto; };
    row(nome(registrado, ", the server's clock three minutes behind"), -180, 2, true);
    row(nome(registrado, ", the server's clock twenty seconds behind"), -20, 2, true);
    row(nome(anterior, " a minute earlier, the server's clock three minutes ahead"), 180, -60, false);
    row(nome(anterior, " ten seconds earlier, the server's clock twenty seconds ahead"), 20, -10, false);
}

// The rows every look-up table gains where the server's zone is not the till's: its zone an hour and three
// hours behind and ahead (its Date true), and its wall clock set right by hand over a wrong zone (its Date an
// hour behind, then two hours ahead), each with the records' times written without a zone (its wall clock)
// and with one. In each, a look-alike stamped 2 s after the first try on the server's clock (the one sent:
// found) and one a minute before it (another: not found). `row(name, relogio, fuso, comZona, segundos,
// registrado)` adds each to the table; `registrado` and `anterior` name the look-alike in the rows' names.
template <typename Row>
void addServerZoneRows(Row row, const char *registrado = "recorded", const char *anterior = "the same") {
    struct Caso {
        const char *nome;
        qint64 relogio;
        qint64 fuso;
    };
    const Caso casos[] = {
        {", the server's zone an hour behind", 0, -3600},
        {", the server's zone three hours behind", 0, -3 * 3600},
        {", the server's zone an hour ahead", 0, 3600},
        {", the server's zone three hours ahead", 0, 3 * 3600},
        {", its wall clock set by hand, its Date an hour behind", -3600, 3600},
        {", its wall clock set by hand, its Date two hours ahead", 2 * 3600, -2 * 3600},
    };
    for (const Caso &caso : casos)
        for (const bool comZona : {false, true}) {
            const QByteArray escrita = comZona ? ", times with a zone" : ", times without a zone";
            row(QByteArray(registrado) + caso.nome + escrita, caso.relogio, caso.fuso, comZona, 2, true);
            row(QByteArray(anterior) + " a minute earlier" + caso.nome + escrita, caso.relogio, caso.fuso,
                comZona, -60, false);
        }
}

struct ZonaDoServidor {
    const char *nome;
    qint64 fuso;
};
// The server's zones a first write of a session is tried in.
inline constexpr ZonaDoServidor zonasDaPrimeiraEscrita[] = {{"the server's zone the till's", 0},
                                                            {"the server's zone an hour behind", -3600},
                                                            {"the server's zone two hours ahead", 2 * 3600}};

// The rows every look-up table gains for the first write of a session, before the server has shown this
// client its wall clock (it has recorded nothing there yet): the server's zone the till's, an hour behind and
// two hours ahead, the records' times written without a zone and with one. In each, a look-alike stamped 2 s
// after the first try and put on the server after it went (the one sent: found), and one stamped ten minutes
// earlier and on the server before the try went (an older alike: not found). `row(name, fuso, comZona,
// segundos, antes, registrado)` adds each to the table; `antes` tells that the look-alike was there before.
template <typename Row> void addFirstWriteRows(Row row) {
    for (const ZonaDoServidor &caso : zonasDaPrimeiraEscrita)
        for (const bool comZona : {false, true}) {
            const QByteArray nome =
                ", " + QByteArray(caso.nome) + (comZona ? ", times with a zone" : ", times without a zone");
            row("the first write of a session recorded" + nome, caso.fuso, comZona, 2, false, true);
            row("the first write of a session beside an older alike" + nome, caso.fuso, comZona, -600, true,
                false);
        }
}

// The table of addServerZoneRows and addFirstWriteRows with its columns: "relogio" and "fuso" (qint64),
// "comZona" (bool), "segundos" (int), "paredeConhecida" (bool: the client knows the server's wall clock),
// "antes" (bool: the look-alike is on the server before the try goes) and "registrado" (bool).
inline void serverZoneTable() {
    QTest::addColumn<qint64>("relogio");
    QTest::addColumn<qint64>("fuso");
    QTest::addColumn<bool>("comZona");
    QTest::addColumn<int>("segundos");
    QTest::addColumn<bool>("paredeConhecida");
    QTest::addColumn<bool>("antes");
    QTest::addColumn<bool>("registrado");
    addServerZoneRows(
        [](const QByteArray &nome, qint64 relogio, qint64 fuso, bool comZona, int segundos, bool registrado) {
            QTest::newRow(nome.constData())
                << relogio << fuso << comZona << segundos << true << false << registrado;
        });
    addFirstWriteRows(
        [](const QByteArray &nome, qint64 fuso, bool comZona, int segundos, bool antes, bool registrado) {
            QTest::newRow(nome.constData())
                << qint64(0) << fuso << comZona << segundos << false << antes << registrado;
        });
}

// `registro`, made on the till's clock (its time under `chave` written without a zone, local), as the
// stand-in would keep it on its clocks: without a zone on its wall clock, or with one (its zone's offset)
// at the true instant on its Date's clock. A time that does not read is left as it is.
QJsonObject placedOnServer(QJsonObject registro, const QString &chave, const DevServer &server, bool comZona);

// `registro` with its time under `chave` moved by `segundos` (a record made on the till's clock, put on a
// server's whose clock runs that far off); a time that does not read is left as it is.
QJsonObject shiftedTime(QJsonObject registro, const QString &chave, qint64 segundos);

// How long awaitTask waits for a task before the test stops with a message: a fault (a dialog left open, an
// answer that never comes) fails in seconds instead of hanging until CTest's limit.
inline constexpr std::chrono::milliseconds taskDeadline = std::chrono::seconds(20);

// Stops the test run at once with a message naming the wait that ran out (`what`, what was awaited): a task
// still suspended on objects of the caller's frame cannot let the test function go on, and the next cases
// would only wait as long in vain.
[[noreturn]] void failWaitTimedOut(const char *what, std::chrono::milliseconds deadline);

// How long a test waits for what the event loop brings about by itself (a screen shown, a list loaded, its
// columns laid out) before it stops with a message. Qt Test's QTRY_* wait three times their time-out when the
// condition never holds, and every following case of a table waits as long.
inline constexpr std::chrono::milliseconds settleDeadline = std::chrono::seconds(5);

// The body of a helper that checks what it does (QVERIFY, QCOMPARE, QTRY_*): a failed check leaves only the
// helper, so the helper answers false and its caller ends there too (`QVERIFY(helper(...))`) instead of
// going on over what the helper left undone (a dialog closed, a widget missing).
template <typename Checks> [[nodiscard]] bool checked(Checks checks) {
    checks();
    return !QTest::currentTestFailed();
}

// Runs the event loop until `holds` answers true; when it has not within `deadline`, stops the test run at
// once with a message naming what was awaited (failWaitTimedOut).
template <typename Predicate>
void waitUntil(Predicate holds, const QString &what, std::chrono::milliseconds deadline = settleDeadline) {
    if (!QTest::qWaitFor(holds, int(deadline.count()))) failWaitTimedOut(qPrintable(what), deadline);
}

// Runs a task to its end in a nested event loop and answers its value or rethrows its failure; a task that
// has not ended within `deadline` stops the test with a message.
// (QCoro::waitFor of QCoro 0.8 never returns when the task throws after suspending, nor when it hangs.)
template <typename T> T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds deadline = taskDeadline) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr failure;
    std::optional<std::conditional_t<std::is_void_v<T>, int, T>> result;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                result.emplace(0);
            } else {
                result.emplace(co_await task);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) {
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(deadline);
        loop.exec();
        if (!done)
            failWaitTimedOut(
                "awaitTask: the end of the task (is a dialog left open, or did an answer never come?)",
                deadline);
    }
    if (failure) std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// Runs a task to its end and answers the text of the failure it threw, or none when it succeeded.
template <typename T> std::optional<QString> failureOf(QCoro::Task<T> task) {
    try {
        awaitTask(std::move(task));
    } catch (const std::exception &e) {
        return failureText(e);
    }
    return std::nullopt;
}
