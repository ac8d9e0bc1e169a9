#pragma once

#include "helpers/json_readers.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The server's answer envelope: the payload under "data" (a failure's text under "error" never reaches a
// provider: ApiClient throws it). Every provider and service reads "data" through these, so the rules for an
// absent, null or malformed payload live in one place. `what` names the payload in a FormatException's text.
namespace envelope {

// "data" as sent (undefined when absent).
QJsonValue data(const QJsonObject &answer);
// "data" is absent or null.
bool semDados(const QJsonObject &answer);

// "data" as a list of objects; a FormatException for anything else, absent included.
QList<QJsonObject> objects(const QJsonObject &answer, const QString &what);
// As objects(), but an absent or null "data" is an empty list.
QList<QJsonObject> objectsOrEmpty(const QJsonObject &answer, const QString &what);

// "data" as an object; none when absent or null, a FormatException for anything else.
std::optional<QJsonObject> objectOrNull(const QJsonObject &answer, const QString &what);
// "data" when it is an object; none for anything else, never a failure (a write the server accepted whatever
// it sent back).
std::optional<QJsonObject> objectIfAny(const QJsonObject &answer);

// For a server that may answer without the envelope: "data" when the answer has it (an object, or none for
// anything else), otherwise the whole answer.
std::optional<QJsonObject> objectOrAnswer(const QJsonObject &answer);

// The list under "data", each element read by T::fromJson.
template <typename T> QList<T> records(const QJsonObject &answer, const QString &what) {
    return json::readRecords<T>(data(answer), what);
}
// As records(), but an absent or null "data" is an empty list.
template <typename T> QList<T> recordsOrEmpty(const QJsonObject &answer, const QString &what) {
    if (semDados(answer)) return {};
    return records<T>(answer, what);
}
// The object under "data" read by T::fromJson; none when absent or null, a FormatException for anything else.
template <typename T> std::optional<T> recordOrNull(const QJsonObject &answer, const QString &what) {
    const std::optional<QJsonObject> object = objectOrNull(answer, what);
    if (!object) return std::nullopt;
    return T::fromJson(*object);
}

} // namespace envelope
