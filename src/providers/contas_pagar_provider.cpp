#include "providers/contas_pagar_provider.h"

#include "config/api_config.h"

ContasPagarProvider::ContasPagarProvider(ApiClient *api, QObject *parent)
    : ContasLista(api,
                  {.oQue = QStringLiteral("contas"),
                   .lista = &ApiConfig::contasPagar,
                   .totais = &ApiConfig::contasPagarTotais,
                   .quitar = &ApiConfig::contaPagarBaixa,
                   .chaveForma = QStringLiteral("forma_pagamento"),
                   .chaveData = QStringLiteral("data_pagamento")},
                  {.porId = &ApiConfig::contaPagarById,
                   .cancelar = &ApiConfig::contaPagarCancelar,
                   .chaves = ContaDraft::pagar},
                  parent) {}

QCoro::Task<QList<PessoaEscolha>> ContasPagarProvider::carregarFornecedores() {
    return consultarPessoas(ApiConfig::fornecedores());
}
