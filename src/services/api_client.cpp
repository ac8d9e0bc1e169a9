#include "services/api_client.h"

#include <QFutureWatcher>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "helpers/wait_for_signal.h"
#include "services/api_answer.h"

namespace {

const QByteArray kJson = "application/json";
const QByteArray kJsonUtf8 = "application/json; charset=utf-8";
const QByteArray kTextUtf8 = "text/plain; charset=utf-8";
const QString kFalhaDeComunicacao = QStringLiteral("Falha de comunicacao com o servidor.");
// How much of a body the reply holds before the window's thread takes it (well under a millisecond of
// work, where copying a whole list or backup of megabytes in one go held the window for tenths of a second).
constexpr qint64 kBodyPiece = 256 * 1024;

// Transport failures that mean the server could not be reached at all.
bool isSocketFailure(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

// Failures that show the request never reached the server: nothing on the other side can have acted on it.
bool neverReachedServer(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

// Failures of the transport itself, as opposed to the error kinds Qt derives from a 4xx or 5xx status.
// A connection that breaks in the middle of an answer leaves its status set but only part of the body,
// which must not be read as an answer.
bool isTransportFailure(QNetworkReply::NetworkError error) {
    // Below the proxy kinds is the network layer; of the proxy kinds, 407 comes with a status.
    if (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError) return true;
    return isSocketFailure(error) || error == QNetworkReply::ProtocolUnknownError ||
           error == QNetworkReply::ProtocolFailure;
}

// A request body that can be read once only. Qt sends a request again by itself when the connection closes
// before the answer; a write would then be carried out twice (a sale recorded twice). With a body that
// cannot be rewound Qt fails the request instead (ContentReSendError, no status): unanswered, so the caller
// looks for what the server recorded before it sends anything again.
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray data, QObject *parent)
        : QIODevice(parent)
        , _data(std::move(data)) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // Refused quietly: this is the refusal that stops Qt's resending.
    bool seek(qint64) override { return false; }
    qint64 bytesAvailable() const override { return _data.size() - _read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 most) override {
        const qint64 n = std::min(most, qint64(_data.size()) - _read);
        if (n <= 0) return -1;
        std::memcpy(out, _data.constData() + _read, size_t(n));
        _read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray _data;
    qint64 _read = 0;
};

// Writes whose repetition does something twice, or answers a refusal for what the first one did (a DELETE
// sent again answers 404 for the record it deleted); PUT leaves the same state however often.
bool notRepeatable(const QString &verb) {
    return verb == QLatin1String("POST") || verb == QLatin1String("PATCH") || verb == QLatin1String("DELETE");
}

} // namespace

ApiClient::ApiClient(QObject *parent)
    : QObject(parent)
    , _reads(new QNetworkAccessManager(this))
    , _writes(new QNetworkAccessManager(this))
    , _config(ApiConfig::savedServerUrl()) {
    // Writes never share a connection pool with reads. Qt 6.4 gives each of a pool's connections three
    // resends, restored only when an answer arrives on it, and a dropped write uses them up (its body cannot
    // be resent, so no answer ever comes). Once they are spent, the next drop on that connection fails every
    // request still waiting in the pool with it, unsent: a list's reload waiting behind a write that then
    // lost its answer failed without reaching the server.
    for (QNetworkAccessManager *manager : {_reads, _writes}) {
        // The server is on the local network: never route it through a system proxy.
        manager->setProxy(QNetworkProxy::NoProxy);
    }
}

ApiClient::~ApiClient() {
    // Whatever waits on a request here (a provider, a screen) must not stay suspended for good, nor resume
    // later through a client that is gone: each waiter resumes now, while its owner still stands.
    _closing = true;
    while (!_waiting.isEmpty()) {
        SignalRace *race = *_waiting.begin();
        race->finishNow();
        _waiting.remove(race);
    }
}

QByteArray ApiClient::encodeQueryComponent(const QString &text) {
    static const QByteArray unreserved = "-_.!~*'()";
    QByteArray out;
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            unreserved.contains(c)) {
            out.append(c);
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(QByteArray::number(u, 16).rightJustified(2, '0').toUpper());
        }
    }
    return out;
}

QUrl ApiClient::_address(const QString &url) const {
    const QString address = _config.address(url);
    QUrl parsed(address, QUrl::StrictMode);
    if (!parsed.isValid())
        throw std::invalid_argument(QStringLiteral("Endereco invalido: %1").arg(address).toStdString());
    return parsed;
}

QNetworkRequest ApiClient::_request(const QString &url, const QByteArray &contentType) const {
    QNetworkRequest request(_address(url));
    if (!contentType.isEmpty()) request.setRawHeader("Content-Type", contentType);
    if (_token) request.setRawHeader("Authorization", "Bearer " + _token->toUtf8());
    // Failures are mapped by status, so no redirect is followed silently.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

qsizetype ApiClient::Answer::size() const {
    qsizetype total = 0;
    for (const QByteArray &part : parts)
        total += part.size();
    return total;
}

QByteArray ApiClient::Answer::body() const {
    if (parts.size() == 1) return parts.first();
    QByteArray whole;
    whole.reserve(size());
    for (const QByteArray &part : parts)
        whole.append(part);
    return whole;
}

QCoro::Task<ApiClient::Answer> ApiClient::_send(QNetworkReply *reply, std::chrono::milliseconds timeout) {
    QPointer<QNetworkReply> guard(reply);
    // The body is taken a piece at a time as it arrives, the reply holding at most one piece: copied out
    // in one go once it is whole, a list of tens of thousands of rows (megabytes) held the window still
    // for tens of milliseconds.
    reply->setReadBufferSize(kBodyPiece);
    auto parts = std::make_shared<QList<QByteArray>>();
    const auto takeArrived = [reply, parts] {
        if (QByteArray piece = reply->readAll(); !piece.isEmpty()) parts->append(std::move(piece));
    };
    connect(reply, &QNetworkReply::readyRead, reply, takeArrived);
    bool finished = reply->isFinished();
    if (!finished) {
        SignalRace race(timeout);
        raceOn(race, reply, &QNetworkReply::finished);
        _waiting.insert(&race);
        finished = co_await race;
        // Resumed either while the client lives or from its destructor: `this` still stands here.
        _waiting.remove(&race);
    }
    using Delivery = ApiException::Delivery;
    if (!guard || _closing) throw ApiException(kFalhaDeComunicacao, Delivery::Unanswered);
    if (!finished) {
        // A late answer is dropped, not cancelled: the reply cleans itself up whenever it ends.
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        throw ApiException(QStringLiteral("Tempo de conexao esgotado. O servidor nao respondeu."),
                           Delivery::Unanswered);
    }
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> later(
        reply, [](QNetworkReply *r) { r->deleteLater(); });
    // Every answer, refusals too, tells the server's time.
    if (reply->hasRawHeader("Date"))
        _relogio.observar(reply->rawHeader("Date"), QDateTime::currentDateTime());

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isTransportFailure(reply->error())) {
        // Only a connection never made proves the server did nothing; a broken one may have done it all.
        const Delivery delivery =
            neverReachedServer(reply->error()) ? Delivery::NotSent : Delivery::Unanswered;
        if (isSocketFailure(reply->error()))
            throw ApiException(QStringLiteral("Sem conexao com o servidor. Verifique se ele esta ligado."),
                               delivery);
        throw ApiException(kFalhaDeComunicacao, delivery);
    }
    Answer answer;
    answer.status = status.toInt();
    answer.contentType = reply->rawHeader("Content-Type");
    takeArrived();
    answer.parts = std::move(*parts);
    co_return answer;
}

void ApiClient::_unauthorized() {
    if (_onUnauthorized) _onUnauthorized();
}

template <typename T, typename Work> QCoro::Task<T> ApiClient::_onWorker(Work work) {
    // Waited on like a request, so that a client destroyed meanwhile ends this wait too; the worker keeps
    // its own copy of what it reads and may finish after the client.
    QFutureWatcher<T> watcher;
    SignalRace race(std::chrono::milliseconds(-1));
    raceOn(race, &watcher, &QFutureWatcherBase::finished);
    watcher.setFuture(QtConcurrent::run(std::move(work)));
    _waiting.insert(&race);
    co_await race;
    _waiting.remove(&race);
    // The answer came whole: the server did what it said, but the client is going away.
    if (_closing) throw ApiException(kFalhaDeComunicacao, ApiException::Delivery::Unanswered);
    co_return watcher.result();
}

QCoro::Task<std::optional<QJsonObject>> ApiClient::_parse(Answer answer) {
    if (answer.size() < parseInPlaceLimit) co_return parseAnswerBody(answer.contentType, answer.body());
    // The pieces are joined there too: copying megabytes is work the window's thread need not do.
    auto decode = [answer] { return parseAnswerBody(answer.contentType, answer.body()); };
    co_return co_await _onWorker<std::optional<QJsonObject>>(std::move(decode));
}

QCoro::Task<QByteArray> ApiClient::_whole(Answer answer) {
    if (answer.size() < parseInPlaceLimit) co_return answer.body();
    auto join = [answer] { return answer.body(); };
    co_return co_await _onWorker<QByteArray>(std::move(join));
}

QJsonObject ApiClient::_handleResponse(const Answer &answer, const std::optional<QJsonObject> &body,
                                       bool signOutOn401) {
    ApiAnswerReading reading = readJsonAnswer(answer.status, body);
    if (reading.unauthorized && signOutOn401) _unauthorized();
    if (!reading.object) throw ApiException(reading.failure, ApiException::Delivery::Answered, answer.status);
    return std::move(*reading.object);
}

QCoro::Task<QJsonObject> ApiClient::_sendJson(QString verb, QString url, std::optional<QByteArray> body,
                                              QByteArray contentType, bool signOutOn401,
                                              std::optional<std::chrono::milliseconds> timeout) {
    if (_closing) throw ApiException(kFalhaDeComunicacao, ApiException::Delivery::NotSent);
    QNetworkRequest request = _request(url, contentType);
    QNetworkAccessManager *manager = verb == QLatin1String("GET") ? _reads : _writes;
    QNetworkReply *reply = nullptr;
    if (notRepeatable(verb)) {
        // Without a body too: an empty one read once stops Qt's resending all the same.
        const QByteArray data = body.value_or(QByteArray());
        request.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *once = new OneShotBody(data, nullptr);
        reply = manager->sendCustomRequest(request, verb.toLatin1(), once);
        once->setParent(reply);
    } else {
        reply = body ? manager->sendCustomRequest(request, verb.toLatin1(), *body)
                     : manager->sendCustomRequest(request, verb.toLatin1());
    }
    const std::optional<QString> sentWith = _token;
    const Answer answer = co_await _send(reply, timeout.value_or(_timeout));
    const std::optional<QJsonObject> parsed = co_await _parse(answer);
    // A refusal of a token already replaced (a sign-in came meanwhile) must not end the newer session.
    QJsonObject result = _handleResponse(answer, parsed, signOutOn401 && sentWith == _token);
    co_return result;
}

QString ApiClient::_withQuery(QString url, const QueryParams &queryParams) const {
    QUrl parsed = _address(url);
    QByteArray query;
    for (const auto &[key, value] : queryParams) {
        if (!query.isEmpty()) query.append('&');
        query.append(encodeQueryComponent(key));
        if (!value.isEmpty()) query.append('=').append(encodeQueryComponent(value));
    }
    parsed.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return parsed.toString(QUrl::FullyEncoded);
}

QCoro::Task<QJsonObject> ApiClient::get(QString url, std::optional<QueryParams> queryParams) {
    if (queryParams) url = _withQuery(std::move(url), *queryParams);
    co_return co_await _sendJson(QStringLiteral("GET"), url, std::nullopt, kJson);
}

QCoro::Task<QJsonObject> ApiClient::getWithoutSignOut(QString url, std::optional<QueryParams> queryParams,
                                                      std::chrono::milliseconds limit) {
    if (queryParams) url = _withQuery(std::move(url), *queryParams);
    co_return co_await _sendJson(QStringLiteral("GET"), url, std::nullopt, kJson, false, limit);
}

QCoro::Task<QJsonObject> ApiClient::post(QString url, std::optional<QJsonObject> body) {
    if (!body) co_return co_await _sendJson(QStringLiteral("POST"), url, QByteArray(), kJson);
    const QByteArray json = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    co_return co_await _sendJson(QStringLiteral("POST"), url, json, kJsonUtf8);
}

QCoro::Task<QJsonObject> ApiClient::postWithoutSignOut(QString url, QJsonObject body) {
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    co_return co_await _sendJson(QStringLiteral("POST"), url, json, kJsonUtf8, false);
}

QCoro::Task<QJsonObject> ApiClient::put(QString url, QJsonObject body) {
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    co_return co_await _sendJson(QStringLiteral("PUT"), url, json, kJsonUtf8);
}

QCoro::Task<QJsonObject> ApiClient::patch(QString url, std::optional<QJsonObject> body) {
    if (!body) co_return co_await _sendJson(QStringLiteral("PATCH"), url, QByteArray(), kJson);
    const QByteArray json = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    co_return co_await _sendJson(QStringLiteral("PATCH"), url, json, kJsonUtf8);
}

QCoro::Task<QJsonObject> ApiClient::del(QString url) {
    co_return co_await _sendJson(QStringLiteral("DELETE"), url, std::nullopt, kJson);
}

QCoro::Task<QJsonObject> ApiClient::postJson(QString url, QJsonArray body) {
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    co_return co_await _sendJson(QStringLiteral("POST"), url, json, kJsonUtf8);
}

QCoro::Task<QJsonObject> ApiClient::postRaw(QString url, QString body) {
    co_return co_await _sendJson(QStringLiteral("POST"), url, body.toUtf8(), kTextUtf8);
}

QCoro::Task<QByteArray> ApiClient::getBytes(QString url) {
    if (_closing) throw ApiException(kFalhaDeComunicacao, ApiException::Delivery::NotSent);
    QNetworkReply *reply = _reads->get(_request(url, QByteArray()));
    const std::optional<QString> sentWith = _token;
    const Answer answer = co_await _send(reply, _bytesTimeout);
    const std::optional<QString> failure = bytesAnswerFailure(answer.status);
    if (!failure) co_return co_await _whole(answer);
    if (answer.status == 401 && sentWith == _token) _unauthorized();
    throw ApiException(*failure);
}
