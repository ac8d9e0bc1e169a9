/*
 * Turns the stored configuration entries into the settings form's options, and the options back
 * into the writes a save performs. Entries first become a key-to-text map, then fromMap copies
 * each known key over the struct's default.
 */
#include "models/configuracoes_sistema.h"

QHash<QString, QString> ConfiguracoesSistema::_configsToMap(const QList<Configuracao> &configs) {
    QHash<QString, QString> mapa;
    for (const Configuracao &c : configs)
        mapa.insert(c.chave, c.valor.value_or(QString()));
    return mapa;
}

ConfiguracoesSistema ConfiguracoesSistema::fromMap(const QHash<QString, QString> &mapa) {
    ConfiguracoesSistema c;
    // Only a present key overwrites the member; an absent one leaves the value set by the struct's
    // initializer.
    const auto ler = [&mapa](const char *chave, QString &valor) {
        const auto it = mapa.constFind(QLatin1String(chave));
        if (it != mapa.cend()) valor = *it;
    };
    ler("impressora_padrao", c.impressoraPadrao);
    ler("casas_decimais", c.casasDecimais);
    ler("moeda", c.moeda);
    ler("comissao_percentual_padrao", c.comissaoPadrao);
    ler("impressao_cupom", c.impressaoCupom);
    ler("largura_cupom", c.larguraCupom);
    ler("balanca_porta", c.balancaPorta);
    ler("balanca_protocolo", c.balancaProtocolo);
    const QString simulador = mapa.value(QStringLiteral("balanca_simulador"));
    // Only "1" or "true" turn the simulator on; an absent key, "", "0" or "TRUE" leave it off.
    c.balancaSimulador = simulador == QLatin1String("1") || simulador == QLatin1String("true");
    // Defaults to on: only an absent key yields "1", and any stored value other than "1", the
    // empty text included, turns it off.
    c.precoCustoObrigatorio =
        mapa.value(QStringLiteral("preco_custo_obrigatorio"), QStringLiteral("1")) == QLatin1String("1");
    return c;
}

QList<std::pair<QString, QString>> ConfiguracoesSistema::escritas() const {
    // Switches are written as "1" or "0", which fromMap reads back the same; the receipt mode and
    // width and the scale's port and protocol are written untrimmed.
    const auto chave = [](bool ligado) { return ligado ? QStringLiteral("1") : QStringLiteral("0"); };
    return {
        {QStringLiteral("impressora_padrao"), impressoraPadrao.trimmed()},
        {QStringLiteral("casas_decimais"), casasDecimais.trimmed()},
        {QStringLiteral("moeda"), moeda.trimmed()},
        {QStringLiteral("impressao_cupom"), impressaoCupom},
        {QStringLiteral("largura_cupom"), larguraCupom},
        {QStringLiteral("comissao_percentual_padrao"), comissaoPadrao.trimmed()},
        {QStringLiteral("balanca_porta"), balancaPorta},
        {QStringLiteral("balanca_protocolo"), balancaProtocolo},
        {QStringLiteral("balanca_simulador"), chave(balancaSimulador)},
        {QStringLiteral("preco_custo_obrigatorio"), chave(precoCustoObrigatorio)},
    };
}
