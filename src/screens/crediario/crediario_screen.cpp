/*
 * Shows store-credit instalments on the shared FinanceiroScreen. `configuracao` supplies the
 * screen texts and four totals cards. The constructor builds the columns, whose order must match
 * the header's Coluna enum, since Status and Pagamento are used as indices, together with a single
 * "Registrar Pagamento" action offered on pending rows. The rows are read from the provider
 * through the `linhas` callback. `_abrirPagamento` opens a payment dialog whose settle and check
 * calls go to the provider's `pagarParcela` and `verificarQuitacao` for that instalment's id.
 */
#include "screens/crediario/crediario_screen.h"

#include "context/app_context.h"
#include "helpers/formatting.h"
#include "helpers/list_texts.h"
#include "providers/crediario_provider.h"
#include "screens/financeiro/baixa_dialog.h"
#include "screens/financeiro/cartoes.h"
#include "screens/financeiro/situacao.h"
#include "theme/app_theme.h"
#include "widgets/record_table_model.h"
#include "widgets/two_line_delegate.h"

#include <QTableView>

namespace {

// No `botaoNovo` is set here, unlike the accounts screens.
FinanceiroScreen::Config configuracao() {
    const QString parcelas = QStringLiteral(" parcelas");
    FinanceiroScreen::Cartao pagas =
        Cartoes::quitadas(QStringLiteral("Pagas"), &FinanceiroTotais::totalPago, QString());
    // The paid card gets an empty subtitle text from `quitadas` and is given its own count
    // instead: `qtdPago` 3 shows "3 parcelas".
    pagas.subtitulo = [parcelas](const FinanceiroTotais &t) { return QString::number(t.qtdPago) + parcelas; };
    // The open and the paid ones; the overdue are already among the open.
    const FinanceiroScreen::Cartao geral{
        QStringLiteral("Total Geral"), QStringLiteral("account_balance_wallet"), &AppTheme::accent,
        [](const FinanceiroTotais &t) { return formatMoney(t.totalGeral().amount()); },
        [parcelas](const FinanceiroTotais &t) { return QString::number(t.qtdGeral()) + parcelas; }};
    return {.nome = QStringLiteral("crediarioScreen"),
            .titulo = QStringLiteral("Crediario"),
            .dicaBusca = QStringLiteral("Buscar por cliente ou venda..."),
            .tituloErro = QStringLiteral("Erro ao carregar parcelas"),
            .iconeVazio = QStringLiteral("credit_card_off"),
            .textoVazio = QStringLiteral("Nenhuma parcela encontrada"),
            .cartoes = {Cartoes::pendentes(parcelas), pagas, Cartoes::emAtraso(parcelas), geral},
            .chipQuitadas = QStringLiteral("Pagas"),
            .statusQuitado = QStringLiteral("pago")};
}

} // namespace

CrediarioScreen::CrediarioScreen(AppContext &context, QWidget *parent)
    : FinanceiroScreen(context.provider<CrediarioProvider>(), configuracao(), parent)
    , _crediario(context.provider<CrediarioProvider>()) {
    // The status is worked out against today's date from the screen's clock, read each time the
    // function runs rather than once at construction.
    const std::function<Situacao(const CrediarioParcela &)> situacao = [this](const CrediarioParcela &p) {
        return situacaoDe(p, p.isPago(), relogio()().date());
    };
    QList<RecordColumn<CrediarioParcela>> colunas{
        {.header = QStringLiteral("Parcela"),
         .text = [](const CrediarioParcela &p) { return p.parcelaLabel(); },
         .font = [](const CrediarioParcela &) { return demiBoldFont(); },
         .width = ColumnWidth::fit()},
        {.header = QStringLiteral("Cliente"),
         .text = [](const CrediarioParcela &p) { return textOrDash(p.clienteNome); },
         .toolTip = [](const CrediarioParcela &p) { return textOrDash(p.clienteNome); },
         .width = ColumnWidth::stretch(120, 200)},
        {.header = QStringLiteral("Venda"),
         .text =
             [](const CrediarioParcela &p) {
                 // The sale's number is preferred; failing that, id 42 shows "#42", and an id of 0
                 // or below shows "-".
                 if (p.vendaNumero) return *p.vendaNumero;
                 // Without the sale's number or id there is nothing to point at, and "#0" would name one.
                 return p.vendaId > 0 ? QStringLiteral("#%1").arg(p.vendaId) : QStringLiteral("-");
             },
         .foreground = [](const CrediarioParcela &) { return AppTheme::textSecondary(); },
         .font = [](const CrediarioParcela &) { return smallFont(12); },
         .width = ColumnWidth::fit()}};
    // Appends the due date, value and status columns, in that order, with "Pago" as the label for
    // a settled instalment.
    colunas += vencimentoValorESituacao(situacao, QStringLiteral("Pago"));
    colunas +=
        {{.header = QStringLiteral("Pagamento"),
          .text =
              [](const CrediarioParcela &p) { return Celula::quitacao(p.dataPagamento, p.formaPagamento); },
          .foreground = [](const CrediarioParcela &) { return AppTheme::textSecondary(); },
          .font = [](const CrediarioParcela &) { return smallFont(12); },
          .width = ColumnWidth::value(56)}};
    // `Status` is passed as a column index, so it has to agree with the order built above.
    _modelo = montarTabela<CrediarioParcela>(
        {.aparencia = aparencia(QStringLiteral("parcelasTable"), Status),
         .colunas = std::move(colunas),
         .linhas = [this] { return _crediario.parcelas(); },
         .acoes = {{QStringLiteral("payments"), QStringLiteral("Registrar Pagamento"), &AppTheme::success,
                    [this](const CrediarioParcela &p) { _abrirPagamento(p); },
                    [](const CrediarioParcela &p) { return p.isPendente(); }}},
         .textoDasAcoes =
             [](const CrediarioParcela &p) {
                 // What the painted button offers, for assistive technology.
                 return p.isPendente() ? QStringLiteral("Registrar Pagamento") : QString();
             }});
    // The Pagamento cell holds the payment date and form from `Celula::quitacao` and is drawn in
    // two lines.
    tabela()->setItemDelegateForColumn(Pagamento, new TwoLineDelegate(tabela()));
}

// The instalment is taken by value because a coroutine keeps its own copy of its parameters, and
// the caller's row may change while the dialog is open.
QCoro::Task<> CrediarioScreen::_abrirPagamento(CrediarioParcela parcela) {
    QStringList detalhes;
    // Only a non-empty customer name and a present sale number are listed; an instalment with
    // neither opens the dialog with no details.
    if (parcela.clienteNome && !parcela.clienteNome->isEmpty())
        detalhes << QStringLiteral("Cliente: ") + *parcela.clienteNome;
    if (parcela.vendaNumero) detalhes << QStringLiteral("Venda: ") + *parcela.vendaNumero;
    // The lambdas capture this provider reference and the instalment's id, not `this` or the row.
    CrediarioProvider &provider = _crediario;
    BaixaDialog::Config config{
        .titulo = QStringLiteral("Registrar Pagamento"),
        .resumo = QStringLiteral("Parcela ") + parcela.parcelaLabel(),
        .valor = parcela.valor,
        .corValor = &AppTheme::success,
        .vencimento = parcela.dataVencimento.date(),
        .detalhes = detalhes,
        .formas = FormasPagamento::dasParcelas(),
        .rotuloForma = QStringLiteral("Forma de Pagamento"),
        .rotuloData = QStringLiteral("Data de Pagamento"),
        .confirmar = QStringLiteral("Confirmar Pagamento"),
        .sucesso = QStringLiteral("Parcela paga com sucesso!"),
        .quitar = [&provider, id = parcela.id](
                      QString forma, QDate dia) { return provider.pagarParcela(id, std::move(forma), dia); },
        .verificar = [&provider, id = parcela.id] { return provider.verificarQuitacao(id); },
        .relogio = relogio()};
    // The dialog is parented to the screen and handed to `abrir`, which is awaited.
    co_await abrir(new PagamentoDialog(std::move(config), this));
}
