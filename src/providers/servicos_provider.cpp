/*
 * Sends the services catalogue's requests and builds the query for the shared list, leaving
 * loading, error text and write bookkeeping to RecordList. Uncertain creations are tracked by
 * CadastroPendente and uncertain deletions by MudancaPendente. Both the list and the pending
 * creation reload through carregarServicos, so every reload they trigger uses the search and
 * activity filter stored in the provider.
 */
#include "providers/servicos_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "services/api_client.h"
#include "services/registro_listado.h"

// The list notifies through this object's changed(), and both helpers get a reload callback that
// calls carregarServicos.
ServicosProvider::ServicosProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _lista(
          api, QStringLiteral("servicos"), ListCount::Pagination, [this] { emit changed(); },
          [this] { return carregarServicos(); })
    , _cadastroPendente(this, api,
                        {ApiConfig::servicos(), ListaDoServidor::Paginas::PaginaPorPagina, pageSize,
                         QStringLiteral("servicos")},
                        {.campos = {QStringLiteral("descricao")}}, [this] { return carregarServicos(); }) {}

QCoro::Task<> ServicosProvider::carregarServicos(std::optional<QString> ativo) {
    // A nullopt argument keeps the stored filter; only setAtivo can clear it.
    if (ativo) _ativo = std::move(ativo);
    QueryParams query{{QStringLiteral("per_page"), QString::number(pageSize)},
                      {QStringLiteral("page"), QStringLiteral("1")}};
    // An empty search sends no busca pair, while a search of blanks is not empty and is sent as
    // typed.
    if (_busca && !_busca->isEmpty()) query.append({QStringLiteral("busca"), *_busca});
    if (_ativo) query.append({QStringLiteral("ativo"), *_ativo});
    co_await _lista.load(ApiConfig::servicos(), query);
}

QCoro::Task<QList<Servico>> ServicosProvider::buscarAtivos(QString texto) {
    QueryParams query{{QStringLiteral("per_page"), QString::number(pageSize)},
                      {QStringLiteral("page"), QStringLiteral("1")}};
    if (!texto.isEmpty()) query.append({QStringLiteral("busca"), texto});
    query.append({QStringLiteral("ativo"), QStringLiteral("1")});
    // Independent of _lista: the rows go straight to the caller, no member changes, and a failure
    // reaches the caller.
    std::optional<QueryParams> params(std::move(query));
    const QJsonObject answer = co_await _api->get(ApiConfig::servicos(), std::move(params));
    co_return envelope::records<Servico>(answer, QStringLiteral("servicos"));
}

QCoro::Task<bool> ServicosProvider::criarServico(ServicoDraft servico) {
    // The ids of the rows loaded now go along with the body as the ones known before this
    // creation.
    co_return co_await _lista.writeKeepingFailure(
        _cadastroPendente.criar(servico.toJson(), cadastro_incerto::idsDe(_lista.rows())));
}

QCoro::Task<ResultadoVerificacao> ServicosProvider::verificarServico() {
    return _cadastroPendente.verificar();
}

QCoro::Task<bool> ServicosProvider::atualizarServico(qint64 id, ServicoDraft servico) {
    co_return co_await _lista.writeKeepingFailure(_api->put(ApiConfig::servicoById(id), servico.toJson()));
}

QCoro::Task<bool> ServicosProvider::inativarServico(qint64 id) {
    co_return co_await _lista.writeKeepingFailure(_api->post(ApiConfig::servicoInativar(id)));
}

QCoro::Task<Exclusao> ServicosProvider::excluirServico(qint64 id) {
    const QString url = ApiConfig::servicoById(id);
    ApiClient *api = _api;
    std::optional<QString> descricao;
    // The description comes only from the loaded page; a service not on it leaves descricao none.
    for (const Servico &r : servicos())
        if (r.id == id) descricao = r.descricao;
    ListaDoServidor lista{ApiConfig::servicos(), ListaDoServidor::Paginas::PaginaPorPagina, pageSize,
                          QStringLiteral("servicos")};
    const registro_listado::LeituraDaExclusao leitura(api, lista, id, descricao, QStringLiteral("busca"));
    // _exclusoes keys the deletion by its path; the lambda sends the DELETE, and leitura.ler() is
    // the reading used when an answer was lost.
    QCoro::Task<QJsonObject> pedido = _exclusoes.mudar(
        url, QJsonObject(), [api, url] { return api->del(url); }, leitura.ler());
    const QJsonObject answer = co_await _lista.write(std::move(pedido));
    // An answer without a data object is read as an empty object.
    co_return leitura.exclusao(envelope::objectIfAny(answer).value_or(QJsonObject()));
}

bool ServicosProvider::exclusaoIncerta(qint64 id) const {
    return _exclusoes.incerta(ApiConfig::servicoById(id));
}
