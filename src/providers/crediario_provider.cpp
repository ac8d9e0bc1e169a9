/*
 * Sets up the shared financial list for store-credit instalments: the ApiConfig paths it lists,
 * totals and pays through, the keys and words it is given for the payment and its messages, and
 * CrediarioParcela::fromJson as the reader of each row.
 */
#include "providers/crediario_provider.h"

#include "config/api_config.h"

CrediarioProvider::CrediarioProvider(ApiClient *api, QObject *parent)
    : FinanceiroLista(api,
                      {.oQue = QStringLiteral("parcelas"),
                       .lista = &ApiConfig::crediario,
                       .totais = &ApiConfig::crediarioTotais,
                       .quitar = &ApiConfig::crediarioPagar,
                       .chaveForma = QStringLiteral("forma_pagamento"),
                       .chaveData = QStringLiteral("data_pagamento"),
                       .quitado = QStringLiteral("pago"),
                       .registro = QStringLiteral("A parcela"),
                       .quitada = QStringLiteral("paga")},
                      &CrediarioParcela::fromJson, parent) {}
