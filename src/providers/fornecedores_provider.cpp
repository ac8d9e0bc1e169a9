/*
 * Implements the suppliers provider. The constructor joins a RecordList that counts the total,
 * emits changed() and reloads through carregarFornecedores, to a CadastroPendente that reads the
 * server's supplier list page by page. Every write goes through _lista.write, so a success reloads
 * the list and a failure reaches the caller. Creates go through the pending register. Deletions go
 * through _exclusoes, keyed by the supplier's path, so exclusaoIncerta and excluirFornecedor look
 * up the same key.
 */
#include "providers/fornecedores_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "services/api_client.h"
#include "services/registro_listado.h"

// The pending register pages the supplier list 50 rows at a time by limit and offset, matches a
// create by "cnpj" and "razao_social", and reloads the list when it finds one.
FornecedoresProvider::FornecedoresProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _lista(
          api, QStringLiteral("fornecedores"), ListCount::Total, [this] { emit changed(); },
          [this] { return carregarFornecedores(); })
    , _cadastroPendente(this, api,
                        {ApiConfig::fornecedores(), ListaDoServidor::Paginas::LimiteDeslocamento, 50,
                         QStringLiteral("fornecedores")},
                        {.campos = {QStringLiteral("cnpj"), QStringLiteral("razao_social")}},
                        [this] { return carregarFornecedores(); }) {}

QCoro::Task<> FornecedoresProvider::carregarFornecedores() {
    QueryParams query{{QStringLiteral("limit"), QStringLiteral("50")},
                      {QStringLiteral("offset"), QStringLiteral("0")}};
    // A set but empty search sends no "busca", so "" loads the same first 50 as no search at all.
    if (_busca && !_busca->isEmpty()) query.append({QStringLiteral("busca"), *_busca});
    co_await _lista.load(ApiConfig::fornecedores(), query);
}

QCoro::Task<> FornecedoresProvider::criarFornecedor(FornecedorDraft fornecedor) {
    // The ids of the suppliers held now go in with the create's body.
    co_await _lista.write(
        _cadastroPendente.criar(fornecedor.toJson(), cadastro_incerto::idsDe(_lista.rows())));
}

QCoro::Task<ResultadoVerificacao> FornecedoresProvider::verificarFornecedor() {
    // Reloading on a find is done by the callback given to the register in the constructor.
    return _cadastroPendente.verificar();
}

QCoro::Task<> FornecedoresProvider::atualizarFornecedor(qint64 id, FornecedorDraft fornecedor) {
    co_await _lista.write(_api->put(ApiConfig::fornecedorById(id), fornecedor.toJson()));
}

QCoro::Task<> FornecedoresProvider::inativarFornecedor(qint64 id) {
    co_await _lista.write(_api->patch(ApiConfig::fornecedorInativar(id)));
}

QCoro::Task<Exclusao> FornecedoresProvider::excluirFornecedor(qint64 id) {
    const QString url = ApiConfig::fornecedorById(id);
    ApiClient *api = _api;
    std::optional<QString> razaoSocial;
    // The company name of the held row, if any, becomes the reading's "busca" text; a supplier not
    // on the current page reads with none.
    for (const Fornecedor &r : fornecedores())
        if (r.id == id) razaoSocial = r.razaoSocial;
    ListaDoServidor lista{ApiConfig::fornecedores(), ListaDoServidor::Paginas::LimiteDeslocamento, 50,
                          QStringLiteral("fornecedores")};
    const registro_listado::LeituraDaExclusao leitura(api, lista, id, razaoSocial, QStringLiteral("busca"));
    QCoro::Task<QJsonObject> pedido = _exclusoes.mudar(
        url, QJsonObject(), [api, url] { return api->del(url); }, leitura.ler());
    const QJsonObject answer = co_await _lista.write(std::move(pedido));
    // An answer with no object gives an empty object, which leitura.exclusao turns into the empty
    // result.
    co_return leitura.exclusao(envelope::objectIfAny(answer).value_or(QJsonObject()));
}

bool FornecedoresProvider::exclusaoIncerta(qint64 id) const {
    return _exclusoes.incerta(ApiConfig::fornecedorById(id));
}
