/*
 * Implements the part of a list provider that does not depend on the record type: the GET it loads
 * through, the count read as ListCount chooses, failure text kept as error(), and two writes that
 * run the provider's reload only after the request succeeds.
 */
#include "providers/record_list.h"

#include "helpers/list_total.h"
#include "services/api_client.h"
#include "services/api_exception.h"

RecordListState::RecordListState(ApiClient *api, QString what, ListCount count, std::function<void()> notify,
                                 std::function<QCoro::Task<>()> reload)
    : _api(api)
    , _what(std::move(what))
    , _count(count)
    , _notify(std::move(notify))
    , _reload(std::move(reload)) {}

QCoro::Task<QJsonObject> RecordListState::fetch(QString url, std::optional<QueryParams> query) const {
    return _api->get(std::move(url), std::move(query));
}

std::optional<qint64> RecordListState::countOf(const QJsonObject &answer) const {
    switch (_count) {
    case ListCount::None:
        return std::nullopt;
    case ListCount::Total:
        return listTotal(answer.value(QStringLiteral("total")));
    case ListCount::Pagination:
        return paginationTotal(answer);
    }
    // Reached only for a value outside the three ListCount names; no count then, so a load falls
    // back to its number of rows.
    return std::nullopt;
}

QString RecordListState::failureTextOf(const std::exception &failure) {
    return failureText(failure);
}

void RecordListState::fail(const std::exception &failure) {
    _error = failureText(failure);
    notify();
}

QCoro::Task<QJsonObject> RecordListState::write(QCoro::Task<QJsonObject> request) {
    Q_ASSERT(_reload);
    QJsonObject answer = co_await std::move(request);
    // Reached only when the request did not throw, and the answer is returned only after the
    // reload ends.
    co_await _reload();
    co_return answer;
}

QCoro::Task<bool> RecordListState::writeKeepingFailure(QCoro::Task<QJsonObject> request) {
    Q_ASSERT(_reload);
    try {
        co_await std::move(request);
    } catch (const std::exception &e) {
        fail(e);
        // No reload; a later load clears this text when it starts.
        co_return false;
    }
    co_await _reload();
    co_return true;
}
