#include "providers/ordens_servico_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "helpers/list_total.h"
#include "providers/running_load.h"
#include "services/api_client.h"

#include <QDateTime>

OrdensServicoProvider::OrdensServicoProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

QJsonObject OrdensServicoProvider::corpoNovaOrdem(qint64 clienteId, const QString &dataInicio,
                                                  const QString &detalhes, const QString &pedido,
                                                  const QString &observacoes) {
    return QJsonObject{{QStringLiteral("cliente_id"), clienteId},
                       // The dialog offers no choice of who does the work.
                       {QStringLiteral("prestador_id"), 1},
                       {QStringLiteral("data_inicio"), dataInicio},
                       {QStringLiteral("detalhes"), detalhes.trimmed()},
                       {QStringLiteral("pedido"), pedido.trimmed()},
                       {QStringLiteral("observacoes"), observacoes.trimmed()}};
}

QJsonObject OrdensServicoProvider::corpoItemProduto(qint64 produtoId, double quantidade,
                                                    double precoUnitario) {
    return QJsonObject{{QStringLiteral("produto_id"), produtoId},
                       {QStringLiteral("quantidade"), quantidade},
                       {QStringLiteral("preco_unitario"), precoUnitario}};
}

QJsonObject OrdensServicoProvider::corpoItemServico(qint64 servicoId, double quantidade,
                                                    double precoUnitario) {
    return QJsonObject{{QStringLiteral("servico_id"), servicoId},
                       {QStringLiteral("quantidade"), quantidade},
                       {QStringLiteral("preco_unitario"), precoUnitario}};
}

QJsonObject OrdensServicoProvider::corpoFinalizar(const QString &formaPagamento) {
    return QJsonObject{{QStringLiteral("forma_pagamento"), formaPagamento}};
}

QString OrdensServicoProvider::dataInicio(const QDateTime &agora) {
    // Qt keeps milliseconds only, so the microseconds that would follow are always zero and left out.
    return agora.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QCoro::Task<> OrdensServicoProvider::carregarOrdens() {
    const auto ticket = _loads.start();
    {
        RunningLoad running(_loadsRunning);
        _error.reset();
        emit changed();
        QueryParams query{{QStringLiteral("per_page"), QString::number(pageSize)},
                          {QStringLiteral("page"), QStringLiteral("1")}};
        if (_busca && !_busca->isEmpty()) query.append({QStringLiteral("busca"), *_busca});
        if (_status && !_status->isEmpty()) query.append({QStringLiteral("status"), *_status});
        try {
            const QJsonObject answer = co_await _api->get(ApiConfig::ordensServico(), query);
            if (_loads.isCurrent(ticket)) {
                QList<OrdemServico> ordens =
                    envelope::records<OrdemServico>(answer, QStringLiteral("ordens de servico"));
                const int carregadas = int(ordens.size());
                _ordens = std::move(ordens);
                _total = int(paginationTotal(answer).value_or(carregadas));
            }
        } catch (const std::exception &e) {
            if (_loads.isCurrent(ticket)) _error = failureText(e);
        }
    }
    emit changed();
}

QCoro::Task<std::optional<QJsonObject>> OrdensServicoProvider::_enviar(QCoro::Task<QJsonObject> request) {
    try {
        co_return co_await std::move(request);
    } catch (const std::exception &e) {
        _error = failureText(e);
        emit changed();
    }
    co_return std::nullopt;
}

OsEscrita OrdensServicoProvider::_escrita(const std::optional<QJsonObject> &answer) {
    if (!answer) return {};
    return OsEscrita{true, envelope::objectIfAny(*answer)};
}

QCoro::Task<std::optional<OrdemServicoDetalhe>> OrdensServicoProvider::obterOrdem(qint64 id) {
    const std::optional<QJsonObject> answer = co_await _enviar(_api->get(ApiConfig::ordemServicoById(id)));
    if (!answer) co_return std::nullopt;
    const std::optional<QJsonObject> ordem = envelope::objectIfAny(*answer);
    if (!ordem) co_return std::nullopt;
    co_return OrdemServicoDetalhe::fromJson(*ordem);
}

QCoro::Task<OsEscrita> OrdensServicoProvider::criarOrdem(QJsonObject body) {
    const OsEscrita escrita = _escrita(co_await _enviar(_api->post(ApiConfig::ordensServico(), body)));
    if (escrita) co_await carregarOrdens();
    co_return escrita;
}

QCoro::Task<bool> OrdensServicoProvider::cancelarOrdem(qint64 id) {
    // Kept in a local: g++ 12 corrupts the frame for a co_await inside an if condition that co_returns.
    const bool aceito = bool(co_await _enviar(_api->post(ApiConfig::osCancelar(id))));
    if (!aceito) co_return false;
    co_await carregarOrdens();
    co_return true;
}

QCoro::Task<bool> OrdensServicoProvider::finalizarOrdem(qint64 id, QJsonObject body) {
    const bool aceito = bool(co_await _enviar(_api->post(ApiConfig::osFinalizar(id), body)));
    if (!aceito) co_return false;
    co_await carregarOrdens();
    co_return true;
}

QCoro::Task<OsEscrita> OrdensServicoProvider::adicionarItemProduto(qint64 id, QJsonObject body) {
    co_return _escrita(co_await _enviar(_api->post(ApiConfig::osAdicionarItemProduto(id), body)));
}

QCoro::Task<OsEscrita> OrdensServicoProvider::removerItemProduto(qint64 id, qint64 itemId) {
    co_return _escrita(co_await _enviar(_api->del(ApiConfig::osRemoverItemProduto(id, itemId))));
}

QCoro::Task<OsEscrita> OrdensServicoProvider::adicionarItemServico(qint64 id, QJsonObject body) {
    co_return _escrita(co_await _enviar(_api->post(ApiConfig::osAdicionarItemServico(id), body)));
}

QCoro::Task<OsEscrita> OrdensServicoProvider::removerItemServico(qint64 id, qint64 itemId) {
    co_return _escrita(co_await _enviar(_api->del(ApiConfig::osRemoverItemServico(id, itemId))));
}
