/*
 * Builds the payables or receivables table and opens the dialogs its rows and its "new" button ask
 * for. The constructor sets up the columns in the order of the Coluna enum and the row actions in
 * the order of Acao, gating the pending-only ones with one predicate. Each action copies the
 * Operacoes it needs into the dialog's config, binding the account id, so the dialogs reach the
 * provider only through those callbacks. Cancelling and deleting go through a confirmation with
 * success, failure and lost-answer notices.
 */
#include "screens/financeiro/contas_screen.h"

#include "helpers/formatting.h"
#include "helpers/list_texts.h"
#include "screens/financeiro/baixa_dialog.h"
#include "screens/financeiro/situacao.h"
#include "theme/app_theme.h"
#include "widgets/record_table_model.h"
#include "widgets/two_line_delegate.h"

#include <QTableView>

ContasScreen::ContasScreen(FinanceiroProvider &provider, Config config, Textos textos, Operacoes operacoes,
                           QWidget *parent)
    : FinanceiroScreen(provider, std::move(config), parent)
    , _textos(std::move(textos))
    , _operacoes(std::move(operacoes)) {
    // Today is read from the screen's clock on every evaluation, so a new clock set with
    // `setRelogio` changes overdue and due-today badges at the next repaint.
    const std::function<Situacao(const Conta &)> situacao = [this](const Conta &c) {
        return situacaoDe(c, c.isQuitada(), relogio()().date());
    };
    const auto pendente = [](const Conta &c) { return c.isPendente(); };
    // The Status column carries the badge.
    Aparencia visual = aparencia(QStringLiteral("contasTable"), Status);
    visual.arranjo = IconActionsDelegate::Arranjo::Juntas;
    // Columns are appended in Coluna order, and the helper adds the due day, amount and status
    // between partner and settlement; the delegates set below and the badge column address columns
    // by those enum values.
    QList<RecordColumn<Conta>> colunas{{.header = QStringLiteral("Descricao"),
                                        .text =
                                            [](const Conta &c) {
                                                // A non-empty type goes on a second line, which the
                                                // two-line delegate paints under the description; an
                                                // empty or absent type leaves one line.
                                                return c.tipo && !c.tipo->isEmpty()
                                                           ? c.descricao + QLatin1Char('\n') + *c.tipo
                                                           : c.descricao;
                                            },
                                        .font = [](const Conta &) { return demiBoldFont(); },
                                        .toolTip = [](const Conta &c) { return c.descricao; },
                                        .width = ColumnWidth::stretch(104, 200)},
                                       {.header = _textos.colunaPessoa,
                                        .text = [](const Conta &c) { return textOrDash(c.pessoaNome); },
                                        .toolTip = [](const Conta &c) { return textOrDash(c.pessoaNome); },
                                        .width = ColumnWidth::givesWay(52, 180)}};
    colunas += vencimentoValorESituacao(situacao, _textos.badgeQuitada);
    colunas += {{.header = _textos.colunaQuitacao,
                 .text = [](const Conta &c) { return Celula::quitacao(c.dataQuitacao, c.formaQuitacao); },
                 .foreground = [](const Conta &) { return AppTheme::textSecondary(); },
                 .font = [](const Conta &) { return smallFont(12); },
                 .width = ColumnWidth::value(52)}};
    // The actions follow the Acao order. The first three take the `pendente` predicate, while
    // deletion takes none and so is offered on every row.
    _modelo = montarTabela<Conta>(
        {.aparencia = std::move(visual),
         .colunas = std::move(colunas),
         .linhas = _operacoes.linhas,
         // A paid or cancelled account can only be deleted.
         .acoes = {{QStringLiteral("payments"), _textos.dicaQuitar, &AppTheme::success,
                    [this](const Conta &c) { _abrirBaixa(c); }, pendente},
                   AcaoDeLinha<Conta>::editar([this](const Conta &c) { _abrirFormulario(c); }, pendente),
                   {QStringLiteral("cancel"), QStringLiteral("Cancelar"), &AppTheme::warning,
                    [this](const Conta &c) { _confirmarCancelamento(c); }, pendente},
                   AcaoDeLinha<Conta>::excluir([this](const Conta &c) { _confirmarExclusao(c); })},
         .textoDasAcoes = [this](const Conta &c) {
             // What the painted buttons offer, for assistive technology.
             return c.isPendente() ? QStringLiteral("%1, Editar, Cancelar, Excluir").arg(_textos.dicaQuitar)
                                   : QStringLiteral("Excluir");
         }});
    // One delegate, owned by the table, serves both two-line columns.
    auto *duasLinhas = new TwoLineDelegate(tabela());
    tabela()->setItemDelegateForColumn(Descricao, duasLinhas);
    tabela()->setItemDelegateForColumn(Quitacao, duasLinhas);
}

QCoro::Task<> ContasScreen::_abrirFormulario(std::optional<Conta> conta) {
    // The form gets the screen's clock, so its default due date follows the same "now" as the
    // table.
    ContaFormDialog::Config config{.tituloNova = _textos.tituloNova,
                                   .dicaTipo = _textos.dicaTipo,
                                   .rotuloPessoa = _textos.colunaPessoa,
                                   .rotuloNumero = _textos.rotuloNumero,
                                   .numeroInvalido = _textos.numeroInvalido,
                                   .carregarPessoas = _operacoes.pessoas,
                                   .salvar = _operacoes.salvar,
                                   .criacaoIncerta = _operacoes.criacaoIncerta,
                                   .verificarCriacao = _operacoes.verificarCriacao,
                                   .relogio = relogio()};
    co_await abrir(new ContaFormDialog(std::move(config), std::move(conta), this));
}

QCoro::Task<> ContasScreen::_abrirBaixa(Conta conta) {
    QStringList detalhes;
    // The partner line is added only when the name is present and non-empty.
    if (conta.pessoaNome && !conta.pessoaNome->isEmpty())
        detalhes << _textos.prefixoPessoa + *conta.pessoaNome;
    // Copied out so the dialog's callbacks hold the operations and the id by value and do not
    // reach through the screen.
    const auto quitar = _operacoes.quitar;
    const auto verificar = _operacoes.verificarQuitacao;
    BaixaDialog::Config config{
        .titulo = _textos.tituloBaixa,
        .resumo = conta.descricao,
        .valor = conta.valor,
        .corValor = _textos.corValor,
        .vencimento = conta.dataVencimento.date(),
        .detalhes = detalhes,
        .formas = FormasPagamento::dasContas(),
        .rotuloForma = _textos.rotuloForma,
        .rotuloData = _textos.rotuloData,
        .confirmar = _textos.confirmarBaixa,
        .sucesso = _textos.sucessoBaixa,
        .quitar = [quitar, id = conta.id](QString forma,
                                          QDate dia) { return quitar(id, std::move(forma), dia); },
        .verificar = [verificar, id = conta.id] { return verificar(id); },
        .perdido = _textos.baixaPerdida,
        .relogio = relogio()};
    co_await abrir(new BaixaDialog(std::move(config), this));
}

QCoro::Task<> ContasScreen::_confirmarCancelamento(Conta conta) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{QStringLiteral("Cancelar Conta"),
                                     QStringLiteral("Deseja cancelar a conta \"%1\"?\nValor: %2")
                                         .arg(conta.descricao, formatMoney(conta.valor)),
                                     QStringLiteral("Cancelar Conta"), ConfirmDialog::Tom::Perigo,
                                     QStringLiteral("Voltar")};
    Avisos avisos{.feito = QStringLiteral("Conta cancelada com sucesso"),
                  .prefixoFalha = QStringLiteral("Erro ao cancelar: ")};
    // The lost-answer check asks the provider about this account's id alone.
    avisos.semResposta = ConfirmDialog::semResposta(
        QStringLiteral("o cancelamento da conta"), false,
        [incerta = _operacoes.cancelamentoIncerto, id = conta.id] { return incerta(id); });
    // The operation is captured with its id, so it does not depend on the row or the list still
    // existing when it runs.
    co_await executar(
        this, std::move(pergunta), [op = _operacoes.cancelar, id = conta.id] { return op(id); },
        std::move(avisos));
}

// Built like the cancellation, but with a permanent-deletion question and the provider's
// deletion-pending check.
QCoro::Task<> ContasScreen::_confirmarExclusao(Conta conta) {
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Excluir Conta"),
        QStringLiteral("Deseja excluir permanentemente a conta \"%1\"?").arg(conta.descricao),
        QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo, QStringLiteral("Voltar")};
    Avisos avisos{.feito = QStringLiteral("Conta excluida com sucesso"),
                  .prefixoFalha = QStringLiteral("Erro ao excluir: ")};
    avisos.semResposta = ConfirmDialog::semResposta(
        QStringLiteral("a exclusao da conta"), true,
        [incerta = _operacoes.exclusaoIncerta, id = conta.id] { return incerta(id); });
    co_await executar(
        this, std::move(pergunta), [op = _operacoes.excluir, id = conta.id] { return op(id); },
        std::move(avisos));
}
