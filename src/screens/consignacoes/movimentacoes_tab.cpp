/*
 * Builds the consignments tab as a view over ConsignacoesProvider: four counter cards, a filter
 * row, and a list body that holds the table and the page switcher. The constructor builds these,
 * connects the provider's changed signal to _atualizar and calls it once. The filter chips, the
 * clear button, the retry button and the page chevrons only write to the provider (setTipo,
 * setStatus, limparFiltros, carregarConsignacoes, setPage). No click changes a widget directly;
 * each waits for changed, and _atualizar then redraws cards, chips, table, body and switcher. Row
 * action buttons become the detalhes, acerto and cancelamento signals. The builder helpers create
 * the widgets that _atualizar uses, so they must run before its first call.
 */
#include "screens/consignacoes/movimentacoes_tab.h"

#include "helpers/formatting.h"
#include "providers/consignacoes_provider.h"
#include "screens/consignacoes/consignacao_textos.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/chip_delegate.h"
#include "widgets/filter_chip.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/stat_card.h"
#include "widgets/theme_kit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order must match the column list given to the model in _corpoDaLista, because the delegates
// are attached by these indices; for example, Acoes is index 8, the ninth column.
enum Coluna { Numero, Tipo, Parceiro, Itens, ValorTotal, Acertado, Status, Data, Acoes };

constexpr Qt::Alignment kNumero = Qt::AlignRight | Qt::AlignVCenter;

// Type and status chips stand for "no filter" with this value.
const QString kTodas = QStringLiteral("todas");

// Builds an icon-only page button, so the tooltip and accessible name are its only text.
// StrongFocus lets it take focus by Tab as well as by click.
QToolButton *chevron(const QString &icone, const QString &nome, QWidget *parent) {
    auto *b = new QToolButton(parent);
    b->setIcon(Icons::icon(icone, AppTheme::textPrimary(), 22));
    b->setToolTip(nome);
    b->setAccessibleName(nome);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

// Details are offered for every status. Settling and cancelling are offered only where emAberto
// holds, so a closed consignment shows just the eye icon.
bool MovimentacoesTab::ofereceAcao(const Consignacao &consignacao, Acao acao) {
    return acao == VerDetalhes || ConsignacaoTextos::emAberto(consignacao.status);
}

MovimentacoesTab::MovimentacoesTab(ConsignacoesProvider &provider, QWidget *parent)
    : QWidget(parent)
    , _provider(provider) {
    setObjectName(QStringLiteral("movimentacoesTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // The card order matters because _atualizar writes them by index: 0 total, 1 open or partial,
    // 2 saídas, 3 entradas.
    _cartoes = {
        new StatCard(QStringLiteral("Total"), QStringLiteral("swap_vert"), &AppTheme::accent),
        new StatCard(QStringLiteral("Abertas/Parciais"), QStringLiteral("pending_actions"),
                     &AppTheme::warning),
        new StatCard(QStringLiteral("Saídas"), QStringLiteral("arrow_upward"), &AppTheme::danger),
        new StatCard(QStringLiteral("Entradas"), QStringLiteral("arrow_downward"), &AppTheme::success)};
    layout->addWidget(StatCard::linha(this, _cartoes));
    layout->addWidget(_filtros());
    layout->addWidget(_corpoDaLista(), 1);

    // The single direct call shows what the provider already holds without asking it to load;
    // every later redraw comes from changed.
    connect(&_provider, &ConsignacoesProvider::changed, this, &MovimentacoesTab::_atualizar);
    _atualizar();
}

QWidget *MovimentacoesTab::_filtros() {
    auto *linha = new QWidget(this);
    auto *row = new QHBoxLayout(linha);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Both chip groups are owned by the tab, but their chips go into this row. chosen delivers the
    // value of the clicked chip.
    _tipos = new FilterChipGroup(this);
    _tipos->addChip(QStringLiteral("Todas"), kTodas, row, linha);
    _tipos->addChip(QStringLiteral("Saída"), QStringLiteral("saida"), row, linha);
    _tipos->addChip(QStringLiteral("Entrada"), QStringLiteral("entrada"), row, linha);
    auto *separador = new QFrame(linha);
    separador->setFrameShape(QFrame::VLine);
    separador->setFixedHeight(24);
    Style::set(separador, Style::Surface::Outline);
    row->addSpacing(4);
    row->addWidget(separador);
    row->addSpacing(4);
    _status = new FilterChipGroup(this);
    _status->addChip(QStringLiteral("Abertas"), QStringLiteral("aberta"), row, linha);
    _status->addChip(QStringLiteral("Parciais"), QStringLiteral("parcial"), row, linha);
    _status->addChip(QStringLiteral("Fechadas"), QStringLiteral("fechada"), row, linha);
    _limpar = ThemeKit::actionButton(QStringLiteral("clear"), QStringLiteral("Limpar"), Style::Variant::Text,
                                     linha);
    row->addWidget(_limpar);
    row->addStretch(1);

    // The "todas" chip becomes nullopt, so the provider drops the type filter; "saida" and
    // "entrada" are passed as they are.
    connect(_tipos, &FilterChipGroup::chosen, this, [this](const QString &valor) {
        _provider.setTipo(valor == kTodas ? std::nullopt : std::optional<QString>(valor));
    });
    // Status has no "all" chip, so its value is always passed as it is; dropping a status filter
    // goes through Limpar.
    connect(_status, &FilterChipGroup::chosen, this,
            [this](const QString &valor) { _provider.setStatus(valor); });
    connect(_limpar, &QPushButton::clicked, this, [this] { _provider.limparFiltros(); });
    return linha;
}

QWidget *MovimentacoesTab::_corpoDaLista() {
    auto *area = new QWidget(this);
    auto *coluna = new QVBoxLayout(area);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(8);

    _corpo = new ListBody(area);
    auto *tentar = ThemeKit::actionButton(QStringLiteral("refresh"), QStringLiteral("Tentar Novamente"),
                                          Style::Variant::Outlined);
    // Retrying only asks the provider to reload; the list returns to the screen through changed
    // and _atualizar.
    connect(tentar, &QPushButton::clicked, this, [this] { _provider.carregarConsignacoes(); });
    _corpo->setErro(QString(), tentar);
    _corpo->setVazia(QStringLiteral("swap_vert"), &AppTheme::textMuted,
                     QStringLiteral("Nenhuma consignação registrada"));

    // The same lambda feeds the text and the tooltip, so a name cut short by the column width can
    // still be read in full.
    auto parceiro = [](const Consignacao &c) { return c.parceiro(); };
    _modelo = new RecordTableModel<Consignacao>(
        {
            {.header = QStringLiteral("Número"),
             .text = [](const Consignacao &c) { return c.numero; },
             .foreground = [](const Consignacao &) { return AppTheme::accent(); },
             .font = [](const Consignacao &) { return demiBoldFont(); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Tipo"),
             .text = [](const Consignacao &c) { return ConsignacaoTextos::tipo(c.tipo).texto; },
             .foreground = [](const Consignacao &c) { return ConsignacaoTextos::tipo(c.tipo).cor; },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Parceiro"),
             .text = parceiro,
             .toolTip = parceiro,
             // A few letters of a name hardly say whose the consignment is.
             .width = ColumnWidth::stretch(96, 150)},
            {.header = QStringLiteral("Itens"),
             .text = [](const Consignacao &c) { return QString::number(c.totalItens); },
             .alignment = Qt::AlignCenter,
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Valor Total"),
             .text = [](const Consignacao &c) { return formatMoney(c.valorTotal); },
             .alignment = kNumero,
             .font = [](const Consignacao &) { return demiBoldFont(); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Acertado"),
             .text = [](const Consignacao &c) { return formatMoney(c.valorAcertado); },
             .alignment = kNumero,
             .foreground = [](const Consignacao &) { return AppTheme::success(); },
             .width = ColumnWidth::value(44)},
            {.header = QStringLiteral("Status"),
             .text = [](const Consignacao &c) { return ConsignacaoTextos::status(c.status).texto; },
             .foreground = [](const Consignacao &c) { return ConsignacaoTextos::status(c.status).cor; },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Data"),
             .text =
                 [](const Consignacao &c) {
                     // A row without a creation time shows "-" instead of a date.
                     return c.criadoEm ? formatDateTime(*c.criadoEm) : QStringLiteral("-");
                 },
             .width = ColumnWidth::value(44)},
            {.header = QStringLiteral("Ações"),
             .text = [](const Consignacao &) { return QString(); },
             .width = ColumnWidth::fit()},
        },
        this);
    // Rows are keyed by the consignment id.
    _modelo->setRowKey(&Consignacao::id);

    _tabela = new QTableView(_corpo);
    _tabela->setObjectName(QStringLiteral("consignacoesTable"));
    _tabela->setAccessibleName(QStringLiteral("Consignações"));
    _tabela->setModel(_modelo);
    _tabela->setItemDelegateForColumn(Tipo, new ChipDelegate(_tabela));
    _tabela->setItemDelegateForColumn(Status, new ChipDelegate(_tabela));
    // The position of each button in this list is the int acao the delegate reports, so it must
    // follow the Acao enum: 0 details, 1 settle, 2 cancel.
    auto *acoes = new IconActionsDelegate(
        {{QStringLiteral("visibility"), QStringLiteral("Ver detalhes"), &AppTheme::accent},
         {QStringLiteral("check_circle"), QStringLiteral("Registrar acerto"), &AppTheme::success},
         {QStringLiteral("cancel"), QStringLiteral("Cancelar consignação"), &AppTheme::danger}},
        _tabela);
    // The row index is checked against rowCount before record() is read, and a row out of range
    // gets no buttons.
    acoes->setVisivel([this](int row, int acao) {
        return row >= 0 && row < _modelo->rowCount() && ofereceAcao(_modelo->record(row), Acao(acao));
    });
    _tabela->setItemDelegateForColumn(Acoes, acoes);
    ListTable::prepare(_tabela, 44);
    acoes->nomearNasLinhas(_modelo);
    // The record is copied before emitting, so cancelamento carries a whole Consignacao while the
    // other two signals carry only the id. Exactly one signal fires for each valid action.
    connect(acoes, &IconActionsDelegate::acionada, this, [this](int row, int acao) {
        if (row < 0 || row >= _modelo->rowCount()) return;
        const Consignacao c = _modelo->record(row);
        if (acao == VerDetalhes) emit detalhes(c.id);
        if (acao == RegistrarAcerto) emit acerto(c.id);
        if (acao == Cancelar) emit cancelamento(c);
    });

    auto *lista = new QWidget(_corpo);
    auto *listaLayout = new QVBoxLayout(lista);
    listaLayout->setContentsMargins(0, 0, 0, 0);
    listaLayout->setSpacing(8);
    listaLayout->addWidget(_tabela, 1);
    // The switcher sits under the table inside the same list widget given to the body.
    listaLayout->addWidget(_switcher());
    _corpo->setLista(lista);
    coluna->addWidget(_corpo, 1);
    return area;
}

QWidget *MovimentacoesTab::_switcher() {
    _paginador = new QWidget(this);
    _paginador->setObjectName(QStringLiteral("paginador"));
    auto *row = new QHBoxLayout(_paginador);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    _anterior = chevron(QStringLiteral("chevron_left"), QStringLiteral("Página anterior"), _paginador);
    _pagina = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, _paginador);
    _proxima = chevron(QStringLiteral("chevron_right"), QStringLiteral("Próxima página"), _paginador);
    row->addWidget(_anterior);
    row->addWidget(_pagina);
    row->addWidget(_proxima);
    row->addStretch(1);
    // The chevrons only ask for the neighbouring page. They stay within range because _atualizar
    // disables previous on page 1 and next on the last page.
    connect(_anterior, &QToolButton::clicked, this, [this] { _provider.setPage(_provider.page() - 1); });
    connect(_proxima, &QToolButton::clicked, this, [this] { _provider.setPage(_provider.page() + 1); });
    return _paginador;
}

void MovimentacoesTab::_atualizar() {
    // The reference is taken once, so the cards, the model and the empty check all read the same
    // list.
    const QList<Consignacao> &rows = _provider.consignacoes();
    const auto contar = [&rows](auto condicao) {
        return QString::number(std::count_if(rows.cbegin(), rows.cend(), condicao));
    };
    // Only "Total" counts every match; the others count the page on screen.
    _cartoes[0]->setValor(QString::number(_provider.total()));
    // On a page of 20 rows with 5 open ones this card shows 5, even when card 0 shows 300.
    _cartoes[1]->setValor(contar([](const Consignacao &c) { return ConsignacaoTextos::emAberto(c.status); }));
    _cartoes[2]->setValor(contar([](const Consignacao &c) { return c.tipo == QLatin1String("saida"); }));
    _cartoes[3]->setValor(contar([](const Consignacao &c) { return c.tipo == QLatin1String("entrada"); }));

    // The chips follow the provider, so a reset by limparFiltros is shown as well. No type selects
    // "Todas"; no status selects an empty value, which matches none of the status chips.
    _tipos->select(_provider.tipo().value_or(kTodas));
    _status->select(_provider.status().value_or(QString()));
    // Limpar appears only while a type or a status filter is set.
    _limpar->setVisible(_provider.tipo() || _provider.status());

    // The model is filled before the body picks loading, error, empty or list.
    _modelo->setRows(rows);
    _corpo->mostrar(_provider.isLoading(), _provider.error(), rows.isEmpty());

    const int paginas = _provider.paginas();
    const int pagina = _provider.page();
    // Pages count from 1. With 3 pages on page 1, the switcher shows, previous is disabled and
    // next is enabled. One page, or an empty page, hides the switcher.
    _paginador->setVisible(paginas > 1 && !rows.isEmpty());
    _anterior->setEnabled(pagina > 1);
    _proxima->setEnabled(pagina < paginas);
    _pagina->setText(
        QStringLiteral("Página %1 de %2 (%3 registros)").arg(pagina).arg(paginas).arg(_provider.total()));
}
