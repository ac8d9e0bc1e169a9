#include "screens/devolucoes/devolucoes_screen.h"

#include "context/app_context.h"
#include "helpers/cents.h"
#include "helpers/formatting.h"
#include "helpers/list_texts.h"
#include "providers/devolucoes_provider.h"
#include "screens/devolucoes/detalhes_devolucao_dialog.h"
#include "screens/devolucoes/devolucoes_formato.h"
#include "screens/devolucoes/nova_devolucao_dialog.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/await_dialog.h"
#include "widgets/chip_delegate.h"
#include "widgets/filter_chip.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/icons.h"
#include "widgets/list_table.h"
#include "widgets/spinner.h"
#include "widgets/stat_card.h"
#include "widgets/theme_kit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace devolucoes_screen {

namespace {

constexpr Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

QList<RecordColumn<Devolucao>> colunas() {
    const auto motivo = [](const Devolucao &d) { return textOrDashIfAbsent(d.motivo); };
    const auto data = [](const Devolucao &d) { return formatDateTimeAsWrittenOrDash(d.dataDevolucao); };
    // Long names are cut to keep the table within the window; the whole name shows on hover.
    const auto cliente = [](const Devolucao &d) { return textOrDashIfAbsent(d.clienteNome); };
    const auto status = [](const Devolucao &d) {
        return DevolucoesFormato::statusBadge(d.status.value_or(QString()));
    };
    return {
        {.header = QStringLiteral("ID"),
         .text = [](const Devolucao &d) { return QStringLiteral("#") + d.idTexto; },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Venda"),
         .text = [](const Devolucao &d) { return textOrDashIfAbsent(d.vendaNumero); },
         .foreground = [](const Devolucao &) { return AppTheme::accent(); },
         // Whole, as the sale's number is of no use cut: a 1024-wide window has no room for every value of a
         // return, and the time of its date gives way instead, the day still whole.
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Tipo"),
         .text = [](const Devolucao &d) { return DevolucoesFormato::tipoBadge(d.tipo).texto; },
         .foreground = [](const Devolucao &d) { return DevolucoesFormato::tipoBadge(d.tipo).cor; },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Cliente"),
         .text = cliente,
         .toolTip = cliente,
         .width = ColumnWidth::stretch(64, 160)},
        {.header = QStringLiteral("Motivo"),
         .text = motivo,
         .toolTip = motivo,
         .width = ColumnWidth::givesWay(56, 200)},
        {.header = QStringLiteral("Valor"),
         .text = [](const Devolucao &d) { return formatMoney(d.valorTotal); },
         .alignment = kDireita,
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Restituição"),
         .text =
             [](const Devolucao &d) { return DevolucoesFormato::restituicaoBadge(d.formaRestituicao).texto; },
         .foreground = [](const Devolucao &) { return AppTheme::textSecondary(); },
         .toolTip =
             [](const Devolucao &d) { return DevolucoesFormato::restituicaoBadge(d.formaRestituicao).texto; },
         .decoration =
             [](const Devolucao &d) {
                 return Icons::icon(DevolucoesFormato::restituicaoBadge(d.formaRestituicao).icone,
                                    AppTheme::textSecondary(), 16);
             },
         .width = ColumnWidth::givesWay(48, 140)},
        {.header = QStringLiteral("Status"),
         .text = [status](const Devolucao &d) { return status(d).texto; },
         .foreground = [status](const Devolucao &d) { return status(d).cor; },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Data"), .text = data, .toolTip = data, .width = ColumnWidth::value(72)},
        {.header = QStringLiteral("Ações"),
         .text = [](const Devolucao &) { return QString(); },
         .width = ColumnWidth::fit()},
    };
}

} // namespace
} // namespace devolucoes_screen

using namespace devolucoes_screen;

DevolucoesScreen::DevolucoesScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _context(context)
    , _provider(context.provider<DevolucoesProvider>()) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addWidget(_buildHeader());
    layout->addWidget(_buildStatCards());
    layout->addWidget(_buildFilters());
    layout->addWidget(_buildTable(), 1);

    connect(&_provider, &DevolucoesProvider::changed, this, &DevolucoesScreen::_atualizar);
    _atualizar();
    // After the first frame, under the filters the provider already holds.
    QTimer::singleShot(0, this, [this] { _provider.carregarDevolucoes(); });
}

QWidget *DevolucoesScreen::_buildHeader() {
    auto *cabecalho = new QWidget(this);
    auto *row = new QHBoxLayout(cabecalho);
    row->setContentsMargins(0, 0, 0, 0);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(
        ThemeKit::label(QStringLiteral("Trocas e Devoluções"), Style::TextStyle::HeadlineSmall, cabecalho));
    textos->addWidget(ThemeKit::label(QStringLiteral("Gerencie devoluções, trocas e créditos de clientes"),
                                      Style::TextStyle::BodyMedium, Style::Tone::Secondary, cabecalho));
    row->addLayout(textos);
    row->addStretch(1);
    auto *nova = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Nova Devolução"),
                                        Style::Variant::Filled, cabecalho);
    row->addWidget(nova, 0, Qt::AlignVCenter);
    connect(nova, &QPushButton::clicked, this, [this] { _showNovaDevolucaoDialog(); });
    return cabecalho;
}

QWidget *DevolucoesScreen::_buildStatCards() {
    auto *linha = new QWidget(this);
    auto *row = new QHBoxLayout(linha);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    _total =
        new StatCard(QStringLiteral("Total"), QStringLiteral("assignment_return"), &AppTheme::accent, linha);
    _devolucoes =
        new StatCard(QStringLiteral("Devoluções"), QStringLiteral("undo"), &AppTheme::warning, linha);
    _trocas =
        new StatCard(QStringLiteral("Trocas"), QStringLiteral("swap_horiz"), &AppTheme::primaryColor, linha);
    _valor =
        new StatCard(QStringLiteral("Valor Total"), QStringLiteral("attach_money"), &AppTheme::danger, linha);
    for (StatCard *card : {_total, _devolucoes, _trocas, _valor})
        row->addWidget(card, 1);
    return linha;
}

QWidget *DevolucoesScreen::_buildFilters() {
    auto *linha = new QWidget(this);
    auto *row = new QHBoxLayout(linha);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const auto chip = [this, linha, row](const QString &rotulo, std::function<void()> acao) {
        auto *c = new FilterChip(rotulo, linha);
        c->setCheckable(true);
        c->setAccessibleName(rotulo);
        row->addWidget(c);
        _chips.append(c);
        // A tap never unselects: it loads again, and the chips follow the provider's filters.
        connect(c, &FilterChip::clicked, this, [this, acao = std::move(acao)] {
            acao();
            _atualizar();
        });
    };
    chip(QStringLiteral("Todas"), [this] { _provider.limparFiltros(); });
    chip(QStringLiteral("Devoluções"), [this] { _provider.setTipo(QStringLiteral("devolucao")); });
    chip(QStringLiteral("Trocas"), [this] { _provider.setTipo(QStringLiteral("troca")); });
    auto *separador = new QFrame(linha);
    separador->setFrameShape(QFrame::VLine);
    separador->setFixedHeight(24);
    row->addSpacing(4);
    row->addWidget(separador);
    row->addSpacing(4);
    chip(QStringLiteral("Finalizadas"), [this] { _provider.setStatus(QStringLiteral("finalizada")); });
    chip(QStringLiteral("Pendentes"), [this] { _provider.setStatus(QStringLiteral("pendente")); });
    row->addStretch(1);
    return linha;
}

QWidget *DevolucoesScreen::_buildTable() {
    _area = new ListBody(this);
    _area->spinner()->setColor(AppTheme::accent());
    auto *tentar = new QPushButton(QStringLiteral("Tentar Novamente"));
    tentar->setAccessibleName(tentar->text());
    connect(tentar, &QPushButton::clicked, this, [this] { _provider.carregarDevolucoes(); });
    _area->setErro(QString(), tentar);
    _area->setVazia(QStringLiteral("swap_horiz"), &AppTheme::textMuted,
                    QStringLiteral("Nenhuma devolução registrada"));

    _modelo = new RecordTableModel<Devolucao>(colunas(), this);
    _modelo->setRowKey(&Devolucao::id);
    _tabela = new QTableView(_area);
    _tabela->setObjectName(QStringLiteral("tabelaDevolucoes"));
    _tabela->setModel(_modelo);
    ListTable::prepareRows(_tabela, 40);
    _tabela->setItemDelegateForColumn(ColunaTipo, new ChipDelegate(_tabela));
    _tabela->setItemDelegateForColumn(ColunaStatus, new ChipDelegate(_tabela));
    auto *acoes = new IconActionsDelegate(
        {{QStringLiteral("visibility"), QStringLiteral("Ver detalhes"), &AppTheme::accent}}, _tabela);
    _tabela->setItemDelegateForColumn(ColunaAcoes, acoes);
    _area->setLista(_tabela);
    acoes->nomearNasLinhas(_modelo);
    connect(acoes, &IconActionsDelegate::acionada, this, [this](int row, int) {
        if (row >= 0 && row < _modelo->rowCount()) _showDetalhes(_modelo->record(row).id);
    });
    return _area;
}

Pagina DevolucoesScreen::pagina() const {
    return _area->pagina();
}

FilterChip *DevolucoesScreen::chip(const QString &rotulo) const {
    for (FilterChip *c : _chips)
        if (c->text() == rotulo) return c;
    return nullptr;
}

void DevolucoesScreen::_atualizar() {
    const QList<Devolucao> &lista = _provider.devolucoes();
    _modelo->setRows(lista);

    int devolucoes = 0;
    int trocas = 0;
    Cents valor;
    for (const Devolucao &d : lista) {
        if (d.tipo == QLatin1String("devolucao")) ++devolucoes;
        if (d.tipo == QLatin1String("troca")) ++trocas;
        valor += Cents::of(d.valorTotal);
    }
    _total->setValor(QString::number(_provider.total()));
    _devolucoes->setValor(QString::number(devolucoes));
    _trocas->setValor(QString::number(trocas));
    _valor->setValor(formatMoney(valor.amount()));

    const auto &tipo = _provider.tipo();
    const auto &status = _provider.status();
    const bool selecionados[] = {!tipo && !status, tipo == QStringLiteral("devolucao"),
                                 tipo == QStringLiteral("troca"), status == QStringLiteral("finalizada"),
                                 status == QStringLiteral("pendente")};
    for (int i = 0; i < _chips.size(); ++i)
        _chips[i]->setChecked(selecionados[i]);

    _area->mostrar(_provider.isLoading(), _provider.error(), lista.isEmpty());
}

QCoro::Task<> DevolucoesScreen::_showNovaDevolucaoDialog() {
    // A recorded return has already reloaded the list: nothing to do afterwards.
    co_await runDialog(new NovaDevolucaoDialog(_provider, this));
}

QCoro::Task<> DevolucoesScreen::_showDetalhes(qint64 id) {
    QPointer<DevolucoesScreen> self(this);
    DevolucoesProvider &provider = _provider;
    const std::optional<Devolucao> devolucao = co_await provider.obterDevolucao(id);
    if (!self || !devolucao || !isVisible()) co_return;
    co_await runDialog(new DetalhesDevolucaoDialog(*devolucao, this));
}
