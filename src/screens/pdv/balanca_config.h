#pragma once

#include "services/scale_service.h"

#include <QList>
#include <QString>

#include <optional>

struct Configuracao;

// The scale's three settings as the checkout reads them: straight from the loaded entries, without
// defaults ("balanca_porta", "balanca_protocolo", "balanca_simulador").
struct BalancaConfig {
    std::optional<QString> porta;
    ScaleProtocol protocolo = ScaleProtocol::toledo;
    // Only "1" or "true" turn it on.
    bool simulador = false;

    // The simulator is on, or a port is named.
    bool configurada() const { return simulador || (porta && !porta->isEmpty()); }

    static BalancaConfig ler(const QList<Configuracao> &configuracoes);
};
