#include "providers/servicos_provider.h"

#include "config/api_config.h"
#include "helpers/json_readers.h"
#include "helpers/list_total.h"
#include "providers/running_load.h"
#include "services/api_client.h"

ServicosProvider::ServicosProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

QJsonObject ServicosProvider::corpo(const QString &descricao, double preco, double comissaoFixa,
                                    const QString &outrosDados, bool ativo) {
    return ServicoDraft{descricao, preco, comissaoFixa, outrosDados, ativo}.toJson();
}

QCoro::Task<> ServicosProvider::carregarServicos(std::optional<QString> ativo) {
    const auto ticket = _loads.start();
    {
        RunningLoad running(_loadsRunning);
        _error.reset();
        if (ativo) _ativo = std::move(ativo);
        emit changed();
        QueryParams query{{QStringLiteral("per_page"), QString::number(pageSize)},
                          {QStringLiteral("page"), QStringLiteral("1")}};
        if (_busca && !_busca->isEmpty()) query.append({QStringLiteral("busca"), *_busca});
        if (_ativo) query.append({QStringLiteral("ativo"), *_ativo});
        try {
            const QJsonObject answer = co_await _api->get(ApiConfig::servicos(), query);
            if (_loads.isCurrent(ticket)) {
                _servicos = json::readRecords<Servico>(answer.value(QStringLiteral("data")),
                                                       QStringLiteral("servicos"));
                _total = int(paginationTotal(answer).value_or(_servicos.size()));
            }
        } catch (const std::exception &e) {
            if (_loads.isCurrent(ticket)) _error = failureText(e);
        }
    }
    emit changed();
}

QCoro::Task<bool> ServicosProvider::_escrever(QCoro::Task<QJsonObject> request) {
    try {
        co_await std::move(request);
    } catch (const std::exception &e) {
        _error = failureText(e);
        emit changed();
        co_return false;
    }
    co_await carregarServicos();
    co_return true;
}

QCoro::Task<bool> ServicosProvider::criarServico(QJsonObject body) {
    co_return co_await _escrever(_api->post(ApiConfig::servicos(), body));
}

QCoro::Task<bool> ServicosProvider::atualizarServico(qint64 id, QJsonObject body) {
    co_return co_await _escrever(_api->put(ApiConfig::servicoById(id), body));
}

QCoro::Task<bool> ServicosProvider::inativarServico(qint64 id) {
    co_return co_await _escrever(_api->post(ApiConfig::servicoInativar(id)));
}

QCoro::Task<QJsonObject> ServicosProvider::excluirServico(qint64 id) {
    const QJsonObject answer = co_await _api->del(ApiConfig::servicoById(id));
    co_await carregarServicos();
    co_return answer.value(QStringLiteral("data")).toObject();
}
