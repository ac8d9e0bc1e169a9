#include "providers/estoque_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "services/api_client.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// From this many rows on, reading the answer's rows, freeing them and dropping the list they replace each
// take longer than a frame (the position of a large catalogue): all three happen on a worker thread.
constexpr qsizetype kLinhasNoLugar = 2000;

template <typename T> struct Linhas {
    QList<T> registros;
    std::optional<QString> erro;
};

template <typename T> Linhas<T> lerLinhas(const QJsonValue &data, const QString &nome) {
    try {
        return {json::readRecords<T>(data, nome), std::nullopt};
    } catch (const FormatException &e) {
        return {{}, e.message()};
    }
}

} // namespace

EstoqueProvider::EstoqueProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

QCoro::Task<> EstoqueProvider::carregarPosicao() {
    return _carregar(ApiConfig::estoquePosicao(), std::nullopt, &_posicao, &_posicaoLoads,
                     QStringLiteral("posicao"));
}

QCoro::Task<> EstoqueProvider::carregarAbaixoMinimo() {
    return _carregar(ApiConfig::estoqueAbaixoMinimo(), std::nullopt, &_abaixoMinimo, &_abaixoMinimoLoads,
                     QStringLiteral("abaixo-minimo"));
}

QCoro::Task<> EstoqueProvider::carregarHistorico(EstoqueHistoricoFiltro filtro) {
    QueryParams query;
    if (filtro.tipo && !filtro.tipo->isEmpty()) query.append({QStringLiteral("tipo"), *filtro.tipo});
    if (filtro.ocorrencia && !filtro.ocorrencia->isEmpty())
        query.append({QStringLiteral("ocorrencia"), *filtro.ocorrencia});
    if (filtro.dataInicio) query.append({QStringLiteral("data_inicio"), *filtro.dataInicio});
    if (filtro.dataFim) query.append({QStringLiteral("data_fim"), *filtro.dataFim});
    return _carregar(ApiConfig::estoqueHistorico(), query.isEmpty() ? std::nullopt : std::optional(query),
                     &_historico, &_historicoLoads, QStringLiteral("historico"));
}

template <typename T>
QCoro::Task<> EstoqueProvider::_carregar(QString url, std::optional<QueryParams> query, QList<T> *lista,
                                         LoadSequence *loads, QString nome) {
    const auto ticket = loads->start();
    ++_loadsRunning;
    _error.reset();
    emit changed();
    QList<T> anterior;
    try {
        QJsonObject answer = co_await _api->get(url, query);
        QJsonValue data = envelope::data(answer);
        Linhas<T> linhas;
        if (data.isArray() && data.toArray().size() >= kLinhasNoLugar) {
            // The worker holds the only reference to the rows, so they are freed there once read.
            answer = QJsonObject();
            linhas = co_await QtConcurrent::run(lerLinhas<T>, std::move(data), nome);
        } else {
            linhas = lerLinhas<T>(data, nome);
        }
        if (loads->isCurrent(ticket)) {
            if (linhas.erro) {
                _error = linhas.erro;
            } else {
                anterior = std::exchange(*lista, std::move(linhas.registros));
            }
        }
    } catch (const std::exception &e) {
        if (loads->isCurrent(ticket)) _error = failureText(e);
    }
    --_loadsRunning;
    emit changed();
    // Every view has taken the new rows by now; the old ones go away off the window's thread.
    if (anterior.size() >= kLinhasNoLugar)
        static_cast<void>(QtConcurrent::run([velhas = std::move(anterior)] {}));
}

QCoro::Task<QJsonObject> EstoqueProvider::registrarMovimento(QJsonObject movimento) {
    co_return co_await _api->post(ApiConfig::estoqueMovimentos(), movimento);
}
