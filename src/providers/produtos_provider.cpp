/*
 * Holds the product catalogue's listing and categories for the screens and carries its server
 * calls: paged loading, look-ups, creation, edits, deletion, imports and batch changes. A listing
 * load takes a ticket from _listagens and a next page one from _proximasPaginas; an answer lands
 * only while its tickets are still current, so a newer search or filter discards older answers.
 * Creations, deletions and imports go through helpers that remember a request whose answer was
 * lost and can later look for it among the server's records. Most changes end by reloading the
 * first page through carregarProdutos().
 */
#include "providers/produtos_provider.h"

#include <QJsonArray>
#include <QPointer>
#include <QSaveFile>

#include <stdexcept>

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "helpers/list_total.h"
#include "services/lista_do_servidor.h"
#include "services/produto_csv.h"
#include "services/registro_listado.h"

// Two pending-creation helpers, each given a reload to run. Products are compared by barcode,
// internal code and description, with estoque_atual listed as mutable, across pages of 500.
// Categories are compared by name, ignoring case, in one unpaged list.
ProdutosProvider::ProdutosProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _cadastroPendente(
          this, api,
          {ApiConfig::produtos(), ListaDoServidor::Paginas::PaginaPorPagina, 500, QStringLiteral("produtos")},
          {.campos = {QStringLiteral("codigo_barras"), QStringLiteral("codigo_interno"),
                      QStringLiteral("descricao")},
           .mutaveis = {QStringLiteral("estoque_atual")}},
          [this] { return carregarProdutos(); })
    , _categoriaPendente(
          this, api,
          {ApiConfig::categorias(), ListaDoServidor::Paginas::Nenhuma, 0, QStringLiteral("categorias")},
          {.campos = {QStringLiteral("nome")}, .caixa = Qt::CaseInsensitive},
          [this] { return carregarCategorias(); }) {}

// Page and size are always sent; the search text only when set and non-empty, the category only
// when set. For example page 2, 50 per page and busca "caf" give page=2, per_page=50, busca=caf.
QueryParams ProdutosProvider::_paramsBase(int page, int perPage) const {
    QueryParams query{{QStringLiteral("page"), QString::number(page)},
                      {QStringLiteral("per_page"), QString::number(perPage)}};
    if (_busca && !_busca->isEmpty()) query.append({QStringLiteral("busca"), *_busca});
    if (_categoriaId) query.append({QStringLiteral("categoria_id"), QString::number(*_categoriaId)});
    return query;
}

QCoro::Task<ProdutosProvider::Pagina> ProdutosProvider::_buscarPagina(int page, int perPage) {
    const QJsonObject answer = co_await _api->get(ApiConfig::produtos(), _paramsBase(page, perPage));
    Pagina pagina;
    pagina.produtos = envelope::records<Produto>(answer, QStringLiteral("produtos"));
    // Stays none when listTotal can't read a total; each caller picks its own fallback.
    pagina.total = listTotal(answer.value(QStringLiteral("total")));
    co_return pagina;
}

QCoro::Task<> ProdutosProvider::carregarProdutos(int perPage) {
    // Starts a fresh listing. The ticket makes any earlier load's answer stale, the page goes back
    // to 1, and perPage is kept for carregarMais().
    const LoadSequence::Ticket ticket = _listagens.start();
    _listagemAtual = ticket;
    // A next page still on its way belongs to the listing this load replaces.
    _proximasPaginas.invalidate();
    _isLoadingMore = false;
    _isLoading = true;
    _error.reset();
    _page = 1;
    _perPage = perPage;
    emit changed();
    try {
        Pagina pagina = co_await _buscarPagina(1, perPage);
        // A newer load owns the listing and the flags now.
        if (!_listagens.isCurrent(ticket)) co_return;
        _produtos = std::move(pagina.produtos);
        // Without a total, the count on hand is taken as the total, so carregarMais() sees nothing
        // more to load (50 received gives _total 50).
        _total = pagina.total.value_or(_produtos.size());
    } catch (const std::exception &e) {
        // A stale failure is dropped silently; only the current load reports its error and clears
        // the busy flag.
        if (!_listagens.isCurrent(ticket)) co_return;
        _error = failureText(e);
    }
    // Reached after success or a current failure; on failure the products listed before stay.
    _isLoading = false;
    emit changed();
}

QCoro::Task<> ProdutosProvider::carregarMais() {
    // Nothing is done while either load runs or when every counted product is on hand. 50 of 50
    // stops here; 50 of 120 asks for page 2.
    if (_isLoadingMore || _isLoading || _produtos.size() >= _total) co_return;
    // The listing's ticket is kept so that a carregarProdutos() started meanwhile voids this page.
    const LoadSequence::Ticket listagem = _listagemAtual;
    const LoadSequence::Ticket ticket = _proximasPaginas.start();
    const int proxima = _page + 1;
    _isLoadingMore = true;
    emit changed();
    try {
        Pagina pagina = co_await _buscarPagina(proxima, _perPage);
        // The page belongs both to its listing and to its next-page request; if either was
        // replaced, the page is dropped and the flags are left to the newer load.
        if (!_listagens.isCurrent(listagem) || !_proximasPaginas.isCurrent(ticket)) co_return;
        _produtos.append(std::move(pagina.produtos));
        // A page without a total keeps the known one.
        if (pagina.total) _total = *pagina.total;
        // _page advances only on success, so after a failure the next call asks for the same page
        // again.
        _page = proxima;
    } catch (const std::exception &e) {
        if (!_listagens.isCurrent(listagem) || !_proximasPaginas.isCurrent(ticket)) co_return;
        _error = failureText(e);
    }
    _isLoadingMore = false;
    emit changed();
}

// Every product in one page of 100000, leaving out the screen's search text but honouring the
// given category; failures reach the caller.
QCoro::Task<QList<Produto>> ProdutosProvider::buscarTodosParaImpressao(std::optional<qint64> categoriaId) {
    QueryParams query{{QStringLiteral("page"), QStringLiteral("1")},
                      {QStringLiteral("per_page"), QStringLiteral("100000")}};
    if (categoriaId) query.append({QStringLiteral("categoria_id"), QString::number(*categoriaId)});
    const QJsonObject answer = co_await _api->get(ApiConfig::produtos(), query);
    co_return envelope::records<Produto>(answer, QStringLiteral("produtos"));
}

QCoro::Task<> ProdutosProvider::carregarCategorias() {
    // Only the newest load replaces _categorias, so an older answer arriving late can't overwrite
    // it.
    const LoadSequence::Ticket ticket = _categoriaLoads.start();
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::categorias());
        QList<Categoria> categorias = envelope::records<Categoria>(answer, QStringLiteral("categorias"));
        if (!_categoriaLoads.isCurrent(ticket)) co_return;
        _categorias = std::move(categorias);
        emit changed();
    } catch (const std::exception &) {
        // The choices keep the categories they had; nothing to tell the user.
    }
}

// No catch: failures reach the caller.
QCoro::Task<QList<ComboItemInfo>> ProdutosProvider::carregarComboItens(qint64 produtoId) {
    const QJsonObject answer = co_await _api->get(ApiConfig::produtoComboItens(produtoId));
    co_return envelope::records<ComboItemInfo>(answer, QStringLiteral("combo_itens"));
}

// A failure or an answer without an object gives none.
QCoro::Task<std::optional<Emitente>> ProdutosProvider::carregarEmitente() {
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::emitente());
        if (const std::optional<QJsonObject> emitente = envelope::objectOrAnswer(answer))
            co_return Emitente::fromJson(*emitente);
    } catch (const std::exception &) {
        // Without the issuer the header shows the program's name.
    }
    co_return std::nullopt;
}

QCoro::Task<QList<Produto>> ProdutosProvider::buscarComponentes(QString texto) {
    // Search text and a limit of 20, without paging; failures reach the caller.
    const QueryParams query{{QStringLiteral("busca"), texto},
                            {QStringLiteral("limit"), QStringLiteral("20")}};
    const QJsonObject answer = co_await _api->get(ApiConfig::produtos(), query);
    co_return envelope::records<Produto>(answer, QStringLiteral("produtos"));
}

QCoro::Task<QList<Produto>> ProdutosProvider::buscarAtivos(QString texto) {
    // First page at defaultPerPage with ativo=1. An empty text sends no busca, so that page of
    // active products comes back unfiltered.
    QueryParams query{{QStringLiteral("page"), QStringLiteral("1")},
                      {QStringLiteral("per_page"), QString::number(defaultPerPage)}};
    if (!texto.isEmpty()) query.append({QStringLiteral("busca"), texto});
    query.append({QStringLiteral("ativo"), QStringLiteral("1")});
    std::optional<QueryParams> params(std::move(query));
    const QJsonObject answer = co_await _api->get(ApiConfig::produtos(), std::move(params));
    co_return envelope::records<Produto>(answer, QStringLiteral("produtos"));
}

QCoro::Task<std::optional<qint64>> ProdutosProvider::criarCategoria(CategoriaDraft categoria) {
    const QJsonObject body = categoria.toJson();
    // Trimmed because the reloaded list is searched by this name when the answer carries no id.
    const QString nome = categoria.nome.trimmed();
    // The helper is passed the ids of the categories listed now.
    const QJsonObject answer = co_await _categoriaPendente.criar(body, cadastro_incerto::idsDe(_categorias));
    std::optional<qint64> id;
    const QJsonValue valor =
        envelope::objectIfAny(answer).value_or(QJsonObject()).value(QStringLiteral("id"));
    // The id is accepted as number or text. A value that parses to 0 or less, or any other type,
    // leaves it unknown.
    if (valor.isDouble() || valor.isString()) {
        const qint64 lido = json::parseInt(valor);
        if (lido > 0) id = lido;
    }
    // The reload runs before the name match so that the new category is in the list. A failed
    // reload keeps the old list, so the id can stay none. Among several names alike, the last
    // match wins.
    co_await carregarCategorias();
    // Created without its id in the answer: the reloaded list knows it by its name.
    if (!id)
        for (const Categoria &c : std::as_const(_categorias))
            if (c.nome.compare(nome, Qt::CaseInsensitive) == 0) id = c.id;
    co_return id;
}

QCoro::Task<std::optional<qint64>> ProdutosProvider::criarProduto(ProdutoDraft produto) {
    const QJsonObject body = produto.toJson();
    const QJsonObject answer = co_await _cadastroPendente.criar(body, cadastro_incerto::idsDe(_produtos));
    // The product is stored whatever else the answer holds; only its id is needed here.
    std::optional<qint64> id;
    // Only an id above 0 counts; otherwise the caller gets none, though the product was created.
    if (const std::optional<QJsonObject> data = envelope::objectIfAny(answer)) {
        const qint64 lido = json::readInt(*data, QStringLiteral("id"));
        if (lido > 0) id = lido;
    }
    // A failure of this reload lands in error() and is not thrown.
    co_await carregarProdutos();
    co_return id;
}

// Hands back the helper's task as is, without a coroutine frame of its own.
QCoro::Task<ResultadoVerificacao> ProdutosProvider::verificarProduto() {
    return _cadastroPendente.verificar();
}

QCoro::Task<ResultadoVerificacao> ProdutosProvider::verificarCategoria() {
    return _categoriaPendente.verificar();
}

QCoro::Task<> ProdutosProvider::atualizarProduto(qint64 id, ProdutoDraft produto) {
    const QJsonObject body = produto.toJson();
    // A failed put throws before the reload.
    co_await _api->put(ApiConfig::produtoById(id), body);
    co_await carregarProdutos();
}

QCoro::Task<Exclusao> ProdutosProvider::excluirProduto(qint64 id) {
    const QString url = ApiConfig::produtoById(id);
    ApiClient *api = _api;
    std::optional<QString> descricao;
    // The description comes from the listed products; it is none when the product is not on the
    // pages loaded.
    for (const Produto &r : produtos())
        if (r.id == id) descricao = r.descricao;
    ListaDoServidor lista{ApiConfig::produtos(), ListaDoServidor::Paginas::PaginaPorPagina, 500,
                          QStringLiteral("produtos")};
    // mudar sends the DELETE and is given a way to settle a lost answer: reading the products'
    // list by id and description, searching through the busca parameter. The lambdas capture
    // copies and not this.
    QCoro::Task<QJsonObject> pedido = _exclusoes.mudar(
        url, QJsonObject(), [api, url] { return api->del(url); },
        [api, lista, id, descricao](QJsonObject) {
            return registro_listado::situacaoDaExclusao(api, lista, id, descricao, QStringLiteral("busca"));
        });
    const QJsonObject answer = co_await std::move(pedido);
    co_await carregarProdutos();
    // The products' answer carries its message and flag at its top level; a product found deleted or
    // deactivated after a lost answer, under "data".
    const Exclusao exclusao = Exclusao::fromJson(answer);
    // Otherwise the answer is read again from "data", or whole when it has none.
    if (exclusao.mensagem || exclusao.inativado) co_return exclusao;
    co_return Exclusao::fromJson(envelope::objectIfAny(answer).value_or(answer));
}

bool ProdutosProvider::exclusaoIncerta(qint64 id) const {
    // Keyed by the same URL that mudar was given.
    return _exclusoes.incerta(ApiConfig::produtoById(id));
}

QCoro::Task<> ProdutosProvider::inativarProduto(qint64 id) {
    co_await _api->patch(ApiConfig::produtoInativar(id));
    co_await carregarProdutos();
}

QCoro::Task<> ProdutosProvider::uploadImagem(qint64 id, QString imagemBase64) {
    const QJsonObject body{{QStringLiteral("imagem_base64"), imagemBase64}};
    co_await _api->post(ApiConfig::produtoImagem(id), body);
    co_await carregarProdutos();
}

QCoro::Task<std::optional<ImportacaoProdutos>> ProdutosProvider::importarCSV(QList<QJsonObject> linhas) {
    QJsonArray lista;
    for (const QJsonObject &linha : linhas)
        lista.append(linha);
    // A new import drops the previous partial finding, so assumirEncontradas() can't adopt it.
    _importacaoEmParte.reset();
    // Registered before sending, with the clock, the rows' body and the ids listed now, so that a
    // lost answer can be looked for later.
    _importacao.iniciar(_api->relogio(), importacao_incerta::corpo(linhas),
                        cadastro_incerto::idsDe(_produtos));
    // The provider may be destroyed while the request is awaited; self guards every touch after
    // it.
    QPointer<ProdutosProvider> self(this);
    QJsonObject answer;
    try {
        answer = co_await _api->postJson(ApiConfig::produtosImportar(), lista);
    } catch (const std::exception &e) {
        // The failure is noted with the helper and then rethrown to the caller.
        if (self) _importacao.falhou(e);
        throw;
    }
    if (!self) co_return std::nullopt;
    _importacao.registrado();
    co_await carregarProdutos();
    // The server took the rows; an answer without its counts must not invite sending them twice.
    const std::optional<QJsonObject> data = envelope::objectIfAny(answer);
    if (!data) co_return std::nullopt;
    co_return ImportacaoProdutos::fromJson(*data);
}

QCoro::Task<ApuracaoDaImportacao> ProdutosProvider::verificarImportacao() {
    const std::optional<EnvioIncerto> envio = _importacao.paraProcurar();
    // Nothing held back gives an empty result.
    if (!envio) co_return ApuracaoDaImportacao{};
    const QList<QJsonObject> linhas = importacao_incerta::linhas(envio->corpo);
    QPointer<ProdutosProvider> self(this);
    ListaDoServidor lista{ApiConfig::produtos(), ListaDoServidor::Paginas::PaginaPorPagina, 500,
                          QStringLiteral("produtos")};
    // Reads the products' list in pages of 500.
    const QList<QJsonObject> produtos = co_await lista_do_servidor::ler(_api, std::move(lista));
    const ApuracaoDaImportacao apurada = importacao_incerta::apurar(linhas, produtos, envio->conhecidos);
    if (!self) co_return apurada;
    // All rows found: the held import is forgotten and each found id is noted as recorded. None
    // found: it is settled as not recorded. Some found: kept in _importacaoEmParte until
    // assumirEncontradas().
    if (apurada.todas()) {
        _importacao.esquecer();
        for (const QString &id : apurada.ids)
            _importacao.registrado(id);
    } else if (apurada.nenhuma()) {
        _importacao.apurado(ResultadoVerificacao::NaoRegistrado);
    } else {
        _importacaoEmParte = apurada;
    }
    // The listing is reloaded only when something was found.
    if (!apurada.nenhuma()) co_await carregarProdutos();
    co_return apurada;
}

void ProdutosProvider::assumirEncontradas() {
    // Adopts the partial finding. The finding is cleared before the helper is updated, and nothing
    // happens without one.
    if (!_importacaoEmParte) return;
    const QStringList ids = _importacaoEmParte->ids;
    _importacaoEmParte.reset();
    _importacao.esquecer();
    for (const QString &id : ids)
        _importacao.registrado(id);
}

QCoro::Task<QString> ProdutosProvider::gerarModeloCSV(QString caminho) {
    // Appends .csv unless the path already ends with it in any case ("dados.CSV" stays as it is).
    if (!caminho.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) caminho += QStringLiteral(".csv");
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves an existing file whole; its error text is thrown.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(ProdutoCsv::modelo()) < 0 || !arquivo.commit())
        throw std::runtime_error(arquivo.errorString().toStdString());
    co_return caminho;
}

QCoro::Task<LoteAlterado> ProdutosProvider::batchMargem(double margem) {
    const QJsonObject body{{QStringLiteral("margem"), margem}};
    const QJsonObject answer = co_await _api->patch(ApiConfig::produtosBatchMargem(), body);
    co_await carregarProdutos();
    // The count is read from the answer after the reload; a failed patch skips both.
    co_return LoteAlterado::fromJson(answer);
}

QCoro::Task<LoteAlterado> ProdutosProvider::batchEstoqueMinimo(int estoqueMinimo) {
    const QJsonObject body{{QStringLiteral("estoque_minimo"), estoqueMinimo}};
    const QJsonObject answer = co_await _api->patch(ApiConfig::produtosBatchEstoqueMinimo(), body);
    co_await carregarProdutos();
    co_return LoteAlterado::fromJson(answer);
}

QCoro::Task<QList<RankingProduto>> ProdutosProvider::rankingGeral() {
    // The top 20, without a date range; failures reach the caller.
    const QueryParams query{{QStringLiteral("limit"), QStringLiteral("20")}};
    const QJsonObject answer = co_await _api->get(ApiConfig::produtosRankingGeral(), query);
    co_return envelope::records<RankingProduto>(answer, QStringLiteral("ranking"));
}

QCoro::Task<QList<RankingProduto>> ProdutosProvider::rankingPorData(QString dataInicio, QString dataFim) {
    // The same top 20 limited to the range, with both dates passed as given.
    const QueryParams query{{QStringLiteral("data_inicio"), dataInicio},
                            {QStringLiteral("data_fim"), dataFim},
                            {QStringLiteral("limit"), QStringLiteral("20")}};
    const QJsonObject answer = co_await _api->get(ApiConfig::produtosRankingPorData(), query);
    co_return envelope::records<RankingProduto>(answer, QStringLiteral("ranking"));
}
