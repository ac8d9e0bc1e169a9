#pragma once

#include <QString>

#include <optional>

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

// A date and time of the server ("2024-03-05T14:07:09", "2024-03-05 14:07:09-03:00") as "dd/MM/yyyy HH:mm"
// with the clock time written in the text, without converting between zones; none when the text is not an
// ISO 8601 date.
std::optional<QString> formatDateTimeAsWritten(const QString &iso);
// The same to the second ("dd/MM/yyyy HH:mm:ss"), where two times of one minute must be told apart.
std::optional<QString> formatDateTimeAsWrittenToTheSecond(const QString &iso);
// The same, or the text as it came when it is no ISO 8601 date (so empty stays empty).
QString formatDateTimeAsWrittenOrText(const QString &text);
// The same, or "-" when there is no text or it is no ISO 8601 date.
QString formatDateTimeAsWrittenOrDash(const std::optional<QString> &iso);

// A date and time of the server as "dd/MM/yyyy HH:mm" of the instant it names: a text with a zone ("Z",
// "-03:00") in UTC, one without as written; none when the text is not an ISO 8601 date.
std::optional<QString> formatServerDateTime(const QString &iso);
// The same, or the text as it came when it is no ISO 8601 date; an empty text as `vazio`.
QString formatServerDateTimeOrText(const QString &text, const QString &vazio = QString());

// A quantity: whole numbers without decimals ("2"), any other with three decimals and a point ("2.500").
QString formatQuantidade(double value);

// A number in its shortest exact decimal form with a point and at least one decimal digit ("3.0", "2.5").
QString formatDecimalCurto(double value);
