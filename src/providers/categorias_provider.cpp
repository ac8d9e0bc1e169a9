/*
 * Loads and writes both go through `_lista`, which emits changed() and reloads with
 * carregarCategorias. A creation is handed to `_cadastroPendente` along with the ids listed when
 * it goes, so that after a lost answer it can be looked for by name, case ignored, among records
 * that are new since then. A deletion goes through `_exclusoes`, keyed by its path. After a lost
 * answer, situacaoDaExclusao reads the whole list before anything is sent again.
 */
#include "providers/categorias_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "services/api_client.h"

// The list asks for no count. The pending creation reads every category in one unpaged request
// under "categorias" and matches on "nome" alone, ignoring case. Both reload through
// carregarCategorias.
CategoriasProvider::CategoriasProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _lista(
          api, QStringLiteral("categorias"), ListCount::None, [this] { emit changed(); },
          [this] { return carregarCategorias(); })
    , _cadastroPendente(
          this, api,
          {ApiConfig::categorias(), ListaDoServidor::Paginas::Nenhuma, 0, QStringLiteral("categorias")},
          {.campos = {QStringLiteral("nome")}, .caixa = Qt::CaseInsensitive},
          [this] { return carregarCategorias(); }) {}

QCoro::Task<> CategoriasProvider::carregarCategorias() {
    co_await _lista.load(ApiConfig::categorias());
}

QCoro::Task<std::optional<Categoria>> CategoriasProvider::criarCategoria(CategoriaDraft categoria) {
    // The ids held now go along with the body, so a later search sets them aside as categories
    // that existed before this try.
    const QJsonObject answer = co_await _lista.write(
        _cadastroPendente.criar(categoria.toJson(), cadastro_incerto::idsDe(_lista.rows())));
    // Only an answer with a "data" object can give a record back. Without one, the creation still
    // succeeded and none is answered.
    if (const std::optional<QJsonObject> data = envelope::objectIfAny(answer)) {
        try {
            co_return Categoria::fromJson(*data);
        } catch (const FormatException &) {
            // Stored all the same: the reload shows it.
        }
    }
    co_return std::nullopt;
}

QCoro::Task<ResultadoVerificacao> CategoriasProvider::verificarCategoria() {
    // Not a coroutine: it hands back the pending creation's own task as it is.
    return _cadastroPendente.verificar();
}

QCoro::Task<> CategoriasProvider::atualizarCategoria(qint64 id, CategoriaDraft categoria) {
    co_await _lista.write(_api->put(ApiConfig::categoriaById(id), categoria.toJson()));
}

QCoro::Task<> CategoriasProvider::excluirCategoria(qint64 id) {
    const QString url = ApiConfig::categoriaById(id);
    // The closures capture the client pointer and the path by value, not this, so
    // situacaoDaExclusao can stay static.
    ApiClient *api = _api;
    // The body is empty. The second closure ignores the body it is given and decides only by
    // reading the list.
    QCoro::Task<QJsonObject> pedido = _exclusoes.mudar(
        url, QJsonObject(), [api, url] { return api->del(url); },
        [api, id](QJsonObject) { return situacaoDaExclusao(api, id); });
    co_await _lista.write(std::move(pedido));
}

bool CategoriasProvider::exclusaoIncerta(qint64 id) const {
    return _exclusoes.incerta(ApiConfig::categoriaById(id));
}

// The first row carrying the id means the deletion did not take, so it is as before. For example,
// deleting 7 with rows 3 and 7 listed gives comoAntes. No such row gives comoPedido. A failed get
// throws out of here.
QCoro::Task<SituacaoDoRegistro> CategoriasProvider::situacaoDaExclusao(ApiClient *api, qint64 id) {
    const QJsonObject answer = co_await api->get(ApiConfig::categorias());
    for (const QJsonObject &linha : envelope::objects(answer, QStringLiteral("categorias")))
        if (json::readInt(linha, QStringLiteral("id")) == id) co_return SituacaoDoRegistro::comoAntes();
    co_return SituacaoDoRegistro::comoPedido();
}
