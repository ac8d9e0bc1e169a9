/*
 * A search tab for warranty and exchange. Two text fields and a button trigger _buscar, which asks
 * the provider for sales by final customer and product code. A stacked area shows a spinner, a
 * start hint, a no-results notice or the results table. _busy, _buscou and the row count decide
 * the page in _mostrar, which runs after each change of state. Each search takes a ticket from
 * _buscas, so only the newest one updates the tab.
 */
#include "screens/consignacoes/garantia_tab.h"

#include "helpers/formatting.h"
#include "providers/consignacoes_provider.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/icons.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/spinner.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QLabel *aviso(const QString &texto, Style::Tone tom, QWidget *parent) {
    QLabel *l = ThemeKit::label(texto, Style::TextStyle::BodyMedium, tom, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QLineEdit *campo(const QString &nome, QWidget *parent) {
    auto *c = new QLineEdit(parent);
    c->setPlaceholderText(nome);
    c->setAccessibleName(nome);
    return c;
}

} // namespace

GarantiaTab::GarantiaTab(ConsignacoesProvider &provider, QWidget *parent)
    : QWidget(parent)
    , _provider(provider) {
    setObjectName(QStringLiteral("garantiaTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(ThemeKit::label(QStringLiteral("Localizar venda para garantia / troca"),
                                      Style::TextStyle::TitleMedium, this));
    layout->addWidget(
        ThemeKit::label(QStringLiteral("Busque pelo código do produto ou pelo nome do cliente final."),
                        Style::TextStyle::BodySmall, Style::Tone::Muted, this));
    auto *linha = new QHBoxLayout;
    linha->setSpacing(8);
    _codigo = campo(QStringLiteral("Código ou produto"), this);
    _cliente = campo(QStringLiteral("Cliente final"), this);
    _buscarBotao = ThemeKit::actionButton(QStringLiteral("search"), QStringLiteral("Buscar"),
                                          Style::Variant::Filled, this);
    linha->addWidget(_codigo, 1);
    linha->addWidget(_cliente, 1);
    linha->addWidget(_buscarBotao);
    layout->addLayout(linha);

    // The page index is cast straight to and from the Area enum in area() and _mostrar. So the
    // spinner, the hint, the empty notice and then the table must be added in that enum's order.
    _area = new QStackedWidget(this);
    auto *carregando = new QWidget(_area);
    auto *centro = new QVBoxLayout(carregando);
    centro->addWidget(new Spinner(32, carregando), 0, Qt::AlignCenter);
    _area->addWidget(carregando);
    _area->addWidget(
        aviso(QStringLiteral("Faça uma busca para localizar as vendas."), Style::Tone::Muted, _area));
    _area->addWidget(aviso(QStringLiteral("Nenhuma venda encontrada."), Style::Tone::Secondary, _area));

    const auto muted = [](const VendaGarantia &) { return AppTheme::textMuted(); };
    // A missing product description shows as empty text, and the observation column repeats its
    // text as a tooltip for clipped notes.
    _resultados = new RecordTableModel<VendaGarantia>(
        {
            {.header = QStringLiteral("Data"),
             .text = &VendaGarantia::data,
             .foreground = muted,
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Produto"),
             .text = [](const VendaGarantia &v) { return v.produtoDescricao.value_or(QString()); },
             .width = ColumnWidth::stretch(110, 200)},
            {.header = QStringLiteral("Código"),
             .text = &VendaGarantia::codigo,
             .foreground = muted,
             .width = ColumnWidth::value(64)},
            {.header = QStringLiteral("Vendedora"),
             .text = &VendaGarantia::vendedora,
             .width = ColumnWidth::stretch(90, 160)},
            {.header = QStringLiteral("Cliente final"),
             .text = &VendaGarantia::cliente,
             .width = ColumnWidth::givesWay(72, 220)},
            {.header = QStringLiteral("Obs./Garantia"),
             .text = &VendaGarantia::obs,
             .foreground = muted,
             .toolTip = &VendaGarantia::obs,
             .width = ColumnWidth::givesWay(56, 180)},
            {.header = QStringLiteral("Qtd"),
             .text = [](const VendaGarantia &v) { return formatQuantidade(v.quantidadeVendida); },
             .alignment = Qt::AlignCenter,
             .width = ColumnWidth::fit()},
        },
        this);
    _tabela = new QTableView(_area);
    _tabela->setObjectName(QStringLiteral("garantiaTable"));
    _tabela->setModel(_resultados);
    ListTable::prepare(_tabela, 40);
    _area->addWidget(_tabela);
    layout->addWidget(_area, 1);

    connect(_buscarBotao, &QPushButton::clicked, this, [this] { _buscar(); });
    // Enter searches again even while a search runs; the newest answer wins.
    connect(_codigo, &QLineEdit::returnPressed, this, [this] { _buscar(); });
    connect(_cliente, &QLineEdit::returnPressed, this, [this] { _buscar(); });
    // Starts on the hint, since _busy is false and no search has succeeded yet.
    _mostrar();
}

GarantiaTab::Area GarantiaTab::area() const {
    return Area(_area->currentIndex());
}

QCoro::Task<> GarantiaTab::_buscar() {
    // A new ticket makes every earlier search stale, and those results are dropped at the
    // isCurrent check below.
    const LoadSequence::Ticket ticket = _buscas.start();
    _busy = true;
    _mostrar();
    QPointer<GarantiaTab> self(this);
    ConsignacoesProvider &provider = _provider;
    // Both fields are read and trimmed before the await, so edits made while waiting only affect
    // the next search.
    const QString cliente = _cliente->text().trimmed();
    const QString codigo = _codigo->text().trimmed();
    std::optional<QList<VendaGarantia>> vendas;
    try {
        vendas = co_await provider.buscarGarantia(cliente, codigo);
    } catch (const std::exception &) {
        // The earlier results stay; no message.
    }
    // A stale or orphaned search returns before clearing _busy, so the spinner stays until the
    // current search finishes.
    if (!self || !_buscas.isCurrent(ticket)) co_return;
    _busy = false;
    // A failed search leaves vendas empty, so the rows and _buscou are kept. A first search that
    // fails therefore falls back to the start hint rather than "no sales".
    if (vendas) {
        _resultados->setRows(std::move(*vendas));
        _buscou = true;
    }
    _mostrar();
}

void GarantiaTab::_mostrar() {
    _buscarBotao->setEnabled(!_busy);
    // Busy shows the spinner. Before any successful search the hint shows; after one, zero rows
    // give the empty notice and any rows give the table.
    if (_busy)
        _area->setCurrentIndex(int(Area::Buscando));
    else if (!_buscou)
        _area->setCurrentIndex(int(Area::Inicio));
    else
        _area->setCurrentIndex(int(_resultados->rowCount() == 0 ? Area::Nenhuma : Area::Tabela));
}
