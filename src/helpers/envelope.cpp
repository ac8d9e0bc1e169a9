/*
 * Reads the payload under "data" at several levels of strictness, all built on data() and
 * semDados(), so an absent and a null payload are treated alike. The list readers throw
 * FormatException unless every element is an object; objectOrNull throws only when a payload is
 * present but is not an object; objectIfAny and objectOrAnswer never throw.
 */
#include "helpers/envelope.h"

namespace envelope {

namespace {

const QString kData = QStringLiteral("data");

} // namespace

QJsonValue data(const QJsonObject &answer) {
    return answer.value(kData);
}

bool semDados(const QJsonObject &answer) {
    const QJsonValue value = data(answer);
    return json::isAbsent(value);
}

QList<QJsonObject> objects(const QJsonObject &answer, const QString &what) {
    return json::objectsOf(data(answer), what);
}

QList<QJsonObject> objectsOrEmpty(const QJsonObject &answer, const QString &what) {
    if (semDados(answer)) return {};
    return objects(answer, what);
}

std::optional<QJsonObject> objectOrNull(const QJsonObject &answer, const QString &what) {
    if (semDados(answer)) return std::nullopt;
    const QJsonValue value = data(answer);
    if (!value.isObject()) throw FormatException(QStringLiteral("Resposta invalida em \"%1\"").arg(what));
    return value.toObject();
}

std::optional<QJsonObject> objectIfAny(const QJsonObject &answer) {
    const QJsonValue value = data(answer);
    if (!value.isObject()) return std::nullopt;
    return value.toObject();
}

std::optional<QJsonObject> objectOrAnswer(const QJsonObject &answer) {
    // Only a missing key falls back to the whole answer; "data": null gives none.
    if (!answer.contains(kData)) return answer;
    return objectIfAny(answer);
}

} // namespace envelope
