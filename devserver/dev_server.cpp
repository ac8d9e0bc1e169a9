/*
 * Serves a test backend over HTTP on loopback, keeping its data in memory. DevHttpServer turns
 * each Qt request into a DevRequest and passes it to DevServer::dispatch. dispatch matches the
 * path against the registered routes segment by segment, logs the request and applies any override
 * stored under "METHOD path". Route handlers read and write DevStore, which holds named JSON
 * collections, singletons and a lazily computed next id for each collection. dispatch returns the
 * route's response and an optional override. handleRequest then answers at once, delays, holds or
 * stays silent, or aborts the socket, using timers on the event loop.
 */
#include "dev_server.h"
#include "routes.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QLocale>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <cstdio>

// ---------------------------------------------------------------- requests and responses

QByteArray DevRequest::header(const QByteArray &name) const {
    // Names are compared case-insensitively and the first match wins; an absent header yields an
    // empty array.
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

QUrlQuery DevRequest::urlQuery() const {
    // QUrlQuery does not read '+' as a space, so it is rewritten to "%20" first: "busca=ana+paula"
    // reads as "ana paula". A literal plus arrives as %2B, because the query is kept fully
    // encoded, and is left alone.
    QString raw = query;
    return QUrlQuery(raw.replace(QLatin1Char('+'), QStringLiteral("%20")));
}

QString DevRequest::queryValue(const QString &key) const {
    return urlQuery().queryItemValue(key, QUrl::FullyDecoded);
}

// Unlike json(), this keeps a top-level array; a parse error or anything that is neither object
// nor array gives Undefined.
QJsonValue DevRequest::jsonValue() const {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject()) return document.object();
    if (document.isArray()) return document.array();
    return QJsonValue::Undefined;
}

QJsonObject DevRequest::json() const {
    // A body that is empty, malformed or an array gives an empty object, so handlers see no fields
    // rather than an error.
    return QJsonDocument::fromJson(body).object();
}

DevResponse DevResponse::json(int status, const QJsonObject &object) {
    return {status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json"};
}

DevResponse DevResponse::data(const QJsonValue &data, int status) {
    // Wraps the payload as {"data": ...}, so data({"id":3}, 201) answers 201 with
    // {"data":{"id":3}}.
    return json(status, QJsonObject{{QStringLiteral("data"), data}});
}

DevResponse DevResponse::list(const QJsonArray &rows, qint64 total) {
    // total is passed in separately from rows, so it can exceed the number of rows on the page.
    return json(200, QJsonObject{{QStringLiteral("data"), rows}, {QStringLiteral("total"), total}});
}

DevResponse DevResponse::error(int status, const QString &message) {
    return json(status, QJsonObject{{QStringLiteral("error"), message}});
}

DevResponse DevResponse::raw(int status, QByteArray body, QByteArray contentType) {
    return {status, std::move(body), std::move(contentType)};
}

DevOverride DevOverride::json(int status, const QJsonObject &body) {
    DevOverride o;
    // kind stays Respond, so handleRequest sends this canned response and dispatch never runs the
    // route.
    o.response = DevResponse::json(status, body);
    return o;
}

DevOverride DevOverride::html(int status, const QString &page) {
    return raw(status, page.toUtf8(), "text/html; charset=utf-8");
}

DevOverride DevOverride::raw(int status, QByteArray body, QByteArray contentType) {
    DevOverride o;
    o.response = DevResponse::raw(status, std::move(body), std::move(contentType));
    return o;
}

DevOverride DevOverride::delayed(int ms, std::optional<DevResponse> response) {
    DevOverride o;
    o.kind = Kind::Delay;
    o.delayMs = ms;
    // Status 0 means there is no canned answer: dispatch runs the route, and handleRequest sends
    // the route's response once the delay ends.
    if (response)
        o.response = *response;
    else
        o.response.status = 0; // answer normally
    return o;
}

DevOverride DevOverride::silent() {
    DevOverride o;
    // The response keeps its default value, and handleRequest never writes it for Silent.
    o.kind = Kind::Silent;
    return o;
}

DevOverride DevOverride::heldUntil(std::function<bool()> ready) {
    DevOverride o;
    o.kind = Kind::Hold;
    o.ready = std::move(ready);
    // Status 0 makes handleRequest send the route's own response once ready holds.
    o.response.status = 0; // answer normally
    return o;
}

DevOverride DevOverride::dropped(bool recorded, std::function<bool()> when) {
    DevOverride o;
    o.kind = Kind::Drop;
    o.recorded = recorded;
    // An empty `when` makes handleRequest abort on the next event-loop turn; `recorded` decides
    // whether dispatch runs the route first.
    o.ready = std::move(when);
    return o;
}

// ---------------------------------------------------------------- store

QJsonArray DevStore::all(const QString &collection) const {
    QJsonArray out;
    // Records come back in insertion order; an unknown collection gives an empty array.
    for (const QJsonObject &record : _collections.value(collection))
        out.append(record);
    return out;
}

std::optional<QJsonObject> DevStore::get(const QString &collection, qint64 id) const {
    // The first record whose id matches wins; a missing or non-numeric id reads as 0.
    for (const QJsonObject &record : _collections.value(collection))
        if (record.value(QStringLiteral("id")).toInteger() == id) return record;
    return std::nullopt;
}

QJsonObject DevStore::create(const QString &collection, QJsonObject record) {
    qint64 &next = _nextId[collection];
    // A stored 0 means the next id is not yet known, which is the case after replaceAll or
    // restoreSnapshot. It is set to one past the largest existing id: ids 3 and 7 give 8, and an
    // empty collection gives 1.
    if (next == 0) {
        next = 1;
        for (const QJsonObject &existing : _collections.value(collection))
            next = std::max(next, existing.value(QStringLiteral("id")).toInteger() + 1);
    }
    // A record without a positive id gets the next one; an explicit positive id is kept even if
    // another record already has it.
    if (!record.contains(QStringLiteral("id")) || record.value(QStringLiteral("id")).toInteger() <= 0)
        record.insert(QStringLiteral("id"), next);
    // The counter moves past an explicit larger id: posting id 20 while next is 8 leaves next at
    // 21.
    next = std::max(next, record.value(QStringLiteral("id")).toInteger() + 1);
    _collections[collection].append(record);
    return record;
}

std::optional<QJsonObject> DevStore::update(const QString &collection, qint64 id,
                                            const QJsonObject &changes) {
    // operator[] adds an empty list for an unknown collection, then the method returns nullopt.
    // Only the first record with the id is changed.
    for (QJsonObject &record : _collections[collection]) {
        if (record.value(QStringLiteral("id")).toInteger() != id) continue;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            if (it.key() != QLatin1String("id")) record.insert(it.key(), it.value());
        return record;
    }
    return std::nullopt;
}

bool DevStore::remove(const QString &collection, qint64 id) {
    auto &records = _collections[collection];
    const auto before = records.size();
    // Removes every record carrying the id; the answer is true when at least one went.
    records.removeIf([id](const QJsonObject &r) { return r.value(QStringLiteral("id")).toInteger() == id; });
    return records.size() != before;
}

void DevStore::replaceAll(const QString &collection, const QJsonArray &records) {
    QList<QJsonObject> list;
    for (const QJsonValue &value : records)
        list.append(value.toObject());
    _collections.insert(collection, list);
    // Dropping the counter makes the next create recompute it from the new records.
    _nextId.remove(collection);
}

QJsonObject DevStore::snapshot() const {
    QJsonObject colecoes;
    for (auto it = _collections.cbegin(); it != _collections.cend(); ++it) {
        QJsonArray records;
        for (const QJsonObject &record : it.value())
            records.append(record);
        colecoes.insert(it.key(), records);
    }
    QJsonObject singletons;
    for (auto it = _singletons.cbegin(); it != _singletons.cend(); ++it)
        singletons.insert(it.key(), it.value());
    // The two top-level keys are exactly the ones restoreSnapshot reads back.
    return {{QStringLiteral("colecoes"), colecoes}, {QStringLiteral("singletons"), singletons}};
}

bool DevStore::restoreSnapshot(const QJsonObject &snapshot) {
    const QJsonValue colecoes = snapshot.value(QStringLiteral("colecoes"));
    const QJsonValue singletons = snapshot.value(QStringLiteral("singletons"));
    // Everything is validated into locals first, so any malformed part returns false before the
    // members change.
    if (!colecoes.isObject() || !singletons.isObject()) return false;
    QHash<QString, QList<QJsonObject>> collections;
    const QJsonObject porNome = colecoes.toObject();
    for (auto it = porNome.begin(); it != porNome.end(); ++it) {
        if (!it.value().isArray()) return false;
        QList<QJsonObject> records;
        for (const QJsonValue &record : it.value().toArray()) {
            if (!record.isObject()) return false;
            records.append(record.toObject());
        }
        collections.insert(it.key(), records);
    }
    QHash<QString, QJsonObject> restored;
    const QJsonObject unicos = singletons.toObject();
    for (auto it = unicos.begin(); it != unicos.end(); ++it) {
        if (!it.value().isObject()) return false;
        restored.insert(it.key(), it.value().toObject());
    }
    _collections = std::move(collections);
    _singletons = std::move(restored);
    // Ids are recomputed from the restored records on the next create.
    _nextId.clear();
    return true;
}

QList<QJsonObject> DevStore::find(const QString &collection,
                                  const std::function<bool(const QJsonObject &)> &match) const {
    // Matching records are returned in insertion order.
    QList<QJsonObject> out;
    for (const QJsonObject &record : _collections.value(collection))
        if (match(record)) out.append(record);
    return out;
}

namespace {

QString plain(const QString &text) {
    // NFD decomposition followed by dropping non-spacing marks strips accents, then the text is
    // lowercased: "São" becomes "sao".
    QString folded = text.normalized(QString::NormalizationForm_D);
    folded.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return folded.toLower();
}

QString valueText(const QJsonValue &value) {
    // Booleans become "1"/"0" so that filters written as true/false or 1/0 both match; other
    // values use their variant text, and null gives an empty string.
    if (value.isBool()) return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toVariant().toString();
}

} // namespace

std::pair<QJsonArray, qint64> DevStore::list(const QString &collection, const QUrlQuery &query) const {
    // These keys are never used as field filters; "order", "data_inicio" and "data_fim" are
    // skipped here and not applied in any other way by this method.
    static const QStringList control = {QStringLiteral("limit"),       QStringLiteral("offset"),
                                        QStringLiteral("page"),        QStringLiteral("per_page"),
                                        QStringLiteral("busca"),       QStringLiteral("search"),
                                        QStringLiteral("q"),           QStringLiteral("order"),
                                        QStringLiteral("data_inicio"), QStringLiteral("data_fim")};
    const auto item = [&query](const QString &key) { return query.queryItemValue(key, QUrl::FullyDecoded); };
    QString search;
    // When several search keys are present, the later one in this order wins, so "q" beats
    // "search", which beats "busca".
    for (const char *key : {"busca", "search", "q"})
        if (query.hasQueryItem(QLatin1String(key))) search = plain(item(QLatin1String(key)));

    QList<QJsonObject> rows;
    for (const QJsonObject &record : _collections.value(collection)) {
        bool keep = true;
        for (const auto &[key, rawValue] : query.queryItems(QUrl::FullyDecoded)) {
            // A filter on a field the record lacks is ignored and the record is kept. Every other
            // filter must match, so ?ativo=true keeps a record whose ativo is true, because its
            // text is "1".
            if (control.contains(key) || !record.contains(key)) continue;
            const QString &wanted = rawValue;
            const QString have = valueText(record.value(key));
            if (have != wanted && !(wanted == QLatin1String("true") && have == QLatin1String("1")) &&
                !(wanted == QLatin1String("false") && have == QLatin1String("0")))
                keep = false;
        }
        // A search keeps the record if any string or number field, folded for accents and case,
        // contains it.
        if (keep && !search.isEmpty()) {
            keep = false;
            for (auto it = record.begin(); it != record.end() && !keep; ++it)
                keep = (it->isString() || it->isDouble()) && plain(valueText(*it)).contains(search);
        }
        if (keep) rows.append(record);
    }

    // total counts the filtered rows before paging.
    const qint64 total = rows.size();
    qint64 offset = 0;
    qint64 limit = total;
    if (query.hasQueryItem(QStringLiteral("per_page")) || query.hasQueryItem(QStringLiteral("page"))) {
        // per_page or page values that are below 1 or not numbers become 1. With only page given,
        // the page size is 50. page=3&per_page=10 gives offset 20 and limit 10.
        const qint64 perPage = std::max<qint64>(1, item(QStringLiteral("per_page")).toLongLong());
        const qint64 page = std::max<qint64>(1, item(QStringLiteral("page")).toLongLong());
        limit = query.hasQueryItem(QStringLiteral("per_page")) ? perPage : 50;
        offset = (page - 1) * limit;
    }
    // An explicit limit or offset overrides the page-derived one, and negative values clamp to 0.
    if (query.hasQueryItem(QStringLiteral("limit")))
        limit = std::max<qint64>(0, item(QStringLiteral("limit")).toLongLong());
    if (query.hasQueryItem(QStringLiteral("offset")))
        offset = std::max<qint64>(0, item(QStringLiteral("offset")).toLongLong());

    QJsonArray page;
    // The loop stops at total, so an offset past the end gives an empty page while the full total
    // is still reported.
    for (qint64 i = offset; i < total && i < offset + limit; ++i)
        page.append(rows.at(i));
    return {page, total};
}

// ---------------------------------------------------------------- HTTP

class DevHttpServer : public QAbstractHttpServer {
public:
    // Holds a reference to the DevServer that owns it through a unique_ptr, and reads its clock,
    // its Date setting and its dispatch.
    explicit DevHttpServer(DevServer &owner)
        : _owner(owner) {}

protected:
    // dispatch runs synchronously, including the route, the log and the signal, before any delay.
    // The responder is shared so that timer lambdas keep it alive until they fire. Every path
    // returns true, so the request counts as taken.
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override {
        DevRequest req;
        req.method = methodName(request.method());
        req.path = request.url().path(QUrl::FullyDecoded);
        // The query stays encoded so that urlQuery() does its own decoding, including '+'.
        req.query = request.url().query(QUrl::FullyEncoded);
        req.headers = request.headers();
        req.body = request.body();

        DevServer::Dispatch result = _owner.dispatch(req);
        auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
        // With no override the route's response is written at once; a Respond override writes its
        // canned response instead.
        if (!result.failure || result.failure->kind == DevOverride::Kind::Respond) {
            const DevResponse &r = result.failure ? result.failure->response : result.response;
            send(*responder, r);
            return true;
        }
        if (result.failure->kind == DevOverride::Kind::Drop) {
            // Gone without a word (a FIN: the request was read whole), once the server is done with this
            // request, or once the time-out a test plays comes.
            QPointer<QTcpSocket> guard(socket);
            // Without `when`, the abort waits for a zero timer, that is, the next event-loop turn;
            // the guard skips it if the socket is already gone.
            if (!result.failure->ready) {
                QTimer::singleShot(0, this, [guard, responder]() {
                    if (guard) guard->abort();
                });
                return true;
            }
            // With `when`, the socket is polled every 10 ms and aborted once `when` holds or the
            // client has disconnected; the timer then deletes itself.
            auto *espera = new QTimer(this);
            connect(espera, &QTimer::timeout, this,
                    [espera, guard, responder, ready = result.failure->ready]() {
                        if (guard && guard->state() == QAbstractSocket::ConnectedState && !ready()) return;
                        espera->stop();
                        espera->deleteLater();
                        if (guard) guard->abort();
                    });
            espera->start(10);
            return true;
        }
        if (result.failure->kind == DevOverride::Kind::Silent) {
            // Keep the responder with the socket so the connection stays open, unanswered.
            QPointer<QTcpSocket> guard(socket);
            // The lambda's copy ties the responder's lifetime to the socket, alongside the copy in
            // _held; nothing is ever written to it.
            connect(socket, &QObject::destroyed, socket, [responder]() {});
            _held.append(responder);
            return true;
        }
        // For Delay and Hold, status 0 means the route's response is sent, and any other status
        // means the canned one; it is copied into the lambdas.
        const DevResponse r = result.failure->response.status ? result.failure->response : result.response;
        QPointer<QTcpSocket> guard(socket);
        // If the client disconnects before ready holds, the timer stops without sending anything.
        if (result.failure->kind == DevOverride::Kind::Hold) {
            // Asked again every few milliseconds until it holds or the client has gone.
            auto *espera = new QTimer(this);
            connect(espera, &QTimer::timeout, this,
                    [this, espera, guard, responder, r, ready = result.failure->ready]() {
                        const bool conectado = guard && guard->state() == QAbstractSocket::ConnectedState;
                        if (conectado && !ready()) return;
                        espera->stop();
                        espera->deleteLater();
                        if (conectado) send(*responder, r);
                    });
            espera->start(10);
            return true;
        }
        // The answer is sent only if the socket is still connected when delayMs has passed.
        QTimer::singleShot(result.failure->delayMs, this, [this, guard, responder, r]() {
            if (guard && guard->state() == QAbstractSocket::ConnectedState) send(*responder, r);
        });
        return true;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override {
        auto responder = makeResponder(request, socket);
        // Uses the same error envelope and message as dispatch's own 404.
        send(responder, DevResponse::error(404, QStringLiteral("Rota nao encontrada")));
    }

public:
    // Drops only the references kept in _held; each Silent socket's destroyed connection still
    // captures its own copy.
    void releaseHeld() { _held.clear(); }

private:
    // The C locale keeps the day and month names in English, as the header format expects. The
    // time comes from agora() converted to UTC, so the clock offset applies but the zone offset
    // does not.
    void send(QHttpServerResponder &responder, const DevResponse &r) const {
        // Dated as HTTP servers date their answers, on this server's own clock.
        const QByteArray date =
            QLocale::c()
                .toString(_owner.agora().toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                .toLatin1();
        // The status is cast directly, so any integer a handler or override sets is written as is.
        const auto status = static_cast<QHttpServerResponder::StatusCode>(r.status);
        if (_owner.sendsDate())
            responder.write(r.body, {{"Content-Type", r.contentType}, {"Date", date}}, status);
        else
            responder.write(r.body, {{"Content-Type", r.contentType}}, status);
    }

    // Methods outside this list become "OTHER" and match only routes registered under that name.
    static QString methodName(QHttpServerRequest::Method method) {
        switch (method) {
        case QHttpServerRequest::Method::Get:
            return QStringLiteral("GET");
        case QHttpServerRequest::Method::Put:
            return QStringLiteral("PUT");
        case QHttpServerRequest::Method::Delete:
            return QStringLiteral("DELETE");
        case QHttpServerRequest::Method::Post:
            return QStringLiteral("POST");
        case QHttpServerRequest::Method::Head:
            return QStringLiteral("HEAD");
        case QHttpServerRequest::Method::Options:
            return QStringLiteral("OPTIONS");
        case QHttpServerRequest::Method::Patch:
            return QStringLiteral("PATCH");
        default:
            return QStringLiteral("OTHER");
        }
    }

    DevServer &_owner;
    // Responders of Silent requests, kept until releaseHeld().
    QList<std::shared_ptr<QHttpServerResponder>> _held;
};

// ---------------------------------------------------------------- server

DevServer::DevServer(QObject *parent)
    : QObject(parent)
    , _http(std::make_unique<DevHttpServer>(*this)) {
    // Defaults exist before listen(); later route() calls with the same method and pattern replace
    // them.
    registerDefaultRoutes();
}

DevServer::~DevServer() = default;

quint16 DevServer::listen(quint16 port) {
    // Binds to loopback only; port 0 lets the system choose, and the chosen port is stored for
    // baseUrl().
    _port = _http->listen(QHostAddress::LocalHost, port);
    return _port;
}

QDateTime DevServer::agora() const {
    // The real current time shifted by _clockOffset seconds; the zone offset is not applied here.
    return QDateTime::currentDateTime().addSecs(_clockOffset);
}

QDateTime DevServer::parede() const {
    // With clock offset 0 and zone offset -10800, this reads three hours behind agora().
    return agora().addSecs(_zoneOffset);
}

QDateTime DevServer::naParede(const QString &texto) const {
    // The text is tried with milliseconds first, then as plain ISO. Invalid or zone-less (local)
    // values come back unchanged.
    QDateTime quando = QDateTime::fromString(texto, Qt::ISODateWithMs);
    if (!quando.isValid()) quando = QDateTime::fromString(texto, Qt::ISODate);
    if (!quando.isValid() || quando.timeSpec() == Qt::LocalTime) return quando;
    // A time with Z or an offset is moved to local time and then by the zone offset. It is rebuilt
    // from date and time so that it carries no zone: 13:00Z on a machine in UTC with a zone offset
    // of -10800 gives 10:00.
    const QDateTime parede = quando.toLocalTime().addSecs(_zoneOffset);
    return QDateTime(parede.date(), parede.time());
}

QString DevServer::agoraTexto() const {
    // Whole seconds with no zone suffix, from parede().
    return parede().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString DevServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(_port);
}

bool DevServer::loadSeed(const QString &file) {
    // An empty path uses the compiled-in TAREVO_DEVSERVER_SEED. An unreadable file or non-object
    // JSON returns false and leaves the store untouched.
    QFile in(file.isEmpty() ? QStringLiteral(TAREVO_DEVSERVER_SEED) : file);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
    if (!document.isObject()) return false;
    loadSeed(document.object());
    return true;
}

void DevServer::loadSeed(const QJsonObject &seed) {
    // The store is reset first. Arrays become collections and objects become singletons; other
    // values are ignored. prepareSeed then receives the loaded server.
    _store = DevStore();
    for (auto it = seed.begin(); it != seed.end(); ++it) {
        if (it->isArray())
            _store.replaceAll(it.key(), it->toArray());
        else if (it->isObject())
            _store.setSingleton(it.key(), it->toObject());
    }
    prepareSeed(*this);
}

void DevServer::route(const QString &method, const QString &pattern, Handler handler) {
    // Empty segments are skipped, so "/api/x/" and "api/x" are the same pattern. Parameter names
    // count, so ":id" and ":x" in the same place are kept as two routes.
    const QStringList segments = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    _routes.removeIf([&](const Route &r) { return r.method == method && r.segments == segments; });
    _routes.append({method, segments, std::move(handler)});
}

void DevServer::addCollection(const QString &prefix, const QString &collection) {
    // Each handler captures the collection name by value.
    route(QStringLiteral("GET"), prefix, [collection](DevServer &s, const DevRequest &r) {
        const auto [rows, total] = s.store().list(collection, r.urlQuery());
        return DevResponse::list(rows, total);
    });
    route(QStringLiteral("GET"), prefix + QStringLiteral("/:id"),
          [collection](DevServer &s, const DevRequest &r) {
              const auto record = s.store().get(collection, r.argId());
              return record ? DevResponse::data(*record)
                            : DevResponse::error(404, QStringLiteral("Registro nao encontrado"));
          });
    route(QStringLiteral("POST"), prefix, [collection](DevServer &s, const DevRequest &r) {
        // An id in the body is kept if positive; otherwise the store assigns the next one.
        return DevResponse::data(s.store().create(collection, r.json()), 201);
    });
    // PUT and PATCH share this merge: neither replaces the whole record, and fields left out
    // survive.
    const Handler update = [collection](DevServer &s, const DevRequest &r) {
        const auto record = s.store().update(collection, r.argId(), r.json());
        return record ? DevResponse::data(*record)
                      : DevResponse::error(404, QStringLiteral("Registro nao encontrado"));
    };
    route(QStringLiteral("PUT"), prefix + QStringLiteral("/:id"), update);
    route(QStringLiteral("PATCH"), prefix + QStringLiteral("/:id"), update);
    route(QStringLiteral("DELETE"), prefix + QStringLiteral("/:id"),
          [collection](DevServer &s, const DevRequest &r) {
              return s.store().remove(collection, r.argId())
                         ? DevResponse::data(
                               QJsonObject{{QStringLiteral("message"), QStringLiteral("Excluido")}})
                         : DevResponse::error(404, QStringLiteral("Registro nao encontrado"));
          });
}

void DevServer::overrideRoute(const QString &method, const QString &path, DevOverride failure) {
    // The key is the exact request path without the query, not a pattern; a later override for the
    // same key replaces the earlier one.
    _overrides.insert(method + QLatin1Char(' ') + path, std::move(failure));
}

QList<DevRequest> DevServer::requestsTo(const QString &method, const QString &path) const {
    QList<DevRequest> out;
    // Exact method and path match; the query is not compared.
    for (const DevRequest &r : _log)
        if (r.method == method && r.path == path) out.append(r);
    return out;
}

// Only routes with the same segment count are considered, and ":" segments match anything. Among
// routes of the request's method, the one with the most literal segments wins, and on a tie the
// earliest wins. For "/api/itens/novo", the pattern "/api/itens/novo" has 3 literals and beats
// "/api/itens/:id", which has 2.
DevServer::Dispatch DevServer::dispatch(DevRequest &request) {
    Dispatch result;
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const Route *best = nullptr;
    QStringList bestArgs;
    int bestLiterals = -1;
    bool pathKnown = false;
    for (const Route &route : _routes) {
        if (route.segments.size() != segments.size()) continue;
        QStringList args;
        int literals = 0;
        bool match = true;
        for (qsizetype i = 0; i < segments.size() && match; ++i) {
            if (route.segments[i].startsWith(QLatin1Char(':'))) {
                args.append(segments[i]);
            } else if (route.segments[i] == segments[i]) {
                ++literals;
            } else {
                match = false;
            }
        }
        if (!match) continue;
        // Set for a path match under any method, which is what separates 405 from 404 below.
        pathKnown = true;
        if (route.method == request.method && literals > bestLiterals) {
            best = &route;
            bestArgs = args;
            bestLiterals = literals;
        }
    }
    // Empty when no route of this method matched.
    request.args = bestArgs;
    // Logged before overrides apply, so silent and dropped requests still appear in requests() and
    // requestsTo().
    _log.append(request);
    if (_verbose) {
        std::printf("%s %s%s%s\n", qPrintable(request.method), qPrintable(request.path),
                    request.query.isEmpty() ? "" : "?", qPrintable(request.query));
        std::fflush(stdout);
    }
    // The signal is emitted synchronously, before the route or any override runs.
    emit requestReceived(request);

    const QString key = request.method + QLatin1Char(' ') + request.path;
    if (auto it = _overrides.find(key); it != _overrides.end()) {
        result.failure = *it;
        // A once override is erased on first use, so the next call reaches the route normally.
        if (it->once) _overrides.erase(it);
        const DevOverride &f = *result.failure;
        // The route runs only for a Delay without a canned answer, a Hold, or a recorded Drop. A
        // Respond, Silent, canned Delay or unrecorded Drop returns here with the store untouched.
        const bool handled = (f.kind == DevOverride::Kind::Delay && f.response.status == 0) ||
                             f.kind == DevOverride::Kind::Hold ||
                             (f.kind == DevOverride::Kind::Drop && f.recorded);
        if (!handled) return result;
    }
    if (best)
        result.response = best->handler(*this, request);
    else if (pathKnown)
        result.response = DevResponse::error(405, QStringLiteral("Metodo nao permitido"));
    else
        result.response = DevResponse::error(404, QStringLiteral("Rota nao encontrada"));
    return result;
}

void DevServer::registerDefaultRoutes() {
    // Registered before registerAllRoutes, so that a route there with the same method and pattern
    // replaces it.
    route(QStringLiteral("GET"), QStringLiteral("/api/health"), [](DevServer &, const DevRequest &) {
        return DevResponse::json(200, QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
    });
    registerAllRoutes(*this);
}
