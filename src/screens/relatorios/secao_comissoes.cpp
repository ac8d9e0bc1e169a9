#include "screens/relatorios/secao_comissoes.h"

#include "context/app_context.h"
#include "helpers/formatting.h"
#include "providers/configuracoes_provider.h"
#include "providers/relatorios_provider.h"
#include "screens/relatorios/relatorios_kit.h"
#include "screens/relatorios/seletor_de_periodo.h"
#include "theme/app_theme.h"
#include "widgets/charts/chart_card.h"
#include "widgets/charts/ranking_bar_chart.h"
#include "widgets/chip_delegate.h"
#include "widgets/spinner.h"
#include "widgets/stat_card.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace relatorios;

namespace {

// Columns of the per-seller summary table, one row per ResumoComissao. Money goes through
// formatMoney and the average through formatPercentual, and every column but the seller's name is
// aligned right.
QList<RecordColumn<ResumoComissao>> colunasDoResumo() {
    return {
        {.header = QStringLiteral("Vendedor"),
         .text = [](const ResumoComissao &r) { return r.vendedorNome; },
         .font = [](const ResumoComissao &) { return demiBoldFont(); },
         .width = ColumnWidth::stretch(120)},
        {.header = QStringLiteral("Vendas"),
         .text = [](const ResumoComissao &r) { return r.totalVendas; },
         .alignment = aDireita,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Total Vendido"),
         .text = [](const ResumoComissao &r) { return formatMoney(r.totalVendido); },
         .alignment = aDireita,
         .foreground = [](const ResumoComissao &) { return AppTheme::success(); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("% Medio"),
         .text = [](const ResumoComissao &r) { return formatPercentual(r.percentualMedio); },
         .alignment = aDireita,
         .foreground = [](const ResumoComissao &) { return AppTheme::textMuted(); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Comissao"),
         .text = [](const ResumoComissao &r) { return formatMoney(r.totalComissao); },
         .alignment = aDireita,
         .foreground = [](const ResumoComissao &) { return AppTheme::accent(); },
         .font = [](const ResumoComissao &) { return demiBoldFont(); },
         .width = ColumnWidth::fit()},
    };
}

// Columns of the detail table, one row per Comissao. The order matters: the constructor puts a
// ChipDelegate on column 5, which is Status here, so inserting or moving a column before it moves
// the chip to another column.
QList<RecordColumn<Comissao>> colunasDoDetalhe() {
    return {
        {.header = QStringLiteral("Venda"),
         .text = [](const Comissao &c) { return u'#' + c.venda; },
         .font = [](const Comissao &) { return demiBoldFont(); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Vendedor"),
         .text = [](const Comissao &c) { return c.vendedorNome; },
         .width = ColumnWidth::stretch(100)},
        {.header = QStringLiteral("Valor Venda"),
         .text = [](const Comissao &c) { return formatMoney(c.valorVenda); },
         .alignment = aDireita,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("%"),
         .text = [](const Comissao &c) { return formatPercentual(c.percentual); },
         .alignment = aDireita,
         .foreground = [](const Comissao &) { return AppTheme::textMuted(); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Comissao"),
         .text = [](const Comissao &c) { return formatMoney(c.valorComissao); },
         .alignment = aDireita,
         // A commission that no longer stands is grey and struck through.
         .foreground =
             [](const Comissao &c) { return c.ativa() ? AppTheme::accent() : AppTheme::textMuted(); },
         .font =
             [](const Comissao &c) {
                 QFont f = demiBoldFont();
                 f.setStrikeOut(!c.ativa());
                 return f;
             },
         .toolTip =
             [](const Comissao &c) { return c.ativa() ? QString() : QStringLiteral("Comissao cancelada"); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Status"),
         .text = [](const Comissao &c) { return c.status; },
         .foreground = [](const Comissao &c) { return c.ativa() ? AppTheme::success() : AppTheme::danger(); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Data"),
         .text =
             [](const Comissao &c) {
                 // An empty date stays empty, and a date that formatServerDateTime cannot read is
                 // shown as the raw server text rather than dropped.
                 return c.criadoEm.isEmpty() ? QString()
                                             : formatServerDateTime(c.criadoEm).value_or(c.criadoEm);
             },
         .foreground = [](const Comissao &) { return AppTheme::textMuted(); },
         .width = ColumnWidth::fit()},
    };
}

} // namespace

// Builds the two pages of _paginas in a fixed order: index 0 is the waiting page and index 1 the
// scrolling content, and both carregando and _mostrar rely on these indices.
SecaoComissoes::SecaoComissoes(AppContext &context, Clock relogio, QWidget *parent)
    : QWidget(parent)
    , _relatorios(context.provider<RelatoriosProvider>())
    , _configuracoes(context.provider<ConfiguracoesProvider>())
    , _relogio(std::move(relogio)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _paginas = new QStackedWidget(this);
    layout->addWidget(_paginas);
    _paginas->addWidget(paginaDeEspera(_paginas, 40));

    QVBoxLayout *coluna = nullptr;
    QScrollArea *pagina = paginaRolavel(_paginas, QStringLiteral("Comissoes"), &coluna);
    QWidget *conteudo = pagina->widget();
    _filtro = new QComboBox(conteudo);
    _filtro->setFixedWidth(200);
    auto *linhaDoFiltro = new QHBoxLayout;
    linhaDoFiltro->setSpacing(8);
    linhaDoFiltro->addWidget(ThemeKit::fieldLabel(QStringLiteral("Vendedor"), _filtro, conteudo));
    linhaDoFiltro->addWidget(_filtro);
    linhaDoFiltro->addStretch(1);
    coluna->addLayout(linhaDoFiltro);
    coluna->addSpacing(12);
    // The period starts on the 30-day preset, the same presets and default the stock section uses.
    _seletor =
        new SeletorDePeriodo(presetsEmDias(true), Periodo::preset(QStringLiteral("30")), _relogio, conteudo);
    coluna->addWidget(_seletor);
    coluna->addSpacing(16);

    // Card order is fixed: _mostrar writes index 0 with the commission total, 1 with the amount
    // sold and 2 with the number of sales.
    _cards = linhaDeCartoes(coluna, conteudo,
                            {{"Total Comissoes", "payments", &AppTheme::accent},
                             {"Total Vendido", "attach_money", &AppTheme::success},
                             {"Vendas com Comissao", "receipt", &AppTheme::warning}});
    coluna->addSpacing(20);

    // _blocoResumo wraps the chart and the summary table so that _mostrar can hide both at once
    // when the summary is empty.
    _blocoResumo = new QWidget(conteudo);
    auto *resumo = new QVBoxLayout(_blocoResumo);
    resumo->setContentsMargins(0, 0, 0, 20);
    resumo->setSpacing(0);
    // The chart is set to at most 8 bars, while _mostrar hands it one bar per seller in the
    // summary.
    _grafico = new RankingBarChart({.dinheiro = true, .cor = &AppTheme::accent, .maximoBarras = 8});
    resumo->addWidget(new ChartCard(QStringLiteral("Comissao por Vendedor"), _grafico, 200, _blocoResumo));
    resumo->addSpacing(20);
    resumo->addWidget(titulo(QStringLiteral("Resumo por Vendedor"), _blocoResumo));
    resumo->addSpacing(12);
    _modeloResumo = new RecordTableModel<ResumoComissao>(colunasDoResumo(), this);
    auto *tabelaDoResumo = new TabelaDeRelatorio(_modeloResumo, _blocoResumo);
    tabelaDoResumo->setAccessibleName(QStringLiteral("Resumo por Vendedor"));
    resumo->addWidget(tabelaDoResumo);
    coluna->addWidget(_blocoResumo);

    coluna->addWidget(titulo(QStringLiteral("Detalhamento"), conteudo));
    coluna->addSpacing(12);
    _modeloDetalhe = new RecordTableModel<Comissao>(colunasDoDetalhe(), this);
    auto *detalhe = new TabelaDeRelatorio(_modeloDetalhe, conteudo);
    detalhe->setAccessibleName(QStringLiteral("Detalhamento"));
    // Column 5 of colunasDoDetalhe is Status, so each status is drawn as a chip.
    detalhe->setItemDelegateForColumn(5, new ChipDelegate(detalhe));
    _tabelaDetalhe = detalhe;
    coluna->addWidget(detalhe);
    // Shown in place of the detail table when the provider holds no commissions.
    _semComissoes = textoVazio(QStringLiteral("Nenhuma comissao no periodo selecionado"), conteudo);
    coluna->addWidget(_semComissoes);
    coluna->addStretch(1);
    _paginas->addWidget(pagina);

    // Any changed signal of the provider redraws the whole section from the provider's lists.
    connect(&_relatorios, &RelatoriosProvider::changed, this, &SecaoComissoes::_mostrar);
    connect(_seletor, &SeletorDePeriodo::escolhido, this, [this] { carregarComissoes(); });
    connect(_filtro, &QComboBox::activated, this, &SecaoComissoes::_escolherVendedor);
    _mostrarVendedores();
    _mostrar();
}

const Periodo &SecaoComissoes::periodo() const {
    return _seletor->periodo();
}

bool SecaoComissoes::carregando() const {
    // True while the waiting page at index 0 is current, which _mostrar decides from
    // isLoadingComissoes.
    return _paginas->currentIndex() == 0;
}

std::optional<QString> SecaoComissoes::nomeDoVendedor() const {
    if (!_idVendedor) return std::nullopt;
    for (const Usuario &u : _vendedores)
        if (u.id == *_idVendedor) return u.nome;
    return std::nullopt;
}

QCoro::Task<> SecaoComissoes::carregarComissoes() {
    // The seller is always set on the filter, with nullopt standing for every seller; the dates
    // stay unset when diasDoPeriodo gives no range.
    FiltroComissoes filtro{.idVendedor = _idVendedor};
    if (const auto dias = diasDoPeriodo(periodo(), _relogio(), 30, true)) {
        filtro.dataInicio = dataIso(dias->first);
        // The end date gets " 23:59:59" appended so that the whole last day falls inside the
        // range, not only its start.
        filtro.dataFim = dataIso(dias->second) + QStringLiteral(" 23:59:59");
    }
    // The provider outlives the section: the summary is asked for even when the section has gone.
    RelatoriosProvider &relatorios = _relatorios;
    // The two loads run one after the other with the same filter, and the summary is requested
    // only once the list load has returned.
    co_await relatorios.carregarComissoes(filtro);
    co_await relatorios.carregarResumoComissoes(filtro);
}

QCoro::Task<> SecaoComissoes::carregarVendedores() {
    // self becomes null if the section is destroyed during the await, so the members below are
    // touched only while it still exists.
    QPointer self(this);
    // Taken as a local reference before the await, for the same reason as in carregarComissoes, so
    // that the code after the await does not read through this.
    ConfiguracoesProvider &configuracoes = _configuracoes;
    co_await configuracoes.carregarUsuarios();
    if (!self) co_return;
    // A failed load keeps the users shown before.
    if (configuracoes.error()) co_return;
    // Replaces the whole list and rebuilds the combo, keeping the chosen seller selected when that
    // seller is still among the users.
    _vendedores = configuracoes.usuarios();
    _mostrarVendedores();
}

void SecaoComissoes::_mostrarVendedores() {
    _filtro->clear();
    _filtro->addItem(QStringLiteral("Todos"));
    int escolhido = 0;
    for (const Usuario &u : _vendedores) {
        _filtro->addItem(u.nome, u.id);
        if (_idVendedor && u.id == *_idVendedor) escolhido = _filtro->count() - 1;
    }
    _filtro->setCurrentIndex(escolhido);
}

void SecaoComissoes::_escolherVendedor(int indice) {
    const QVariant id = _filtro->itemData(indice);
    _idVendedor = id.isValid() ? std::optional(id.toLongLong()) : std::nullopt;
    carregarComissoes();
}

void SecaoComissoes::_mostrar() {
    // The page depends only on isLoadingComissoes(); while it is true, the waiting page covers the
    // filters, cards and tables.
    _paginas->setCurrentIndex(_relatorios.isLoadingComissoes() ? 0 : 1);
    const QList<ResumoComissao> &resumo = _relatorios.resumoComissoes();
    // The card totals are summed from the summary rows, not from the detail list.
    const TotaisComissoes totais = TotaisComissoes::de(resumo);
    _cards[0]->setValor(formatMoney(totais.totalComissao));
    _cards[1]->setValor(formatMoney(totais.totalVendido));
    _cards[2]->setValor(QString::number(totais.quantidadeVendas));
    _blocoResumo->setVisible(!resumo.isEmpty());
    // One bar per summary row, labelled with the seller's name and sized by that seller's
    // commission total.
    QList<charts::BarraRanking> barras;
    for (const ResumoComissao &r : resumo)
        barras.append({r.vendedorNome, r.totalComissao});
    _grafico->setDados(barras);
    _modeloResumo->setRows(resumo);
    _modeloDetalhe->setRows(_relatorios.comissoes());
    // Exactly one of the detail table and the empty message is visible at a time.
    _tabelaDetalhe->setVisible(!_relatorios.comissoes().isEmpty());
    _semComissoes->setVisible(_relatorios.comissoes().isEmpty());
}
