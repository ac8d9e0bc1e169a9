#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <optional>

class QDateTime;

// Helpers for the list routes that order their rows before paging them (DevStore::list keeps insertion
// order).

// The query without its paging keys ("limit", "offset", "page", "per_page").
QUrlQuery withoutPaging(QUrlQuery query);

// The rows of the page the query asks for: "limit"/"offset", else "page"/"per_page" (50 a page when only
// "page" is given), else every row.
QJsonArray pageOf(const QList<QJsonObject> &rows, const QUrlQuery &query);

// The "pagination" object of a paged answer.
QJsonObject paginationOf(qint64 total, const QUrlQuery &query);

// Lower case without accents, for searching and ordering by name.
QString folded(const QString &text);

QList<QJsonObject> objectsOf(const QJsonArray &rows);

// A bound of a listed period ("data_inicio", "data_fim"): a date and time as given ("2024-03-31 23:59:59" or
// with a "T"); a date alone is the start of that day, or the whole day when it ends the period. None for an
// empty text; an unreadable one sets *invalido.
std::optional<QDateTime> limiteDoPeriodo(const QString &texto, bool fim, bool *invalido);
