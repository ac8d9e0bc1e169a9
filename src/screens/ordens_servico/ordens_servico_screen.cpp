#include "screens/ordens_servico/ordens_servico_screen.h"

#include "context/app_context.h"
#include "helpers/formatting.h"
#include "providers/clientes_provider.h"
#include "providers/ordens_servico_provider.h"
#include "providers/produtos_provider.h"
#include "providers/servicos_provider.h"
#include "screens/ordens_servico/finalizar_os_dialog.h"
#include "screens/ordens_servico/nova_os_dialog.h"
#include "screens/ordens_servico/os_detalhe_dialog.h"
#include "screens/ordens_servico/os_status.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/await_dialog.h"
#include "widgets/chip_delegate.h"
#include "widgets/confirm_dialog.h"
#include "widgets/filter_chip.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/snack_bar.h"
#include "widgets/stat_card.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum Coluna { ColNumero, ColCliente, ColPrestador, ColStatus, ColTotal, ColData, ColAcoes };
enum Acao { VerDetalhes, Finalizar, Cancelar };

QString ouTraco(const std::optional<QString> &texto) {
    return texto && !texto->isEmpty() ? *texto : QStringLiteral("-");
}

QFont sublinhado() {
    QFont f;
    f.setUnderline(true);
    f.setWeight(QFont::DemiBold);
    return f;
}

QLabel *centrado(const QString &texto, Style::Tone tom, QWidget *parent) {
    QLabel *l = ThemeKit::label(texto, Style::TextStyle::BodyLarge, tom, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

// Shows a dialog of the screen, waits for its answer and disposes of it.
template <typename D> QCoro::Task<int> mostrar(D *dialog) {
    QPointer<D> d(dialog);
    const int resposta = co_await awaitDialog(d);
    if (d) d->deleteLater();
    co_return resposta;
}

} // namespace

OrdensServicoScreen::OrdensServicoScreen(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , _provider(context.provider<OrdensServicoProvider>())
    , _clientes(context.provider<ClientesProvider>())
    , _servicos(context.provider<ServicosProvider>())
    , _produtos(context.provider<ProdutosProvider>()) {
    setObjectName(QStringLiteral("ordensServicoScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addWidget(_buildHeader());
    layout->addWidget(_buildStatCards());
    layout->addWidget(_buildSearchRow());
    layout->addWidget(_buildBody(), 1);

    connect(&_provider, &OrdensServicoProvider::changed, this, &OrdensServicoScreen::_refresh);
    _refresh();
    // The first load goes out with the search and status the provider still holds.
    QTimer::singleShot(0, this, [this] { _provider.carregarOrdens(); });
}

QWidget *OrdensServicoScreen::_buildHeader() {
    auto *cabecalho = new QWidget(this);
    auto *row = new QHBoxLayout(cabecalho);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new IconLabel(QStringLiteral("assignment"), 32, &AppTheme::accent, cabecalho));
    auto *titulos = new QVBoxLayout;
    titulos->setSpacing(2);
    titulos->addWidget(
        ThemeKit::label(QStringLiteral("Ordens de Servico"), Style::TextStyle::HeadlineSmall, cabecalho));
    titulos->addWidget(ThemeKit::label(QStringLiteral("Gerenciamento de ordens de servico"),
                                       Style::TextStyle::BodyMedium, Style::Tone::Secondary, cabecalho));
    row->addLayout(titulos);
    row->addStretch(1);
    auto *nova = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Nova OS"),
                                        Style::Variant::Filled, cabecalho);
    row->addWidget(nova);
    connect(nova, &QPushButton::clicked, this, [this] { _abrirNovaOs(); });
    return cabecalho;
}

QWidget *OrdensServicoScreen::_buildStatCards() {
    auto *cartoes = new QWidget(this);
    auto *row = new QHBoxLayout(cartoes);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    _total = new StatCard(QStringLiteral("Total"), QStringLiteral("assignment"), &AppTheme::accent, cartoes);
    _abertas =
        new StatCard(QStringLiteral("Abertas"), QStringLiteral("pending"), &AppTheme::warning, cartoes);
    _finalizadas = new StatCard(QStringLiteral("Finalizadas"), QStringLiteral("check_circle"),
                                &AppTheme::success, cartoes);
    _canceladas =
        new StatCard(QStringLiteral("Canceladas"), QStringLiteral("cancel"), &AppTheme::danger, cartoes);
    for (StatCard *card : {_total, _abertas, _finalizadas, _canceladas})
        row->addWidget(card, 1);
    return cartoes;
}

QWidget *OrdensServicoScreen::_buildSearchRow() {
    auto *linha = new QWidget(this);
    auto *row = new QHBoxLayout(linha);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    _busca = new QLineEdit(linha);
    _busca->setObjectName(QStringLiteral("buscaOrdens"));
    _busca->setPlaceholderText(QStringLiteral("Buscar por numero, cliente, pedido..."));
    _busca->setAccessibleName(QStringLiteral("Buscar ordens de servico"));
    _busca->addAction(Icons::icon(QStringLiteral("search"), AppTheme::textSecondary(), 18),
                      QLineEdit::LeadingPosition);
    _busca->setFixedHeight(40);
    row->addWidget(_busca, 1);
    row->addSpacing(8);

    _chips = new FilterChipGroup(this);
    const std::pair<const char *, const char *> chips[] = {{"Todas", ""},
                                                           {"Abertas", "aberta"},
                                                           {"Em Andamento", "em_andamento"},
                                                           {"Finalizadas", "finalizada"},
                                                           {"Canceladas", "cancelada"}};
    for (const auto &[rotulo, valor] : chips)
        _chips->addChip(QString::fromLatin1(rotulo), QString::fromLatin1(valor), row, linha);
    _chips->select(_statusSelecionado);
    connect(_chips, &FilterChipGroup::chosen, this, &OrdensServicoScreen::_setStatusFilter);
    connect(_busca, &QLineEdit::textChanged, this, &OrdensServicoScreen::_onSearch);
    return linha;
}

QWidget *OrdensServicoScreen::_buildBody() {
    _corpo = new ListBody(this);
    QLabel *erro = centrado(QString(), Style::Tone::Danger, _corpo);
    erro->setObjectName(QStringLiteral("erroTexto"));
    _corpo->setErro(erro, erro, QStringLiteral("Erro: "));
    _corpo->setVazia(centrado(QStringLiteral("Nenhuma OS encontrada"), Style::Tone::Muted, _corpo));

    _modelo = new RecordTableModel<OrdemServico>(
        {
            {.header = QStringLiteral("Numero"),
             .text = [](const OrdemServico &o) { return QStringLiteral("#") + o.numero; },
             .foreground = [](const OrdemServico &) { return AppTheme::accent(); },
             .font = [](const OrdemServico &) { return sublinhado(); },
             .toolTip = [](const OrdemServico &) { return QStringLiteral("Ver Detalhes"); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Cliente"),
             .text = [](const OrdemServico &o) { return ouTraco(o.clienteNome); },
             .toolTip = [](const OrdemServico &o) { return o.clienteNome.value_or(QString()); },
             .width = ColumnWidth::stretch(96, 200)},
            {.header = QStringLiteral("Prestador"),
             .text = [](const OrdemServico &o) { return ouTraco(o.prestadorNome); },
             .toolTip = [](const OrdemServico &o) { return o.prestadorNome.value_or(QString()); },
             .width = ColumnWidth::givesWay(56, 160)},
            {.header = QStringLiteral("Status"),
             .text = [](const OrdemServico &o) { return osStatusVisual(o.status).rotulo; },
             .foreground = [](const OrdemServico &o) { return osStatusVisual(o.status).cor; },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Total"),
             .text = [](const OrdemServico &o) { return formatMoney(o.total); },
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Data"),
             .text = [](const OrdemServico &o) { return formatarDataOs(o.dataInicio); },
             .width = ColumnWidth::value(80)},
            {.header = QStringLiteral("Acoes"),
             .text = [](const OrdemServico &) { return QString(); },
             .width = ColumnWidth::fit()},
        },
        this);
    _modelo->setRowKey(&OrdemServico::id);

    _tabela = new QTableView(_corpo);
    _tabela->setObjectName(QStringLiteral("ordensTable"));
    _tabela->setModel(_modelo);
    _tabela->setItemDelegateForColumn(ColStatus, new ChipDelegate(_tabela));
    auto *acoes = new IconActionsDelegate(
        {{QStringLiteral("visibility"), QStringLiteral("Ver Detalhes"), &AppTheme::textSecondary},
         {QStringLiteral("check_circle"), QStringLiteral("Finalizar"), &AppTheme::success},
         {QStringLiteral("cancel"), QStringLiteral("Cancelar"), &AppTheme::danger}},
        _tabela);
    // Only an open order can be finished or cancelled.
    acoes->setVisivel([this](int row, int acao) {
        return acao == VerDetalhes ||
               (row >= 0 && row < _modelo->rowCount() && osPodeMudar(_modelo->record(row).status));
    });
    _tabela->setItemDelegateForColumn(ColAcoes, acoes);
    ListTable::prepare(_tabela, 44);
    _tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _corpo->setLista(_tabela);

    connect(_tabela, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == ColNumero && index.row() < _modelo->rowCount())
            _abrirDetalhes(_modelo->record(index.row()));
    });
    acoes->nomearNasLinhas(_modelo);
    connect(acoes, &IconActionsDelegate::acionada, this, [this](int row, int acao) {
        if (row < 0 || row >= _modelo->rowCount()) return;
        const OrdemServico ordem = _modelo->record(row);
        if (acao == VerDetalhes)
            _abrirDetalhes(ordem);
        else if (acao == Finalizar)
            _finalizarOs(ordem);
        else
            _confirmarCancelamento(ordem);
    });
    return _corpo;
}

OrdensServicoScreen::Area OrdensServicoScreen::area() const {
    return Area(_corpo->pagina());
}

void OrdensServicoScreen::_refresh() {
    const QList<OrdemServico> &ordens = _provider.ordens();
    int abertas = 0;
    int finalizadas = 0;
    int canceladas = 0;
    for (const OrdemServico &o : ordens) {
        abertas += o.isAberta() || o.isEmAndamento() ? 1 : 0;
        finalizadas += o.isFinalizada() ? 1 : 0;
        canceladas += o.isCancelada() ? 1 : 0;
    }
    _total->setValor(QString::number(_provider.total()));
    _abertas->setValor(QString::number(abertas));
    _finalizadas->setValor(QString::number(finalizadas));
    _canceladas->setValor(QString::number(canceladas));
    _modelo->setRows(ordens);

    _corpo->mostrar(_provider.isLoading(), _provider.error(), ordens.isEmpty());
}

void OrdensServicoScreen::_onSearch(const QString &texto) {
    _provider.setBusca(texto.isEmpty() ? std::nullopt : std::optional<QString>(texto));
    _provider.carregarOrdens();
}

void OrdensServicoScreen::_setStatusFilter(const QString &status) {
    _statusSelecionado = status;
    _chips->select(status);
    _provider.setStatus(status.isEmpty() ? std::nullopt : std::optional<QString>(status));
    _provider.carregarOrdens();
}

QCoro::Task<> OrdensServicoScreen::_abrirNovaOs() {
    QPointer<OrdensServicoScreen> self(this);
    const int resposta = co_await mostrar(new NovaOsDialog(_provider, _clientes, this));
    if (!self || resposta != QDialog::Accepted) co_return;
    _provider.carregarOrdens();
}

QCoro::Task<> OrdensServicoScreen::_abrirDetalhes(OrdemServico ordem) {
    QPointer<OrdensServicoScreen> self(this);
    const int resposta =
        co_await mostrar(new OsDetalheDialog(ordem.id, _provider, _servicos, _produtos, this));
    if (!self || resposta != QDialog::Accepted) co_return;
    _provider.carregarOrdens();
}

QCoro::Task<> OrdensServicoScreen::_finalizarOs(OrdemServico ordem) {
    QPointer<OrdensServicoScreen> self(this);
    const int resposta = co_await mostrar(new FinalizarOsDialog(ordem, _provider, this));
    if (!self || resposta != QDialog::Accepted) co_return;
    _provider.carregarOrdens();
}

QCoro::Task<> OrdensServicoScreen::_confirmarCancelamento(OrdemServico ordem) {
    QPointer<OrdensServicoScreen> self(this);
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Cancelar OS"), QStringLiteral("Deseja cancelar a OS #%1?").arg(ordem.numero),
        QStringLiteral("Sim, Cancelar"), ConfirmDialog::Tom::Perigo, QStringLiteral("Nao")};
    OrdensServicoProvider &provider = _provider;
    auto cancelar = [&provider, id = ordem.id] { return provider.cancelarOrdem(id); };
    const std::optional<bool> ok =
        co_await ConfirmDialog::confirmarEExecutar(this, std::move(pergunta), std::move(cancelar));
    if (!self || !ok) co_return;
    if (*ok)
        SnackBar::show(this, QStringLiteral("OS cancelada"), SnackBar::Kind::Success);
    else
        SnackBar::show(this, QStringLiteral("Erro ao cancelar OS"), SnackBar::Kind::Failure);
}
