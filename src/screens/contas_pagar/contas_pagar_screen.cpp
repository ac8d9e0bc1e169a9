/*
 * Makes the payables screen entirely by configuring the shared ContasScreen, so it holds only
 * texts and choices and no behaviour of its own. The first block sets the list, its search hint,
 * its empty state and four totals cards. The second sets the wording of the table, the new-account
 * dialog and the payment dialog. The operations are built from the payables provider together with
 * its supplier loader.
 */
#include "screens/contas_pagar/contas_pagar_screen.h"

#include "context/app_context.h"
#include "providers/contas_pagar_provider.h"
#include "screens/financeiro/cartoes.h"
#include "theme/app_theme.h"

// The provider is taken from the context twice, once for the base and once for `operacoesDe`. The
// second card sums `totalPago`, and the settled chip and status use "Pagas" and "pago". Unlike the
// receivables screen, `baixaPerdida` is left at its default here.
ContasPagarScreen::ContasPagarScreen(AppContext &context, QWidget *parent)
    : ContasScreen(
          context.provider<ContasPagarProvider>(),
          {.nome = QStringLiteral("contasPagarScreen"),
           .titulo = QStringLiteral("Contas a Pagar"),
           .dicaBusca = QStringLiteral("Buscar por descricao ou fornecedor..."),
           .botaoNovo = QStringLiteral("Nova Conta"),
           .tituloErro = QStringLiteral("Erro ao carregar contas"),
           .iconeVazio = QStringLiteral("money_off"),
           .textoVazio = QStringLiteral("Nenhuma conta encontrada"),
           .cartoes = {Cartoes::pendentes(QStringLiteral(" contas")),
                       Cartoes::quitadas(QStringLiteral("Pagas"), &FinanceiroTotais::totalPago,
                                         QStringLiteral("Total pago")),
                       Cartoes::emAtraso(QStringLiteral(" contas")), Cartoes::vencendoHoje()},
           .chipQuitadas = QStringLiteral("Pagas"),
           .statusQuitado = QStringLiteral("pago")},
          {.colunaPessoa = QStringLiteral("Fornecedor"),
           .colunaQuitacao = QStringLiteral("Pagamento"),
           .dicaQuitar = QStringLiteral("Pagar"),
           .badgeQuitada = QStringLiteral("Pago"),
           .tituloNova = QStringLiteral("Nova Conta a Pagar"),
           .dicaTipo = QStringLiteral("Ex: boleto, nota fiscal, aluguel"),
           .rotuloNumero = QStringLiteral("N. Compra"),
           .numeroInvalido = QStringLiteral("ID de compra invalido. Use apenas numeros."),
           .tituloBaixa = QStringLiteral("Registrar Pagamento"),
           .corValor = &AppTheme::danger,
           .prefixoPessoa = QStringLiteral("Fornecedor: "),
           .rotuloForma = QStringLiteral("Forma de Pagamento"),
           .rotuloData = QStringLiteral("Data de Pagamento"),
           .confirmarBaixa = QStringLiteral("Confirmar Pagamento"),
           .sucessoBaixa = QStringLiteral("Pagamento realizado com sucesso!")},
          operacoesDe(context.provider<ContasPagarProvider>(), &ContasPagarProvider::carregarFornecedores),
          parent) {}
