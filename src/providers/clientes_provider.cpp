#include "providers/clientes_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/list_total.h"
#include "providers/running_load.h"
#include "services/api_client.h"

ClientesProvider::ClientesProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

QCoro::Task<> ClientesProvider::carregarClientes() {
    const auto ticket = _loads.start();
    {
        RunningLoad running(_loadsRunning);
        _error.reset();
        emit changed();
        QueryParams query{{QStringLiteral("limit"), QString::number(pageSize)},
                          {QStringLiteral("offset"), QStringLiteral("0")}};
        if (_busca && !_busca->isEmpty()) query.append({QStringLiteral("busca"), *_busca});
        try {
            const QJsonObject answer = co_await _api->get(ApiConfig::clientes(), query);
            if (_loads.isCurrent(ticket)) {
                _clientes = envelope::records<Cliente>(answer, QStringLiteral("clientes"));
                _total = int(listTotal(answer.value(QStringLiteral("total"))).value_or(_clientes.size()));
            }
        } catch (const std::exception &e) {
            if (_loads.isCurrent(ticket)) _error = failureText(e);
        }
    }
    emit changed();
}

QCoro::Task<> ClientesProvider::criarCliente(QJsonObject body) {
    co_await _api->post(ApiConfig::clientes(), body);
    co_await carregarClientes();
}

QCoro::Task<> ClientesProvider::atualizarCliente(qint64 id, QJsonObject body) {
    co_await _api->put(ApiConfig::clienteById(id), body);
    co_await carregarClientes();
}

QCoro::Task<> ClientesProvider::inativarCliente(qint64 id) {
    co_await _api->patch(ApiConfig::clienteInativar(id));
    co_await carregarClientes();
}

QCoro::Task<QJsonObject> ClientesProvider::excluirCliente(qint64 id) {
    const QJsonObject answer = co_await _api->del(ApiConfig::clienteById(id));
    co_await carregarClientes();
    co_return envelope::objectIfAny(answer).value_or(QJsonObject());
}

QCoro::Task<QList<Cliente>> ClientesProvider::buscarClientes(QString busca, bool apenasAtivos) {
    QueryParams query{{QStringLiteral("busca"), busca}};
    if (apenasAtivos) query.append({QStringLiteral("ativo"), QStringLiteral("1")});
    const QJsonObject answer = co_await _api->get(ApiConfig::clientes(), query);
    co_return envelope::recordsOrEmpty<Cliente>(answer, QStringLiteral("clientes"));
}
