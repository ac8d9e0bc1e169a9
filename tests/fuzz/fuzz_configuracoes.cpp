// The configuration entries as the system options read them: any JSON list of entries, through the records'
// reader, the map of key to value and the options' reading rules, and back to the ten writes of a save.

#include <QJsonArray>
#include <QJsonDocument>

#include "fuzz_support.h"
#include "helpers/format_exception.h"
#include "models/configuracoes_sistema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 8192) return -1;
    const QJsonDocument doc = QJsonDocument::fromJson(fuzzBytes(data, size));
    if (!doc.isArray()) return 0;
    QList<Configuracao> entradas;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject()) continue;
        try {
            entradas.append(Configuracao::fromJson(v.toObject()));
        } catch (const FormatException &) {
            // A malformed entry is refused whole; the others still count.
        }
    }
    const QHash<QString, QString> mapa = ConfiguracoesSistema::_configsToMap(entradas);
    FUZZ_EXPECT(mapa.size() <= entradas.size());
    // Every key maps to the value of its last entry, a null value as the empty text.
    for (qsizetype i = entradas.size() - 1; i >= 0; --i) {
        const Configuracao &c = entradas[i];
        bool ultima = true;
        for (qsizetype j = i + 1; j < entradas.size(); ++j)
            if (entradas[j].chave == c.chave) ultima = false;
        if (ultima) FUZZ_EXPECT(mapa.value(c.chave) == c.valor.value_or(QString()));
    }

    const ConfiguracoesSistema valores = ConfiguracoesSistema::fromMap(mapa);
    const auto lido = [&mapa](const char *chave, const QString &padrao) {
        return mapa.value(QLatin1String(chave), padrao);
    };
    FUZZ_EXPECT(valores.casasDecimais == lido("casas_decimais", QStringLiteral("2")));
    FUZZ_EXPECT(valores.balancaPorta == lido("balanca_porta", QString()));
    const QString simulador = lido("balanca_simulador", QString());
    FUZZ_EXPECT(valores.balancaSimulador == (simulador == "1" || simulador == "true"));
    FUZZ_EXPECT(valores.precoCustoObrigatorio ==
                (lido("preco_custo_obrigatorio", QStringLiteral("1")) == "1"));

    // The save writes the ten keys in their order; what it writes reads back as the same options, but for
    // the blanks it trims and the switches it spells as "1" or "0".
    const QList<std::pair<QString, QString>> escritas = valores.escritas();
    FUZZ_EXPECT(escritas.size() == 10);
    FUZZ_EXPECT(escritas.first().first == "impressora_padrao" &&
                escritas.last().first == "preco_custo_obrigatorio");
    QHash<QString, QString> relido;
    for (const auto &[chave, valor] : escritas)
        relido.insert(chave, valor);
    FUZZ_EXPECT(relido.size() == 10);
    const ConfiguracoesSistema denovo = ConfiguracoesSistema::fromMap(relido);
    FUZZ_EXPECT(denovo.balancaSimulador == valores.balancaSimulador);
    FUZZ_EXPECT(denovo.precoCustoObrigatorio == valores.precoCustoObrigatorio);
    FUZZ_EXPECT(denovo.balancaPorta == valores.balancaPorta);
    FUZZ_EXPECT(denovo.moeda == valores.moeda.trimmed());
    FUZZ_EXPECT(denovo.escritas() == escritas);
    return 0;
}
