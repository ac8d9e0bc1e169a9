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
