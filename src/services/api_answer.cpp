/*
 * Turns an HTTP answer into what it means for the caller, in two steps. First the body is decoded
 * and read as a JSON object: decodeAnswerBody picks the text decoding from the content type, and
 * parseAnswerBody reads that text. Then readJsonAnswer turns the status and that object into an
 * object, a ready-to-show failure text and the 401 flag. bytesAnswerFailure applies the same
 * status rule to downloads, whose body is kept as raw bytes. None of the functions keeps state
 * between calls.
 */
#include "services/api_answer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QStringDecoder>

namespace {

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// The server's "error" field as text, whatever its JSON type: a missing field (Undefined) or null
// gives the generic text, and an array or object is shown as compact JSON.
QString errorText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("Erro desconhecido");
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return value.toVariant().toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return QStringLiteral("Erro desconhecido");
}

} // namespace

QString decodeAnswerBody(const QByteArray &contentType, const QByteArray &body) {
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mime = parts.value(0).trimmed().toLower();
    QByteArray charset;
    // Every parameter after the MIME type is checked, so with two charset parameters the last one
    // wins.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        if (param.toLower().startsWith("charset=")) {
            // mid(8) skips the eight characters of "charset="; surrounding quotes are then
            // removed, so `charset="utf-8"` becomes utf-8.
            charset = param.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (charset.isEmpty() && mime == "application/json") return QString::fromUtf8(body);
    if (!charset.isEmpty()) {
        // Stateless: a body cut inside a character must show as broken, as fromUtf8 shows it, not lose its
        // end.
        QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
        if (decoder.isValid()) return decoder.decode(body);
    }
    // Used when the charset is absent on a non-JSON type, or unknown to Qt: each byte becomes one
    // character, so decoding cannot fail.
    return QString::fromLatin1(body);
}

std::optional<QJsonObject> parseAnswerBody(const QByteArray &contentType, const QByteArray &body) {
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(decodeAnswerBody(contentType, body).toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

ApiAnswerReading readJsonAnswer(int status, const std::optional<QJsonObject> &body) {
    ApiAnswerReading reading;
    // Set from the status alone, with or without a body.
    reading.unauthorized = status == 401;
    // A 2xx without an object, such as a 204 with an empty body, still succeeds as {"data": null}.
    if (!body) {
        if (isSuccess(status))
            reading.object = QJsonObject{{QStringLiteral("data"), QJsonValue::Null}};
        else
            reading.failure = QStringLiteral("Servidor retornou resposta invalida (HTTP %1)").arg(status);
        return reading;
    }
    if (isSuccess(status))
        reading.object = *body;
    else
        reading.failure = errorText(body->value(QStringLiteral("error")));
    return reading;
}

ApiAnswerReading readJsonAnswer(int status, const QByteArray &contentType, const QByteArray &body) {
    return readJsonAnswer(status, parseAnswerBody(contentType, body));
}

std::optional<QString> bytesAnswerFailure(int status) {
    if (isSuccess(status)) return std::nullopt;
    return QStringLiteral("Erro ao baixar arquivo: %1").arg(status);
}
