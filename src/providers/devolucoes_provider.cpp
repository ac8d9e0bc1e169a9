#include "providers/devolucoes_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "providers/running_load.h"
#include "services/api_client.h"

DevolucoesProvider::DevolucoesProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

void DevolucoesProvider::_falhou(const std::exception &e, bool notificar) {
    _error = failureText(e);
    if (notificar) emit changed();
}

QCoro::Task<> DevolucoesProvider::carregarDevolucoes() {
    const auto ticket = _loads.start();
    {
        RunningLoad running(_loadsRunning);
        _error.reset();
        emit changed();
        QueryParams query{{QStringLiteral("page"), QString::number(_page)},
                          {QStringLiteral("per_page"), QString::number(porPagina)}};
        if (_tipo) query.append({QStringLiteral("tipo"), *_tipo});
        if (_status) query.append({QStringLiteral("status"), *_status});
        try {
            const QJsonObject answer = co_await _api->get(ApiConfig::devolucoes(), query);
            QList<QJsonObject> rows = envelope::objects(answer, QStringLiteral("devolucoes"));
            const std::optional<qint64> total = json::readOptionalInt(answer, QStringLiteral("total"));
            if (_loads.isCurrent(ticket)) {
                _total = int(total.value_or(rows.size()));
                _devolucoes = std::move(rows);
            }
        } catch (const std::exception &e) {
            if (_loads.isCurrent(ticket)) _error = failureText(e);
        }
    }
    emit changed();
}

void DevolucoesProvider::setTipo(const QString &tipo) {
    _tipo = tipo;
    _page = 1;
    carregarDevolucoes();
}

void DevolucoesProvider::setStatus(const QString &status) {
    _status = status;
    _page = 1;
    carregarDevolucoes();
}

void DevolucoesProvider::limparFiltros() {
    _tipo.reset();
    _status.reset();
    _page = 1;
    carregarDevolucoes();
}

QCoro::Task<std::optional<QJsonObject>> DevolucoesProvider::obterDevolucao(qint64 id) {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::devolucaoById(id));
        co_return envelope::objectOrNull(answer, QStringLiteral("devolucao"));
    } catch (const std::exception &e) {
        _falhou(e, true);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QJsonObject>> DevolucoesProvider::buscarVenda(QString numero) {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::devolucaoBuscarVenda(numero));
        co_return envelope::objectOrNull(answer, QStringLiteral("venda"));
    } catch (const std::exception &e) {
        _falhou(e, false);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QList<QJsonObject>>> DevolucoesProvider::buscarVendasPorValor(double valor) {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::devolucaoBuscarVendasPorValor(valor));
        co_return envelope::objects(answer, QStringLiteral("vendas"));
    } catch (const std::exception &e) {
        _falhou(e, false);
    }
    co_return std::nullopt;
}

QCoro::Task<DevolucaoResultado> DevolucoesProvider::criarDevolucao(QJsonObject documento) {
    DevolucaoResultado resultado;
    try {
        const QJsonObject answer = co_await _api->post(ApiConfig::devolucoes(), documento);
        resultado.registrada = true;
        // Recorded whatever "data" holds; only an object is handed back.
        resultado.data = envelope::objectIfAny(answer);
    } catch (const std::exception &e) {
        _falhou(e, true);
        co_return resultado;
    }
    co_await carregarDevolucoes();
    co_return resultado;
}
