/*
 * Sets up the shared account list for payable accounts, with the ApiConfig paths it lists, totals,
 * settles, reads one and cancels through, and uses its person look-up for suppliers.
 */
#include "providers/contas_pagar_provider.h"

#include "config/api_config.h"

ContasPagarProvider::ContasPagarProvider(ApiClient *api, QObject *parent)
    : ContasLista(api, Conta::Natureza::Pagar,
                  {.lista = &ApiConfig::contasPagar,
                   .totais = &ApiConfig::contasPagarTotais,
                   .quitar = &ApiConfig::contaPagarBaixa,
                   .porId = &ApiConfig::contaPagarById,
                   .cancelar = &ApiConfig::contaPagarCancelar},
                  parent) {}

QCoro::Task<QList<PessoaEscolha>> ContasPagarProvider::carregarFornecedores() {
    // The same person look-up the receivable side uses for customers; only the path differs.
    return consultarPessoas(ApiConfig::fornecedores());
}
