/*
 * Sets up the shared account list for receivable accounts, with the ApiConfig paths it lists,
 * totals, settles, reads one and cancels through, and uses its person look-up for customers.
 */
#include "providers/contas_receber_provider.h"

#include "config/api_config.h"

ContasReceberProvider::ContasReceberProvider(ApiClient *api, QObject *parent)
    : ContasLista(api, Conta::Natureza::Receber,
                  {.lista = &ApiConfig::contasReceber,
                   .totais = &ApiConfig::contasReceberTotais,
                   .quitar = &ApiConfig::contaReceberBaixa,
                   .porId = &ApiConfig::contaReceberById,
                   .cancelar = &ApiConfig::contaReceberCancelar},
                  parent) {}

QCoro::Task<QList<PessoaEscolha>> ContasReceberProvider::carregarClientes() {
    // The same person look-up the payable side uses for suppliers; only the path differs.
    return consultarPessoas(ApiConfig::clientes());
}
