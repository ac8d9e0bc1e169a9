#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// The count a list answer gives beside its rows ("total", or "total" inside "pagination"): none when it is
// absent or null, the whole number it holds (a JSON integer or the text of one), and a FormatException for
// anything else, which fails the load that read it.
std::optional<qint64> listTotal(const QJsonValue &total);

// "total" inside the answer's "pagination" object; none when either is absent.
std::optional<qint64> paginationTotal(const QJsonObject &answer);
