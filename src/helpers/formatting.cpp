#include "helpers/formatting.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

QString formatMoney(double value) {
    // An amount that rounds to zero cents would otherwise show as "R$ -0,00".
    if (std::abs(value) < 0.005) value = 0.0;
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toCurrencyString(value, QStringLiteral("R$"));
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
