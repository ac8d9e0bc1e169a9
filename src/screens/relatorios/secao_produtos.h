#pragma once

#include "helpers/clock.h"
#include "helpers/load_sequence.h"
#include "models/estoque.h"
#include "models/produto.h"
#include "models/relatorio.h"
#include "screens/relatorios/periodo.h"
#include "widgets/record_table_model.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class AppContext;
class ChartCard;
class EstoqueProvider;
class FilterChipGroup;
class ListBody;
class ProdutosProvider;
class QStackedWidget;
class RankingBarChart;
class SeletorDePeriodo;
class QTableView;

// A row of a ranking table: its position from 1 and the product.
struct LinhaDoRanking {
    int posicao = 0;
    RankingProduto linha;
    bool operator==(const LinhaDoRanking &) const = default;
};

// The products section of the reports, in five views: the active products, every product in detail, the
// products below their minimum stock, and the sales rankings over all sales and over a period. Cost, margin
// and revenue are shown to administrators only (a matter of presentation: the server must refuse them to
// other users).
class SecaoProdutos : public QWidget {
    Q_OBJECT
public:
    enum Aba { ListagemAtual = 0, ListagemDetalhada, ProdutosEmFalta, RankingGeral, RankingPorData };

    SecaoProdutos(AppContext &context, Clock relogio, std::function<bool()> isAdmin,
                  QWidget *parent = nullptr);

    // The first page of products and both rankings, started together.
    void carregar();
    // The general ranking, then the ranking of the period; failures are dropped.
    QCoro::Task<> carregarRankings();

    int aba() const { return _aba; }
    void setAba(int aba);
    // The view's title ("Listagem Atual", ...).
    static QString tituloDaAba(int aba);
    const QList<RankingProduto> &rankingGeral() const { return _rankingGeral; }
    const QList<RankingProduto> &rankingPorData() const { return _rankingPorData; }
    bool carregandoRankings() const { return _carregandoRankings; }
    const relatorios::Periodo &periodoRanking() const;
    // The active products of the loaded page, in order.
    QList<Produto> produtosAtivos() const;

    FilterChipGroup *chips() const { return _chips; }
    SeletorDePeriodo *seletor() const { return _seletor; }
    QTableView *tabela(int aba) const;
    QAbstractItemModel *modelo(int aba) const;
    ListBody *corpo(int aba) const;
    RankingBarChart *grafico() const;
    ChartCard *cardDoGrafico() const;

private:
    void _mostrar();
    void _mostrarRankings();

    ProdutosProvider &_produtos;
    EstoqueProvider &_estoque;
    Clock _relogio;
    std::function<bool()> _isAdmin;
    int _aba = ListagemAtual;
    QList<RankingProduto> _rankingGeral;
    QList<RankingProduto> _rankingPorData;
    bool _carregandoRankings = false;
    LoadSequence _rankings;

    FilterChipGroup *_chips;
    QStackedWidget *_vistas;
    QList<ListBody *> _corpos;
    QList<QTableView *> _tabelas;
    RecordTableModel<Produto> *_modeloAtual;
    RecordTableModel<Produto> *_modeloDetalhado;
    RecordTableModel<PosicaoEstoque> *_modeloFalta;
    RecordTableModel<LinhaDoRanking> *_modeloGeral;
    RecordTableModel<LinhaDoRanking> *_modeloPorData;
    ChartCard *_cardFaturamento;
    ChartCard *_cardQuantidade;
    RankingBarChart *_graficoFaturamento;
    RankingBarChart *_graficoQuantidade;
    SeletorDePeriodo *_seletor;
};
