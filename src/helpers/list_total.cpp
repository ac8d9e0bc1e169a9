/*
 * Reads a list answer's row count: lenient only about absence, strict about everything else.
 */
#include "helpers/list_total.h"

#include "helpers/format_exception.h"
#include "helpers/json_readers.h"

std::optional<qint64> listTotal(const QJsonValue &total) {
    // Checked first, since the strict reader would throw on null.
    if (json::isAbsent(total)) return std::nullopt;
    // Wrapped in a one-key object so the strict object-level reader can judge a bare value.
    return json::readStrictInt(QJsonObject{{QStringLiteral("total"), total}}, QStringLiteral("total"));
}

std::optional<qint64> paginationTotal(const QJsonObject &answer) {
    const QJsonValue pagination = answer.value(QStringLiteral("pagination"));
    if (!pagination.isObject()) return std::nullopt;
    return listTotal(pagination.toObject().value(QStringLiteral("total")));
}
