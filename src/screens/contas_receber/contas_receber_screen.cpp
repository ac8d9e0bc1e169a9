/*
 * Makes the receivables screen entirely by configuring the shared ContasScreen: list texts and
 * four totals cards first, then the wording of the table, the new-account dialog and the "Dar
 * Baixa" dialog. The operations come from the receivables provider together with its customer
 * loader. It mirrors the payables screen in shape, and only the values differ.
 */
#include "screens/contas_receber/contas_receber_screen.h"

#include "context/app_context.h"
#include "providers/contas_receber_provider.h"
#include "screens/financeiro/cartoes.h"
#include "theme/app_theme.h"

// It differs from payables in its customer wording, in summing `totalRecebido`, in the "recebido"
// settled status, in the success colour for amounts, and in setting `baixaPerdida` with the noun
// phrase and the label for a receipt whose answer was lost.
ContasReceberScreen::ContasReceberScreen(AppContext &context, QWidget *parent)
    : ContasScreen(
          context.provider<ContasReceberProvider>(),
          {.nome = QStringLiteral("contasReceberScreen"),
           .titulo = QStringLiteral("Contas a Receber"),
           .dicaBusca = QStringLiteral("Buscar por descricao ou cliente..."),
           .botaoNovo = QStringLiteral("Nova Conta"),
           .tituloErro = QStringLiteral("Erro ao carregar contas"),
           .iconeVazio = QStringLiteral("receipt_long"),
           .textoVazio = QStringLiteral("Nenhuma conta encontrada"),
           .cartoes = {Cartoes::pendentes(QStringLiteral(" contas")),
                       Cartoes::quitadas(QStringLiteral("Recebidas"), &FinanceiroTotais::totalRecebido,
                                         QStringLiteral("Total recebido")),
                       Cartoes::emAtraso(QStringLiteral(" contas")), Cartoes::vencendoHoje()},
           .chipQuitadas = QStringLiteral("Recebidas"),
           .statusQuitado = QStringLiteral("recebido")},
          {.colunaPessoa = QStringLiteral("Cliente"),
           .colunaQuitacao = QStringLiteral("Recebimento"),
           .dicaQuitar = QStringLiteral("Dar Baixa"),
           .badgeQuitada = QStringLiteral("Recebido"),
           .tituloNova = QStringLiteral("Nova Conta a Receber"),
           .dicaTipo = QStringLiteral("Ex: boleto, duplicata, crediario"),
           .rotuloNumero = QStringLiteral("N. Venda"),
           .numeroInvalido = QStringLiteral("ID de venda invalido. Use apenas numeros."),
           .tituloBaixa = QStringLiteral("Dar Baixa"),
           .corValor = &AppTheme::success,
           .prefixoPessoa = QStringLiteral("Cliente: "),
           .rotuloForma = QStringLiteral("Forma de Recebimento"),
           .rotuloData = QStringLiteral("Data de Recebimento"),
           .confirmarBaixa = QStringLiteral("Confirmar Baixa"),
           .sucessoBaixa = QStringLiteral("Baixa realizada com sucesso!"),
           .baixaPerdida = {QStringLiteral("o recebimento"), QStringLiteral("Recebimento")}},
          operacoesDe(context.provider<ContasReceberProvider>(), &ContasReceberProvider::carregarClientes),
          parent) {}
