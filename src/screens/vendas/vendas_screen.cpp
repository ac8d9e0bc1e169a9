#include "screens/vendas/vendas_screen.h"

#include "context/app_context.h"
#include "helpers/cents.h"
#include "helpers/formatting.h"
#include "helpers/list_texts.h"
#include "providers/auth_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/vendas_provider.h"
#include "screens/vendas/converter_orcamento_dialog.h"
#include "screens/vendas/novo_orcamento_dialog.h"
#include "screens/vendas/recibo_dialog.h"
#include "screens/vendas/venda_detalhe_dialog.h"
#include "screens/vendas/vendas_formato.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/await_dialog.h"
#include "widgets/chip_delegate.h"
#include "widgets/confirm_dialog.h"
#include "widgets/field_actions.h"
#include "widgets/icons.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_card.h"
#include "widgets/theme_kit.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vendas_screen {

const QList<IconActionsDelegate::Acao> &acoes() {
    static const QList<IconActionsDelegate::Acao> todas{
        {QStringLiteral("visibility"), QStringLiteral("Ver Detalhes"), &AppTheme::accent},
        {QStringLiteral("print"), QStringLiteral("Imprimir Recibo"), &AppTheme::textMuted},
        {QStringLiteral("swap_horiz"), QStringLiteral("Converter em Venda"), &AppTheme::success},
        {QStringLiteral("cancel"), QStringLiteral("Cancelar"), &AppTheme::danger},
    };
    return todas;
}

bool oferece(const Venda &venda, Acao acao) {
    const bool finalizada = venda.status == QLatin1String("finalizada");
    const bool orcamento = venda.status == QLatin1String("orcamento");
    switch (acao) {
    case AcaoDetalhes:
        return true;
    case AcaoRecibo:
        return finalizada;
    case AcaoConverter:
        return orcamento;
    case AcaoCancelar:
        return finalizada || orcamento;
    }
    return false;
}

QList<IconActionsDelegate::Acao> acoesDe(const Venda &venda) {
    QList<IconActionsDelegate::Acao> oferecidas;
    for (int i = 0; i < acoes().size(); ++i)
        if (oferece(venda, Acao(i))) oferecidas.append(acoes()[i]);
    return oferecidas;
}

namespace {

constexpr Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

QString formaDe(const Venda &v) {
    return VendasFormato::formatFormaPgto(textOrDashIfAbsent(v.formaPagamento));
}

QList<RecordColumn<Venda>> colunas() {
    return {
        {.header = QStringLiteral("Numero"),
         .text = [](const Venda &v) { return v.numero; },
         .foreground = [](const Venda &) { return AppTheme::accent(); },
         .font = [](const Venda &) { return underlinedDemiBoldFont(); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Tipo"),
         .text = [](const Venda &v) { return VendasFormato::tipoBadge(v.tipo).texto; },
         .foreground = [](const Venda &v) { return VendasFormato::tipoBadge(v.tipo).cor; },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Status"),
         .text = [](const Venda &v) { return VendasFormato::statusBadge(v.status).texto; },
         .foreground = [](const Venda &v) { return VendasFormato::statusBadge(v.status).cor; },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Forma Pgto"),
         .text = formaDe,
         .toolTip = formaDe,
         .width = ColumnWidth::givesWay(56, 160)},
        {.header = QStringLiteral("Itens"),
         .text = [](const Venda &v) { return QString::number(v.totalItens); },
         .alignment = kDireita,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Total"),
         .text = [](const Venda &v) { return formatMoney(v.total); },
         .alignment = kDireita,
         .foreground = [](const Venda &) { return AppTheme::success(); },
         .font = [](const Venda &) { return demiBoldFont(); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Data"),
         .text = [](const Venda &v) { return formatDateTimeAsWrittenOrText(v.criadoEm); },
         .toolTip = [](const Venda &v) { return formatDateTimeAsWrittenOrText(v.criadoEm); },
         .width = ColumnWidth::value(96)},
        {.header = QStringLiteral("Acoes"),
         .text = [](const Venda &) { return QString(); },
         .width = ColumnWidth::fit()},
    };
}

// A dropdown of the filter row: "Todos" (none) first, then each entry with its value.
QComboBox *filtro(const QString &rotulo, const QList<std::pair<QString, QString>> &entradas,
                  QWidget *parent) {
    auto *combo = new QComboBox(parent);
    combo->setAccessibleName(rotulo);
    combo->setMinimumWidth(140);
    combo->addItem(QStringLiteral("Todos"));
    for (const auto &[texto, valor] : entradas)
        combo->addItem(texto, valor);
    return combo;
}

std::optional<QString> escolhido(const QComboBox *combo) {
    const QVariant valor = combo->currentData();
    return valor.isValid() ? std::optional(valor.toString()) : std::nullopt;
}

} // namespace
} // namespace vendas_screen

using namespace vendas_screen;

VendasScreen::VendasScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _context(context)
    , _provider(context.provider<VendasProvider>()) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addWidget(_buildTopBar());
    layout->addWidget(_buildStatCards());
    layout->addWidget(_buildFilters());
    layout->addWidget(_buildBody(), 1);

    connect(&_provider, &VendasProvider::changed, this, &VendasScreen::_atualizar);
    _atualizarFiltros();
    // At once, under the filters the provider still holds from an earlier visit.
    _provider.carregarVendas();
    _atualizar();
}

QWidget *VendasScreen::_buildTopBar() {
    auto *barra = new QWidget(this);
    auto *row = new QHBoxLayout(barra);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(
        ThemeKit::label(QStringLiteral("Orcamentos e Vendas"), Style::TextStyle::HeadlineSmall, barra));
    row->addSpacing(8);

    _busca = new QLineEdit(barra);
    _busca->setFixedWidth(220);
    _busca->setPlaceholderText(QStringLiteral("Buscar por numero..."));
    _busca->setAccessibleName(QStringLiteral("Buscar por numero"));
    FieldActions::enableClearButton(_busca);
    FieldActions::add(_busca, Icons::icon(QStringLiteral("search"), AppTheme::textMuted(), 18),
                      QLineEdit::LeadingPosition, QStringLiteral("Buscar"));
    row->addWidget(_busca);
    row->addStretch(1);

    auto *novo = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Novo Orcamento"),
                                        Style::Variant::Filled, barra);
    auto *atualizar = new QToolButton(barra);
    atualizar->setIcon(Icons::icon(QStringLiteral("refresh"), AppTheme::textSecondary(), 22));
    atualizar->setIconSize(QSize(22, 22));
    atualizar->setToolTip(QStringLiteral("Atualizar"));
    atualizar->setAccessibleName(QStringLiteral("Atualizar"));
    atualizar->setAutoRaise(true);
    row->addWidget(novo);
    row->addWidget(atualizar);

    connect(_busca, &QLineEdit::returnPressed, this, &VendasScreen::_aplicarFiltros);
    // Emptying the field (typed away or cleared) shows every row again at once; other edits wait for Enter.
    connect(_busca, &QLineEdit::textChanged, this, [this](const QString &texto) {
        if (texto.isEmpty()) _aplicarFiltros();
    });
    connect(novo, &QPushButton::clicked, this, [this] { _novoOrcamento(); });
    connect(atualizar, &QToolButton::clicked, this, &VendasScreen::_aplicarFiltros);
    return barra;
}

QWidget *VendasScreen::_buildStatCards() {
    auto *linha = new QWidget(this);
    auto *row = new QHBoxLayout(linha);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    _finalizadas = new StatCard(QStringLiteral("Vendas Finalizadas"), QStringLiteral("check_circle"),
                                &AppTheme::success, linha);
    _orcamentos =
        new StatCard(QStringLiteral("Orcamentos"), QStringLiteral("description"), &AppTheme::warning, linha);
    _orcamentos->setSubtitulo(QStringLiteral("Pendentes"));
    _canceladas =
        new StatCard(QStringLiteral("Canceladas"), QStringLiteral("cancel"), &AppTheme::danger, linha);
    _canceladas->setSubtitulo(QStringLiteral("Vendas"));
    _totalRegistros = new StatCard(QStringLiteral("Total Registros"), QStringLiteral("receipt_long"),
                                   &AppTheme::accent, linha);
    _totalRegistros->setSubtitulo(QStringLiteral("Vendas + Orcamentos"));
    for (StatCard *card : {_finalizadas, _orcamentos, _canceladas, _totalRegistros})
        row->addWidget(card, 1);
    return linha;
}

QWidget *VendasScreen::_buildFilters() {
    auto *linha = new QWidget(this);
    auto *row = new QHBoxLayout(linha);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    _tipo = filtro(QStringLiteral("Tipo"),
                   {{QStringLiteral("Venda"), QStringLiteral("Venda")},
                    {QStringLiteral("Orcamento"), QStringLiteral("Orcamento")}},
                   linha);
    _status = filtro(QStringLiteral("Status"),
                     {{QStringLiteral("Finalizada"), QStringLiteral("finalizada")},
                      {QStringLiteral("Cancelada"), QStringLiteral("cancelada")},
                      {QStringLiteral("Orcamento"), QStringLiteral("orcamento")}},
                     linha);
    row->addWidget(ThemeKit::fieldLabel(QStringLiteral("Tipo"), _tipo, linha));
    row->addWidget(_tipo);
    row->addSpacing(8);
    row->addWidget(ThemeKit::fieldLabel(QStringLiteral("Status"), _status, linha));
    row->addWidget(_status);
    row->addSpacing(8);

    _periodoBotao = ThemeKit::actionButton(QStringLiteral("date_range"), QStringLiteral("Periodo"),
                                           Style::Variant::Outlined, linha);
    _periodoBotao->setAccessibleName(QStringLiteral("Periodo"));
    row->addWidget(_periodoBotao);
    _limpar = new QPushButton(QStringLiteral("Limpar filtros"), linha);
    Style::set(_limpar, Style::Variant::Text);
    _limpar->setAccessibleName(_limpar->text());
    row->addWidget(_limpar);
    row->addStretch(1);

    connect(_tipo, &QComboBox::activated, this, [this] {
        _atualizarFiltros();
        _aplicarFiltros();
    });
    connect(_status, &QComboBox::activated, this, [this] {
        _atualizarFiltros();
        _aplicarFiltros();
    });
    connect(_periodoBotao, &QPushButton::clicked, this, [this] { _selecionarPeriodo(); });
    connect(_limpar, &QPushButton::clicked, this, &VendasScreen::_limparFiltros);
    return linha;
}

QWidget *VendasScreen::_buildBody() {
    _corpo = new ListBody(this);
    _corpo->setErro(QStringLiteral("Erro ao carregar vendas"), [this] { _aplicarFiltros(); });
    _corpo->setVazia(QStringLiteral("receipt"), &AppTheme::textMuted,
                     QStringLiteral("Nenhuma venda encontrada"));

    _modelo = new RecordTableModel<Venda>(colunas(), this);
    _modelo->setRowKey(&Venda::id);
    _tabela = new QTableView(_corpo);
    _tabela->setObjectName(QStringLiteral("tabelaVendas"));
    _tabela->setModel(_modelo);
    ListTable::prepareRows(_tabela, 40);
    _tabela->setItemDelegateForColumn(ColunaTipo, new ChipDelegate(_tabela));
    _tabela->setItemDelegateForColumn(ColunaStatus, new ChipDelegate(_tabela));
    auto *delegado = new IconActionsDelegate(acoes(), _tabela);
    delegado->setArranjo(IconActionsDelegate::Arranjo::Juntas);
    delegado->setVisivel([this](int row, int acao) { return oferece(_modelo->record(row), Acao(acao)); });
    _tabela->setItemDelegateForColumn(ColunaAcoes, delegado);
    _corpo->setLista(_tabela);

    delegado->nomearNasLinhas(_modelo);
    connect(delegado, &IconActionsDelegate::acionada, this, &VendasScreen::_acionar);
    connect(_tabela, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == ColunaNumero) _abrirDetalhe(_modelo->record(index.row()));
    });
    // The number is a link: the hand shows over it.
    connect(_tabela, &QTableView::entered, this, [this](const QModelIndex &index) {
        _tabela->viewport()->setCursor(index.column() == ColunaNumero ? Qt::PointingHandCursor
                                                                      : Qt::ArrowCursor);
    });
    return _corpo;
}

Pagina VendasScreen::pagina() const {
    return _corpo->pagina();
}

void VendasScreen::_atualizar() {
    _modelo->setRows(_provider.vendas());

    int finalizadas = 0;
    int orcamentos = 0;
    int canceladas = 0;
    Cents vendido;
    for (const Venda &v : _provider.vendas()) {
        if (v.status == QLatin1String("finalizada")) {
            ++finalizadas;
            vendido += Cents::of(v.total);
        } else if (v.status == QLatin1String("orcamento")) {
            ++orcamentos;
        } else if (v.status == QLatin1String("cancelada")) {
            ++canceladas;
        }
    }
    _finalizadas->setValor(QString::number(finalizadas));
    _finalizadas->setSubtitulo(formatMoney(vendido.amount()));
    _orcamentos->setValor(QString::number(orcamentos));
    _canceladas->setValor(QString::number(canceladas));
    _totalRegistros->setValor(QString::number(_provider.total()));

    _corpo->mostrar(_provider.isLoading(), _provider.error(), _provider.vendas().isEmpty());
}

// "Limpar filtros" and the period's label follow the controls, never the provider.
void VendasScreen::_atualizarFiltros() {
    _periodoBotao->setText(_periodo ? _periodo->texto() : QStringLiteral("Periodo"));
    _limpar->setVisible(_tipo->currentIndex() > 0 || _status->currentIndex() > 0 || _periodo.has_value());
}

void VendasScreen::_aplicarFiltros() {
    _provider.limparFiltros();
    _provider.setTipo(escolhido(_tipo));
    _provider.setStatus(escolhido(_status));
    if (_periodo)
        _provider.setDataRange(_periodo->inicio.toString(Qt::ISODate),
                               _periodo->fim.toString(Qt::ISODate) + QStringLiteral(" 23:59:59"));
    const QString busca = _busca->text();
    _provider.setBusca(busca.isEmpty() ? std::nullopt : std::optional(busca));
    _provider.carregarVendas();
}

void VendasScreen::_limparFiltros() {
    _tipo->setCurrentIndex(0);
    _status->setCurrentIndex(0);
    _periodo.reset();
    {
        // Emptying the field here must not load a second time.
        const QSignalBlocker semBusca(_busca);
        _busca->clear();
    }
    _atualizarFiltros();
    _provider.limparFiltros();
    _provider.carregarVendas();
}

QCoro::Task<> VendasScreen::_selecionarPeriodo() {
    DateRangePicker::Opcoes opcoes;
    opcoes.primeiro = QDate(2020, 1, 1);
    opcoes.ultimo = QDateTime::currentDateTime().addDays(1).date();
    opcoes.inicial = _periodo;
    QPointer<VendasScreen> self(this);
    const std::optional<DateRange> escolhidoAgora = co_await DateRangePicker::escolher(this, opcoes);
    if (!self || !escolhidoAgora) co_return;
    _periodo = escolhidoAgora;
    _atualizarFiltros();
    _aplicarFiltros();
}

void VendasScreen::_acionar(int row, int acao) {
    if (row < 0 || row >= _modelo->rowCount()) return;
    const Venda venda = _modelo->record(row);
    switch (Acao(acao)) {
    case AcaoDetalhes:
        _abrirDetalhe(venda);
        break;
    case AcaoRecibo:
        _imprimirRecibo(venda);
        break;
    case AcaoConverter:
        _converterOrcamento(venda);
        break;
    case AcaoCancelar:
        _cancelarVenda(venda);
        break;
    }
}

QCoro::Task<> VendasScreen::_novoOrcamento() {
    // The dialog shows its success in this window itself.
    co_await runDialog(new NovoOrcamentoDialog(_provider, this));
}

QCoro::Task<> VendasScreen::_abrirDetalhe(Venda venda) {
    QPointer<VendasScreen> self(this);
    VendasProvider &provider = _provider;
    const std::optional<VendaDocumento> documento = co_await provider.obterVenda(venda.id);
    if (!self || !documento || !isVisible()) co_return;
    co_await runDialog(new VendaDetalheDialog(*documento, this));
}

QCoro::Task<> VendasScreen::_imprimirRecibo(Venda venda) {
    QPointer<VendasScreen> self(this);
    VendasProvider &provider = _provider;
    const std::optional<VendaDocumento> documento = co_await provider.obterVenda(venda.id);
    if (!self || !documento || !isVisible()) co_return;
    const QString operador = _context.auth().nomeUsuario();
    bool ok = false;
    const int largura = _context.provider<ConfiguracoesProvider>()
                            .getConfig(QStringLiteral("largura_cupom"), QStringLiteral("80"))
                            .toInt(&ok);
    co_await runDialog(new ReciboDialog(*documento, venda.numero, operador, ok ? largura : 80,
                                        _context.printService(), this));
}

QCoro::Task<> VendasScreen::_converterOrcamento(Venda venda) {
    // The dialog shows its success in this window itself.
    co_await runDialog(new ConverterOrcamentoDialog(venda, _provider, this));
}

QCoro::Task<> VendasScreen::_cancelarVenda(Venda venda) {
    QPointer<VendasScreen> self(this);
    const QString mensagem = QStringLiteral("Deseja cancelar a venda #%1?\nValor: %2\n\n"
                                            "O estoque sera devolvido e o movimento de caixa revertido.")
                                 .arg(venda.numero, formatMoney(venda.total));
    // Named before the wait: g++ 12 destroys a braced temporary inside a co_await expression twice.
    const ConfirmDialog::Pergunta pergunta{QStringLiteral("Cancelar Venda"), mensagem,
                                           QStringLiteral("Cancelar Venda"), ConfirmDialog::Tom::Perigo,
                                           QStringLiteral("Voltar")};
    VendasProvider &provider = _provider;
    auto cancelar = [&provider, id = venda.id] { return provider.cancelarVenda(id); };
    const std::optional<bool> cancelada =
        co_await ConfirmDialog::confirmarEExecutar(this, pergunta, std::move(cancelar));
    if (!self || !cancelada || !isVisible()) co_return;
    SnackBar::show(this, *cancelada ? QStringLiteral("Venda cancelada com sucesso")
                                    : QStringLiteral("Erro ao cancelar venda"));
}
