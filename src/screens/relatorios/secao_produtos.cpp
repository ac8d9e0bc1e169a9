/*
 * Builds the products section of the reports as a stack of five views, switched by a row of chips
 * whose values are the tab numbers. Each view's table model is filled from the products, stock or
 * ranking data, and each view's ListBody chooses between its list, its empty text and its waiting
 * state. Provider change signals and tab changes call _mostrar, which refills every model and
 * re-applies the administrator-only columns and chart choice. carregarRankings fetches the two
 * rankings one after the other and redraws them through _mostrarRankings.
 */
#include "screens/relatorios/secao_produtos.h"

#include "context/app_context.h"
#include "helpers/formatting.h"
#include "helpers/list_texts.h"
#include "providers/estoque_provider.h"
#include "providers/produtos_provider.h"
#include "screens/relatorios/relatorios_kit.h"
#include "screens/relatorios/seletor_de_periodo.h"
#include "theme/app_theme.h"
#include "widgets/charts/chart_card.h"
#include "widgets/charts/ranking_bar_chart.h"
#include "widgets/filter_chip.h"
#include "widgets/filter_row.h"
#include "widgets/list_body.h"
#include "widgets/list_table.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace relatorios;

namespace {

// A minimum of zero or less means no minimum, so such a product is never low: minimum 5 and stock
// 3 is low, while minimum 0 and stock -2 is not.
bool estoqueBaixo(const Produto &p) {
    return p.estoqueMinimo > 0 && p.estoqueAtual < p.estoqueMinimo;
}

// Shared by the current and detailed listings, so both mark a low product the same way, in the
// danger colour and bold; other rows get a default colour and font.
RecordColumn<Produto> colunaDeEstoque() {
    return {.header = QStringLiteral("Estoque"),
            .text = [](const Produto &p) { return formatQuantidade(p.estoqueAtual); },
            .alignment = aDireita,
            .foreground = [](const Produto &p) { return estoqueBaixo(p) ? AppTheme::danger() : QColor(); },
            .font = [](const Produto &p) { return estoqueBaixo(p) ? boldFont() : QFont(); },
            .width = ColumnWidth::fit()};
}

// The order of this list is the column order of the active-products model.
QList<RecordColumn<Produto>> colunasAtuais() {
    return {
        {.header = QStringLiteral("Produto"),
         .text = [](const Produto &p) { return p.descricao; },
         .font = [](const Produto &) { return demiBoldFont(); },
         .width = ColumnWidth::stretch(120, 250)},
        {.header = QStringLiteral("Categoria"),
         .text = [](const Produto &p) { return textOrDash(p.categoriaNome); },
         .width = ColumnWidth::givesWay(64, 180)},
        {.header = QStringLiteral("Preco Venda"),
         .text = [](const Produto &p) { return formatMoney(p.precoVenda); },
         .alignment = aDireita,
         .width = ColumnWidth::fit()},
        colunaDeEstoque(),
        {.header = QStringLiteral("Unid."),
         .text = [](const Produto &p) { return p.unidade; },
         .width = ColumnWidth::fit()},
    };
}

// The detailed listing; the columns of cost and margin (1 and 4 after the barcode: 3 and 5) are hidden from
// other users than administrators.
constexpr int kColunaCusto = 3;
constexpr int kColunaMargem = 5;

// The barcode column uses the system fixed-width font at 12 pixels, captured by value in its
// lambda so each row gets the same font.
QList<RecordColumn<Produto>> colunasDetalhadas() {
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    return {
        {.header = QStringLiteral("Produto"),
         .text = [](const Produto &p) { return p.descricao; },
         .font = [](const Produto &) { return demiBoldFont(); },
         .toolTip = [](const Produto &p) { return p.descricao; },
         .width = ColumnWidth::stretch(100, 300)},
        {.header = QStringLiteral("Cod. Barras"),
         .text = [](const Produto &p) { return textOrDash(p.codigoBarras); },
         .font = [mono](const Produto &) { return mono; },
         .width = ColumnWidth::value(56)},
        {.header = QStringLiteral("Categoria"),
         .text = [](const Produto &p) { return textOrDash(p.categoriaNome); },
         .width = ColumnWidth::givesWay(56, 180)},
        {.header = QStringLiteral("P. Custo"),
         .text = [](const Produto &p) { return formatMoney(p.precoCusto); },
         .alignment = aDireita,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("P. Venda"),
         .text = [](const Produto &p) { return formatMoney(p.precoVenda); },
         .alignment = aDireita,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Margem"),
         .text =
             [](const Produto &p) {
                 // Only a positive margin is shown, with one decimal: 12.34 gives "12.3%", while 0
                 // or a negative margin gives a dash.
                 return p.margemLucro > 0 ? QString::number(p.margemLucro, 'f', 1) + u'%'
                                          : QStringLiteral("-");
             },
         .alignment = aDireita,
         .width = ColumnWidth::fit()},
        colunaDeEstoque(),
        {.header = QStringLiteral("NCM"),
         .text = [](const Produto &p) { return textOrDash(p.ncmCode); },
         .width = ColumnWidth::value(48)},
        {.header = QStringLiteral("Fornecedor"),
         .text = [](const Produto &p) { return textOrDash(p.fornecedorNome); },
         .width = ColumnWidth::givesWay(56, 180)},
        {.header = QStringLiteral("Status"),
         .text =
             [](const Produto &p) {
                 // Inactive wins over blocked: a product both inactive and blocked reads
                 // "Inativo", and the colour chain below follows the same order, so it is drawn in
                 // the danger colour.
                 return !p.ativo      ? QStringLiteral("Inativo")
                        : p.bloqueado ? QStringLiteral("Bloqueado")
                                      : QStringLiteral("Ativo");
             },
         .foreground =
             [](const Produto &p) {
                 return !p.ativo      ? AppTheme::danger()
                        : p.bloqueado ? AppTheme::warning()
                                      : AppTheme::success();
             },
         .width = ColumnWidth::fit()},
    };
}

// The current-stock and missing cells are always red whatever the value, since this model is fed
// only from the provider's below-minimum list.
QList<RecordColumn<PosicaoEstoque>> colunasEmFalta() {
    return {
        {.header = QStringLiteral("Produto"),
         .text = [](const PosicaoEstoque &e) { return e.descricao; },
         .width = ColumnWidth::stretch(120)},
        {.header = QStringLiteral("Estoque Atual"),
         .text = [](const PosicaoEstoque &e) { return textoDoNumero(e.estoqueAtual.valor()); },
         .alignment = aDireita,
         .foreground = [](const PosicaoEstoque &) { return AppTheme::danger(); },
         .font = [](const PosicaoEstoque &) { return boldFont(); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Estoque Minimo"),
         .text = [](const PosicaoEstoque &e) { return textoDoNumero(e.estoqueMinimo.valor()); },
         .alignment = aDireita,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Faltam"),
         .text = [](const PosicaoEstoque &e) { return QString::number(e.faltam()); },
         .alignment = aDireita,
         .foreground = [](const PosicaoEstoque &) { return AppTheme::danger(); },
         .font = [](const PosicaoEstoque &) { return demiBoldFont(); },
         .width = ColumnWidth::fit()},
    };
}

// The ranking table; "Faturamento" (the last column) is for administrators only.
QList<RecordColumn<LinhaDoRanking>> colunasDoRanking() {
    // One font lambda is reused by every column, so all ranking cells are demi-bold.
    const auto negrito = [](const LinhaDoRanking &) { return demiBoldFont(); };
    return {
        {.header = QStringLiteral("#"),
         .text = [](const LinhaDoRanking &r) { return QString::number(r.posicao); },
         .font = negrito,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Produto"),
         .text = [](const LinhaDoRanking &r) { return r.linha.descricao; },
         .font = negrito,
         .width = ColumnWidth::stretch(120)},
        {.header = QStringLiteral("Qtd Vendida"),
         .text = [](const LinhaDoRanking &r) { return r.linha.totalQuantidade; },
         .alignment = aDireita,
         .foreground = [](const LinhaDoRanking &) { return AppTheme::accent(); },
         .font = negrito,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Faturamento"),
         .text = [](const LinhaDoRanking &r) { return formatMoney(r.linha.totalFaturamento); },
         .alignment = aDireita,
         .foreground = [](const LinhaDoRanking &) { return AppTheme::success(); },
         .font = negrito,
         .width = ColumnWidth::fit()},
    };
}

// Positions follow the list order from 1: three ranking rows become 1, 2 and 3; an empty list
// gives an empty one.
QList<LinhaDoRanking> numeradas(const QList<RankingProduto> &linhas) {
    QList<LinhaDoRanking> out;
    out.reserve(linhas.size());
    for (qsizetype i = 0; i < linhas.size(); ++i)
        out.append({int(i + 1), linhas[i]});
    return out;
}

// Used for the three listing views and the period ranking; the horizontal scroll bar stays visible
// even when the columns fit.
QTableView *tabelaQueRola(QAbstractItemModel *modelo, QWidget *parent) {
    auto *tabela = new QTableView(parent);
    tabela->setModel(modelo);
    ListTable::prepareRows(tabela, 36);
    tabela->setShowGrid(true);
    tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return tabela;
}

} // namespace

// The section keeps references to both providers taken from the context, so they must outlive it;
// isAdmin is kept as a function and asked again on each redraw rather than read once.
SecaoProdutos::SecaoProdutos(AppContext &context, Clock relogio, std::function<bool()> isAdmin,
                             QWidget *parent)
    : QWidget(parent)
    , _produtos(context.provider<ProdutosProvider>())
    , _estoque(context.provider<EstoqueProvider>())
    , _relogio(std::move(relogio))
    , _isAdmin(std::move(isAdmin)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    // The sub-tabs wrap onto a further line where the window is too narrow for them, as the filters do.
    auto *barra = new FilterRow(this);
    barra->setObjectName(QStringLiteral("abasDeProdutos"));
    _chips = new FilterChipGroup(this);
    // Chip values are the tab numbers as text, turned back into numbers by the chosen handler
    // below.
    for (int aba = ListagemAtual; aba <= RankingPorData; ++aba)
        _chips->addChip(tituloDaAba(aba), QString::number(aba), barra->layout(), barra);
    layout->addWidget(barra);
    connect(_chips, &FilterChipGroup::chosen, this, [this](const QString &valor) { setAba(valor.toInt()); });

    // Views are added to this stack in the order of Aba, because setAba uses the tab number as the
    // stack index; _corpos and _tabelas are appended in the same order so they can be indexed by
    // tab too.
    _vistas = new QStackedWidget(this);
    layout->addWidget(_vistas, 1);

    _modeloAtual = new RecordTableModel<Produto>(colunasAtuais(), this);
    _modeloDetalhado = new RecordTableModel<Produto>(colunasDetalhadas(), this);
    _modeloFalta = new RecordTableModel<PosicaoEstoque>(colunasEmFalta(), this);
    _modeloGeral = new RecordTableModel<LinhaDoRanking>(colunasDoRanking(), this);
    _modeloPorData = new RecordTableModel<LinhaDoRanking>(colunasDoRanking(), this);

    // Wraps a scrolling table and its empty widget into a ListBody and records both, so each call
    // appends the next tab's entries to _corpos and _tabelas.
    const auto corpo = [this](QAbstractItemModel *modelo, QWidget *vazio) {
        auto *c = new ListBody(_vistas);
        c->setVazia(vazio);
        QTableView *tabela = tabelaQueRola(modelo, c);
        c->setLista(tabela);
        _corpos << c;
        _tabelas << tabela;
        return c;
    };
    _vistas->addWidget(corpo(_modeloAtual, textoVazio(QStringLiteral("Nenhum produto ativo"), _vistas)));
    _vistas->addWidget(
        corpo(_modeloDetalhado, textoVazio(QStringLiteral("Nenhum produto encontrado"), _vistas)));
    // The below-minimum view's empty state is the nothing-below-minimum widget held at the top by
    // a stretch.
    auto *semFalta = new QWidget(_vistas);
    auto *semFaltaLayout = new QVBoxLayout(semFalta);
    semFaltaLayout->setContentsMargins(0, 0, 0, 0);
    semFaltaLayout->addWidget(nadaAbaixoDoMinimo(semFalta));
    semFaltaLayout->addStretch(1);
    _vistas->addWidget(corpo(_modeloFalta, semFalta));

    // The general ranking: the chart (by revenue for administrators, by quantity for the others) and the
    // table.
    QVBoxLayout *coluna = nullptr;
    QScrollArea *paginaGeral = paginaRolavel(_vistas, tituloDaAba(RankingGeral), &coluna);
    QWidget *conteudo = paginaGeral->widget();
    // Both charts are built and both cards added; _mostrarRankings makes only the one for the
    // current user visible, and grafico() and cardDoGrafico() pick the same one.
    _graficoFaturamento =
        new RankingBarChart({.dinheiro = true, .cor = &AppTheme::accent, .maximoBarras = 10});
    _graficoQuantidade = new RankingBarChart({.dinheiro = false, .maximoBarras = 10});
    _cardFaturamento =
        new ChartCard(QStringLiteral("Top Produtos por Faturamento"), _graficoFaturamento, 250, conteudo);
    _cardQuantidade =
        new ChartCard(QStringLiteral("Top Produtos por Quantidade"), _graficoQuantidade, 250, conteudo);
    coluna->addWidget(_cardFaturamento);
    coluna->addWidget(_cardQuantidade);
    coluna->addSpacing(16);
    auto *tabelaGeral = new TabelaDeRelatorio(_modeloGeral, conteudo);
    coluna->addWidget(tabelaGeral);
    coluna->addStretch(1);
    // The general ranking skips the corpo helper because its list is the scrolling page holding
    // the charts and the table, yet its body and table are still appended at index RankingGeral.
    auto *corpoGeral = new ListBody(_vistas);
    corpoGeral->setVazia(textoVazio(QStringLiteral("Nenhum dado de vendas encontrado"), corpoGeral));
    corpoGeral->setLista(paginaGeral);
    _corpos << corpoGeral;
    _tabelas << tabelaGeral;
    _vistas->addWidget(corpoGeral);

    // The ranking of a period: its selector above the table.
    auto *porData = new QWidget(_vistas);
    auto *porDataLayout = new QVBoxLayout(porData);
    porDataLayout->setContentsMargins(0, 0, 0, 0);
    porDataLayout->setSpacing(16);
    // The selector starts on the "30" preset; choosing a period reloads both rankings, not only
    // the per-period one.
    _seletor =
        new SeletorDePeriodo(presetsEmDias(false), Periodo::preset(QStringLiteral("30")), _relogio, porData);
    porDataLayout->addWidget(_seletor);
    ListBody *corpoPorData =
        corpo(_modeloPorData, textoVazio(QStringLiteral("Nenhuma venda no periodo selecionado"), _vistas));
    porDataLayout->addWidget(corpoPorData, 1);
    _vistas->addWidget(porData);
    connect(_seletor, &SeletorDePeriodo::escolhido, this, [this] { carregarRankings(); });
    // Each table goes by the title of its tab.
    for (int aba = ListagemAtual; aba <= RankingPorData; ++aba)
        tabela(aba)->setAccessibleName(tituloDaAba(aba));

    // Either provider's change redraws every view, the hidden ones included.
    connect(&_produtos, &ProdutosProvider::changed, this, &SecaoProdutos::_mostrar);
    connect(&_estoque, &EstoqueProvider::changed, this, &SecaoProdutos::_mostrar);
    // Selects the first tab and draws every view once with whatever the providers already hold.
    setAba(ListagemAtual);
}

QString SecaoProdutos::tituloDaAba(int aba) {
    switch (aba) {
    case ListagemAtual:
        return QStringLiteral("Listagem Atual");
    case ListagemDetalhada:
        return QStringLiteral("Listagem Detalhada");
    case ProdutosEmFalta:
        return QStringLiteral("Produtos em Falta");
    case RankingGeral:
        return QStringLiteral("Ranking Geral");
    case RankingPorData:
        return QStringLiteral("Ranking por Data");
    default:
        return {};
    }
}

void SecaoProdutos::setAba(int aba) {
    // Out-of-range tabs are clamped: 7 becomes RankingPorData and -1 becomes ListagemAtual; the
    // chip, the stack and the redraw all use the clamped value.
    _aba = std::clamp(aba, int(ListagemAtual), int(RankingPorData));
    _chips->select(QString::number(_aba));
    _vistas->setCurrentIndex(_aba);
    _mostrar();
}

const Periodo &SecaoProdutos::periodoRanking() const {
    return _seletor->periodo();
}

QTableView *SecaoProdutos::tabela(int aba) const {
    return _tabelas.value(aba);
}

QAbstractItemModel *SecaoProdutos::modelo(int aba) const {
    const QList<QAbstractItemModel *> modelos{_modeloAtual, _modeloDetalhado, _modeloFalta, _modeloGeral,
                                              _modeloPorData};
    // QList::value gives a null pointer for an index outside 0 to 4, as in tabela and corpo.
    return modelos.value(aba);
}

ListBody *SecaoProdutos::corpo(int aba) const {
    return _corpos.value(aba);
}

RankingBarChart *SecaoProdutos::grafico() const {
    // Asks isAdmin anew, so it matches the chart _mostrarRankings filled only while that answer
    // has not changed since.
    return _isAdmin() ? _graficoFaturamento : _graficoQuantidade;
}

ChartCard *SecaoProdutos::cardDoGrafico() const {
    return _isAdmin() ? _cardFaturamento : _cardQuantidade;
}

// Keeps the provider's order, dropping inactive products.
QList<Produto> SecaoProdutos::produtosAtivos() const {
    QList<Produto> ativos;
    for (const Produto &p : _produtos.produtos())
        if (p.ativo) ativos.append(p);
    return ativos;
}

void SecaoProdutos::carregar() {
    // The products load is started without waiting for it, and the rankings task is not awaited
    // here either.
    _produtos.carregarProdutos();
    carregarRankings();
}

QCoro::Task<> SecaoProdutos::carregarRankings() {
    // The QPointer tells, after each co_await, whether the section was destroyed meanwhile;
    // members are touched only when it was not.
    QPointer self(this);
    // Of overlapping loads the one asked last decides the lists, and the flag waits for it.
    const auto ticket = _rankings.start();
    // Shows the waiting state at once, with whatever rankings were held before.
    _carregandoRankings = true;
    _mostrarRankings();
    // The provider reference is copied into a local before suspending, so the awaited calls do not
    // go through this.
    ProdutosProvider &produtos = _produtos;
    try {
        QList<RankingProduto> geral = co_await produtos.rankingGeral();
        if (!self) co_return;
        if (!_rankings.isCurrent(ticket)) co_return;
        // The general ranking is stored before the period is asked for, so a failure in the second
        // request leaves the new general ranking beside the old per-period one.
        _rankingGeral = std::move(geral);
        // The period's days are computed against the clock at this moment, after the first answer
        // has arrived.
        const auto dias = diasDoPeriodo(periodoRanking(), _relogio(), 30, false);
        QList<RankingProduto> porData =
            co_await produtos.rankingPorData(dataIso(dias->first), dataIso(dias->second));
        if (!self) co_return;
        if (!_rankings.isCurrent(ticket)) co_return;
        _rankingPorData = std::move(porData);
    } catch (const std::exception &) {
        // Dropped: the lists keep what they held.
        if (!self) co_return;
    }
    // A failed load reaches here too, so the flag is cleared and the views redrawn even when
    // nothing changed; a superseded load leaves both to the newer one.
    if (!_rankings.isCurrent(ticket)) co_return;
    _carregandoRankings = false;
    _mostrarRankings();
}

void SecaoProdutos::_mostrar() {
    const bool admin = _isAdmin();
    // Cost and margin columns are set again on every redraw, so a change in who is administrator
    // shows on the next provider change or tab switch.
    _tabelas[ListagemDetalhada]->setColumnHidden(kColunaCusto, !admin);
    _tabelas[ListagemDetalhada]->setColumnHidden(kColunaMargem, !admin);
    const QList<Produto> ativos = produtosAtivos();
    _modeloAtual->setRows(ativos);
    _modeloDetalhado->setRows(_produtos.produtos());
    // Each listing's empty state is judged on its own rows: the current listing may be empty while
    // the detailed one still holds inactive products.
    _corpos[ListagemAtual]->mostrar(_produtos.isLoading(), std::nullopt, ativos.isEmpty());
    _corpos[ListagemDetalhada]->mostrar(_produtos.isLoading(), std::nullopt, _produtos.produtos().isEmpty());
    _modeloFalta->setRows(_estoque.abaixoMinimo());
    _corpos[ProdutosEmFalta]->mostrar(_estoque.isLoading(), std::nullopt, _estoque.abaixoMinimo().isEmpty());
    _mostrarRankings();
}

void SecaoProdutos::_mostrarRankings() {
    const bool admin = _isAdmin();
    // The numbered rows are rebuilt from the stored lists on every call; column 3, revenue, is
    // hidden for non-administrators on both ranking tables.
    _modeloGeral->setRows(numeradas(_rankingGeral));
    _modeloPorData->setRows(numeradas(_rankingPorData));
    for (QTableView *t : {_tabelas[RankingGeral], _tabelas[RankingPorData]})
        t->setColumnHidden(3, !admin);
    _cardFaturamento->setVisible(admin);
    _cardQuantidade->setVisible(!admin);
    QList<charts::BarraRanking> barras;
    // Only the general ranking feeds the chart: revenue for administrators and the numeric
    // quantity for the others, into the chart grafico() returns, whose card was made visible just
    // above.
    for (const RankingProduto &r : _rankingGeral)
        barras.append({r.descricao, admin ? r.totalFaturamento : r.totalQuantidadeValor});
    grafico()->setDados(barras);
    _corpos[RankingGeral]->mostrar(_carregandoRankings, std::nullopt, _rankingGeral.isEmpty());
    _corpos[RankingPorData]->mostrar(_carregandoRankings, std::nullopt, _rankingPorData.isEmpty());
}
