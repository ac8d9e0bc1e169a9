/*
 * Builds the consignments screen: a header with the new-consignment button, a row of three chips
 * and a PageHost that creates the shown tab on demand through _criarAba. A chip's index string
 * goes to selecionarAba, which keeps the chips and the host in step. Only the consignments tab
 * signals back here, to open the details, the settlement (after _garantirCaixaAberto) or the
 * cancellation flow. Each coroutine checks a QPointer after every await, since the screen may be
 * destroyed while a provider call or a dialog is pending.
 */
#include "screens/consignacoes/consignacoes_screen.h"

#include "context/app_context.h"
#include "providers/caixas_provider.h"
#include "providers/consignacoes_provider.h"
#include "screens/caixas/abrir_caixa_dialog.h"
#include "screens/consignacoes/acerto_dialog.h"
#include "screens/consignacoes/consignacao_textos.h"
#include "screens/consignacoes/detalhes_dialog.h"
#include "screens/consignacoes/garantia_tab.h"
#include "screens/consignacoes/movimentacoes_tab.h"
#include "screens/consignacoes/nova_consignacao_dialog.h"
#include "screens/consignacoes/relatorio_vendedora_tab.h"
#include "theme/style_names.h"
#include "widgets/confirm_dialog.h"
#include "widgets/filter_chip.h"
#include "widgets/page_host.h"
#include "widgets/snack_bar.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

ConsignacoesScreen::ConsignacoesScreen(AppContext &context, QWidget *parent, Clock relogio)
    : QWidget(parent)
    , _context(context)
    , _provider(context.provider<ConsignacoesProvider>())
    , _caixas(context.provider<CaixasProvider>())
    , _relogio(std::move(relogio)) {
    setObjectName(QStringLiteral("consignacoesScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(_cabecalho());

    auto *linha = new QWidget(this);
    auto *chips = new QHBoxLayout(linha);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    _chips = new FilterChipGroup(this);
    const QString abas[] = {QStringLiteral("Movimentações"), QStringLiteral("Garantia"),
                            QStringLiteral("Relatório por Vendedora")};
    // Each chip's value is its index as text, and chosen maps it back through toInt. So this order
    // must match Movimentacoes, Garantia, RelatorioVendedora.
    for (int i = 0; i < 3; ++i)
        _chips->addChip(abas[i], QString::number(i), chips, linha);
    chips->addStretch(1);
    layout->addWidget(linha);

    // The host asks the factory for a page by index; _criarAba treats any index other than
    // Garantia or RelatorioVendedora as the consignments tab.
    _host = new PageHost([this](int aba) { return _criarAba(aba); }, this);
    layout->addWidget(_host, 1);
    connect(_chips, &FilterChipGroup::chosen, this,
            [this](const QString &valor) { selecionarAba(valor.toInt()); });
    selecionarAba(Movimentacoes);

    // With the filters and the page the provider already holds.
    QTimer::singleShot(0, this, [this] { _provider.carregarConsignacoes(); });
}

QWidget *ConsignacoesScreen::_cabecalho() {
    auto *barra = new QWidget(this);
    auto *row = new QHBoxLayout(barra);
    row->setContentsMargins(0, 0, 0, 0);
    auto *titulos = new QVBoxLayout;
    titulos->setSpacing(2);
    titulos->addWidget(
        ThemeKit::label(QStringLiteral("Consignações"), Style::TextStyle::HeadlineSmall, barra));
    titulos->addWidget(ThemeKit::label(QStringLiteral("Gerencie consignações de saída e entrada"),
                                       Style::TextStyle::BodyMedium, Style::Tone::Secondary, barra));
    row->addLayout(titulos);
    row->addStretch(1);
    auto *nova = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Nova Consignação"),
                                        Style::Variant::Filled, barra);
    row->addWidget(nova);
    connect(nova, &QPushButton::clicked, this, [this] { _showNovaConsignacaoDialog(); });
    return barra;
}

// Only MovimentacoesTab has its detalhes, acerto and cancelamento signals wired back to this
// screen.
QWidget *ConsignacoesScreen::_criarAba(int aba) {
    if (aba == Garantia) return new GarantiaTab(_provider);
    if (aba == RelatorioVendedora) return new RelatorioVendedoraTab(_provider, _relogio);
    auto *tab = new MovimentacoesTab(_provider);
    connect(tab, &MovimentacoesTab::detalhes, this, [this](qint64 id) { _showDetalhes(id); });
    connect(tab, &MovimentacoesTab::acerto, this, [this](qint64 id) { _showAcertoDialog(id); });
    connect(tab, &MovimentacoesTab::cancelamento, this,
            [this](const Consignacao &c) { _confirmarCancelamento(c); });
    return tab;
}

int ConsignacoesScreen::abaSelecionada() const {
    return _host->indice();
}

void ConsignacoesScreen::selecionarAba(int aba) {
    _chips->select(QString::number(aba));
    _host->mostrar(aba);
}

QWidget *ConsignacoesScreen::aba() const {
    return _host->pagina();
}

MovimentacoesTab *ConsignacoesScreen::movimentacoes() const {
    return qobject_cast<MovimentacoesTab *>(_host->pagina());
}

void ConsignacoesScreen::_showNovaConsignacaoDialog() {
    auto *dialog = new NovaConsignacaoDialog(_provider, this);
    // Frees itself when closed; open() shows it window-modal and returns at once, so this method
    // does not wait.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Closed over a creation whose answer never came: the list reloads as after it, and shows the
    // consignment if the server recorded it.
    connect(dialog, &RequestDialog::closedUnconfirmed, this, [this] { _provider.carregarConsignacoes(); });
    dialog->open();
}

QCoro::Task<bool> ConsignacoesScreen::_garantirCaixaAberto() {
    // The provider is held through a local reference because members cannot be reached once the
    // screen is gone; self tells whether the screen survived each suspension.
    QPointer<ConsignacoesScreen> self(this);
    CaixasProvider &caixas = _caixas;
    co_await caixas.carregarCaixas();
    if (!self) co_return false;
    // Any open register will do; the opening dialog opens the selected one.
    const QList<Caixa> &lista = caixas.caixas();
    if (std::any_of(lista.cbegin(), lista.cend(), [](const Caixa &c) { return c.isAberto(); }))
        co_return true;
    // Whatever pedirAbertura reports, the result is true only if the screen still exists
    // afterwards.
    const bool aberto = co_await AbrirCaixaDialog::pedirAbertura(caixas, this);
    co_return aberto &&self;
}

QCoro::Task<> ConsignacoesScreen::_showAcertoDialog(qint64 id) {
    QPointer<ConsignacoesScreen> self(this);
    if (!co_await _garantirCaixaAberto()) co_return;
    if (!self) co_return;
    // Fetched fresh by id; an empty optional ends the flow without any dialog.
    const std::optional<Consignacao> consignacao = co_await _provider.obterConsignacao(id);
    if (!self || !consignacao) co_return;
    auto *dialog = new AcertoDialog(_provider, *consignacao, this, _relogio);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Closed over a settlement whose answer never came: the list shows the consignment as the server keeps
    // it.
    connect(dialog, &RequestDialog::closedUnconfirmed, this, [this] { _provider.carregarConsignacoes(); });
    dialog->open();
}

QCoro::Task<> ConsignacoesScreen::_showDetalhes(qint64 id) {
    QPointer<ConsignacoesScreen> self(this);
    const std::optional<Consignacao> consignacao = co_await _provider.obterConsignacao(id);
    if (!self || !consignacao) co_return;
    auto *dialog = new DetalhesDialog(_provider, _context.printService(), *consignacao, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

QCoro::Task<> ConsignacoesScreen::_confirmarCancelamento(Consignacao consignacao) {
    QPointer<ConsignacoesScreen> self(this);
    ConfirmDialog::Pergunta pergunta = ConsignacaoTextos::perguntaDeCancelamento(consignacao.numero);
    ConsignacoesProvider &provider = _provider;
    const qint64 id = consignacao.id;
    // Only a positive settled value requires a register. For example, valorAcertado 0 cancels
    // directly, while 150.00 first makes sure a register is open.
    const bool pedeCaixa = consignacao.valorAcertado > 0;
    // Settled money goes back through a register: one must be open before the request, asked for while the
    // question waits busy. None: nothing was sent (no register was opened).
    auto cancelar = [this, self, &provider, id, pedeCaixa]() -> QCoro::Task<std::optional<bool>> {
        // Runs while the question waits. self is checked before _garantirCaixaAberto is called on
        // this, and a declined register gives nullopt, so no cancellation request is sent.
        if (pedeCaixa && (!self || !co_await _garantirCaixaAberto())) co_return std::nullopt;
        co_return co_await provider.cancelarConsignacao(id);
    };
    ConfirmDialog::SemResposta semResposta = ConsignacaoTextos::semRespostaDoCancelamento(provider, id);
    // The outer optional comes from confirmarEExecutar, and an empty one ends the flow silently.
    // The inner one is the lambda's, empty when no register was opened. The bool is
    // cancelarConsignacao's answer.
    const std::optional<std::optional<bool>> resposta = co_await ConfirmDialog::confirmarEExecutar(
        this, std::move(pergunta), std::move(cancelar), std::move(semResposta));
    if (!self || !resposta || !*resposta) co_return;
    // Failure shows the provider's error text, or a generic message when it holds none.
    if (**resposta)
        SnackBar::show(this, QStringLiteral("Consignação cancelada"));
    else
        SnackBar::show(this, provider.error().value_or(QStringLiteral("Erro ao cancelar")));
}
