/*
 * Shows the stock report in two tabs chosen by chips. The position tab has cards, a critical-stock
 * chart and the products below their minimum. The movement tab has type, occurrence and period
 * filters over the stock history. Both tabs read from EstoqueProvider: carregar asks it for the
 * below-minimum list, the position and the history, and each changed signal runs _mostrar, which
 * refreshes both tabs whichever one is shown. A filter change reloads only the history, through
 * carregarHistorico. setAba keeps the chips and the page of _vistas in step by using the tab value
 * as the page index.
 */
#include "screens/relatorios/secao_estoque.h"

#include "context/app_context.h"
#include "helpers/formatting.h"
#include "helpers/list_texts.h"
#include "models/relatorio.h"
#include "providers/estoque_provider.h"
#include "screens/relatorios/relatorios_kit.h"
#include "screens/relatorios/seletor_de_periodo.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/charts/chart_card.h"
#include "widgets/charts/ranking_bar_chart.h"
#include "widgets/chip_delegate.h"
#include "widgets/filter_chip.h"
#include "widgets/flow_layout.h"
#include "widgets/list_body.h"
#include "widgets/list_table.h"
#include "widgets/spinner.h"
#include "widgets/stat_card.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace relatorios;

namespace {

// Right and vertically centred, used by the numeric columns of both tables.
constexpr Qt::Alignment aDireita = Qt::AlignRight | Qt::AlignVCenter;
// Caps the critical-stock chart twice: in the chart's own settings, and in _mostrar, which passes
// the chart only the first 8 below-minimum products.
constexpr int kBarrasCriticas = 8;

// The occurrence codes in the order the filter offers them, with the filter's long label.
const std::pair<const char *, const char *> kOcorrencias[] = {
    {"venda", "Venda"},
    {"compra", "Compra"},
    {"ajuste_manual", "Ajuste Manual"},
    {"devolucao", "Devolucao"},
    {"consignacao_saida", "Consignacao Saida"},
    {"consignacao_entrada", "Consignacao Entrada"},
    {"devolucao_consignacao", "Devolucao Consignacao"},
    {"cancelamento_venda", "Cancelamento Venda"},
    {"cancelamento_consignacao", "Cancelamento Consignacao"},
};

// Columns of the below-minimum table. Status is the fixed text "Baixo" on every row, and
// _buildPosicao draws column 3 (Status) as a chip.
QList<RecordColumn<PosicaoEstoque>> colunasAbaixo() {
    return {
        {.header = QStringLiteral("Produto"),
         .text = [](const PosicaoEstoque &e) { return e.descricao; },
         .font = [](const PosicaoEstoque &) { return demiBoldFont(); },
         .width = ColumnWidth::stretch(120)},
        {.header = QStringLiteral("Estoque Atual"),
         .text = [](const PosicaoEstoque &e) { return textoDoNumero(e.estoqueAtual.valor()); },
         .alignment = aDireita,
         .foreground = [](const PosicaoEstoque &) { return AppTheme::danger(); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Estoque Minimo"),
         .text = [](const PosicaoEstoque &e) { return textoDoNumero(e.estoqueMinimo.valor()); },
         .alignment = aDireita,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Status"),
         .text = [](const PosicaoEstoque &) { return QStringLiteral("Baixo"); },
         .foreground = [](const PosicaoEstoque &) { return AppTheme::danger(); },
         .width = ColumnWidth::fit()},
    };
}

// Columns of the movement table. The shared lambdas keep the cells consistent: cor gives the
// success colour to entries and the danger colour to exits in both Tipo and Qtde, and produto
// fills both the text and the tooltip so that the full product name can still be read.
QList<RecordColumn<MovimentoEstoque>> colunasDosMovimentos() {
    const auto suave = [](const MovimentoEstoque &) { return AppTheme::textMuted(); };
    const auto produto = [](const MovimentoEstoque &m) { return textOrDashIfAbsent(m.produtoDescricao); };
    const auto cor = [](const MovimentoEstoque &m) {
        return m.entrada ? AppTheme::success() : AppTheme::danger();
    };
    return {
        {.header = QStringLiteral("Data"),
         .text = [](const MovimentoEstoque &m) { return SecaoEstoque::dataDoMovimento(m.criadoEm); },
         .foreground = suave,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Produto"),
         .text = produto,
         .font = [](const MovimentoEstoque &) { return demiBoldFont(); },
         .toolTip = produto,
         .width = ColumnWidth::stretch(120, 250)},
        {.header = QStringLiteral("Tipo"),
         .text =
             [](const MovimentoEstoque &m) {
                 // Tipo is column 2, which _buildMovimentacao draws as a chip.
                 return m.entrada ? QStringLiteral("Entrada") : QStringLiteral("Saida");
             },
         .foreground = cor,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Ocorrencia"),
         .text = [](const MovimentoEstoque &m) { return SecaoEstoque::ocorrenciaLabel(m.ocorrencia); },
         .foreground = suave,
         .width = ColumnWidth::givesWay(64, 180)},
        {.header = QStringLiteral("Qtde"),
         .text =
             [](const MovimentoEstoque &m) {
                 // Example: an entry of "5" shows "+5", and an exit with no quantity shows "-0".
                 return (m.entrada ? u'+' : u'-') + m.quantidade.value_or(QStringLiteral("0"));
             },
         .alignment = aDireita,
         .foreground = cor,
         .font = [](const MovimentoEstoque &) { return boldFont(); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Usuario"),
         .text = [](const MovimentoEstoque &m) { return textOrDashIfAbsent(m.usuarioNome); },
         .foreground = suave,
         .width = ColumnWidth::givesWay(64, 180)},
    };
}

} // namespace

// Three codes get a shorter label than the filter uses; for example "cancelamento_venda" reads
// "Cancel. Venda" in the table but "Cancelamento Venda" in the combo. Other known codes take their
// kOcorrencias label, and an unknown code is shown exactly as it came.
QString SecaoEstoque::ocorrenciaLabel(const QString &codigo) {
    if (codigo == QLatin1String("devolucao_consignacao")) return QStringLiteral("Dev. Consignacao");
    if (codigo == QLatin1String("cancelamento_venda")) return QStringLiteral("Cancel. Venda");
    if (codigo == QLatin1String("cancelamento_consignacao")) return QStringLiteral("Cancel. Consignacao");
    for (const auto &[valor, rotulo] : kOcorrencias)
        if (codigo == QLatin1String(valor)) return QLatin1String(rotulo);
    return codigo;
}

QString SecaoEstoque::dataDoMovimento(const QString &criadoEm) {
    // A value shorter than 16 characters, the empty string included, is returned unchanged without
    // any attempt to parse it.
    if (criadoEm.size() < 16) return criadoEm;
    // A time that cannot be read is shown as it came, never as another time.
    return formatServerDateTimeOrText(criadoEm);
}

// Builds the chip row, then the two tabs inside _vistas, then hooks the provider and opens on the
// position tab.
SecaoEstoque::SecaoEstoque(AppContext &context, Clock relogio, QWidget *parent)
    : QWidget(parent)
    , _estoque(context.provider<EstoqueProvider>())
    , _relogio(std::move(relogio)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *linha = new QHBoxLayout;
    linha->setSpacing(8);
    _chips = new FilterChipGroup(this);
    _chips->addChip(QStringLiteral("Posicao"), QString::number(Posicao), linha, this);
    _chips->addChip(QStringLiteral("Movimentacao"), QString::number(Movimentacao), linha, this);
    linha->addStretch(1);
    layout->addLayout(linha);
    // Each chip carries its tab value as text. Choosing a chip switches the page, and choosing
    // Movimentacao also reloads the history with the current filters; choosing Posicao reloads
    // nothing.
    connect(_chips, &FilterChipGroup::chosen, this, [this](const QString &valor) {
        setAba(valor.toInt());
        if (_aba == Movimentacao) carregarHistorico();
    });

    _vistas = new QStackedWidget(this);
    // Order matters: setAba uses the tab value as the index into _vistas, so the position view
    // must be added before the movement view.
    _vistas->addWidget(_buildPosicao());
    _vistas->addWidget(_buildMovimentacao());
    layout->addWidget(_vistas, 1);

    connect(&_estoque, &EstoqueProvider::changed, this, &SecaoEstoque::_mostrar);
    // setAba runs _mostrar, so the section opens on the position tab filled from whatever the
    // provider already holds.
    setAba(Posicao);
}

QWidget *SecaoEstoque::_buildPosicao() {
    _corpoPosicao = new ListBody(_vistas);
    // Retrying after an error reloads only the position data; the history is not requested again.
    erroComTentarNovamente(_corpoPosicao, [this] {
        _estoque.carregarAbaixoMinimo();
        _estoque.carregarPosicao();
    });

    QVBoxLayout *coluna = nullptr;
    QScrollArea *pagina = paginaRolavel(_corpoPosicao, QStringLiteral("Posicao"), &coluna);
    QWidget *conteudo = pagina->widget();
    // _mostrar writes index 0 with the total items, 1 with the estimated value and 2 with the
    // count of products below their minimum.
    _cards = linhaDeCartoes(coluna, conteudo,
                            {{"Total Itens em Estoque", "inventory", &AppTheme::accent},
                             {"Valor Estimado", "attach_money", &AppTheme::success},
                             {"Abaixo do Minimo", "warning", &AppTheme::danger}});
    coluna->addSpacing(20);

    _grafico =
        new RankingBarChart({.dinheiro = false, .cor = &AppTheme::danger, .maximoBarras = kBarrasCriticas});
    // _mostrar hides the whole chart card when no product is below its minimum.
    _cardDoGrafico =
        new ChartCard(QStringLiteral("Estoque Critico (Atual vs Minimo)"), _grafico, 200, conteudo);
    coluna->addWidget(_cardDoGrafico);
    coluna->addSpacing(20);
    coluna->addWidget(titulo(QStringLiteral("Produtos Abaixo do Estoque Minimo"), conteudo));
    coluna->addSpacing(12);
    // Index 0 is the table and index 1 the nothing-below-minimum message, and _mostrar switches
    // between them.
    _tabelaOuNada = new QStackedWidget(conteudo);
    _modeloAbaixo = new RecordTableModel<PosicaoEstoque>(colunasAbaixo(), this);
    auto *tabela = new TabelaDeRelatorio(_modeloAbaixo, _tabelaOuNada);
    tabela->setAccessibleName(QStringLiteral("Produtos Abaixo do Estoque Minimo"));
    tabela->setItemDelegateForColumn(3, new ChipDelegate(tabela));
    _tabelaOuNada->addWidget(tabela);
    _tabelaOuNada->addWidget(nadaAbaixoDoMinimo(_tabelaOuNada));
    coluna->addWidget(_tabelaOuNada);
    coluna->addStretch(1);
    // The ListBody switches between its loading page, its error page and this scrolling page.
    _corpoPosicao->setLista(pagina);
    return _corpoPosicao;
}

QWidget *SecaoEstoque::_buildMovimentacao() {
    _movimentacao = new QStackedWidget(_vistas);
    // Page 0 is the waiting page and page 1 holds the filters and the table; _mostrar chooses
    // between them from isLoading().
    _movimentacao->addWidget(paginaDeEspera(_movimentacao, 40));

    auto *pagina = new QWidget(_movimentacao);
    auto *coluna = new QVBoxLayout(pagina);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(12);
    auto *filtros = new QWidget(pagina);
    auto *fluxo = new FlowLayout(filtros, 8);
    _tipo = new QComboBox(filtros);
    _tipo->setFixedWidth(160);
    // Empty item data means no filter: carregarHistorico leaves tipo and ocorrencia unset when
    // their text is empty.
    _tipo->addItem(QStringLiteral("Todos"), QString());
    _tipo->addItem(QStringLiteral("Entrada"), QStringLiteral("entrada"));
    _tipo->addItem(QStringLiteral("Saida"), QStringLiteral("saida"));
    _ocorrencia = new QComboBox(filtros);
    _ocorrencia->setFixedWidth(200);
    _ocorrencia->addItem(QStringLiteral("Todas"), QString());
    // The occurrences are offered in table order, with the long labels rather than the short ones
    // from ocorrenciaLabel.
    for (const auto &[valor, rotulo] : kOcorrencias)
        _ocorrencia->addItem(QLatin1String(rotulo), QLatin1String(valor));
    fluxo->addWidget(ThemeKit::fieldLabel(QStringLiteral("Tipo"), _tipo, filtros));
    fluxo->addWidget(_tipo);
    fluxo->addWidget(ThemeKit::fieldLabel(QStringLiteral("Ocorrencia"), _ocorrencia, filtros));
    fluxo->addWidget(_ocorrencia);
    // _mostrar fills this label with the number of movements loaded.
    _registros = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Muted, filtros);
    fluxo->addWidget(_registros);
    coluna->addWidget(filtros);
    _seletor =
        new SeletorDePeriodo(presetsEmDias(true), Periodo::preset(QStringLiteral("30")), _relogio, pagina);
    coluna->addWidget(_seletor);

    _movimentosOuNada = new QStackedWidget(pagina);
    _modeloMovimentos = new RecordTableModel<MovimentoEstoque>(colunasDosMovimentos(), this);
    // A plain QTableView rather than TabelaDeRelatorio, with rows prepared through ListTable, a
    // visible grid and a horizontal scroll bar that is always on.
    auto *tabela = new QTableView(_movimentosOuNada);
    tabela->setAccessibleName(QStringLiteral("Movimentacao"));
    tabela->setModel(_modeloMovimentos);
    ListTable::prepareRows(tabela, 36);
    tabela->setShowGrid(true);
    tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tabela->setItemDelegateForColumn(2, new ChipDelegate(tabela));
    _movimentosOuNada->addWidget(tabela);
    _movimentosOuNada->addWidget(
        textoVazio(QStringLiteral("Nenhuma movimentacao encontrada"), _movimentosOuNada));
    coluna->addWidget(_movimentosOuNada, 1);
    _movimentacao->addWidget(pagina);

    connect(_tipo, &QComboBox::activated, this, [this](int i) {
        _filtroTipo = _tipo->itemData(i).toString();
        carregarHistorico();
    });
    connect(_ocorrencia, &QComboBox::activated, this, [this](int i) {
        _filtroOcorrencia = _ocorrencia->itemData(i).toString();
        carregarHistorico();
    });
    connect(_seletor, &SeletorDePeriodo::escolhido, this, [this] { carregarHistorico(); });
    return _movimentacao;
}

const Periodo &SecaoEstoque::periodo() const {
    return _seletor->periodo();
}

void SecaoEstoque::setAba(int aba) {
    // Any value other than Movimentacao falls back to Posicao, so setAba(7) shows the position
    // tab.
    _aba = aba == Movimentacao ? Movimentacao : Posicao;
    _chips->select(QString::number(_aba));
    _vistas->setCurrentIndex(_aba);
    _mostrar();
}

// Asks for all three lists, whichever tab is shown.
void SecaoEstoque::carregar() {
    _estoque.carregarAbaixoMinimo();
    _estoque.carregarPosicao();
    carregarHistorico();
}

void SecaoEstoque::carregarHistorico() {
    EstoqueHistoricoFiltro filtro;
    if (!_filtroTipo.isEmpty()) filtro.tipo = _filtroTipo;
    if (!_filtroOcorrencia.isEmpty()) filtro.ocorrencia = _filtroOcorrencia;
    // The end date is sent as a bare date, with no time of day added. No dates are sent at all
    // when diasDoPeriodo gives no range.
    if (const auto dias = diasDoPeriodo(periodo(), _relogio(), 30, true)) {
        filtro.dataInicio = dataIso(dias->first);
        filtro.dataFim = dataIso(dias->second);
    }
    _estoque.carregarHistorico(filtro);
}

void SecaoEstoque::_mostrar() {
    // A copy of the below-minimum list feeds the third card, the chart and the table.
    const QList<PosicaoEstoque> abaixo = _estoque.abaixoMinimo();
    // The first two cards come from the full position list; only the third one counts the
    // below-minimum list.
    const TotaisEstoque totais = TotaisEstoque::de(_estoque.posicao());
    _cards[0]->setValor(QString::number(totais.totalItens));
    _cards[1]->setValor(formatMoney(totais.valorEstimado));
    _cards[2]->setValor(QString::number(abaixo.size()));
    _cardDoGrafico->setVisible(!abaixo.isEmpty());
    QList<charts::BarraRanking> barras;
    // Only the first 8 products get a bar, and mid clamps, so a shorter list just gives fewer
    // bars. Each bar is sized by the product's current stock.
    for (const PosicaoEstoque &e : abaixo.mid(0, kBarrasCriticas))
        barras.append({e.descricao, e.estoqueAtual.valor()});
    _grafico->setDados(barras);
    _modeloAbaixo->setRows(abaixo);
    _tabelaOuNada->setCurrentIndex(abaixo.isEmpty() ? 1 : 0);
    // The position shows the failure; the movements do not look at it.
    _corpoPosicao->mostrar(_estoque.isLoading() ? ListBody::Pagina::Carregando
                           : _estoque.error()   ? ListBody::Pagina::Erro
                                                : ListBody::Pagina::Tabela,
                           _estoque.error().value_or(QString()));

    const QList<MovimentoEstoque> &movimentos = _estoque.historico();
    // isLoading() drives both tabs, so any load in progress in the provider also puts the movement
    // tab on its waiting page.
    _movimentacao->setCurrentIndex(_estoque.isLoading() ? 0 : 1);
    // Example: 12 movements loaded read "12 registros".
    _registros->setText(QStringLiteral("%1 registros").arg(movimentos.size()));
    _modeloMovimentos->setRows(movimentos);
    // An empty history shows the "Nenhuma movimentacao encontrada" message instead of the table.
    _movimentosOuNada->setCurrentIndex(movimentos.isEmpty() ? 1 : 0);
}
