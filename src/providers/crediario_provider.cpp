#include "providers/crediario_provider.h"

#include "config/api_config.h"

CrediarioProvider::CrediarioProvider(ApiClient *api, QObject *parent)
    : FinanceiroLista(api,
                      {.oQue = QStringLiteral("parcelas"),
                       .lista = &ApiConfig::crediario,
                       .totais = &ApiConfig::crediarioTotais,
                       .quitar = &ApiConfig::crediarioPagar,
                       .chaveForma = QStringLiteral("forma_pagamento"),
                       .chaveData = QStringLiteral("data_pagamento")},
                      &CrediarioParcela::fromJson, parent) {}
