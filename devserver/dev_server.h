#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

class DevHttpServer;

// One request as the stand-in backend received it.
struct DevRequest {
    QString method;
    QString path;
    QString query; // raw, as sent
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QStringList args; // the ":name" segments of the matched route, in order

    QByteArray header(const QByteArray &name) const;
    // The query with form-encoded spaces ('+') read as spaces.
    QUrlQuery urlQuery() const;
    QString queryValue(const QString &key) const;
    QJsonObject json() const;
    QJsonValue jsonValue() const;
    qint64 argId(int i = 0) const { return args.value(i).toLongLong(); }
};

struct DevResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";

    static DevResponse json(int status, const QJsonObject &object);
    static DevResponse data(const QJsonValue &data, int status = 200);
    static DevResponse list(const QJsonArray &rows, qint64 total);
    static DevResponse error(int status, const QString &message);
    static DevResponse raw(int status, QByteArray body, QByteArray contentType);
};

// A failure a test puts in front of one route.
struct DevOverride {
    enum class Kind { Respond, Delay, Silent, Drop, Hold };
    Kind kind = Kind::Respond;
    DevResponse response;
    int delayMs = 0;
    std::function<bool()> ready; // Hold: the answer leaves once this holds; Drop: the connection closes then
    bool once = false;           // served once, then the route answers normally again
    bool recorded = false;       // Drop: the route did its work before the connection went

    static DevOverride json(int status, const QJsonObject &body);
    static DevOverride html(int status, const QString &page);
    static DevOverride raw(int status, QByteArray body, QByteArray contentType);
    // Answers normally (or with `response` when given) after the delay.
    static DevOverride delayed(int ms, std::optional<DevResponse> response = std::nullopt);
    // Holds the connection open and never answers.
    static DevOverride silent();
    // Answers normally (the route runs at once), but only once `ready` holds: a test orders an answer after
    // what it waits for on the client's side.
    static DevOverride heldUntil(std::function<bool()> ready);
    // Closes the connection without answering: after the route did its work (recorded), or before. At once,
    // as a server that gives up on the request; or, with `when`, the connection held open unanswered until
    // `when` holds, as a proxy whose time-out comes while the client waits.
    static DevOverride dropped(bool recorded, std::function<bool()> when = {});
};

// The generic in-memory store: named collections of JSON objects with numeric ids.
class DevStore {
public:
    QJsonArray all(const QString &collection) const;
    std::optional<QJsonObject> get(const QString &collection, qint64 id) const;
    QJsonObject create(const QString &collection, QJsonObject record);
    std::optional<QJsonObject> update(const QString &collection, qint64 id, const QJsonObject &changes);
    bool remove(const QString &collection, qint64 id);
    void replaceAll(const QString &collection, const QJsonArray &records);
    QList<QJsonObject> find(const QString &collection,
                            const std::function<bool(const QJsonObject &)> &match) const;

    // Listing with the client's query: equality filters on fields, a text search ("busca", "search" or "q")
    // over text fields, and paging by limit/offset or page/per_page. Answers the page and the total.
    std::pair<QJsonArray, qint64> list(const QString &collection, const QUrlQuery &query) const;

    // Every collection and singleton as one object ({"colecoes": {name: [records]}, "singletons": {...}}),
    // and the store replaced by such an object (false, the store untouched, when it is not one).
    QJsonObject snapshot() const;
    bool restoreSnapshot(const QJsonObject &snapshot);

    QJsonObject singleton(const QString &name) const { return _singletons.value(name); }
    void setSingleton(const QString &name, const QJsonObject &value) { _singletons.insert(name, value); }

private:
    QHash<QString, QList<QJsonObject>> _collections;
    QHash<QString, qint64> _nextId;
    QHash<QString, QJsonObject> _singletons;
};

// The stand-in backend: a small in-memory implementation of the server's endpoints, on loopback only.
class DevServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<DevResponse(DevServer &, const DevRequest &)>;

    explicit DevServer(QObject *parent = nullptr);
    ~DevServer() override;

    // Listens on 127.0.0.1; port 0 takes a free port. Answers the port, or 0 on failure.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return _port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    // This server's clock: the till's, or set off by a number of seconds (a server whose clock was never
    // set). Record times and the Date of every answer follow it.
    void setClockOffset(qint64 seconds) { _clockOffset = seconds; }
    qint64 clockOffset() const { return _clockOffset; }
    QDateTime agora() const;
    // This server's zone, set off the till's by a number of seconds (a server in another zone, or one whose
    // wall clock was set right by hand over a wrong zone): the times its records carry without a zone are
    // its wall clock, that far off; its Date header and the instants of times with a zone stay true.
    void setZoneOffset(qint64 seconds) { _zoneOffset = seconds; }
    qint64 zoneOffset() const { return _zoneOffset; }
    // Its wall clock now: agora() moved by its zone (a local time whose figures are the server's).
    QDateTime parede() const;
    // Whether answers carry their Date header (every HTTP server's do; a test may play one whose don't).
    void setSendsDate(bool sends) { _sendsDate = sends; }
    bool sendsDate() const { return _sendsDate; }
    // Now as the records keep it ("2026-12-17T10:00:00", its wall clock without a zone).
    QString agoraTexto() const;
    // A record's time as this server files it, on its wall clock: one written without a zone as it stands,
    // one with a zone moved there (a local time whose figures are the server's, as parede()).
    QDateTime naParede(const QString &texto) const;

    // Replaces the store with the content of a seed file (default: the demo shop).
    bool loadSeed(const QString &file = QString());
    void loadSeed(const QJsonObject &seed);
    DevStore &store() { return _store; }

    // Routes: "/api/caixas/:id/abrir"; later routes with the same pattern replace earlier ones.
    void route(const QString &method, const QString &pattern, Handler handler);
    // GET list, GET one, POST, PUT, PATCH and DELETE on "<prefix>" and "<prefix>/:id" for a collection.
    void addCollection(const QString &prefix, const QString &collection);

    void overrideRoute(const QString &method, const QString &path, DevOverride failure);
    void clearOverrides() { _overrides.clear(); }

    const QList<DevRequest> &requests() const { return _log; }
    QList<DevRequest> requestsTo(const QString &method, const QString &path) const;
    void clearLog() { _log.clear(); }

    // Echo each request to standard output (the executable does; never bodies, which may hold passwords).
    void setVerbose(bool verbose) { _verbose = verbose; }

signals:
    void requestReceived(const DevRequest &request);

private:
    friend class DevHttpServer;
    struct Route {
        QString method;
        QStringList segments;
        Handler handler;
    };
    struct Dispatch {
        DevResponse response;
        std::optional<DevOverride> failure;
    };

    Dispatch dispatch(DevRequest &request);
    void registerDefaultRoutes();

    std::unique_ptr<DevHttpServer> _http;
    quint16 _port = 0;
    DevStore _store;
    QList<Route> _routes;
    QHash<QString, DevOverride> _overrides; // "METHOD path"
    QList<DevRequest> _log;
    bool _verbose = false;
    qint64 _clockOffset = 0;
    qint64 _zoneOffset = 0;
    bool _sendsDate = true;
};
