#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// What an HTTP answer of the server means, decided from its status, content type and body alone, so the
// rules can be exercised without a network.
struct ApiAnswerReading {
    std::optional<QJsonObject> object; // the answer of a 2xx status
    QString failure;                   // the ready-to-show text when there is no object
    bool unauthorized = false;         // a 401: the session must end
};

// The body as text by the charset of the content type: UTF-8 for JSON without a charset, the named charset
// when Qt knows it, Latin-1 otherwise.
QString decodeAnswerBody(const QByteArray &contentType, const QByteArray &body);

// The body read as a JSON object by its charset; none when it is no JSON object (empty, not JSON, a list or a
// value). Touches no shared state, so a large body may be read on another thread.
std::optional<QJsonObject> parseAnswerBody(const QByteArray &contentType, const QByteArray &body);

// A JSON answer (get, post, put, patch, delete, postJson, postRaw) from its status and its body as read by
// parseAnswerBody: a 2xx answers the object, or {"data": null} when there is none; any other status fails
// with the object's "error" as text, or with the invalid-answer text when there is no object.
ApiAnswerReading readJsonAnswer(int status, const std::optional<QJsonObject> &body);
// Both steps at once.
ApiAnswerReading readJsonAnswer(int status, const QByteArray &contentType, const QByteArray &body);

// A download (getBytes): a 2xx is the body as it is; any other status fails with its number.
std::optional<QString> bytesAnswerFailure(int status);
