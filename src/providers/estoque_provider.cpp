#include "providers/estoque_provider.h"

#include "config/api_config.h"
#include "helpers/json_readers.h"
#include "services/api_client.h"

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

QCoro::Task<> EstoqueProvider::_carregar(QString url, std::optional<QueryParams> query,
                                         QList<QJsonObject> *lista, LoadSequence *loads, QString nome) {
    const auto ticket = loads->start();
    ++_loadsRunning;
    _error.reset();
    emit changed();
    try {
        const QJsonObject answer = co_await _api->get(url, query);
        QList<QJsonObject> rows = json::objectsOf(answer.value(QStringLiteral("data")), nome);
        if (loads->isCurrent(ticket)) *lista = std::move(rows);
    } catch (const std::exception &e) {
        if (loads->isCurrent(ticket)) _error = failureText(e);
    }
    --_loadsRunning;
    emit changed();
}

QCoro::Task<QJsonObject> EstoqueProvider::registrarMovimento(QJsonObject movimento) {
    co_return co_await _api->post(ApiConfig::estoqueMovimentos(), movimento);
}
