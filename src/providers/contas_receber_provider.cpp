#include "providers/contas_receber_provider.h"

#include "config/api_config.h"

ContasReceberProvider::ContasReceberProvider(ApiClient *api, QObject *parent)
    : ContasLista(api,
                  {.oQue = QStringLiteral("contas"),
                   .lista = &ApiConfig::contasReceber,
                   .totais = &ApiConfig::contasReceberTotais,
                   .quitar = &ApiConfig::contaReceberBaixa,
                   .chaveForma = QStringLiteral("forma_recebimento"),
                   .chaveData = QStringLiteral("data_recebimento")},
                  {.porId = &ApiConfig::contaReceberById,
                   .cancelar = &ApiConfig::contaReceberCancelar,
                   .chaves = ContaDraft::receber},
                  parent) {}

QCoro::Task<QList<PessoaEscolha>> ContasReceberProvider::carregarClientes() {
    return consultarPessoas(ApiConfig::clientes());
}
