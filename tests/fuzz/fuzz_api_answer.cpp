// The server client's reading of an HTTP answer: status, content type (with its charset) and body.
// Input: a first line "<status> <content type>", then the body.

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include "fuzz_support.h"
#include "services/api_answer.h"

namespace {

struct Answer {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// Splits at the first newline: the head before it, the body after it, and an empty body when there
// is none. Up to six leading digits form the status and the trimmed rest is the content type, so
// "404 text/html\nx" gives 404, "text/html" and "x", while a head with no leading digits gives
// status 0.
Answer split(const QByteArray &input) {
    Answer answer;
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArray head = lineEnd < 0 ? input : input.left(lineEnd);
    answer.body = lineEnd < 0 ? QByteArray() : input.mid(lineEnd + 1);
    qsizetype i = 0;
    // The six-digit cap keeps the status inside int: "1234567 a" reads as status 123456 with
    // content type "7 a".
    while (i < head.size() && i < 6 && head[i] >= '0' && head[i] <= '9')
        answer.status = answer.status * 10 + (head[i++] - '0');
    answer.contentType = head.mid(i).trimmed();
    return answer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const Answer answer = split(fuzzBytes(data, size));
    const bool success = answer.status >= 200 && answer.status <= 299;

    // Only these two exact content types pin the body to UTF-8; other charsets are decoded but not
    // checked.
    const QString text = decodeAnswerBody(answer.contentType, answer.body);
    if (answer.contentType == "application/json" || answer.contentType == "application/json; charset=utf-8")
        FUZZ_EXPECT(text == QString::fromUtf8(answer.body));
    // Without a content type, or with plain "text/html", the body is read as Latin-1.
    if (answer.contentType.isEmpty() || answer.contentType == "text/html")
        FUZZ_EXPECT(text == QString::fromLatin1(answer.body));

    const ApiAnswerReading reading = readJsonAnswer(answer.status, answer.contentType, answer.body);
    FUZZ_EXPECT(reading.object.has_value() == success);
    FUZZ_EXPECT(reading.unauthorized == (answer.status == 401));

    QJsonParseError parseError;
    // The decoded text, not the raw body, is parsed, so a Latin-1 body is judged by its Latin-1
    // reading.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    const bool isObject = parseError.error == QJsonParseError::NoError && document.isObject();
    if (success) {
        // A success is always an object with the caller's "data" key, or the server's object as sent.
        if (isObject)
            FUZZ_EXPECT(*reading.object == document.object());
        else
            FUZZ_EXPECT(*reading.object == QJsonObject({{QStringLiteral("data"), QJsonValue::Null}}));
        FUZZ_EXPECT(reading.failure.isEmpty());
    } else if (!isObject) {
        FUZZ_EXPECT_MSG(
            reading.failure ==
                QStringLiteral("Servidor retornou resposta invalida (HTTP %1)").arg(answer.status),
            reading.failure);
    } else {
        const QJsonValue error = document.object().value(QStringLiteral("error"));
        if (error.isString()) FUZZ_EXPECT(reading.failure == error.toString());
        if (error.isNull() || error.isUndefined())
            FUZZ_EXPECT(reading.failure == QStringLiteral("Erro desconhecido"));
        // An "error" that is neither text nor null, such as a number or an object, still yields a
        // failure, though its wording is not checked.
        if (!error.isString()) FUZZ_EXPECT(!reading.failure.isEmpty());
    }

    // A byte download fails exactly when the status is outside 2xx, and its message ends with that
    // status.
    const std::optional<QString> download = bytesAnswerFailure(answer.status);
    FUZZ_EXPECT(download.has_value() != success);
    if (download) FUZZ_EXPECT(download->endsWith(QString::number(answer.status)));
    return 0;
}
