/*
 * Turns a list request's query into the slice of rows to answer and the "pagination" object that
 * describes it. Both come from windowOf: pageOf and paginationOf each call it on the same query,
 * so the two agree. The file also folds text for accent-blind matching, unwraps JSON arrays into
 * objects and reads the bounds of a period filter.
 */
#include "listing.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace listing {

// A missing or non-numeric value reads as 0, which the callers then clamp, so "page=abc" becomes
// page 1.
qint64 number(const QUrlQuery &query, const QString &key) {
    return query.queryItemValue(key, QUrl::FullyDecoded).toLongLong();
}

// The rows to skip and to take. perPage stays 0 unless "page" or "per_page" was given, which is
// how paginationOf tells a paged request from a plain one.
struct Window {
    qint64 offset = 0;
    qint64 limit = -1; // every row
    qint64 page = 1;
    qint64 perPage = 0;
};

// Example: "page=3" gives perPage 50, offset 100 and limit 50. Adding "limit=10" keeps offset 100
// but takes 10 rows, because "limit" and "offset" are applied last and override what the page keys
// set.
Window windowOf(const QUrlQuery &query) {
    Window w;
    if (query.hasQueryItem(QStringLiteral("page")) || query.hasQueryItem(QStringLiteral("per_page"))) {
        w.page = std::max<qint64>(1, number(query, QStringLiteral("page")));
        w.perPage = query.hasQueryItem(QStringLiteral("per_page"))
                        ? std::max<qint64>(1, number(query, QStringLiteral("per_page")))
                        : 50;
        w.limit = w.perPage;
        w.offset = (w.page - 1) * w.perPage;
    }
    if (query.hasQueryItem(QStringLiteral("limit")))
        w.limit = std::max<qint64>(0, number(query, QStringLiteral("limit")));
    if (query.hasQueryItem(QStringLiteral("offset")))
        w.offset = std::max<qint64>(0, number(query, QStringLiteral("offset")));
    return w;
}

} // namespace listing

QUrlQuery withoutPaging(QUrlQuery query) {
    for (const char *key : {"limit", "offset", "page", "per_page"})
        query.removeAllQueryItems(QLatin1String(key));
    return query;
}

QJsonArray pageOf(const QList<QJsonObject> &rows, const QUrlQuery &query) {
    using namespace listing;
    const Window w = windowOf(query);
    QJsonArray page;
    // A negative limit means no upper bound, and an offset past the end yields an empty page.
    for (qint64 i = w.offset; i < rows.size() && (w.limit < 0 || i < w.offset + w.limit); ++i)
        page.append(rows.at(i));
    return page;
}

QJsonObject paginationOf(qint64 total, const QUrlQuery &query) {
    using namespace listing;
    const Window w = windowOf(query);
    // Without page keys the whole list is one page, so a total of 0 gives per_page 1 and
    // total_pages 0. Paged, a total of 120 at 50 a page gives (120 + 49) / 50 = 3 pages.
    const qint64 perPage = w.perPage > 0 ? w.perPage : std::max<qint64>(1, total);
    return QJsonObject{{QStringLiteral("page"), w.page},
                       {QStringLiteral("per_page"), perPage},
                       {QStringLiteral("total"), total},
                       {QStringLiteral("total_pages"), (total + perPage - 1) / perPage}};
}

// Decomposition splits an accented letter into its base and its combining marks, and the marks are
// then dropped, so "Ação" folds to "acao".
QString folded(const QString &text) {
    QString out = text.normalized(QString::NormalizationForm_D);
    out.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return out.toLower();
}

// A row that is not an object becomes an empty object, so the result has as many entries as the
// array.
QList<QJsonObject> objectsOf(const QJsonArray &rows) {
    QList<QJsonObject> out;
    out.reserve(rows.size());
    for (const QJsonValue &row : rows)
        out.append(row.toObject());
    return out;
}

std::optional<QDateTime> limiteDoPeriodo(const QString &texto, bool fim, bool *invalido) {
    if (texto.isEmpty()) return std::nullopt;
    // The size check keeps a longer date-time text from being taken as a bare day.
    if (const QDate dia = QDate::fromString(texto, Qt::ISODate); dia.isValid() && texto.size() == 10)
        return fim ? QDateTime(dia, QTime(23, 59, 59, 999)) : QDateTime(dia, QTime(0, 0));
    QString iso = texto;
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' ')) iso[10] = QLatin1Char('T');
    QDateTime valor = QDateTime::fromString(iso, Qt::ISODateWithMs);
    // Tried again without milliseconds when the first parse fails.
    if (!valor.isValid()) valor = QDateTime::fromString(iso, Qt::ISODate);
    // An unreadable text still returns a value (an invalid one), so callers must look at
    // *invalido, not at the optional, to tell a failure apart.
    if (!valor.isValid()) *invalido = true;
    return valor;
}
