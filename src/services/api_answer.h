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

// A JSON answer (get, post, put, patch, delete, postJson, postRaw): a 2xx answers its object, or
// {"data": null} when the body is no JSON object; any other status fails with the object's "error" as
// text, or with the invalid-answer text when the body is no JSON object.
ApiAnswerReading readJsonAnswer(int status, const QByteArray &contentType, const QByteArray &body);

// A download (getBytes): a 2xx is the body as it is; any other status fails with its number.
std::optional<QString> bytesAnswerFailure(int status);
