/*
 * Configures a ListScreen for returns. A static configuration supplies the title, the new-return
 * action, four counter cards and the data source. The constructor then adds the filter chips, the
 * failure panel's retry button and the table model. The chips mirror the provider's type and
 * status filters. A click calls a provider setter, and _marcarFiltros then re-reads those filters,
 * which it also does on every changed signal. Details are fetched asynchronously before their
 * dialog opens.
 */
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
#include "widgets/await_dialog.h"
#include "widgets/filter_chip.h"
#include "widgets/filter_row.h"
#include "widgets/icons.h"
#include "widgets/spinner.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace devolucoes_screen {

namespace {

constexpr Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

// The order must match the Coluna enum, because the badge columns are given as ColunaTipo and
// ColunaStatus. These nine columns take indexes 0 to 8, and the actions column follows as
// ColunaAcoes.
QList<RecordColumn<Devolucao>> colunas() {
    const auto motivo = [](const Devolucao &d) { return textOrDashIfAbsent(d.motivo); };
    const auto data = [](const Devolucao &d) { return formatDateTimeAsWrittenOrDash(d.dataDevolucao); };
    // Long names are cut to keep the table within the window; the whole name shows on hover.
    const auto cliente = [](const Devolucao &d) { return textOrDashIfAbsent(d.clienteNome); };
    const auto status = [](const Devolucao &d) {
        // An absent status becomes an empty string, shown empty in the muted colour.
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
                 // A 16-pixel icon in the secondary colour beside the label. Unknown forms get a
                 // question mark.
                 return Icons::icon(DevolucoesFormato::restituicaoBadge(d.formaRestituicao).icone,
                                    AppTheme::textSecondary(), 16);
             },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Status"),
         .text = [status](const Devolucao &d) { return status(d).texto; },
         .foreground = [status](const Devolucao &d) { return status(d).cor; },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Data"), .text = data, .toolTip = data, .width = ColumnWidth::value(72)},
    };
}

} // namespace
} // namespace devolucoes_screen

using namespace devolucoes_screen;

// This is static because it runs in the base-class initializer, before the screen exists. The tela
// pointer is only stored inside a lambda and dereferenced on a later click, after construction has
// finished.
ListScreen::Config DevolucoesScreen::_configuracao(DevolucoesProvider &provider, DevolucoesScreen *tela) {
    // Makes one card's counter for a type. It captures a pointer to the literal and counts matches
    // in whatever list the provider holds at the time the card is refreshed.
    const auto doTipo = [&provider](const char *tipo) {
        return [&provider, tipo] {
            return contagem(provider.devolucoes(),
                            [tipo](const Devolucao &d) { return d.tipo == QLatin1String(tipo); });
        };
    };
    return {
        .nome = QStringLiteral("devolucoesScreen"),
        .titulo = QStringLiteral("Trocas e Devoluções"),
        .subtitulo = QStringLiteral("Gerencie devoluções, trocas e créditos de clientes"),
        .novo = {QStringLiteral("Nova Devolução"), [tela] { tela->_showNovaDevolucaoDialog(); }},
        .cartoes = {{QStringLiteral("Total"), QStringLiteral("assignment_return"), &AppTheme::accent,
                     [&provider] { return QString::number(provider.total()); }},
                    {QStringLiteral("Devoluções"), QStringLiteral("undo"), &AppTheme::warning,
                     doTipo("devolucao")},
                    {QStringLiteral("Trocas"), QStringLiteral("swap_horiz"), &AppTheme::primaryColor,
                     doTipo("troca")},
                    {QStringLiteral("Valor Total"), QStringLiteral("attach_money"), &AppTheme::danger,
                     [&provider] {
                         // Sums the totals through Cents and formats its amount().
                         return formatMoney(
                             Cents::sum(provider.devolucoes(), &Devolucao::valorTotal).amount());
                     }}},
        // After the first frame, under the filters the provider already holds.
        .fonte = fonteDe(provider, [&provider] { provider.carregarDevolucoes(); }),
        .iconeVazio = QStringLiteral("swap_horiz"),
        .textoVazio = QStringLiteral("Nenhuma devolução registrada"),
    };
}

DevolucoesScreen::DevolucoesScreen(AppContext &context, QWidget *parent)
    : ListScreen(_configuracao(context.provider<DevolucoesProvider>(), this), parent)
    , _provider(context.provider<DevolucoesProvider>()) {
    adicionarLinha(_linhaDeFiltros());
    // Keeps the chips aligned with filters changed outside this screen, for example ones left from
    // an earlier instance, since the provider's filters outlast it.
    connect(&_provider, &DevolucoesProvider::changed, this, &DevolucoesScreen::_marcarFiltros);
    // The failure's own panel: its text under the icon, and a retry of its own wording.
    corpo()->spinner()->setColor(AppTheme::accent());
    // The retry button reloads through the provider, and the failure panel receives it with an
    // empty message.
    auto *tentar = new QPushButton(QStringLiteral("Tentar Novamente"));
    tentar->setAccessibleName(tentar->text());
    connect(tentar, &QPushButton::clicked, this, [this] { _provider.carregarDevolucoes(); });
    corpo()->setErro(QString(), tentar);
    // The actions column has a single "Ver detalhes" button that starts the details coroutine for
    // the row's id.
    _modelo = montarTabela<Devolucao>(
        {.aparencia = {.nome = QStringLiteral("tabelaDevolucoes"),
                       .alturaLinha = 40,
                       .celulasDoEstilo = true,
                       .barraHorizontal = false,
                       .colunaSelo = ColunaTipo,
                       .outrasColunasSelo = {ColunaStatus}},
         .colunas = colunas(),
         .linhas = [this] { return _provider.devolucoes(); },
         .acoes = {{QStringLiteral("visibility"), QStringLiteral("Ver detalhes"), &AppTheme::accent,
                    [this](const Devolucao &d) { _showDetalhes(d.id); }}},
         .tituloDasAcoes = QStringLiteral("Ações")});
}

QWidget *DevolucoesScreen::_linhaDeFiltros() {
    auto *linha = new FilterRow(this);
    // The order of these calls sets the _chips indexes that _marcarFiltros' array depends on.
    // Adding a chip means extending that array in the same position.
    const auto chip = [this, linha](const QString &rotulo, std::function<void()> acao) {
        auto *c = new FilterChip(rotulo, linha);
        c->setCheckable(true);
        c->setAccessibleName(rotulo);
        linha->add(c);
        _chips.append(c);
        // A tap never unselects: it loads again, and the chips follow the provider's filters.
        connect(c, &FilterChip::clicked, this, [this, acao = std::move(acao)] {
            // Re-marking after the action undoes the chip's own checkable toggle. For example,
            // clicking an already checked "Trocas" unchecks it and is then re-checked from the
            // provider.
            acao();
            _marcarFiltros();
        });
    };
    chip(QStringLiteral("Todas"), [this] { _provider.limparFiltros(); });
    chip(QStringLiteral("Devoluções"), [this] { _provider.setTipo(QStringLiteral("devolucao")); });
    chip(QStringLiteral("Trocas"), [this] { _provider.setTipo(QStringLiteral("troca")); });
    // The separator is not a chip, so it takes no index in _chips.
    auto *separador = new QFrame(linha);
    separador->setFrameShape(QFrame::VLine);
    separador->setFixedHeight(24);
    linha->add(separador);
    chip(QStringLiteral("Finalizadas"), [this] { _provider.setStatus(QStringLiteral("finalizada")); });
    chip(QStringLiteral("Pendentes"), [this] { _provider.setStatus(QStringLiteral("pendente")); });
    // Sets the initial checks from the provider's current filters.
    _marcarFiltros();
    return linha;
}

Pagina DevolucoesScreen::pagina() const {
    return corpo()->pagina();
}

QLabel *DevolucoesScreen::erroTexto() const {
    return corpo()->erroTexto();
}

FilterChip *DevolucoesScreen::chip(const QString &rotulo) const {
    // A linear search by exact text, returning nullptr for an unknown label.
    for (FilterChip *c : _chips)
        if (c->text() == rotulo) return c;
    return nullptr;
}

void DevolucoesScreen::_marcarFiltros() {
    const auto &tipo = _provider.tipo();
    const auto &status = _provider.status();
    // "Todas" is checked only when neither filter is set. A type chip and a status chip can be
    // checked together; for instance, type troca with status pendente checks both "Trocas" and
    // "Pendentes".
    const bool selecionados[] = {!tipo && !status, tipo == QStringLiteral("devolucao"),
                                 tipo == QStringLiteral("troca"), status == QStringLiteral("finalizada"),
                                 status == QStringLiteral("pendente")};
    // The loop runs over _chips.size(), which must not exceed the five entries in selecionados.
    for (int i = 0; i < _chips.size(); ++i)
        _chips[i]->setChecked(selecionados[i]);
}

QCoro::Task<> DevolucoesScreen::_showNovaDevolucaoDialog() {
    // A recorded return has already reloaded the list: nothing to do afterwards.
    co_await abrir(new NovaDevolucaoDialog(_provider, this));
}

QCoro::Task<> DevolucoesScreen::_showDetalhes(qint64 id) {
    // The screen may be destroyed while the fetch is suspended. The QPointer is tested first,
    // before isVisible() touches this, and the provider is held in a local reference so that it is
    // not reached through this after resuming.
    QPointer<DevolucoesScreen> self(this);
    DevolucoesProvider &provider = _provider;
    const std::optional<Devolucao> devolucao = co_await provider.obterDevolucao(id);
    // Nothing opens if the screen has gone, the fetch returned no return, or the screen is hidden.
    if (!self || !devolucao || !isVisible()) co_return;
    co_await runDialog(new DetalhesDevolucaoDialog(*devolucao, this));
}
