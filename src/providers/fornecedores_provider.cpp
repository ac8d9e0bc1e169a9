#include "providers/fornecedores_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "helpers/list_total.h"
#include "services/api_client.h"

FornecedoresProvider::FornecedoresProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

QCoro::Task<> FornecedoresProvider::carregarFornecedores() {
    const LoadSequence::Ticket ticket = _loads.start();
    _isLoading = true;
    _error.reset();
    _page = 1;
    emit changed();
    QueryParams query{{QStringLiteral("limit"), QStringLiteral("50")},
                      {QStringLiteral("offset"), QStringLiteral("0")}};
    if (_busca && !_busca->isEmpty()) query.append({QStringLiteral("busca"), *_busca});
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::fornecedores(), query);
        QList<Fornecedor> fornecedores =
            envelope::records<Fornecedor>(answer, QStringLiteral("fornecedores"));
        const std::optional<qint64> total = listTotal(answer.value(QStringLiteral("total")));
        if (!_loads.isCurrent(ticket)) co_return;
        _total = total.value_or(fornecedores.size());
        _fornecedores = std::move(fornecedores);
    } catch (const std::exception &e) {
        if (!_loads.isCurrent(ticket)) co_return;
        _error = failureText(e);
    }
    _isLoading = false;
    emit changed();
}

QCoro::Task<> FornecedoresProvider::criarFornecedor(QJsonObject body) {
    co_await _api->post(ApiConfig::fornecedores(), body);
    co_await carregarFornecedores();
}

QCoro::Task<> FornecedoresProvider::atualizarFornecedor(qint64 id, QJsonObject body) {
    co_await _api->put(ApiConfig::fornecedorById(id), body);
    co_await carregarFornecedores();
}

QCoro::Task<> FornecedoresProvider::inativarFornecedor(qint64 id) {
    co_await _api->patch(ApiConfig::fornecedorInativar(id));
    co_await carregarFornecedores();
}

QCoro::Task<QJsonObject> FornecedoresProvider::excluirFornecedor(qint64 id) {
    const QJsonObject answer = co_await _api->del(ApiConfig::fornecedorById(id));
    co_await carregarFornecedores();
    co_return envelope::objectIfAny(answer).value_or(QJsonObject());
}
