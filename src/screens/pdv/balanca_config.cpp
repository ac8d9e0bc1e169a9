#include "screens/pdv/balanca_config.h"

#include "models/configuracao.h"

namespace {

// The value of the first entry with that key; none when no entry has it.
std::optional<QString> valorDe(const QList<Configuracao> &configuracoes, const QString &chave) {
    for (const Configuracao &c : configuracoes)
        if (c.chave == chave) return c.valor;
    return std::nullopt;
}

} // namespace

BalancaConfig BalancaConfig::ler(const QList<Configuracao> &configuracoes) {
    BalancaConfig config;
    config.porta = valorDe(configuracoes, QStringLiteral("balanca_porta"));
    config.protocolo = scaleProtocolFromName(valorDe(configuracoes, QStringLiteral("balanca_protocolo")));
    const std::optional<QString> simulador = valorDe(configuracoes, QStringLiteral("balanca_simulador"));
    config.simulador = simulador == QStringLiteral("1") || simulador == QStringLiteral("true");
    return config;
}
