#include "helpers/formatting.h"

#include "helpers/cents.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include "helpers/json_readers.h"
#include "helpers/list_texts.h"

#include <cmath>

QString formatMoney(double value) {
    // Rounded to the cent as every sum and comparison of money is (93.475 shows 93,48, the amount the
    // payment asks for), not as the binary double happens to fall; zero cents never show as "R$ -0,00".
    const Cents cents = Cents::of(value);
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toCurrencyString(cents.isZero() ? 0.0 : cents.amount(), QStringLiteral("R$"));
}

QString formatDate(const QDate &date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString formatDate(const QDateTime &dateTime) {
    return formatDate(dateTime.date());
}

QString formatDateTime(const QDateTime &dateTime) {
    return dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

namespace {

std::optional<QString> asWritten(const QString &iso, bool seconds) {
    if (iso.isEmpty() || !json::parseIso8601(iso)) return std::nullopt;
    static const QRegularExpression campos(QStringLiteral(
        "^\\s*([0-9]{4})-?([0-9]{2})-?([0-9]{2})(?:[T ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2}))?)?)?"));
    const QRegularExpressionMatch m = campos.match(iso);
    if (!m.hasMatch()) return std::nullopt;
    const auto campo = [&m](int n) { return m.captured(n).isEmpty() ? QStringLiteral("00") : m.captured(n); };
    QString texto =
        QStringLiteral("%1/%2/%3 %4:%5").arg(m.captured(3), m.captured(2), m.captured(1), campo(4), campo(5));
    if (seconds) texto += u':' + campo(6);
    return texto;
}

} // namespace

std::optional<QString> formatDateTimeAsWritten(const QString &iso) {
    return asWritten(iso, false);
}

std::optional<QString> formatDateTimeAsWrittenToTheSecond(const QString &iso) {
    return asWritten(iso, true);
}

QString formatDateTimeAsWrittenOrText(const QString &text) {
    return formatDateTimeAsWritten(text).value_or(text);
}

QString formatDateTimeAsWrittenOrDash(const std::optional<QString> &iso) {
    return textOrDashIfAbsent(iso ? formatDateTimeAsWritten(*iso) : std::nullopt);
}

std::optional<QString> formatServerDateTime(const QString &iso) {
    // The reader keeps a zoned instant in UTC and an unzoned one as written: either prints as it is held.
    const auto quando = json::parseIso8601(iso);
    if (!quando) return std::nullopt;
    return quando->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString formatServerDateTimeOrText(const QString &text, const QString &vazio) {
    if (text.isEmpty()) return vazio;
    return formatServerDateTime(text).value_or(text);
}

QString formatQuantidade(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15) {
        // -0.0 is a whole number too, and shows as "0".
        return QString::number(static_cast<qint64>(value));
    }
    return QString::number(value, 'f', 3);
}

QString formatDecimalCurto(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    if (text == QLatin1String("-0.0")) text = QStringLiteral("0.0");
    return text;
}
