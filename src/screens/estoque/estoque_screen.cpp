/*
 * Builds the stock screen, which has three tabs. Two are lists of stock positions and one is the
 * movement history. Each tab has its own table model, fed from the stock provider through
 * mostrarLista. The history tab carries a filter bar, FiltrosDoHistorico, that reloads the history
 * with its choices. Refresh and provider notifications load only the tab being shown. Changing tab
 * clears the history filters. The move action opens MovimentoDialog and reloads when it closes.
 */
#include "screens/estoque/estoque_screen.h"

#include "context/app_context.h"
#include "helpers/formatting.h"
#include "providers/produtos_provider.h"
#include "screens/estoque/estoque_formato.h"
#include "screens/estoque/movimento_dialog.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/await_dialog.h"
#include "widgets/chip_delegate.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/field_actions.h"
#include "widgets/filter_row.h"
#include "widgets/icons.h"
#include "widgets/list_table.h"
#include "widgets/theme_kit.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace estoque_screen {

namespace {

// Day format shown in the date fields.
const QString kDiaFormato = QStringLiteral("dd/MM/yyyy");

constexpr Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

// todasBaixas is true for the below-minimum tab, where every row is low by definition. Every row
// there is shown red, bold and "Baixo" without asking p.baixo().
QList<RecordColumn<PosicaoEstoque>> colunasDePosicao(bool todasBaixas) {
    const auto baixa = [todasBaixas](const PosicaoEstoque &p) { return todasBaixas || p.baixo(); };
    const auto descricao = [](const PosicaoEstoque &p) { return p.descricao; };
    return {
        {.header = QStringLiteral("Produto"),
         .text = descricao,
         .toolTip = descricao,
         .width = ColumnWidth::stretch(160, 250)},
        {.header = QStringLiteral("Est. Atual"),
         .text = [](const PosicaoEstoque &p) { return p.estoqueAtual.texto.value_or(QStringLiteral("0")); },
         .alignment = kDireita,
         .foreground = [baixa](const PosicaoEstoque &p) { return baixa(p) ? AppTheme::danger() : QColor(); },
         .font = [baixa](const PosicaoEstoque &p) { return baixa(p) ? demiBoldFont() : QFont(); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Est. Mínimo"),
         .text = [](const PosicaoEstoque &p) { return p.estoqueMinimo.texto.value_or(QStringLiteral("0")); },
         .alignment = kDireita,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Status"),
         .text =
             [baixa](const PosicaoEstoque &p) {
                 return baixa(p) ? QStringLiteral("Baixo") : QStringLiteral("Normal");
             },
         .foreground =
             [baixa](const PosicaoEstoque &p) { return baixa(p) ? AppTheme::danger() : AppTheme::success(); },
         .width = ColumnWidth::fit()},
    };
}

QList<RecordColumn<MovimentoEstoque>> colunasDoHistorico() {
    // A missing description or note shows as an empty cell, not a placeholder.
    const auto produto = [](const MovimentoEstoque &m) { return m.produtoDescricao.value_or(QString()); };
    const auto observacoes = [](const MovimentoEstoque &m) { return m.observacoes.value_or(QString()); };
    return {
        {.header = QStringLiteral("Data"),
         .text = [](const MovimentoEstoque &m) { return formatDateTimeAsWrittenOrText(m.criadoEm); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Produto"),
         .text = produto,
         .toolTip = produto,
         .width = ColumnWidth::stretch(120, 220)},
        {.header = QStringLiteral("Tipo"),
         .text =
             [](const MovimentoEstoque &m) {
                 // Any movement that is not an entry is shown as "Saida" in red.
                 return m.entrada ? QStringLiteral("Entrada") : QStringLiteral("Saida");
             },
         .foreground =
             [](const MovimentoEstoque &m) { return m.entrada ? AppTheme::success() : AppTheme::danger(); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Ocorrência"),
         .text = [](const MovimentoEstoque &m) { return EstoqueFormato::formatOcorrencia(m.ocorrencia); },
         .width = ColumnWidth::givesWay(64, 160)},
        {.header = QStringLiteral("Qtde"),
         .text = [](const MovimentoEstoque &m) { return m.quantidade.value_or(QString()); },
         .alignment = kDireita,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Observações"),
         .text = observacoes,
         .foreground = [](const MovimentoEstoque &) { return AppTheme::textMuted(); },
         .toolTip = observacoes,
         .width = ColumnWidth::givesWay(56, 240)},
    };
}

// Shows a new list of the provider in a model, once per list (the provider notifies at every start and
// end of any load). The position of a large catalogue has tens of thousands of rows: they fill the table a
// slice at a time, and a newer list replaces whatever of the older one is still to come.
template <typename T>
void mostrarLista(RecordTableModel<T> *modelo, QList<T> *mostrada, const QList<T> &lista) {
    // The list is skipped only when it shares data with the one already shown and the model holds
    // or will hold all of its rows. Example: 12000 rows shown plus 18000 to come, against a list
    // of 30000, means nothing is redone.
    if (mostrada->isSharedWith(lista) && modelo->rowCount() + modelo->rowsToCome() == lista.size()) return;
    *mostrada = lista;
    // The list is kept before filling, so the next notification can compare against it.
    modelo->setRowsInSlices(lista);
}

// A tab's table: read-only rows of one height (a list of tens of thousands of products lays out at once),
// with no actions to reach.
QTableView *tabelaDaAba(QAbstractItemModel *modelo, int colunaSelo, QWidget *parent) {
    auto *tabela = new QTableView(parent);
    ListTable::installHeader(tabela);
    tabela->setModel(modelo);
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela->setSelectionMode(QAbstractItemView::NoSelection);
    tabela->setFocusPolicy(Qt::NoFocus);
    tabela->setShowGrid(false);
    tabela->setWordWrap(false);
    tabela->setTextElideMode(Qt::ElideRight);
    tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tabela->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    tabela->verticalHeader()->hide();
    // A fixed row height of 38 lets the view lay out tens of thousands of rows without measuring
    // each one.
    tabela->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabela->verticalHeader()->setDefaultSectionSize(38);
    // The chip column is 3 (Status) in the position tabs and 2 (Tipo) in the history.
    tabela->setItemDelegateForColumn(colunaSelo, new ChipDelegate(tabela));
    return tabela;
}

// A read-only field that shows a day and opens the date picker when clicked.
class CampoData : public QLineEdit {
public:
    CampoData(const QString &rotulo, std::function<void()> aoClicar, QWidget *parent)
        : QLineEdit(parent)
        , _aoClicar(std::move(aoClicar)) {
        setReadOnly(true);
        setPlaceholderText(rotulo);
        setAccessibleName(rotulo);
        setFixedWidth(150);
        setCursor(Qt::PointingHandCursor);
        QAction *calendario = FieldActions::add(
            this, Icons::icon(QStringLiteral("calendar_today"), AppTheme::textSecondary(), 18),
            QLineEdit::TrailingPosition, QStringLiteral("Escolher data"));
        connect(calendario, &QAction::triggered, this, [this] { _aoClicar(); });
    }

protected:
    void mousePressEvent(QMouseEvent *event) override {
        // The base press runs first so the field keeps its normal focus. Only a left click opens
        // the picker.
        QLineEdit::mousePressEvent(event);
        if (event->button() == Qt::LeftButton) _aoClicar();
    }

private:
    std::function<void()> _aoClicar;
};

// Midnight of the day as ISO text with milliseconds, which is the form the history filter carries.
QString isoMeiaNoite(const QDate &dia) {
    return QDateTime(dia, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace

// ------------------------------------------------------------------ history

FiltrosDoHistorico::FiltrosDoHistorico(EstoqueProvider &provider, QWidget *parent)
    : QWidget(parent)
    , _provider(provider) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_buildFiltros());
}

QWidget *FiltrosDoHistorico::_buildFiltros() {
    auto *barra = new FilterRow(this);
    _tipo = new QComboBox(barra);
    _tipo->addItem(QStringLiteral("Todos"));
    _tipo->addItem(QStringLiteral("Entrada"), QStringLiteral("entrada"));
    _tipo->addItem(QStringLiteral("Saida"), QStringLiteral("saida"));
    _ocorrencia = new QComboBox(barra);
    _ocorrencia->addItem(QStringLiteral("Todas"));
    // Only six occurrence codes are offered as filters, fewer than formatOcorrencia can label.
    for (const char *codigo : {"venda", "compra", "ajuste", "devolucao", "cadastro", "consignacao"})
        _ocorrencia->addItem(EstoqueFormato::formatOcorrencia(QLatin1String(codigo)), QLatin1String(codigo));
    barra->add(QStringLiteral("Tipo"), _tipo);
    barra->add(QStringLiteral("Ocorrencia"), _ocorrencia);

    _inicio = new CampoData(
        QStringLiteral("Data Inicio"), [this] { _selecionarData(true); }, barra);
    _fim = new CampoData(
        QStringLiteral("Data Fim"), [this] { _selecionarData(false); }, barra);
    barra->add(_inicio);
    barra->add(_fim);

    auto *filtrar = ThemeKit::actionButton(QStringLiteral("filter_list"), QStringLiteral("Filtrar"),
                                           Style::Variant::Filled, barra);
    auto *limpar = ThemeKit::actionButton(QStringLiteral("clear"), QStringLiteral("Limpar"),
                                          Style::Variant::Outlined, barra);
    barra->add(filtrar);
    barra->add(limpar);
    connect(filtrar, &QPushButton::clicked, this, &FiltrosDoHistorico::_aplicarFiltros);
    connect(limpar, &QPushButton::clicked, this, &FiltrosDoHistorico::_limparFiltros);
    return barra;
}

std::optional<QString> FiltrosDoHistorico::tipo() const {
    const QVariant v = _tipo->currentData();
    // An entry without data gives nullopt, meaning this field does not filter.
    return v.isValid() ? std::optional(v.toString()) : std::nullopt;
}

std::optional<QString> FiltrosDoHistorico::ocorrencia() const {
    const QVariant v = _ocorrencia->currentData();
    return v.isValid() ? std::optional(v.toString()) : std::nullopt;
}

void FiltrosDoHistorico::setDataInicio(std::optional<QDate> dia) {
    _dataInicio = dia;
    // Clearing a day also empties its field, so the placeholder label shows again.
    _inicio->setText(dia ? dia->toString(kDiaFormato) : QString());
}

void FiltrosDoHistorico::setDataFim(std::optional<QDate> dia) {
    _dataFim = dia;
    _fim->setText(dia ? dia->toString(kDiaFormato) : QString());
}

EstoqueHistoricoFiltro FiltrosDoHistorico::filtro() const {
    EstoqueHistoricoFiltro filtro{.tipo = tipo(), .ocorrencia = ocorrencia()};
    if (_dataInicio) filtro.dataInicio = isoMeiaNoite(*_dataInicio);
    // The day after the end day, so that a movement at any time of the end day falls before it.
    if (_dataFim) filtro.dataFim = isoMeiaNoite(_dataFim->addDays(1));
    return filtro;
}

void FiltrosDoHistorico::esquecerFiltros() {
    // The filters are reset without loading anything. The caller decides whether and how to
    // reload.
    _tipo->setCurrentIndex(0);
    _ocorrencia->setCurrentIndex(0);
    setDataInicio(std::nullopt);
    setDataFim(std::nullopt);
}

QCoro::Task<> FiltrosDoHistorico::_selecionarData(bool inicio) {
    const std::optional<QDate> atual = inicio ? _dataInicio : _dataFim;
    // Tomorrow is taken as now plus 24 hours. It is the last day the picker allows.
    const QDate amanha = QDateTime::currentDateTime().addSecs(24 * 60 * 60).date();
    auto *picker =
        new DatePickerDialog(atual.value_or(QDate::currentDate()), QDate(2020, 1, 1), amanha, this);
    QPointer<FiltrosDoHistorico> self(this);
    QPointer<DatePickerDialog> guard(picker);
    const int resposta = co_await awaitDialog(picker);
    // If either the filter bar or the picker is gone once the dialog answers, nothing else is
    // done.
    if (!self || !guard) co_return;
    const QDate escolhido = guard->selectedDate();
    // The date is read before deleteLater, and the picker is freed whether or not a day was
    // accepted.
    guard->deleteLater();
    // A cancelled dialog or an invalid date leaves the current choice unchanged.
    if (resposta != QDialog::Accepted || !escolhido.isValid()) co_return;
    if (inicio)
        setDataInicio(escolhido);
    else
        setDataFim(escolhido);
}

void FiltrosDoHistorico::_aplicarFiltros() {
    // Only the provider is asked to load. The table follows when the provider notifies.
    _provider.carregarHistorico(filtro());
}

void FiltrosDoHistorico::_limparFiltros() {
    // Clearing resets the fields and then loads the history with no filter, so the fields and the
    // list agree.
    esquecerFiltros();
    _provider.carregarHistorico();
}

} // namespace estoque_screen

using namespace estoque_screen;

// ------------------------------------------------------------------ screen

EstoqueScreen::EstoqueScreen(AppContext &context, QWidget *parent)
    : EstoqueScreen(context, context.provider<EstoqueProvider>(), parent) {}

// Both the refresh button and the provider's notifications through fonteDe call _loadCurrentTab,
// which loads only the tab being shown.
EstoqueScreen::EstoqueScreen(AppContext &context, EstoqueProvider &estoque, QWidget *parent)
    : ListScreen({.nome = QStringLiteral("estoqueScreen"),
                  .titulo = QStringLiteral("Estoque"),
                  .botoes = {{.icone = QStringLiteral("swap_vert"),
                              .texto = QStringLiteral("Movimentar"),
                              .acao = [this] { _abrirMovimentacao(); }},
                             {.icone = QStringLiteral("refresh"),
                              .texto = QStringLiteral("Atualizar"),
                              .acao = [this] { _loadCurrentTab(); },
                              .soIcone = true}},
                  .fonte = fonteDe(estoque, [this] { _loadCurrentTab(); }),
                  .tituloErro = QStringLiteral("Erro ao carregar dados"),
                  .abas = {{QStringLiteral("Posicao"), QStringLiteral("warehouse"), &AppTheme::textMuted,
                            QStringLiteral("Nenhum produto em estoque")},
                           {QStringLiteral("Abaixo Minimo"), QStringLiteral("check_circle"),
                            &AppTheme::success, QStringLiteral("Nenhum produto abaixo do estoque minimo")},
                           {QStringLiteral("Historico"), QStringLiteral("warehouse"), &AppTheme::textMuted,
                            QStringLiteral("Nenhum historico de movimentacao")}}},
                 parent)
    , _estoque(estoque)
    , _produtos(context.provider<ProdutosProvider>())
    , _modeloPosicao(new RecordTableModel<PosicaoEstoque>(colunasDePosicao(false), this))
    , _modeloAbaixo(new RecordTableModel<PosicaoEstoque>(colunasDePosicao(true), this))
    , _modeloHistorico(new RecordTableModel<MovimentoEstoque>(colunasDoHistorico(), this))
    , _filtros(new FiltrosDoHistorico(estoque, this)) {
    // The filter bar sits above the history tab only.
    porAcimaDaAba(Historico, _filtros);
    // Every change of tab loads the tab now shown; the history comes back with its choices cleared, as its
    // load is unfiltered.
    connect(abas(), &QTabWidget::currentChanged, this, [this](int aba) {
        // Switching to the history clears its filters, since the load that follows the change has
        // no filter.
        if (aba == Historico) _filtros->esquecerFiltros();
    });
    // Each tab gets its table and two callbacks. The first shows the provider's current list
    // through mostrarLista, and the second tells whether that list is empty.
    montarListaNaAba(
        Posicao, tabelaDaAba(_modeloPosicao, 3, this),
        [this] { mostrarLista(_modeloPosicao, &_posicaoMostrada, _estoque.posicao()); },
        [this] { return _estoque.posicao().isEmpty(); });
    montarListaNaAba(
        AbaixoMinimo, tabelaDaAba(_modeloAbaixo, 3, this),
        [this] { mostrarLista(_modeloAbaixo, &_abaixoMostrada, _estoque.abaixoMinimo()); },
        [this] { return _estoque.abaixoMinimo().isEmpty(); });
    montarListaNaAba(
        Historico, tabelaDaAba(_modeloHistorico, 2, this),
        [this] { mostrarLista(_modeloHistorico, &_historicoMostrado, _estoque.historico()); },
        [this] { return _estoque.historico().isEmpty(); });
}

QAbstractItemModel *EstoqueScreen::modelo(Aba aba) const {
    // Historico breaks out of the switch, so it and any other value get the history model.
    switch (aba) {
    case Posicao:
        return _modeloPosicao;
    case AbaixoMinimo:
        return _modeloAbaixo;
    case Historico:
        break;
    }
    return _modeloHistorico;
}

void EstoqueScreen::_loadCurrentTab() {
    // Any index other than the two position tabs loads the history, unfiltered.
    switch (abas()->currentIndex()) {
    case Posicao:
        _estoque.carregarPosicao();
        break;
    case AbaixoMinimo:
        _estoque.carregarAbaixoMinimo();
        break;
    default:
        _estoque.carregarHistorico();
        break;
    }
}

QCoro::Task<> EstoqueScreen::_abrirMovimentacao() {
    // The screen waits for the move dialog and reloads afterwards through abrirERecarregar.
    co_await abrirERecarregar(new MovimentoDialog(_estoque, _produtos, this));
}
