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
#include "widgets/icons.h"
#include "widgets/list_table.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace estoque_screen {

namespace {

const QString kDiaFormato = QStringLiteral("dd/MM/yyyy");

constexpr Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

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
    if (mostrada->isSharedWith(lista) && modelo->rowCount() + modelo->rowsToCome() == lista.size()) return;
    *mostrada = lista;
    modelo->setRowsInSlices(lista);
}

Pagina paginaDe(const EstoqueProvider &provider, bool vazia) {
    return ListBody::escolher(provider.isLoading(), provider.error().has_value(), vazia);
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
        QLineEdit::mousePressEvent(event);
        if (event->button() == Qt::LeftButton) _aoClicar();
    }

private:
    std::function<void()> _aoClicar;
};

QString isoMeiaNoite(const QDate &dia) {
    return QDateTime(dia, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace

// ------------------------------------------------------------------ tab body

CorpoDaAba::CorpoDaAba(QAbstractItemModel *modelo, const QString &iconeVazio,
                       std::function<QColor()> corVazio, const QString &mensagemVazia, QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _paginas = new ListBody(this);
    layout->addWidget(_paginas);
    _paginas->setErro(QStringLiteral("Erro ao carregar dados"), [this] { emit tentarNovamente(); });
    _paginas->setVazia(iconeVazio, std::move(corVazio), mensagemVazia);

    _tabela = new QTableView(_paginas);
    ListTable::installHeader(_tabela);
    _tabela->setModel(modelo);
    _tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tabela->setSelectionMode(QAbstractItemView::NoSelection);
    _tabela->setFocusPolicy(Qt::NoFocus);
    _tabela->setShowGrid(false);
    _tabela->setWordWrap(false);
    _tabela->setTextElideMode(Qt::ElideRight);
    _tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _tabela->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows of one height: a list of tens of thousands of products lays out at once.
    _tabela->verticalHeader()->hide();
    _tabela->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _tabela->verticalHeader()->setDefaultSectionSize(38);
    _paginas->setLista(_tabela);
    mostrar(Pagina::Vazia, {});
}

void CorpoDaAba::mostrar(Pagina pagina, const QString &erro) {
    _paginas->mostrar(pagina, erro);
}

// ------------------------------------------------------------------ history

HistoricoTab::HistoricoTab(EstoqueProvider &provider, QWidget *parent)
    : QWidget(parent)
    , _provider(provider) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(_buildFiltros());

    _modelo = new RecordTableModel<MovimentoEstoque>(colunasDoHistorico(), this);
    _corpo = new CorpoDaAba(_modelo, QStringLiteral("warehouse"), &AppTheme::textMuted,
                            QStringLiteral("Nenhum historico de movimentacao"), this);
    QTableView *tabela = _corpo->tabela();
    tabela->setItemDelegateForColumn(2, new ChipDelegate(tabela));
    layout->addWidget(_corpo, 1);
    connect(_corpo, &CorpoDaAba::tentarNovamente, this, [this] { _provider.carregarHistorico(); });
}

QWidget *HistoricoTab::_buildFiltros() {
    auto *rolagem = new QScrollArea(this);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *barra = new QWidget(rolagem);
    auto *row = new QHBoxLayout(barra);
    row->setContentsMargins(0, 0, 0, 4);
    row->setSpacing(8);

    _tipo = new QComboBox(barra);
    _tipo->addItem(QStringLiteral("Todos"));
    _tipo->addItem(QStringLiteral("Entrada"), QStringLiteral("entrada"));
    _tipo->addItem(QStringLiteral("Saida"), QStringLiteral("saida"));
    _ocorrencia = new QComboBox(barra);
    _ocorrencia->addItem(QStringLiteral("Todas"));
    for (const char *codigo : {"venda", "compra", "ajuste", "devolucao", "cadastro", "consignacao"})
        _ocorrencia->addItem(EstoqueFormato::formatOcorrencia(QLatin1String(codigo)), QLatin1String(codigo));
    row->addWidget(ThemeKit::fieldLabel(QStringLiteral("Tipo"), _tipo, barra));
    row->addWidget(_tipo);
    row->addSpacing(4);
    row->addWidget(ThemeKit::fieldLabel(QStringLiteral("Ocorrencia"), _ocorrencia, barra));
    row->addWidget(_ocorrencia);
    row->addSpacing(4);

    _inicio = new CampoData(
        QStringLiteral("Data Inicio"), [this] { _selecionarData(true); }, barra);
    _fim = new CampoData(
        QStringLiteral("Data Fim"), [this] { _selecionarData(false); }, barra);
    row->addWidget(_inicio);
    row->addWidget(_fim);

    auto *filtrar = ThemeKit::actionButton(QStringLiteral("filter_list"), QStringLiteral("Filtrar"),
                                           Style::Variant::Filled, barra);
    auto *limpar = ThemeKit::actionButton(QStringLiteral("clear"), QStringLiteral("Limpar"),
                                          Style::Variant::Outlined, barra);
    row->addWidget(filtrar);
    row->addWidget(limpar);
    row->addStretch(1);
    connect(filtrar, &QPushButton::clicked, this, &HistoricoTab::_aplicarFiltros);
    connect(limpar, &QPushButton::clicked, this, &HistoricoTab::_limparFiltros);

    rolagem->setWidget(barra);
    rolagem->setFixedHeight(barra->sizeHint().height() + rolagem->horizontalScrollBar()->sizeHint().height());
    return rolagem;
}

std::optional<QString> HistoricoTab::tipo() const {
    const QVariant v = _tipo->currentData();
    return v.isValid() ? std::optional(v.toString()) : std::nullopt;
}

std::optional<QString> HistoricoTab::ocorrencia() const {
    const QVariant v = _ocorrencia->currentData();
    return v.isValid() ? std::optional(v.toString()) : std::nullopt;
}

void HistoricoTab::setDataInicio(std::optional<QDate> dia) {
    _dataInicio = dia;
    _inicio->setText(dia ? dia->toString(kDiaFormato) : QString());
}

void HistoricoTab::setDataFim(std::optional<QDate> dia) {
    _dataFim = dia;
    _fim->setText(dia ? dia->toString(kDiaFormato) : QString());
}

EstoqueHistoricoFiltro HistoricoTab::filtro() const {
    EstoqueHistoricoFiltro filtro{.tipo = tipo(), .ocorrencia = ocorrencia()};
    if (_dataInicio) filtro.dataInicio = isoMeiaNoite(*_dataInicio);
    // The day after the end day, so that a movement at any time of the end day falls before it.
    if (_dataFim) filtro.dataFim = isoMeiaNoite(_dataFim->addDays(1));
    return filtro;
}

void HistoricoTab::esquecerFiltros() {
    _tipo->setCurrentIndex(0);
    _ocorrencia->setCurrentIndex(0);
    setDataInicio(std::nullopt);
    setDataFim(std::nullopt);
}

QCoro::Task<> HistoricoTab::_selecionarData(bool inicio) {
    const std::optional<QDate> atual = inicio ? _dataInicio : _dataFim;
    const QDate amanha = QDateTime::currentDateTime().addSecs(24 * 60 * 60).date();
    auto *picker =
        new DatePickerDialog(atual.value_or(QDate::currentDate()), QDate(2020, 1, 1), amanha, this);
    QPointer<HistoricoTab> self(this);
    QPointer<DatePickerDialog> guard(picker);
    const int resposta = co_await awaitDialog(picker);
    if (!self || !guard) co_return;
    const QDate escolhido = guard->selectedDate();
    guard->deleteLater();
    if (resposta != QDialog::Accepted || !escolhido.isValid()) co_return;
    if (inicio)
        setDataInicio(escolhido);
    else
        setDataFim(escolhido);
}

void HistoricoTab::_aplicarFiltros() {
    _provider.carregarHistorico(filtro());
}

void HistoricoTab::_limparFiltros() {
    esquecerFiltros();
    _provider.carregarHistorico();
}

void HistoricoTab::atualizar(Pagina pagina, const QString &erro) {
    mostrarLista(_modelo, &_mostrada, _provider.historico());
    _corpo->mostrar(pagina, erro);
}

} // namespace estoque_screen

using namespace estoque_screen;

// ------------------------------------------------------------------ screen

EstoqueScreen::EstoqueScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _estoque(context.provider<EstoqueProvider>())
    , _produtos(context.provider<ProdutosProvider>()) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);

    auto *cabecalho = new QHBoxLayout;
    cabecalho->addWidget(ThemeKit::label(QStringLiteral("Estoque"), Style::TextStyle::HeadlineSmall));
    cabecalho->addStretch(1);
    auto *movimentar = ThemeKit::actionButton(QStringLiteral("swap_vert"), QStringLiteral("Movimentar"),
                                              Style::Variant::Filled, this);
    auto *atualizar = new QToolButton(this);
    atualizar->setIcon(Icons::icon(QStringLiteral("refresh"), AppTheme::textSecondary(), 22));
    atualizar->setIconSize(QSize(22, 22));
    atualizar->setToolTip(QStringLiteral("Atualizar"));
    atualizar->setAccessibleName(QStringLiteral("Atualizar"));
    atualizar->setAutoRaise(true);
    cabecalho->addWidget(movimentar);
    cabecalho->addWidget(atualizar);
    layout->addLayout(cabecalho);

    _tabs = new QTabWidget(this);
    _tabs->setDocumentMode(true);
    _modeloPosicao = new RecordTableModel<PosicaoEstoque>(colunasDePosicao(false), this);
    _modeloAbaixo = new RecordTableModel<PosicaoEstoque>(colunasDePosicao(true), this);
    _posicao = new CorpoDaAba(_modeloPosicao, QStringLiteral("warehouse"), &AppTheme::textMuted,
                              QStringLiteral("Nenhum produto em estoque"), _tabs);
    _abaixo = new CorpoDaAba(_modeloAbaixo, QStringLiteral("check_circle"), &AppTheme::success,
                             QStringLiteral("Nenhum produto abaixo do estoque minimo"), _tabs);
    for (CorpoDaAba *corpo : {_posicao, _abaixo}) {
        QTableView *tabela = corpo->tabela();
        tabela->setItemDelegateForColumn(3, new ChipDelegate(tabela));
    }
    _historico = new HistoricoTab(_estoque, _tabs);
    _tabs->addTab(_posicao, QStringLiteral("Posicao"));
    _tabs->addTab(_abaixo, QStringLiteral("Abaixo Minimo"));
    _tabs->addTab(_historico, QStringLiteral("Historico"));
    layout->addWidget(_tabs, 1);

    connect(_posicao, &CorpoDaAba::tentarNovamente, this, [this] { _estoque.carregarPosicao(); });
    connect(_abaixo, &CorpoDaAba::tentarNovamente, this, [this] { _estoque.carregarAbaixoMinimo(); });
    connect(_tabs, &QTabWidget::currentChanged, this, &EstoqueScreen::_onTabChanged);
    connect(movimentar, &QPushButton::clicked, this, [this] { _abrirMovimentacao(); });
    connect(atualizar, &QToolButton::clicked, this, &EstoqueScreen::_refresh);
    connect(&_estoque, &EstoqueProvider::changed, this, &EstoqueScreen::_atualizar);

    _atualizar();
    // After the first frame, as the frame shows the screen.
    QTimer::singleShot(0, this, [this] { _loadCurrentTab(); });
}

CorpoDaAba *EstoqueScreen::corpo(Aba aba) const {
    switch (aba) {
    case Posicao:
        return _posicao;
    case AbaixoMinimo:
        return _abaixo;
    case Historico:
        break;
    }
    return _historico->corpo();
}

QAbstractItemModel *EstoqueScreen::modelo(Aba aba) const {
    switch (aba) {
    case Posicao:
        return _modeloPosicao;
    case AbaixoMinimo:
        return _modeloAbaixo;
    case Historico:
        break;
    }
    return _historico->modelo();
}

void EstoqueScreen::_loadCurrentTab() {
    switch (_tabs->currentIndex()) {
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

// Every change of tab loads the tab now shown; the history comes back with its choices cleared, as its
// load is unfiltered.
void EstoqueScreen::_onTabChanged(int index) {
    if (index == Historico) _historico->esquecerFiltros();
    _loadCurrentTab();
}

void EstoqueScreen::_refresh() {
    _loadCurrentTab();
}

void EstoqueScreen::_atualizar() {
    const QString erro = _estoque.error().value_or(QString());
    mostrarLista(_modeloPosicao, &_posicaoMostrada, _estoque.posicao());
    mostrarLista(_modeloAbaixo, &_abaixoMostrada, _estoque.abaixoMinimo());
    _posicao->mostrar(paginaDe(_estoque, _estoque.posicao().isEmpty()), erro);
    _abaixo->mostrar(paginaDe(_estoque, _estoque.abaixoMinimo().isEmpty()), erro);
    _historico->atualizar(paginaDe(_estoque, _estoque.historico().isEmpty()), erro);
}

QCoro::Task<> EstoqueScreen::_abrirMovimentacao() {
    auto *dialog = new MovimentoDialog(_estoque, _produtos, this);
    QPointer<EstoqueScreen> self(this);
    QPointer<MovimentoDialog> guard(dialog);
    const int resposta = co_await awaitDialog(dialog);
    if (guard) guard->deleteLater();
    if (!stillShown(self)) co_return;
    if (resposta == QDialog::Accepted) _loadCurrentTab();
}
