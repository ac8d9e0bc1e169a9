#include "test_support.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTest>

#include <cstdlib>

#include "config/api_config.h"
#include "context/app_context.h"
#include "providers/auth_provider.h"
#include "routes.h"
#include "services/api_client.h"

TestBackend::TestBackend(bool seeded)
    : _server(std::make_unique<DevServer>()) {
    if (seeded && !_server->loadSeed()) qFatal("stand-in backend: the demo seed could not be read");
    // Port 0 asks for any free port; an answer of 0 means nothing was bound.
    if (_server->listen(0) == 0) qFatal("stand-in backend: no free loopback port");
}

void failWaitTimedOut(const char *what, std::chrono::milliseconds deadline) {
    qFatal("waited %lld ms in vain for %s", static_cast<long long>(deadline.count()), what);
}

TempSettings::TempSettings() {
    QCoreApplication::setOrganizationName(QStringLiteral("TarevoTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tarevo-pdv-test"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, _dir.path());
    // Clearing here makes every TempSettings start empty, whatever the folder holds.
    QSettings().clear();
}

TempSettings::~TempSettings() {
    QSettings().clear();
}

void unansweredOnce(DevServer &server, const QString &method, const QString &path, bool recorded) {
    // Recorded: answered after 1500 ms, past a client that waits under a second. Otherwise the
    // connection is dropped before the route runs.
    DevOverride unanswered = recorded ? DevOverride::delayed(1500) : DevOverride::dropped(false);
    // Only the next request is affected; later ones on the route are answered normally.
    unanswered.once = true;
    server.overrideRoute(method, path, unanswered);
}

void saveServerUrl(const QString &url) {
    ApiConfig config;
    awaitTask(config.setServerUrl(url));
}

bool signInAs(AppContext &context, DevServer &server, QJsonObject user) {
    // Shared across calls, so default logins differ: teste_1, then teste_2.
    static int serial = 0;
    if (!user.contains(QStringLiteral("login")))
        user.insert(QStringLiteral("login"), QStringLiteral("teste_%1").arg(++serial));
    if (!user.contains(QStringLiteral("nome")))
        user.insert(QStringLiteral("nome"), QStringLiteral("Usuario de Teste"));
    if (!user.contains(QStringLiteral("papel")))
        user.insert(QStringLiteral("papel"), QStringLiteral("operador"));
    if (!user.contains(QStringLiteral("ativo"))) user.insert(QStringLiteral("ativo"), 1);
    const QString password = QStringLiteral("senha-teste");
    // The user is stored with the password already set, so the login below can use the same plain
    // text.
    setUserPassword(user, password);
    const QString login = user.value(QStringLiteral("login")).toString();
    server.store().create(QStringLiteral("usuarios"), user);
    return awaitTask(context.auth().login(login, password));
}

void setServerClock(DevServer &server, ApiClient &api, qint64 segundos) {
    setServerZone(server, api, segundos, server.zoneOffset());
}

void setServerZone(DevServer &server, ApiClient &api, qint64 relogio, qint64 fuso, bool paredeConhecida) {
    server.setClockOffset(relogio);
    server.setZoneOffset(fuso);
    // Reset before the request, so the client learns only the Date of its answer and not the wall
    // clock.
    if (!paredeConhecida) api.relogio() = RelogioDoServidor();
    awaitTask(api.get(QStringLiteral("/api/health")));
    if (paredeConhecida) knowServerWallClock(server, api);
    // Drops the health request from the log, so tests that count requests see only their own.
    server.clearLog();
}

void knowServerWallClock(const DevServer &server, ApiClient &api) {
    api.relogio().observarRegistro(server.agoraTexto(), QDateTime::currentDateTime());
}

void forgetServerWallClock(DevServer &server, ApiClient &api) {
    // Everything the client knew of the server's time is dropped; the health answer below tells it
    // the Date again.
    api.relogio() = RelogioDoServidor();
    try {
        awaitTask(api.get(QStringLiteral("/api/health")));
    } catch (const std::exception &) {
        // A backend prepared to refuse: its Date, if any, was read all the same.
    }
    server.clearLog();
}

QString serverTime(const DevServer &server, qint64 segundos) {
    return server.parede().addSecs(segundos).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QJsonObject placedOnServer(QJsonObject registro, const QString &chave, const DevServer &server,
                           bool comZona) {
    // left(19) keeps only the yyyy-MM-ddTHH:mm:ss part, dropping any zone suffix.
    const QDateTime quando = QDateTime::fromString(registro.value(chave).toString().left(19),
                                                   QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!quando.isValid()) return registro;
    const QDateTime instante = quando.addSecs(server.clockOffset());
    if (!comZona) {
        registro.insert(
            chave, instante.addSecs(server.zoneOffset()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        return registro;
    }
    // Written in the server's own zone, with its offset.
    const int offset = int(instante.offsetFromUtc() + server.zoneOffset());
    const QDateTime noFuso = instante.toOffsetFromUtc(offset);
    const int minutos = std::abs(offset) / 60;
    registro.insert(chave, noFuso.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                               QStringLiteral("%1%2:%3")
                                   .arg(QChar(offset < 0 ? u'-' : u'+'))
                                   .arg(minutos / 60, 2, 10, QLatin1Char('0'))
                                   .arg(minutos % 60, 2, 10, QLatin1Char('0')));
    return registro;
}

QJsonObject shiftedTime(QJsonObject registro, const QString &chave, qint64 segundos) {
    const QDateTime quando = QDateTime::fromString(registro.value(chave).toString().left(19),
                                                   QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (quando.isValid())
        registro.insert(chave, quando.addSecs(segundos).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    return registro;
}
