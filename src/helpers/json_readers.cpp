/*
 * Turns fields of decoded JSON objects into numbers, text, booleans and dates, and turns optional
 * values back into JSON. Each read* function looks a key up and hands the value to a parse* or
 * text helper. The lenient readers give zero, false or a default for anything unreadable, while
 * readRequiredDateTime, readStrictInt and objectsOf throw FormatException. Numbers may also arrive
 * as text and must then match a strict pattern. ISO 8601 text is split once by iso8601Parts, then
 * built either as an instant or as the fields written.
 */
#include "helpers/json_readers.h"

#include <QCborValue>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace json {

namespace {

// Qt keeps whole numbers of a decoded document as integers and the rest as doubles.
bool isJsonInteger(const QJsonValue &value) {
    // QJsonValue only offers isDouble(); the CBOR form tells apart a whole number held as an
    // integer, so 3 passes and 3.5 does not.
    return value.isDouble() && QCborValue::fromJsonValue(value).isInteger();
}

// Gives the shortest text that reads back as the same number: NaN and Infinity by name, exponent
// form below 1e-6 or from 1e21 up, and fixed form otherwise.
QString shortestDouble(double d) {
    if (std::isnan(d)) return QStringLiteral("NaN");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const double magnitude = std::abs(d);
    if (magnitude != 0.0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
        // "1.5e-07" -> "1.5e-7"
        QString s = QString::number(d, 'e', QLocale::FloatingPointShortest);
        static const QRegularExpression exponentZeros(QStringLiteral("e([+-])0+(?=[0-9])"));
        return s.replace(exponentZeros, QStringLiteral("e\\1"));
    }
    QString s = QString::number(d, 'f', QLocale::FloatingPointShortest);
    // A fixed form with no point gains ".0": 1e20, too large to be an integer, prints as
    // 100000000000000000000.0.
    if (!s.contains(u'.')) s += QStringLiteral(".0");
    return s;
}

} // namespace

bool isAbsent(const QJsonValue &value) {
    return value.isUndefined() || value.isNull();
}

// The patterns end in "\z", not "$": "$" also matches before a final line break.
std::optional<double> parseDecimalText(const QString &text) {
    // Accepts forms such as "12", "-1.5", "1.", ".5" and "2e3", and rejects commas, inner spaces,
    // hex and the words inf or nan before Qt sees the text.
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double d = text.toDouble(&ok);
    // Qt flags underflow (a value that rounds to zero) as a failure; zero is the right answer.
    if (!ok && d != 0.0) return std::nullopt;
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<qint64> parseWholeText(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+\\z"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    // Digits beyond the qint64 range, such as 9223372036854775808, fail here and give none.
    const qint64 n = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// A string is trimmed and read strictly: " 12.50 " is 12.5 and "12,50" is 0.0; booleans, null,
// arrays and objects are 0.0.
double parseDouble(const QJsonValue &value) {
    if (value.isDouble()) return value.toDouble();
    if (value.isString()) return parseDecimalText(value.toString().trimmed()).value_or(0.0);
    return 0.0;
}

// Only a whole JSON number or whole-number text counts: 2.5 reads as 0, not 2, and so does "2.5".
qint64 parseInt(const QJsonValue &value) {
    if (isJsonInteger(value)) return value.toInteger();
    if (value.isString()) return parseWholeText(value.toString().trimmed()).value_or(0);
    return 0;
}

// Only true, the number 1 and the text "1" are true; the text "true" and the number 2 are false.
bool parseBool(const QJsonValue &value) {
    if (value.isBool()) return value.toBool();
    if (value.isDouble()) return value.toDouble() == 1.0;
    if (value.isString()) return value.toString() == QLatin1String("1");
    return false;
}

// Null and undefined become the text "null", which is why the readers test isAbsent before calling
// this.
QString textOf(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return isJsonInteger(value) ? QString::number(value.toInteger()) : shortestDouble(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

namespace {

struct Iso8601Parts {
    QDate date;
    QTime time;
    std::optional<int> offsetSeconds;
};

// Accepts the extended and basic forms. A time may be hours alone or carry minutes, seconds and a
// fraction, and a zone may follow only a time; missing time fields read as zero.
std::optional<Iso8601Parts> iso8601Parts(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-?([0-9]{2})-?([0-9]{2})"                                  // date
                       "(?:[T ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?" // time
                       "(Z|([+-])([0-9]{2})(?::?([0-9]{2}))?)?)?\\z"));                       // zone
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;

    const auto number = [&m](int group) { return m.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // Fields that match but name no real day, such as 2024-02-30, are refused.
    if (!date.isValid()) return std::nullopt;

    // The fraction is cut to milliseconds, the precision QDateTime holds.
    const QString fraction = m.captured(7);
    // A fraction of "5" pads to 500 ms, and "1234" is cut to 123 ms.
    const int ms = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, u'0').toInt();
    const QTime time(number(4), number(5), number(6), ms);
    if (!time.isValid()) return std::nullopt;

    if (!m.hasCaptured(8)) return Iso8601Parts{date, time, std::nullopt};
    int offsetSeconds = 0;
    if (m.captured(8) != QLatin1String("Z")) {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59) return std::nullopt;
        // "-03:00" gives -10800 seconds, and "+05" gives 18000.
        offsetSeconds = (hours * 3600 + minutes * 60) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    return Iso8601Parts{date, time, offsetSeconds};
}

} // namespace

// A zoned text becomes its UTC instant, so 14:07-03:00 turns into 17:07 UTC; an unzoned one is
// read as local wall time.
std::optional<QDateTime> parseIso8601(const QString &text) {
    const std::optional<Iso8601Parts> parts = iso8601Parts(text);
    if (!parts) return std::nullopt;
    const QDate &date = parts->date;
    const QTime &time = parts->time;
    if (!parts->offsetSeconds) {
        const QDateTime local(date, time, Qt::LocalTime);
        if (local.isValid()) return local;
        // The clock skipped this wall time (daylight saving began; in Brazil it did so at midnight, so a
        // bare date hit it). Read it with the offset in force just before: it lands just after the gap,
        // on the same day.
        const QDateTime before(date.addDays(-1), time, Qt::LocalTime);
        if (!before.isValid()) return std::nullopt;
        // With -03:00 in force before the gap, 00:00 is taken as 03:00 UTC and converted back to
        // local time.
        return QDateTime(date, time, Qt::UTC).addSecs(-before.offsetFromUtc()).toLocalTime();
    }
    return QDateTime(date, time, Qt::UTC).addSecs(-*parts->offsetSeconds);
}

// Holds the written clock fields labelled UTC, so no zone shifts them; with a zone, the fields are
// moved to the UTC instant and the second member is true.
std::optional<Iso8601AsWritten> parseIso8601AsWritten(const QString &text) {
    const std::optional<Iso8601Parts> parts = iso8601Parts(text);
    if (!parts) return std::nullopt;
    const QDateTime fields(parts->date, parts->time, Qt::UTC);
    if (!parts->offsetSeconds) return Iso8601AsWritten{fields, false};
    return Iso8601AsWritten{fields.addSecs(-*parts->offsetSeconds), true};
}

double readDouble(const QJsonObject &obj, const QString &key) {
    return parseDouble(obj.value(key));
}

qint64 readInt(const QJsonObject &obj, const QString &key) {
    return parseInt(obj.value(key));
}

// Only an absent or null key gives none; a present but unreadable value, such as "abc", gives 0.
std::optional<qint64> readOptionalInt(const QJsonObject &obj, const QString &key) {
    const QJsonValue value = obj.value(key);
    if (isAbsent(value)) return std::nullopt;
    return parseInt(value);
}

std::optional<double> readOptionalDouble(const QJsonObject &obj, const QString &key) {
    const QJsonValue value = obj.value(key);
    if (isAbsent(value)) return std::nullopt;
    return parseDouble(value);
}

// The default is used only for absent or null; any other value is turned into text, so the number
// 12 becomes "12".
QString readText(const QJsonObject &obj, const QString &key, const QString &defaultValue) {
    const QJsonValue value = obj.value(key);
    return isAbsent(value) ? defaultValue : textOf(value);
}

std::optional<QString> readOptionalText(const QJsonObject &obj, const QString &key) {
    const QJsonValue value = obj.value(key);
    if (isAbsent(value)) return std::nullopt;
    return textOf(value);
}

bool readBool(const QJsonObject &obj, const QString &key) {
    return parseBool(obj.value(key));
}

QString readTextDate(const QJsonObject &obj, const QString &key) {
    return readText(obj, key);
}

std::optional<QDateTime> readOptionalDateTime(const QJsonObject &obj, const QString &key) {
    const QJsonValue value = obj.value(key);
    if (isAbsent(value)) return std::nullopt;
    // A value that is not ISO 8601 text, a number included, gives none, just as an absent one
    // does.
    return parseIso8601(textOf(value));
}

QDateTime readRequiredDateTime(const QJsonObject &obj, const QString &key) {
    const QJsonValue value = obj.value(key);
    if (!isAbsent(value)) {
        if (const auto parsed = parseIso8601(textOf(value))) return *parsed;
    }
    throw FormatException(QStringLiteral("Data invalida no campo \"%1\"").arg(key));
}

qint64 readStrictInt(const QJsonObject &obj, const QString &key) {
    const QJsonValue value = obj.value(key);
    if (isJsonInteger(value)) return value.toInteger();
    // Anything else goes through its text: 2.5 becomes "2.5" and fails, as do true and null, so
    // each throws; " 12 " is read as 12.
    if (const auto parsed = parseWholeText(textOf(value).trimmed())) return *parsed;
    throw FormatException(QStringLiteral("Numero inteiro invalido no campo \"%1\"").arg(key));
}

// All or nothing: a single element that is not an object fails the whole list.
QList<QJsonObject> objectsOf(const QJsonValue &value, const QString &what) {
    if (!value.isArray()) throw FormatException(QStringLiteral("Lista invalida em \"%1\"").arg(what));
    const QJsonArray array = value.toArray();
    QList<QJsonObject> objects;
    objects.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            throw FormatException(QStringLiteral("Item invalido na lista \"%1\"").arg(what));
        objects.append(element.toObject());
    }
    return objects;
}

QJsonValue optionalToJson(const std::optional<QString> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Blank or whitespace-only text is sent as null; other text is sent without its outer spaces.
QJsonValue trimmedOrNull(const QString &text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

QJsonValue optionalToJson(const std::optional<qint64> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalToJson(const std::optional<double> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace json
