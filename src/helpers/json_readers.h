#pragma once

#include "helpers/format_exception.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

// The lenient readers every record and document uses, so the rules live in one place.
// A missing key, a null, a number sent as text or text sent as a number never stops a
// record from being built; only the strict readers below throw FormatException.
namespace json {

// --- Value level -------------------------------------------------------------------

// Null gives 0.0; numbers pass; text is parsed as a decimal number with a point
// (sign, exponent, blanks around allowed); anything else, or a failed parse, gives 0.0.
double parseDouble(const QJsonValue &value);

// Null gives 0; JSON integers pass; a floating number gives 0; text is parsed as a whole
// decimal number (sign, blanks around allowed); anything else, or a failed parse, gives 0.
qint64 parseInt(const QJsonValue &value);

// True only for the boolean true, the number 1 and the text "1".
bool parseBool(const QJsonValue &value);

// Absent from its object, or null: a field the server left without a value.
bool isAbsent(const QJsonValue &value);

// The text form of a value: text as is, integers in decimal, floating numbers in their
// shortest form, booleans as "true"/"false", null as "null", lists and objects as JSON.
QString textOf(const QJsonValue &value);

// A decimal number with a point as separator: optional sign, digits with at most one
// point, optional exponent. No blanks, no comma, no "inf"/"nan"; none when the value
// overflows.
std::optional<double> parseDecimalText(const QString &text);

// A whole decimal number with an optional sign (no blanks); none when out of range.
std::optional<qint64> parseWholeText(const QString &text);

// ISO 8601 date or date and time: "2024-05-10" or "20240510", then optionally "T" or a
// blank and "13", "13:27", "13:27:05" (colons optional, fraction after "." or ","), then
// optionally "Z" or "+03:00" / "-0300" / "+03". With a zone the instant is kept in UTC;
// without one it is local time (a date alone is local midnight).
std::optional<QDateTime> parseIso8601(const QString &text);

// The same text as it was written, where whose clock it is matters: with a zone, the instant (`zoned`);
// without one, the writer's wall time, its date and time held in UTC, in no zone of ours (a server's wall
// clock is not the till's).
struct Iso8601AsWritten {
    QDateTime utc;
    bool zoned = false;
};
std::optional<Iso8601AsWritten> parseIso8601AsWritten(const QString &text);

// --- Object level --------------------------------------------------------------------

double readDouble(const QJsonObject &obj, const QString &key);
qint64 readInt(const QJsonObject &obj, const QString &key);
std::optional<qint64> readOptionalInt(const QJsonObject &obj, const QString &key);
std::optional<double> readOptionalDouble(const QJsonObject &obj, const QString &key);
QString readText(const QJsonObject &obj, const QString &key, const QString &defaultValue = {});
std::optional<QString> readOptionalText(const QJsonObject &obj, const QString &key);
bool readBool(const QJsonObject &obj, const QString &key);

// A date kept as the server's text ("" when absent or null); screens parse it to show it.
QString readTextDate(const QJsonObject &obj, const QString &key);
// None when absent, null or not an ISO 8601 date.
std::optional<QDateTime> readOptionalDateTime(const QJsonObject &obj, const QString &key);
// Throws FormatException when absent, null or not an ISO 8601 date.
QDateTime readRequiredDateTime(const QJsonObject &obj, const QString &key);

// A JSON integer unchanged; anything else must hold a whole number in its text form,
// otherwise throws FormatException.
qint64 readStrictInt(const QJsonObject &obj, const QString &key);

// The value must be a JSON list whose elements are all objects; throws FormatException
// otherwise. `what` names the value in the message.
QList<QJsonObject> objectsOf(const QJsonValue &value, const QString &what);

// Reads every element of a list of objects with `read` (throws like objectsOf).
template <typename Read>
auto readRecords(const QJsonValue &value, const QString &what, Read read)
    -> QList<std::invoke_result_t<Read, const QJsonObject &>> {
    QList<std::invoke_result_t<Read, const QJsonObject &>> records;
    const QList<QJsonObject> objects = objectsOf(value, what);
    records.reserve(objects.size());
    for (const QJsonObject &o : objects)
        records.append(read(o));
    return records;
}

// Reads every element of a list of objects with T::fromJson (throws like objectsOf).
template <typename T>
QList<T> readRecords(const QJsonValue &value, const QString &what = QStringLiteral("lista")) {
    return readRecords(value, what, [](const QJsonObject &o) { return T::fromJson(o); });
}

// A nested list: none when the key is absent or null, otherwise as readRecords.
template <typename T> std::optional<QList<T>> readOptionalList(const QJsonObject &obj, const QString &key) {
    const QJsonValue value = obj.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    return readRecords<T>(value, key);
}

// A nested list: empty when the key is absent or null, otherwise as readRecords.
template <typename T> QList<T> readList(const QJsonObject &obj, const QString &key) {
    return readOptionalList<T>(obj, key).value_or(QList<T>{});
}

// Writer helpers: an optional value that is none is written as null.
QJsonValue optionalToJson(const std::optional<QString> &value);
QJsonValue optionalToJson(const std::optional<qint64> &value);
QJsonValue optionalToJson(const std::optional<double> &value);
// A text as a form sends it: trimmed, and null when nothing is left.
QJsonValue trimmedOrNull(const QString &text);

} // namespace json
