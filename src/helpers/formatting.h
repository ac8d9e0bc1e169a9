#pragma once

#include <QString>

class QDate;
class QDateTime;

// The one pt_BR money format of every screen, receipt and report:
// "R$" + no-break space + "1.234,50"; negatives as "R$ -5,00".
QString formatMoney(double value);

// "dd/MM/yyyy" of the date as held (a UTC date-time shows its UTC day).
QString formatDate(const QDate &date);
QString formatDate(const QDateTime &dateTime);

// "dd/MM/yyyy HH:mm" of the date-time as held.
QString formatDateTime(const QDateTime &dateTime);

// A quantity: whole numbers without decimals ("2"), any other with three decimals and a point ("2.500").
QString formatQuantidade(double value);

// A number in its shortest exact decimal form with a point and at least one decimal digit ("3.0", "2.5").
QString formatDecimalCurto(double value);
