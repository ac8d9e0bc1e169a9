#pragma once

#include "helpers/envelope.h"
#include "helpers/load_sequence.h"
#include "providers/running_load.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class ApiClient;
// As in services/api_client.h: query parameters in the order they are sent.
using QueryParams = QList<std::pair<QString, QString>>;

// What a list provider keeps of one list, and the load and writes around it that every such provider
// repeats: the rows of the last load that succeeded, the server's count, the page, the running flag (set
// while any load runs), the error text, and the numbering that keeps an older answer from replacing a newer
// one. The provider keeps its own filters, builds the request and forwards its getters:
//
//   class FornecedoresProvider : public QObject {
//       ...
//       const QList<Fornecedor> &fornecedores() const { return _lista.rows(); }
//       bool isLoading() const { return _lista.isLoading(); }
//       const std::optional<QString> &error() const { return _lista.error(); }
//   private:
//       ApiClient *_api;
//       RecordList<Fornecedor> _lista{_api, QStringLiteral("fornecedores"), ListCount::Total,
//                                     [this] { emit changed(); }, [this] { return carregarFornecedores(); }};
//   };
//   QCoro::Task<> FornecedoresProvider::carregarFornecedores() {
//       QueryParams query{{QStringLiteral("limit"), QStringLiteral("50")}, ...};
//       co_await _lista.load(ApiConfig::fornecedores(), query);
//   }
//   QCoro::Task<> FornecedoresProvider::criarFornecedor(QJsonObject body) {
//       co_await _lista.write(_api->post(ApiConfig::fornecedores(), body));   // a failure reaches the caller
//   }
//   QCoro::Task<bool> ServicosProvider::criarServico(ServicoDraft servico) {     // a failure becomes error()
//       co_return co_await _lista.writeKeepingFailure(_api->post(ApiConfig::servicos(), servico.toJson()));
//   }
//
// A load never fails towards its caller: it notifies at its start and at its end, and a failure (the
// request's, a "data" that is no list of readable records, a count that is no whole number) becomes the
// error text. The rows are all read before they replace the list; a count that cannot be read leaves the
// new rows with the previous count.

// Where a list answer gives the server's count of matching rows; without one the count is the number of
// rows received.
enum class ListCount {
    None,       // the answer's count is not used
    Total,      // "total" beside "data"
    Pagination, // "total" inside "pagination"
};

// The part of RecordList that does not depend on the record type.
class RecordListState {
public:
    // The server's count (ListCount), or the number of rows of the last load when it sent none.
    qint64 total() const { return _total; }
    // Counted from 1; the provider changes it before loading another page.
    int page() const { return _page; }
    void setPage(int page) { _page = page; }
    bool isLoading() const { return _running > 0; }
    // The text of the last failure; a load clears it when it starts.
    const std::optional<QString> &error() const { return _error; }

    // Keeps the failure's text as the error text and notifies: for the writes and look-ups that catch
    // their failures, and the loads beside the list (totals) that share its error text.
    void fail(const std::exception &failure);

    // Sends one write and, once it succeeded, the reload; answers the write's answer. A failure reaches the
    // caller and reloads nothing.
    QCoro::Task<QJsonObject> write(QCoro::Task<QJsonObject> request);
    // The same, but a failure is kept as the error text (listeners notified) and answers false.
    QCoro::Task<bool> writeKeepingFailure(QCoro::Task<QJsonObject> request);

protected:
    RecordListState(ApiClient *api, QString what, ListCount count, std::function<void()> notify,
                    std::function<QCoro::Task<>()> reload);

    // GET on the list's path with the query.
    QCoro::Task<QJsonObject> fetch(QString url, std::optional<QueryParams> query) const;

    // The count the answer gives, as ListCount says (a FormatException when it is no whole number).
    std::optional<qint64> countOf(const QJsonObject &answer) const;
    static QString failureTextOf(const std::exception &failure);
    void notify() const { _notify(); }

    ApiClient *_api;
    QString _what;
    ListCount _count;
    std::function<void()> _notify;
    std::function<QCoro::Task<>()> _reload;
    qint64 _total = 0;
    int _page = 1;
    int _running = 0;
    std::optional<QString> _error;
    LoadSequence _loads;
};

template <typename T> class RecordList : public RecordListState {
public:
    // How a row of the answer becomes a record.
    using Reader = std::function<T(const QJsonObject &)>;

    // `what` names the list in the text of a malformed answer; `notify` tells the provider's listeners
    // (emit changed()); `reload` is the provider's own load, which a write runs after succeeding (none for a
    // provider without writes yet); `read` makes a record of a row (T::fromJson unless given).
    RecordList(
        ApiClient *api, QString what, ListCount count, std::function<void()> notify,
        std::function<QCoro::Task<>()> reload = {},
        Reader read = [](const QJsonObject &row) { return T::fromJson(row); })
        : RecordListState(api, std::move(what), count, std::move(notify), std::move(reload))
        , _read(std::move(read)) {}

    const QList<T> &rows() const { return _rows; }
    bool isEmpty() const { return _rows.isEmpty(); }

    // Runs one load: GET on `url` with the query once the load counts as running; the answer's "data"
    // becomes the rows through the reader.
    QCoro::Task<> load(QString url, std::optional<QueryParams> query = std::nullopt) {
        const LoadSequence::Ticket ticket = _loads.start();
        {
            RunningLoad running(_running);
            _error.reset();
            notify();
            try {
                const QJsonObject answer = co_await fetch(std::move(url), std::move(query));
                QList<T> rows = json::readRecords(envelope::data(answer), _what, _read);
                if (_loads.isCurrent(ticket)) {
                    _rows = std::move(rows);
                    _total = countOf(answer).value_or(_rows.size());
                }
            } catch (const std::exception &e) {
                if (_loads.isCurrent(ticket)) _error = failureTextOf(e);
            }
        }
        notify();
    }

private:
    Reader _read;
    QList<T> _rows;
};
