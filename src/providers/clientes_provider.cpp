/*
 * Loads only the first page, at offset 0 with `pageSize` rows, sending the current search. The
 * list keeps the server's total. A creation goes through `_cadastroPendente`, with the ids held
 * when it goes. Its lost answer is searched for over the paged customer list by "cpf_cnpj" and
 * "nome". A deletion goes through `_exclusoes`, keyed by its path. Its lost answer is settled by a
 * registro_listado reading, which also shapes the Exclusao answered. buscarClientes asks the
 * server directly and leaves the loaded page and its search untouched.
 */
#include "providers/clientes_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "services/api_client.h"
#include "services/registro_listado.h"

ClientesProvider::ClientesProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _lista(
          api, QStringLiteral("clientes"), ListCount::Total, [this] { emit changed(); },
          [this] { return carregarClientes(); })
    , _cadastroPendente(this, api,
                        {ApiConfig::clientes(), ListaDoServidor::Paginas::LimiteDeslocamento, pageSize,
                         QStringLiteral("clientes")},
                        {.campos = {QStringLiteral("cpf_cnpj"), QStringLiteral("nome")}},
                        [this] { return carregarClientes(); }) {}

QCoro::Task<> ClientesProvider::carregarClientes() {
    QueryParams query{{QStringLiteral("limit"), QString::number(pageSize)},
                      {QStringLiteral("offset"), QStringLiteral("0")}};
    // A search set to an empty text sends no "busca", so everyone is listed. A text of blanks is
    // still sent as typed.
    if (_busca && !_busca->isEmpty()) query.append({QStringLiteral("busca"), *_busca});
    co_await _lista.load(ApiConfig::clientes(), query);
}

QCoro::Task<> ClientesProvider::criarCliente(ClienteDraft cliente) {
    // The ids held now are passed on, so the search after a lost answer sets aside customers that
    // were already there.
    co_await _lista.write(_cadastroPendente.criar(cliente.toJson(), cadastro_incerto::idsDe(_lista.rows())));
}

QCoro::Task<ResultadoVerificacao> ClientesProvider::verificarCliente() {
    return _cadastroPendente.verificar();
}

QCoro::Task<> ClientesProvider::atualizarCliente(qint64 id, ClienteDraft cliente) {
    co_await _lista.write(_api->put(ApiConfig::clienteById(id), cliente.toJson()));
}

QCoro::Task<> ClientesProvider::inativarCliente(qint64 id) {
    co_await _lista.write(_api->patch(ApiConfig::clienteInativar(id)));
}

QCoro::Task<Exclusao> ClientesProvider::excluirCliente(qint64 id) {
    const QString url = ApiConfig::clienteById(id);
    ApiClient *api = _api;
    // The name is known only when the customer is on the loaded page; otherwise it stays none. The
    // reading gets it along with the "busca" key.
    std::optional<QString> nome;
    for (const Cliente &r : clientes())
        if (r.id == id) nome = r.nome;
    ListaDoServidor lista{ApiConfig::clientes(), ListaDoServidor::Paginas::LimiteDeslocamento, pageSize,
                          QStringLiteral("clientes")};
    // Built before the request, because the same reading both settles a lost answer and turns the
    // final answer into the Exclusao.
    const registro_listado::LeituraDaExclusao leitura(api, lista, id, nome, QStringLiteral("busca"));
    QCoro::Task<QJsonObject> pedido = _exclusoes.mudar(
        url, QJsonObject(), [api, url] { return api->del(url); }, leitura.ler());
    const QJsonObject answer = co_await _lista.write(std::move(pedido));
    // An answer without a "data" object becomes an empty object here, so the Exclusao is still
    // built.
    co_return leitura.exclusao(envelope::objectIfAny(answer).value_or(QJsonObject()));
}

bool ClientesProvider::exclusaoIncerta(qint64 id) const {
    return _exclusoes.incerta(ApiConfig::clienteById(id));
}

QCoro::Task<QList<Cliente>> ClientesProvider::buscarClientes(QString busca, bool apenasAtivos) {
    QueryParams query{{QStringLiteral("busca"), busca}};
    // "ativo=1" goes only when asked. Otherwise no filter is sent and inactive customers come too.
    if (apenasAtivos) query.append({QStringLiteral("ativo"), QStringLiteral("1")});
    const QJsonObject answer = co_await _api->get(ApiConfig::clientes(), query);
    co_return envelope::recordsOrEmpty<Cliente>(answer, QStringLiteral("clientes"));
}
