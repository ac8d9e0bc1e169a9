#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

#include "config/api_config.h"
#include "services/api_exception.h"
#include "services/relogio_servidor.h"

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;
class SignalRace;

// Query parameters in the order they are sent; a null or empty value sends the key alone.
using QueryParams = QList<std::pair<QString, QString>>;

// The one way to the backend server. Every operation answers the decoded JSON object of a 2xx answer
// or throws ApiException with a message ready to show. A request's `url` is a whole address or a path on
// the server (ApiConfig's endpoints, which begin with "/"), completed with the server's address the client
// holds when the request is sent.
class ApiClient : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultTimeout{20000};
    static constexpr std::chrono::milliseconds defaultBytesTimeout{60000};
    // Bodies from this size on are decoded on a worker thread (about 4 ms of work on the window's thread).
    static constexpr qsizetype parseInPlaceLimit = 256 * 1024;

    // At the server address saved in the local settings.
    explicit ApiClient(QObject *parent = nullptr);
    // Requests still under way fail here ("Falha de comunicacao com o servidor."), each waiter resumed
    // before the client is gone; a request started meanwhile fails at once.
    ~ApiClient() override;

    // The server's address.
    ApiConfig &config() { return _config; }
    const ApiConfig &config() const { return _config; }

    std::optional<QString> token() const { return _token; }
    void setToken(std::optional<QString> token) { _token = std::move(token); }

    // Run on every 401 answer, without waiting for it.
    void setOnUnauthorized(std::function<void()> callback) { _onUnauthorized = std::move(callback); }

    QCoro::Task<QJsonObject> get(QString url, std::optional<QueryParams> queryParams = std::nullopt);
    // A look-up beside the user's work (a form's choices): a 401 leaves the session alone, and the wait ends
    // after `limit` instead of the client's own time-out ("Tempo de conexao esgotado...").
    QCoro::Task<QJsonObject> getWithoutSignOut(QString url, std::optional<QueryParams> queryParams,
                                               std::chrono::milliseconds limit);
    QCoro::Task<QJsonObject> post(QString url, std::optional<QJsonObject> body = std::nullopt);
    // A POST whose 401 refuses the credentials in its body (a sign-in's, or someone else's typed for a
    // check) rather than ending the signed-in session: the unauthorised-answer callback is not run for it.
    QCoro::Task<QJsonObject> postWithoutSignOut(QString url, QJsonObject body);
    QCoro::Task<QJsonObject> put(QString url, QJsonObject body);
    QCoro::Task<QJsonObject> patch(QString url, std::optional<QJsonObject> body = std::nullopt);
    // `delete` is a C++ keyword.
    QCoro::Task<QJsonObject> del(QString url);
    QCoro::Task<QJsonObject> postJson(QString url, QJsonArray body);
    QCoro::Task<QJsonObject> postRaw(QString url, QString body);
    QCoro::Task<QByteArray> getBytes(QString url);

    // The server's clock as its answers' Date headers tell it.
    const RelogioDoServidor &relogio() const { return _relogio; }
    // The same, to learn its wall clock from the records the server answers with.
    RelogioDoServidor &relogio() { return _relogio; }

    // Tests shorten the waits; the program keeps the defaults.
    void setTimeouts(std::chrono::milliseconds normal, std::chrono::milliseconds bytes) {
        _timeout = normal;
        _bytesTimeout = bytes;
    }

    // Percent-encodes a query component the way the server expects form values (space as '+').
    static QByteArray encodeQueryComponent(const QString &text);

private:
    struct Answer {
        int status = 0;
        QByteArray contentType;
        // The body in the pieces read as they arrived; joined where it is decoded (see _send).
        QList<QByteArray> parts;

        qsizetype size() const;
        QByteArray body() const;
    };

    QUrl _address(const QString &url) const;
    QNetworkRequest _request(const QString &url, const QByteArray &contentType) const;
    QCoro::Task<Answer> _send(QNetworkReply *reply, std::chrono::milliseconds timeout);
    QCoro::Task<QJsonObject> _sendJson(QString verb, QString url, std::optional<QByteArray> body,
                                       QByteArray contentType, bool signOutOn401 = true,
                                       std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    QString _withQuery(QString url, const QueryParams &queryParams) const;
    // The answer's body as JSON, or none when it is no JSON. A large body is decoded on a worker thread,
    // so that a list of tens of thousands of rows never holds the window still.
    QCoro::Task<std::optional<QJsonObject>> _parse(Answer answer);
    // The body in one piece; a large one (a backup) is joined on a worker thread.
    QCoro::Task<QByteArray> _whole(Answer answer);
    // Runs `work` on a worker thread and waits for its result as for an answer.
    template <typename T, typename Work> QCoro::Task<T> _onWorker(Work work);
    QJsonObject _handleResponse(const Answer &answer, const std::optional<QJsonObject> &body,
                                bool signOutOn401 = true);
    void _unauthorized();

    // Reads and writes go out over connections of their own (see the constructor).
    QNetworkAccessManager *_reads;
    QNetworkAccessManager *_writes;
    ApiConfig _config;
    std::optional<QString> _token;
    std::function<void()> _onUnauthorized;
    RelogioDoServidor _relogio;
    std::chrono::milliseconds _timeout = defaultTimeout;
    std::chrono::milliseconds _bytesTimeout = defaultBytesTimeout;
    // The waits of the requests under way, ended by the destructor.
    QSet<SignalRace *> _waiting;
    bool _closing = false;
};
