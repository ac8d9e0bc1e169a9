/*
 * Builds the sales history screen on ListScreen. The configuration fixes the title, the search
 * box, the refresh and new-quote buttons, the four cards and the load source, and the constructor
 * then adds the filter row and the table with its per-row actions. The type and status dropdowns
 * and the period picker feed _aplicarFiltros, which clears the provider's filters, sets them again
 * from the controls and reloads; _limparFiltros resets the controls and reloads with no filters.
 * Row actions go through _acionar to coroutines that mostly fetch the full document from the
 * provider before opening a dialog, each checking afterwards that the screen still exists and is
 * visible.
 */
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
#include "widgets/confirm_dialog.h"
#include "widgets/filter_row.h"
#include "widgets/record_table_model.h"
#include "widgets/snack_bar.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

namespace vendas_screen {

// Built once, on the first call. Its order must match the Acao enum, since oferece, acoesDe and
// the constructor all turn an index i into Acao(i).
const QList<IconActionsDelegate::Acao> &acoes() {
    static const QList<IconActionsDelegate::Acao> todas{
        {QStringLiteral("visibility"), QStringLiteral("Ver Detalhes"), &AppTheme::accent},
        {QStringLiteral("print"), QStringLiteral("Imprimir Recibo"), &AppTheme::textMuted},
        {QStringLiteral("swap_horiz"), QStringLiteral("Converter em Venda"), &AppTheme::success},
        {QStringLiteral("cancel"), QStringLiteral("Cancelar"), &AppTheme::danger},
    };
    return todas;
}

// The status is compared exactly, in lower case as stored.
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
    // Reached only for a value outside the enum.
    return false;
}

QList<IconActionsDelegate::Acao> acoesDe(const Venda &venda) {
    QList<IconActionsDelegate::Acao> oferecidas;
    // Walks the actions by index, so Acao(i) names action i; a quote, for example, yields the
    // details, the conversion and the cancelling, and a cancelled sale only the details.
    for (int i = 0; i < acoes().size(); ++i)
        if (oferece(venda, Acao(i))) oferecidas.append(acoes()[i]);
    return oferecidas;
}

namespace {

constexpr Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

// Shared by the column's text and its tooltip, so both show the same label.
QString formaDe(const Venda &v) {
    return VendasFormato::formatFormaPgto(textOrDashIfAbsent(v.formaPagamento));
}

// The columns stand in the order of the Coluna enum in the header; the click handler and the badge
// settings in the constructor refer to them by those values (ColunaNumero, ColunaTipo,
// ColunaStatus).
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
         // A 1024-wide window has no room for every value beside headings that keep their first letters:
         // the time gives way.
         .width = ColumnWidth::value(96)},
    };
}

// A dropdown of the filter row: "Todos" (none) first, then each entry with its value.
QComboBox *filtro(const QString &rotulo, const QList<std::pair<QString, QString>> &entradas,
                  QWidget *parent) {
    auto *combo = new QComboBox(parent);
    combo->setAccessibleName(rotulo);
    combo->setMinimumWidth(140);
    // Added with no data, so its currentData is invalid, which escolhido reads as no filter.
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

// Static and given the screen as a pointer because it runs in the base class initializer, before
// _context, _provider and the controls exist; any lambda here that uses tela must only run once
// construction has finished.
ListScreen::Config VendasScreen::_configuracao(VendasProvider &provider, VendasScreen *tela) {
    // Makes a counter for one status; status is a string literal, so keeping its pointer in the
    // inner lambda stays valid for as long as the lambda lives.
    const auto comStatus = [&provider](const char *status) {
        return [&provider, status] {
            return contagem(provider.vendas(),
                            [status](const Venda &v) { return v.status == QLatin1String(status); });
        };
    };
    // Every load but the first rebuilds the provider's filters from the controls.
    Fonte fonte = fonteDe(provider, [tela] { tela->_aplicarFiltros(); });
    // The first load only reloads: whatever filters the provider already holds still apply, and
    // the controls are not read.
    fonte.primeiraCarga = [&provider] { provider.carregarVendas(); };
    return {
        .nome = QStringLiteral("vendasScreen"),
        .titulo = QStringLiteral("Orcamentos e Vendas"),
        // The load reads the box with the other filters; narrower, so that the title's row fits a 1024-wide
        // window.
        .busca = {.dica = QStringLiteral("Buscar por numero..."), .largura = 220},
        .botoes = {{.icone = QStringLiteral("refresh"),
                    .texto = QStringLiteral("Atualizar"),
                    .acao = [tela] { tela->_aplicarFiltros(); },
                    .soIcone = true}},
        .novo = {QStringLiteral("Novo Orcamento"), [tela] { tela->_novoOrcamento(); }},
        .cartoes = {{QStringLiteral("Vendas Finalizadas"), QStringLiteral("check_circle"), &AppTheme::success,
                     comStatus("finalizada"),
                     [&provider] {
                         // Adds in Cents rather than summing the raw totals, then formats the
                         // amount once.
                         Cents vendido;
                         // Only the rows the provider holds are summed, so this card follows the
                         // current filters and page, while the fourth card shows the provider's
                         // total.
                         for (const Venda &v : provider.vendas())
                             if (v.status == QLatin1String("finalizada")) vendido += Cents::of(v.total);
                         return formatMoney(vendido.amount());
                     }},
                    {QStringLiteral("Orcamentos"), QStringLiteral("description"), &AppTheme::warning,
                     comStatus("orcamento"), [] { return QStringLiteral("Pendentes"); }},
                    {QStringLiteral("Canceladas"), QStringLiteral("cancel"), &AppTheme::danger,
                     comStatus("cancelada"), [] { return QStringLiteral("Vendas"); }},
                    {QStringLiteral("Total Registros"), QStringLiteral("receipt_long"), &AppTheme::accent,
                     [&provider] { return QString::number(provider.total()); },
                     [] { return QStringLiteral("Vendas + Orcamentos"); }}},
        .fonte = std::move(fonte),
        .tituloErro = QStringLiteral("Erro ao carregar vendas"),
        .iconeVazio = QStringLiteral("receipt"),
        .textoVazio = QStringLiteral("Nenhuma venda encontrada"),
    };
}

VendasScreen::VendasScreen(AppContext &context, QWidget *parent)
    : ListScreen(_configuracao(context.provider<VendasProvider>(), this), parent)
    , _context(context)
    , _provider(context.provider<VendasProvider>()) {
    // The filter row must exist before _atualizarFiltros, which reads the dropdowns and the period
    // button.
    adicionarLinha(_linhaDeFiltros());
    _atualizarFiltros();
    QList<AcaoDeLinha<Venda>> porLinha;
    // One row action per entry of acoes(), in order; i is captured by value, so each button both
    // runs and checks its own Acao.
    for (qsizetype i = 0; i < vendas_screen::acoes().size(); ++i) {
        const IconActionsDelegate::Acao &a = vendas_screen::acoes()[i];
        porLinha.append({a.icone, a.dica, a.cor, [this, i](const Venda &v) { _acionar(v, Acao(i)); },
                         [i](const Venda &v) { return oferece(v, Acao(i)); }});
    }
    // The rows come from the provider through the lambda, so the table lists what the provider
    // holds rather than its own copy of the list.
    _modelo = montarTabela<Venda>({.aparencia = {.nome = QStringLiteral("tabelaVendas"),
                                                 .alturaLinha = 40,
                                                 .celulasDoEstilo = true,
                                                 .barraHorizontal = false,
                                                 .colunaSelo = ColunaTipo,
                                                 .arranjo = IconActionsDelegate::Arranjo::Juntas,
                                                 .outrasColunasSelo = {ColunaStatus}},
                                   .colunas = colunas(),
                                   .linhas = [this] { return _provider.vendas(); },
                                   .acoes = porLinha});
    connect(tabela(), &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Only the number column opens the details, and the row is checked against the model's
        // count before record is read.
        if (index.column() == ColunaNumero && index.row() < _modelo->rowCount())
            _abrirDetalhe(_modelo->record(index.row()));
    });
    // The number is a link: the hand shows over it.
    connect(tabela(), &QTableView::entered, this, [this](const QModelIndex &index) {
        // Every other column sets the arrow back, so the hand does not stay once the pointer
        // leaves the number.
        tabela()->viewport()->setCursor(index.column() == ColunaNumero ? Qt::PointingHandCursor
                                                                       : Qt::ArrowCursor);
    });
}

QWidget *VendasScreen::_linhaDeFiltros() {
    auto *linha = new FilterRow(this);
    // The type values keep their capitals while the status values are the lower-case statuses;
    // each is passed to the provider as it stands here.
    _tipo = filtro(QStringLiteral("Tipo"),
                   {{QStringLiteral("Venda"), QStringLiteral("Venda")},
                    {QStringLiteral("Orcamento"), QStringLiteral("Orcamento")}},
                   linha);
    _status = filtro(QStringLiteral("Status"),
                     {{QStringLiteral("Finalizada"), QStringLiteral("finalizada")},
                      {QStringLiteral("Cancelada"), QStringLiteral("cancelada")},
                      {QStringLiteral("Orcamento"), QStringLiteral("orcamento")}},
                     linha);
    linha->add(QStringLiteral("Tipo"), _tipo);
    linha->add(QStringLiteral("Status"), _status);

    _periodoBotao = ThemeKit::actionButton(QStringLiteral("date_range"), QStringLiteral("Periodo"),
                                           Style::Variant::Outlined, linha);
    _periodoBotao->setAccessibleName(QStringLiteral("Periodo"));
    linha->add(_periodoBotao);
    _limpar = new QPushButton(QStringLiteral("Limpar filtros"), linha);
    Style::set(_limpar, Style::Variant::Text);
    _limpar->setAccessibleName(_limpar->text());
    linha->add(_limpar);

    for (QComboBox *combo : {_tipo, _status})
        connect(combo, &QComboBox::activated, this, [this] {
            _atualizarFiltros();
            _aplicarFiltros();
        });
    connect(_periodoBotao, &QPushButton::clicked, this, [this] { _selecionarPeriodo(); });
    connect(_limpar, &QPushButton::clicked, this, &VendasScreen::_limparFiltros);
    return linha;
}

Pagina VendasScreen::pagina() const {
    return corpo()->pagina();
}

QLabel *VendasScreen::erroTexto() const {
    return corpo()->erroTexto();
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
    // Both ends go as ISO dates, and the end gets " 23:59:59" appended so that the whole of the
    // last day falls inside the range.
    if (_periodo)
        _provider.setDataRange(_periodo->inicio.toString(Qt::ISODate),
                               _periodo->fim.toString(Qt::ISODate) + QStringLiteral(" 23:59:59"));
    const QString busca = campoBusca()->text();
    // An empty box sends no search at all rather than an empty one.
    _provider.setBusca(busca.isEmpty() ? std::nullopt : std::optional(busca));
    _provider.carregarVendas();
}

// Resets the controls first so _atualizarFiltros hides the button, then clears the provider
// directly and loads once, without reading the controls again.
void VendasScreen::_limparFiltros() {
    _tipo->setCurrentIndex(0);
    _status->setCurrentIndex(0);
    _periodo.reset();
    // Emptying the field here must not load a second time.
    limparBusca();
    _atualizarFiltros();
    _provider.limparFiltros();
    _provider.carregarVendas();
}

QCoro::Task<> VendasScreen::_selecionarPeriodo() {
    DateRangePicker::Opcoes opcoes;
    opcoes.primeiro = QDate(2020, 1, 1);
    // The last day that can be picked is tomorrow's date; inicial reopens the picker on the
    // current period, if any.
    opcoes.ultimo = QDateTime::currentDateTime().addDays(1).date();
    opcoes.inicial = _periodo;
    // The screen may be destroyed while the picker is open; self is then null and the coroutine
    // stops before it touches any member.
    QPointer<VendasScreen> self(this);
    const std::optional<DateRange> escolhidoAgora = co_await DateRangePicker::escolher(this, opcoes);
    // A cancelled picker keeps the current period and triggers no load.
    if (!self || !escolhidoAgora) co_return;
    _periodo = escolhidoAgora;
    _atualizarFiltros();
    _aplicarFiltros();
}

void VendasScreen::_acionar(const Venda &venda, Acao acao) {
    switch (acao) {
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
    co_await abrir(new NovoOrcamentoDialog(_provider, this));
}

// Venda is taken by value because the coroutine suspends: a reference to the table's row could
// dangle if a reload replaces the rows meanwhile.
QCoro::Task<> VendasScreen::_abrirDetalhe(Venda venda) {
    QPointer<VendasScreen> self(this);
    VendasProvider &provider = _provider;
    const std::optional<VendaDocumento> documento = co_await provider.obterVenda(venda.id);
    // No dialog opens if the screen is gone, the fetch gave no document, or the screen was hidden
    // while waiting.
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
    // A missing or non-numeric "largura_cupom" falls back to 80: "58" gives 58, while "abc" leaves
    // ok false and 80 is used.
    const int largura = _context.provider<ConfiguracoesProvider>()
                            .getConfig(QStringLiteral("largura_cupom"), QStringLiteral("80"))
                            .toInt(&ok);
    // The receipt shows the number from the list row together with the fetched document and the
    // logged-in user's name.
    co_await runDialog(new ReciboDialog(*documento, venda.numero, operador, ok ? largura : 80,
                                        _context.printService(), this));
}

QCoro::Task<> VendasScreen::_converterOrcamento(Venda venda) {
    // The dialog shows its success in this window itself.
    co_await abrir(new ConverterOrcamentoDialog(venda, _provider, this));
}

QCoro::Task<> VendasScreen::_cancelarVenda(Venda venda) {
    QPointer<VendasScreen> self(this);
    // The two-string arg fills %1 with the number and %2 with the formatted total.
    const QString mensagem = QStringLiteral("Deseja cancelar a venda #%1?\nValor: %2\n\n"
                                            "O estoque sera devolvido e o movimento de caixa revertido.")
                                 .arg(venda.numero, formatMoney(venda.total));
    // Named before the wait: g++ 12 destroys a braced temporary inside a co_await expression twice.
    const ConfirmDialog::Pergunta pergunta{QStringLiteral("Cancelar Venda"), mensagem,
                                           QStringLiteral("Cancelar Venda"), ConfirmDialog::Tom::Perigo,
                                           QStringLiteral("Voltar")};
    VendasProvider &provider = _provider;
    // Captures only the provider and the id, not the screen, so running it needs nothing from this
    // object.
    auto cancelar = [&provider, id = venda.id] { return provider.cancelarVenda(id); };
    // The provider keeps its failures: it tells whether the cancellation is still unknown.
    ConfirmDialog::SemResposta semResposta{QStringLiteral("o cancelamento da venda")};
    // Returns nothing while the outcome is known; when the provider reports the cancellation as
    // uncertain, it returns the provider's error, or an empty text if the provider holds none.
    semResposta.incerta = [&provider, id = venda.id]() -> std::optional<QString> {
        if (!provider.cancelamentoIncerto(id)) return std::nullopt;
        return provider.error().value_or(QString());
    };
    recarregarSemConfirmar(this, semResposta);
    const std::optional<bool> cancelada = co_await ConfirmDialog::confirmarEExecutar(
        this, pergunta, std::move(cancelar), std::move(semResposta));
    // Nothing is shown when there is no answer or the screen is gone or hidden; otherwise true and
    // false pick the success or the error message.
    if (!self || !cancelada || !isVisible()) co_return;
    SnackBar::show(this, *cancelada ? QStringLiteral("Venda cancelada com sucesso")
                                    : QStringLiteral("Erro ao cancelar venda"));
}
