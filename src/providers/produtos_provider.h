#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "helpers/load_sequence.h"
#include "models/categoria.h"
#include "models/categoria_draft.h"
#include "models/emitente.h"
#include "models/exclusao.h"
#include "models/produto.h"
#include "models/produto_draft.h"
#include "models/relatorio.h"
#include "providers/produtos_answers.h"
#include "services/api_client.h"
#include "services/cadastro_pendente.h"
#include "services/envio_pendente.h"
#include "services/importacao_incerta.h"
#include "services/mudanca_pendente.h"

// The product catalogue: the listing loaded page by page under a search text and a category filter, the
// category list, and every product request. One shared instance: a load started by any screen replaces the
// listing that every other one shows, under the filters as they stand.
//
// The two listing loads keep their failure in error(); the category load swallows its failures; every other
// operation lets the failure reach its caller. A write that succeeds reloads page 1 (50 rows) before it
// answers; a write that fails reloads nothing.
//
// A product or quick category created whose answer never came stays pending (cadastroPendente(),
// categoriaPendente()) until verificarProduto or verificarCategoria looks for it: a product by its barcode,
// internal code and description and the other fields sent, a category by its name. So does an import
// (importacaoIncerta()) until verificarImportacao looks for its rows (services/importacao_incerta.h).
class ProdutosProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultPerPage = 50;

    explicit ProdutosProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<Produto> &produtos() const { return _produtos; }
    const QList<Categoria> &categorias() const { return _categorias; }
    qint64 total() const { return _total; }
    int page() const { return _page; }
    int perPage() const { return _perPage; }
    // A first-page load is running.
    bool isLoading() const { return _isLoading; }
    // A further page is being loaded.
    bool isLoadingMore() const { return _isLoadingMore; }
    const std::optional<QString> &error() const { return _error; }
    // Whether every row that matches the filters is loaded.
    bool todosCarregados() const { return _produtos.size() >= _total; }

    // Filters of the next load, written directly by their users (no notification, no load): the search text
    // is sent exactly as stored when not empty; the category id whenever set.
    const std::optional<QString> &busca() const { return _busca; }
    void setBusca(std::optional<QString> busca) { _busca = std::move(busca); }
    const std::optional<qint64> &categoriaId() const { return _categoriaId; }
    void setCategoriaId(std::optional<qint64> id) { _categoriaId = id; }

    // Page 1 with `perPage` rows. A later load supersedes one still running: the older answer is dropped.
    QCoro::Task<> carregarProdutos(int perPage = defaultPerPage);
    // The next page, appended; does nothing while a load runs or when every row is loaded.
    QCoro::Task<> carregarMais();
    // Every product (of one category when given), never narrowed by the search; the listing is untouched.
    QCoro::Task<QList<Produto>> buscarTodosParaImpressao(std::optional<qint64> categoriaId);
    QCoro::Task<> carregarCategorias();
    QCoro::Task<QList<ComboItemInfo>> carregarComboItens(qint64 produtoId);
    // The issuer record for the printed list's header: the answer's "data", or the whole answer when it has
    // no "data", when that is an object; none otherwise, and none on any failure (never thrown).
    QCoro::Task<std::optional<Emitente>> carregarEmitente();
    // The products a combo's component search offers for a text as typed: at most 20, in the server's order,
    // before the caller leaves out those that cannot be components.
    QCoro::Task<QList<Produto>> buscarComponentes(QString texto);
    // The active products a picker offers for a text as typed (part of the description or a code; the empty
    // text asks for the first ones): one page of defaultPerPage rows in the server's order. The listing, its
    // filters and the screens that show them are untouched.
    QCoro::Task<QList<Produto>> buscarAtivos(QString texto);
    // The product form's quick category: creates it, then reloads the categories here. Answers its id: the
    // one the answer sends when above 0, else that of the reloaded category of the same name (ignoring case);
    // none when neither tells it.
    QCoro::Task<std::optional<qint64>> criarCategoria(CategoriaDraft categoria);
    // Looks for the quick category whose answer never came among every category; found, the categories
    // are reloaded and categoriaPendente().encontradoId() is its id.
    QCoro::Task<ResultadoVerificacao> verificarCategoria();
    CadastroPendente &categoriaPendente() { return _categoriaPendente; }

    // The new product's id; none when the server stored it without sending the record back.
    QCoro::Task<std::optional<qint64>> criarProduto(ProdutoDraft produto);
    // Looks for the product whose answer never came among every product; found, the listing is reloaded
    // and cadastroPendente().encontradoId() is its id.
    QCoro::Task<ResultadoVerificacao> verificarProduto();
    CadastroPendente &cadastroPendente() { return _cadastroPendente; }
    QCoro::Task<> atualizarProduto(qint64 id, ProdutoDraft produto);
    // The whole answer: "message" and "inativado" stand at its top level.
    // After a lost answer the product is looked for in the list before anything goes again: listed no more,
    // or listed inactive, it is a success; a failed reading reaches the caller and leaves it unknown.
    QCoro::Task<Exclusao> excluirProduto(qint64 id);
    // The deletion of that product lost its answer and no reading has settled it.
    bool exclusaoIncerta(qint64 id) const;
    QCoro::Task<> inativarProduto(qint64 id);
    // The picture as standard Base64 text of JPEG bytes.
    QCoro::Task<> uploadImagem(qint64 id, QString imagemBase64);
    // The rows of a CSV file, sent as one JSON list. The answer's "data" object ("importados", "erros"), or
    // none when the server accepted the rows without one. A failure reaches the caller; unanswered, the
    // import stays pending. Sending again the rows of the pending import keeps the products known before
    // its first try.
    QCoro::Task<std::optional<ImportacaoProdutos>> importarCSV(QList<QJsonObject> linhas);
    // An import whose answer never came, until a look-up settles it or it is given up.
    bool importacaoIncerta() const { return _importacao.pendente().has_value(); }
    // Looks for the pending import's rows among every product, page by page (positions in the rows it
    // sent). Every row found: settled, recorded. None: it may go again. Some: it stays pending until the
    // user decides (assumirEncontradas). Found any, the listing is reloaded. A failed search throws and
    // leaves it pending; nothing pending answers none found.
    QCoro::Task<ApuracaoDaImportacao> verificarImportacao();
    // After a look-up that found part of the rows: those found are taken as recorded (known from now on,
    // never taken for a later row alike) and nothing is pending; the missing rows may go as a new import.
    void assumirEncontradas();
    // Writes the product template at the path the user chose (".csv" appended when it lacks the extension),
    // replacing any file there, and answers the path written. Nothing is sent to the server.
    QCoro::Task<QString> gerarModeloCSV(QString caminho);
    // The whole answers.
    QCoro::Task<LoteAlterado> batchMargem(double margem);
    QCoro::Task<LoteAlterado> batchEstoqueMinimo(int estoqueMinimo);
    // The 20 best-selling products, in the order the server sent them. The dates go unchanged.
    QCoro::Task<QList<RankingProduto>> rankingGeral();
    QCoro::Task<QList<RankingProduto>> rankingPorData(QString dataInicio, QString dataFim);

signals:
    void changed();

private:
    // The query of one listing page under the current filters.
    QueryParams _paramsBase(int page, int perPage) const;
    struct Pagina {
        QList<Produto> produtos;
        std::optional<qint64> total;
    };
    QCoro::Task<Pagina> _buscarPagina(int page, int perPage);

    ApiClient *_api;
    QList<Produto> _produtos;
    QList<Categoria> _categorias;
    qint64 _total = 0;
    int _page = 1;
    int _perPage = defaultPerPage;
    bool _isLoading = false;
    bool _isLoadingMore = false;
    std::optional<QString> _error;
    std::optional<QString> _busca;
    std::optional<qint64> _categoriaId;

    // A first-page load supersedes every load before it, next pages included: a page of an older query is
    // never appended to the listing of a newer one.
    LoadSequence _listagens;
    LoadSequence::Ticket _listagemAtual = 0;
    LoadSequence _proximasPaginas;
    LoadSequence _categoriaLoads;

    CadastroPendente _cadastroPendente;
    // Deletions whose answer never came, by their path.
    MudancaPendente _exclusoes{this};
    CadastroPendente _categoriaPendente;
    EnvioPendente _importacao;
    // The last look-up of the pending import, when it found part of the rows.
    std::optional<ApuracaoDaImportacao> _importacaoEmParte;
};
