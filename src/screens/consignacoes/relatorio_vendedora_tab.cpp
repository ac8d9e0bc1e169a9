/*
 * Builds one reseller's sales report for a period and keeps it on screen until the next one
 * arrives. A row with the reseller choice, the period button and "Gerar" sits above a stacked area
 * with three pages: a spinner, a hint, and the report (three stat cards over a table of products).
 * The period starts as this month so far by the injected clock. The resellers are loaded once, on
 * the first turn of the event loop after construction, and `_gerar` asks the provider for the
 * chosen one's report. Every change of state ends in `_mostrar`, the single place that maps
 * `_busy`, `_relatorio` and the period onto the widgets.
 */
#include "screens/consignacoes/relatorio_vendedora_tab.h"

#include "helpers/formatting.h"
#include "providers/consignacoes_provider.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/date_range_picker.h"
#include "widgets/icons.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/stat_card.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Centred, muted text; used for the hint page and for the empty products page.
QLabel *aviso(const QString &texto, QWidget *parent) {
    QLabel *l = ThemeKit::label(texto, Style::TextStyle::BodyMedium, Style::Tone::Muted, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

// The date is taken after converting to local time, so the day sent to the server is the local
// calendar day and not the day of a UTC value.
QString RelatorioVendedoraTab::_fmt(const QDateTime &dataHora) {
    return dataHora.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

RelatorioVendedoraTab::RelatorioVendedoraTab(ConsignacoesProvider &provider, Clock relogio, QWidget *parent)
    : QWidget(parent)
    , _provider(provider)
    , _relogio(std::move(relogio)) {
    setObjectName(QStringLiteral("relatorioVendedoraTab"));
    // Both ends come from the injected clock: a reading on the 17th gives the 1st of that month at
    // 00:00 to that moment on the 17th.
    _fim = _relogio();
    _inicio = QDateTime(QDate(_fim.date().year(), _fim.date().month(), 1), QTime(0, 0));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *linha = new QHBoxLayout;
    linha->setSpacing(8);
    _vendedoras = new QComboBox(this);
    _vendedoras->setFixedWidth(280);
    _vendedoras->setPlaceholderText(QStringLiteral("Vendedora"));
    _vendedoras->setAccessibleName(QStringLiteral("Vendedora"));
    _periodoBotao =
        ThemeKit::actionButton(QStringLiteral("date_range"), QString(), Style::Variant::Outlined, this);
    _gerarBotao = ThemeKit::actionButton(QStringLiteral("bar_chart"), QStringLiteral("Gerar"),
                                         Style::Variant::Filled, this);
    linha->addWidget(_vendedoras);
    linha->addWidget(_periodoBotao);
    linha->addWidget(_gerarBotao);
    linha->addStretch(1);
    layout->addLayout(linha);

    // The pages are added in Area's order, Gerando (spinner) at 0, Inicio (hint) at 1 and
    // Relatorio at 2, because `area()` and `_mostrar` treat the stack index and the enum as the
    // same number.
    _area = new QStackedWidget(this);
    auto *carregando = new QWidget(_area);
    auto *centro = new QVBoxLayout(carregando);
    centro->addWidget(new Spinner(32, carregando), 0, Qt::AlignCenter);
    _area->addWidget(carregando);
    _area->addWidget(aviso(QStringLiteral("Selecione a vendedora e o período e clique em Gerar."), _area));
    _area->addWidget(_buildConteudo());
    layout->addWidget(_area, 1);

    connect(_periodoBotao, &QPushButton::clicked, this, [this] { _selecionarPeriodo(); });
    connect(_gerarBotao, &QPushButton::clicked, this, [this] { _gerar(); });
    // Shows the hint page and the period text before anything has loaded.
    _mostrar();
    // Deferring with a zero timeout lets the constructor return before the provider call starts.
    QTimer::singleShot(0, this, [this] { _carregarVendedoras(); });
}

QWidget *RelatorioVendedoraTab::_buildConteudo() {
    auto *rolagem = new QScrollArea(_area);
    rolagem->setAccessibleName(QStringLiteral("Relatório por Vendedora"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto *conteudo = new QWidget(rolagem);
    auto *coluna = new QVBoxLayout(conteudo);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(12);
    // `_mostrar` addresses these by position: 0 is the amount sold, 1 the number of sales, 2 the
    // pieces sold.
    _cartoes = {
        new StatCard(QStringLiteral("Total Vendido"), QStringLiteral("attach_money"), &AppTheme::success),
        new StatCard(QStringLiteral("Nº de Vendas"), QStringLiteral("receipt"), &AppTheme::accent),
        new StatCard(QStringLiteral("Peças Vendidas"), QStringLiteral("inventory_2"), &AppTheme::warning)};
    coluna->addWidget(StatCard::linha(conteudo, _cartoes));
    coluna->addWidget(
        ThemeKit::label(QStringLiteral("Produtos mais vendidos"), Style::TextStyle::TitleSmall, conteudo));

    _produtosArea = new QStackedWidget(conteudo);
    // Page 0 is this notice and page 1 the table; `_mostrar` picks between them by whether the
    // report has any products.
    _produtosArea->addWidget(aviso(QStringLiteral("Nenhuma venda no período."), _produtosArea));
    using Produto = RelatorioVendedora::Produto;
    _produtos = new RecordTableModel<Produto>(
        {
            {.header = QStringLiteral("Produto"),
             .text = [](const Produto &p) { return p.descricao; },
             .width = ColumnWidth::stretch(120)},
            {.header = QStringLiteral("Qtd"),
             .text = [](const Produto &p) { return formatQuantidade(p.quantidade); },
             .alignment = Qt::AlignCenter,
             .foreground = [](const Produto &) { return AppTheme::textMuted(); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Valor"),
             .text = [](const Produto &p) { return formatMoney(p.valor); },
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .font = [](const Produto &) { return boldFont(); },
             .width = ColumnWidth::fit()},
        },
        this);
    auto *tabela = new QTableView(_produtosArea);
    tabela->setObjectName(QStringLiteral("produtosVendedora"));
    tabela->setModel(_produtos);
    ListTable::prepare(tabela, 36);
    tabela->setMinimumHeight(200);
    _produtosArea->addWidget(tabela);
    coluna->addWidget(_produtosArea, 1);
    rolagem->setWidget(conteudo);
    return rolagem;
}

// The stack index is cast straight to Area, which relies on the page order set in the constructor.
RelatorioVendedoraTab::Area RelatorioVendedoraTab::area() const {
    return Area(_area->currentIndex());
}

// The tab may be destroyed while the request is pending, so it is watched through a QPointer and
// nothing of it is touched after resuming until that has been checked.
QCoro::Task<> RelatorioVendedoraTab::_carregarVendedoras() {
    QPointer<RelatorioVendedoraTab> self(this);
    ConsignacoesProvider &provider = _provider;
    QList<ParceiroConsignacao> vendedoras;
    try {
        vendedoras = co_await provider.carregarVendedoras();
    } catch (const std::exception &) {
        // An empty choice, no message.
        co_return;
    }
    // A tab closed during the load returns without touching the freed combo box.
    if (!self) co_return;
    for (const ParceiroConsignacao &v : std::as_const(vendedoras))
        _vendedoras->addItem(v.nome, v.id);
    // Leaves no reseller chosen, so the placeholder shows and `_gerar` refuses until one is
    // picked.
    _vendedoras->setCurrentIndex(-1);
}

QCoro::Task<> RelatorioVendedoraTab::_selecionarPeriodo() {
    QPointer<RelatorioVendedoraTab> self(this);
    // The picker runs from a fixed earliest day to today by the clock and opens on the current
    // period.
    DateRangePicker::Opcoes opcoes{QDate(2020, 1, 1), _relogio().date(),
                                   DateRange{_inicio.date(), _fim.date()}, _relogio};
    const std::optional<DateRange> escolhido = co_await DateRangePicker::escolher(this, std::move(opcoes));
    // A cancelled picker gives no range; then, as for a closed tab, the period stays as it was.
    if (!self || !escolhido) co_return;
    // The whole of both days is covered: the first from 00:00, the last up to 23:59:59.
    _inicio = QDateTime(escolhido->inicio, QTime(0, 0));
    _fim = QDateTime(escolhido->fim, QTime(23, 59, 59));
    _mostrar();
}

QCoro::Task<> RelatorioVendedoraTab::_gerar() {
    // Index -1 is the state `_carregarVendedoras` leaves when nothing is chosen.
    if (_vendedoras->currentIndex() < 0) {
        SnackBar::show(this, QStringLiteral("Selecione uma vendedora"));
        co_return;
    }
    // Set and shown before the request so "Gerar" is disabled and a second click cannot start
    // another one.
    _busy = true;
    _mostrar();
    QPointer<RelatorioVendedoraTab> self(this);
    ConsignacoesProvider &provider = _provider;
    // The item data is the reseller's id, stored by `addItem` when the list was loaded.
    const qint64 id = _vendedoras->currentData().toLongLong();
    std::optional<QString> inicio(_fmt(_inicio));
    std::optional<QString> fim(_fmt(_fim));
    // Two levels of emptiness: the outer stays empty when the request throws, the inner is empty
    // when the server answered without a report. A failure therefore keeps the earlier report,
    // while an empty answer clears it and brings back the hint page.
    std::optional<std::optional<RelatorioVendedora>> resposta;
    try {
        resposta = co_await provider.relatorioVendedora(id, std::move(inicio), std::move(fim));
    } catch (const std::exception &) {
        // The earlier report stays; no message.
    }
    // A destroyed tab returns here, with `_busy` left untouched.
    if (!self) co_return;
    _busy = false;
    // Only an answer that came replaces the report, even an empty one.
    if (resposta) _relatorio = *resposta;
    _mostrar();
}

// The period text and the enabled state of "Gerar" are refreshed on every call; then a running
// request shows the spinner, no report shows the hint, and only otherwise are the cards and the
// table filled.
void RelatorioVendedoraTab::_mostrar() {
    _periodoBotao->setText(DateRange{_inicio.date(), _fim.date()}.texto());
    _periodoBotao->setAccessibleName(QStringLiteral("Período: ") + _periodoBotao->text());
    _gerarBotao->setEnabled(!_busy);
    if (_busy) {
        _area->setCurrentIndex(int(Area::Gerando));
        return;
    }
    if (!_relatorio) {
        _area->setCurrentIndex(int(Area::Inicio));
        return;
    }
    _cartoes[0]->setValor(formatMoney(_relatorio->totalVendido));
    _cartoes[1]->setValor(formatQuantidade(_relatorio->totalVendas));
    _cartoes[2]->setValor(formatQuantidade(_relatorio->totalQtd));
    _produtos->setRows(_relatorio->produtos);
    // An empty product list shows the "Nenhuma venda no período." notice instead of an empty
    // table.
    _produtosArea->setCurrentIndex(_relatorio->produtos.isEmpty() ? 0 : 1);
    _area->setCurrentIndex(int(Area::Relatorio));
}
