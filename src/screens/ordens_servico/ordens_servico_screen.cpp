/*
 * Configures a ListScreen for service orders. The search text and status chips go into the shared
 * OrdensServicoProvider, which loads the page. Four cards count over that page, and a
 * RecordTableModel shows its orders with per-row actions. Every dialog opens through
 * abrirERecarregar, and cancelling runs through executar with a confirmation and a check for an
 * uncertain answer. The provider keeps the search and status; the screen's own filter state is
 * only the selected chip's text.
 */
#include "screens/ordens_servico/ordens_servico_screen.h"

#include "context/app_context.h"
#include "helpers/formatting.h"
#include "helpers/list_texts.h"
#include "providers/clientes_provider.h"
#include "providers/ordens_servico_provider.h"
#include "providers/produtos_provider.h"
#include "providers/servicos_provider.h"
#include "screens/ordens_servico/finalizar_os_dialog.h"
#include "screens/ordens_servico/nova_os_dialog.h"
#include "screens/ordens_servico/os_detalhe_dialog.h"
#include "screens/ordens_servico/os_status.h"
#include "theme/app_theme.h"
#include "widgets/record_table_model.h"

#include <QTableView>

#include <functional>

namespace {

// The column indexes follow the table's order. ColStatus marks the badge column, and ColNumero is
// the clickable one.
enum Coluna { ColNumero, ColCliente, ColPrestador, ColStatus, ColTotal, ColData, ColAcoes };

} // namespace

// This constructor looks the provider up once and delegates, so the ListScreen lambdas and
// _provider share one reference.
OrdensServicoScreen::OrdensServicoScreen(AppContext &context, QWidget *parent)
    : OrdensServicoScreen(context, context.provider<OrdensServicoProvider>(), parent) {}

// Each keystroke sets the provider's search. The "Nova OS" button, the chip callbacks and the row
// actions reach this screen. Loading goes through fonteDe with provider.carregarOrdens().
OrdensServicoScreen::OrdensServicoScreen(AppContext &context, OrdensServicoProvider &provider,
                                         QWidget *parent)
    : ListScreen(
          {.nome = QStringLiteral("ordensServicoScreen"),
           .titulo = QStringLiteral("Ordens de Servico"),
           .subtitulo = QStringLiteral("Gerenciamento de ordens de servico"),
           .icone = QStringLiteral("assignment"),
           .busca = {.dica = QStringLiteral("Buscar por numero, cliente, pedido..."),
                     .definir =
                         [&provider](std::optional<QString> busca) { provider.setBusca(std::move(busca)); },
                     .aCadaTecla = true,
                     .linhaPropria = true,
                     .nome = QStringLiteral("Buscar ordens de servico")},
           .novo = {QStringLiteral("Nova OS"), [this] { _abrirNovaOs(); }},
           // The counts run over the loaded page; "Total" is the server's count.
           .cartoes = {{QStringLiteral("Total"), QStringLiteral("assignment"), &AppTheme::accent,
                        [&provider] { return QString::number(provider.total()); }},
                       {QStringLiteral("Abertas"), QStringLiteral("pending"), &AppTheme::warning,
                        [&provider] {
                            // "Abertas" counts open and in-progress orders together; a page with 2
                            // open, 1 in progress and 3 finished shows 3.
                            return contagem(provider.ordens(), [](const OrdemServico &o) {
                                return o.isAberta() || o.isEmAndamento();
                            });
                        }},
                       {QStringLiteral("Finalizadas"), QStringLiteral("check_circle"), &AppTheme::success,
                        [&provider] {
                            // mem_fn turns the member predicate into a callable that contagem can
                            // apply to each order.
                            return contagem(provider.ordens(), std::mem_fn(&OrdemServico::isFinalizada));
                        }},
                       {QStringLiteral("Canceladas"), QStringLiteral("cancel"), &AppTheme::danger,
                        [&provider] {
                            // Like "Finalizadas", this counts only the loaded page, unlike
                            // "Total".
                            return contagem(provider.ordens(), std::mem_fn(&OrdemServico::isCancelada));
                        }}},
           .chips = {.lista = {{QStringLiteral("Todas"), QString()},
                               {QStringLiteral("Abertas"), QStringLiteral("aberta")},
                               {QStringLiteral("Em Andamento"), QStringLiteral("em_andamento")},
                               {QStringLiteral("Finalizadas"), QStringLiteral("finalizada")},
                               {QStringLiteral("Canceladas"), QStringLiteral("cancelada")}},
                     .escolher = [this](const QString &status) { _setStatusFilter(status); },
                     .atual = [this] { return _statusSelecionado; }},
           // The first load goes out with the search and status the provider still holds.
           .fonte = fonteDe(provider, [&provider] { provider.carregarOrdens(); }),
           .textoVazio = QStringLiteral("Nenhuma OS encontrada")},
          parent)
    , _provider(provider)
    , _clientes(context.provider<ClientesProvider>())
    , _servicos(context.provider<ServicosProvider>())
    , _produtos(context.provider<ProdutosProvider>()) {
    // The number column is drawn in the accent colour and underlined, matching the click handler
    // below that opens the details.
    _modelo = montarTabela<OrdemServico>(
        {.aparencia = {.nome = QStringLiteral("ordensTable"),
                       .barraHorizontal = false,
                       .colunaSelo = ColStatus},
         .colunas =
             {
                 {.header = QStringLiteral("Numero"),
                  .text = [](const OrdemServico &o) { return QStringLiteral("#") + o.numero; },
                  .foreground = [](const OrdemServico &) { return AppTheme::accent(); },
                  .font = [](const OrdemServico &) { return underlinedDemiBoldFont(); },
                  .toolTip = [](const OrdemServico &) { return QStringLiteral("Ver Detalhes"); },
                  .width = ColumnWidth::fit()},
                 // The names give way to their headings' first letters (whole on hover), so that an order's
                 // status, total, date and actions stand whole beside the menu of a 1024-wide window.
                 {.header = QStringLiteral("Cliente"),
                  .text = [](const OrdemServico &o) { return textOrDash(o.clienteNome); },
                  .toolTip = [](const OrdemServico &o) { return o.clienteNome.value_or(QString()); },
                  .width = ColumnWidth::stretch(0, 200)},
                 {.header = QStringLiteral("Prestador"),
                  .text = [](const OrdemServico &o) { return textOrDash(o.prestadorNome); },
                  .toolTip = [](const OrdemServico &o) { return o.prestadorNome.value_or(QString()); },
                  .width = ColumnWidth::givesWay(0, 160)},
                 {.header = QStringLiteral("Status"),
                  .text = [](const OrdemServico &o) { return osStatusVisual(o.status).rotulo; },
                  .foreground = [](const OrdemServico &o) { return osStatusVisual(o.status).cor; },
                  .width = ColumnWidth::fit()},
                 {.header = QStringLiteral("Total"),
                  .text = [](const OrdemServico &o) { return formatMoney(o.total); },
                  .alignment = Qt::AlignRight | Qt::AlignVCenter,
                  .width = ColumnWidth::fit()},
                 {.header = QStringLiteral("Data"),
                  .text =
                      [](const OrdemServico &o) {
                          // The date column has a fixed width of 80; "-" is the fallback text
                          // passed for the start date.
                          return formatServerDateTimeOrText(o.dataInicio, QStringLiteral("-"));
                      },
                  .width = ColumnWidth::value(80)},
             },
         .linhas = [this] { return _provider.ordens(); },
         // Only an open order can be finished or cancelled.
         .acoes = {{QStringLiteral("visibility"), QStringLiteral("Ver Detalhes"), &AppTheme::textSecondary,
                    [this](const OrdemServico &o) { _abrirDetalhes(o); }},
                   {QStringLiteral("check_circle"), QStringLiteral("Finalizar"), &AppTheme::success,
                    [this](const OrdemServico &o) { _finalizarOs(o); },
                    [](const OrdemServico &o) { return osPodeMudar(o.status); }},
                   {QStringLiteral("cancel"), QStringLiteral("Cancelar"), &AppTheme::danger,
                    [this](const OrdemServico &o) { _confirmarCancelamento(o); },
                    [](const OrdemServico &o) { return osPodeMudar(o.status); }}}});
    // The number opens the order's details.
    connect(tabela(), &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Only the number column opens details. The row check keeps a click from reaching past the
        // rows the model holds.
        if (index.column() == ColNumero && index.row() < _modelo->rowCount())
            _abrirDetalhes(_modelo->record(index.row()));
    });
}

// The "Todas" chip carries empty text, which becomes nullopt so the provider drops its status
// filter; any other value, such as "finalizada", goes as it is. The orders reload at once.
void OrdensServicoScreen::_setStatusFilter(const QString &status) {
    _statusSelecionado = status;
    _provider.setStatus(status.isEmpty() ? std::nullopt : std::optional<QString>(status));
    _provider.carregarOrdens();
}

// Each dialog is created with this screen as parent and handed to abrirERecarregar.
QCoro::Task<> OrdensServicoScreen::_abrirNovaOs() {
    co_await abrirERecarregar(new NovaOsDialog(_provider, _clientes, this));
}

// Only the order's id is passed; the details dialog also gets the service and product providers.
QCoro::Task<> OrdensServicoScreen::_abrirDetalhes(OrdemServico ordem) {
    co_await abrirERecarregar(new OsDetalheDialog(ordem.id, _provider, _servicos, _produtos, this));
}

// The order is taken by value, so the dialog gets its own copy of the row as it was when clicked.
QCoro::Task<> OrdensServicoScreen::_finalizarOs(OrdemServico ordem) {
    co_await abrirERecarregar(new FinalizarOsDialog(ordem, _provider, this));
}

QCoro::Task<> OrdensServicoScreen::_confirmarCancelamento(OrdemServico ordem) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Cancelar OS"), QStringLiteral("Deseja cancelar a OS #%1?").arg(ordem.numero),
        QStringLiteral("Sim, Cancelar"), ConfirmDialog::Tom::Perigo, QStringLiteral("Nao")};
    // The lambdas below capture this local reference and the id, not this.
    OrdensServicoProvider &provider = _provider;
    // The provider keeps its failures: it tells whether the cancellation is still unknown.
    ConfirmDialog::SemResposta semResposta{QStringLiteral("o cancelamento da OS")};
    // The check returns nullopt when the provider does not hold this id's cancellation as
    // uncertain; otherwise it returns the provider's error, or empty text.
    semResposta.incerta = [&provider, id = ordem.id]() -> std::optional<QString> {
        if (!provider.cancelamentoIncerto(id)) return std::nullopt;
        return provider.error().value_or(QString());
    };
    // executar receives the question, the cancel call, the success and failure texts, and the
    // uncertain-answer check.
    co_await executar(
        this, std::move(pergunta), [&provider, id = ordem.id] { return provider.cancelarOrdem(id); },
        QStringLiteral("OS cancelada"), QStringLiteral("Erro ao cancelar OS"), std::move(semResposta));
}
