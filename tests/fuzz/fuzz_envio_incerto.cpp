// The search for a sale, quote or return whose answer never came: rows of the server's lists are compared
// with what was sent. A row taken for it was recorded at or after the first try (on the server's clock its
// time is written on: the Date's with a zone, the wall clock without), of its register, and anything
// compares equal to itself, whatever its keys hold. Without a bound on the time, a row is never refused for
// its time.
// The rows a look-up lists after a try (the input's "agora", named by their texts) against the listing read
// before it ("antes", "completa"): a row listed then is set aside once for each time it was listed, the rows
// kept are in the listing's order, every one above the first listed then is kept, and with a listing that
// held every record, every one not listed then; records found after such a listing need no time to count.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "fuzz_support.h"
#include "helpers/json_readers.h"
#include "services/envio_incerto.h"

namespace {

QStringList nomes(const QJsonValue &lista) {
    QStringList out;
    for (const QJsonValue &value : lista.toArray())
        out.append(json::textOf(value));
    return out;
}

void listados(const QJsonObject &entrada) {
    const QStringList agora = nomes(entrada.value(QStringLiteral("agora")));
    const ListadosAntes antes{nomes(entrada.value(QStringLiteral("antes"))),
                              json::parseBool(entrada.value(QStringLiteral("completa")))};
    const auto proprio = [](const QString &nome) { return nome; };
    FUZZ_EXPECT(envio_incerto::listadosDepois(agora, std::nullopt, proprio) == agora);
    const QStringList depois = envio_incerto::listadosDepois(agora, antes, proprio);
    // In the listing's order: each kept row is found after the one before it.
    qsizetype desde = 0;
    for (const QString &nome : depois) {
        desde = agora.indexOf(nome, desde);
        FUZZ_EXPECT(desde >= 0);
        ++desde;
    }
    qsizetype primeiroAntigo = agora.size();
    for (qsizetype i = 0; i < agora.size(); ++i)
        if (antes.nomes.contains(agora.at(i))) {
            primeiroAntigo = i;
            break;
        }
    for (const QString &nome : QSet<QString>(agora.cbegin(), agora.cend())) {
        const qsizetype listado = agora.count(nome);
        const qsizetype deAntes = std::min(listado, antes.nomes.count(nome));
        FUZZ_EXPECT_MSG(depois.count(nome) <= listado - deAntes, nome);
        if (antes.completa) FUZZ_EXPECT_MSG(depois.count(nome) == listado - deAntes, nome);
    }
    for (qsizetype i = 0; i < primeiroAntigo; ++i)
        FUZZ_EXPECT(depois.contains(agora.at(i)));

    EnvioIncerto envio;
    envio.listadosAntes = antes;
    QList<RegistroParecido> quais;
    for (const QString &nome : depois)
        quais.append({nome, nome});
    const Achados achados = envio_incerto::achados(envio, quais);
    FUZZ_EXPECT(achados.quantos == quais.size());
    FUZZ_EXPECT(achados.quantos < 2 || achados.parecidos.depoisDoEnvio);
    FUZZ_EXPECT(achados.quantos < 2 || achados.parecidos.quais.size() == achados.quantos);
}

QJsonObject item(int produto, double quantidade, double preco) {
    return {{QStringLiteral("produto_id"), produto},
            {QStringLiteral("quantidade"), quantidade},
            {QStringLiteral("preco_unitario"), preco}};
}

QJsonObject pagamento(const char *forma, double valor) {
    return {{QStringLiteral("forma_pagamento"), QLatin1String(forma)}, {QStringLiteral("valor"), valor}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 8192) return -1;
    const QJsonObject linha = QJsonDocument::fromJson(fuzzBytes(data, size)).object();

    EnvioIncerto venda;
    venda.corpo = {
        {QStringLiteral("tipo"), QStringLiteral("Venda")},
        {QStringLiteral("caixa_id"), 3},
        {QStringLiteral("itens"), QJsonArray{item(1, 2, 27.9), item(31, 0.25, 39.9)}},
        {QStringLiteral("pagamentos"), QJsonArray{pagamento("dinheiro", 20), pagamento("pix", 45.78)}}};
    venda.desde = QDateTime(QDate(2024, 5, 10), QTime(13, 27, 5), Qt::UTC);
    // The server's wall clock three hours behind its Date's.
    venda.desdeNaParede = venda.desde->addSecs(-3 * 3600);
    // Recorded at or after the bound on the clock its time is written on.
    const auto depois = [](const QJsonObject &registro, const char *chave, const EnvioIncerto &envio) {
        const auto quando = HoraDoServidor::ler(json::textOf(registro.value(QLatin1String(chave))));
        return quando && quando->valor >= *envio.inicio().para(*quando);
    };

    if (envio_incerto::vendaCandidata(linha, venda)) {
        FUZZ_EXPECT(depois(linha, "criado_em", venda));
        const QJsonValue caixa = linha.value(QStringLiteral("caixa_id"));
        FUZZ_EXPECT(json::isAbsent(caixa) || json::parseInt(caixa) == 3);
    }
    EnvioIncerto semHora = venda;
    semHora.desde.reset();
    semHora.desdeNaParede.reset();
    // Without a bound, a row alike in all else passes whatever its time holds.
    if (envio_incerto::vendaCandidata(linha, venda))
        FUZZ_EXPECT(envio_incerto::vendaCandidata(linha, semHora));
    FUZZ_EXPECT(envio_incerto::semHoraConfiavel(1, semHora) == 2);
    if (envio_incerto::mesmaVenda(linha, venda.corpo))
        FUZZ_EXPECT(linha.value(QStringLiteral("itens")).toArray().size() == 2);
    // Whatever a document holds, it is the same as itself, and its items in another order too.
    FUZZ_EXPECT(envio_incerto::mesmaVenda(linha, linha));
    FUZZ_EXPECT(envio_incerto::mesmosItens(linha, linha));
    FUZZ_EXPECT(envio_incerto::mesmaDevolucao(linha, linha));
    QJsonObject invertida = linha;
    QJsonArray itens;
    for (const QJsonValue &value : linha.value(QStringLiteral("itens")).toArray())
        itens.prepend(value);
    if (linha.contains(QStringLiteral("itens"))) invertida.insert(QStringLiteral("itens"), itens);
    FUZZ_EXPECT(envio_incerto::mesmaVenda(invertida, linha));

    EnvioIncerto devolucao;
    devolucao.corpo = {{QStringLiteral("venda_id"), 12},
                       {QStringLiteral("tipo"), QStringLiteral("troca")},
                       {QStringLiteral("motivo"), QStringLiteral("Defeito")},
                       {QStringLiteral("forma_restituicao"), QStringLiteral("dinheiro")},
                       {QStringLiteral("itens"), QJsonArray{item(13, 1.5, 0)}}};
    devolucao.desde = venda.desde;
    devolucao.desdeNaParede = venda.desdeNaParede;
    if (envio_incerto::devolucaoCandidata(linha, devolucao)) {
        FUZZ_EXPECT(json::readInt(linha, QStringLiteral("venda_id")) == 12);
        FUZZ_EXPECT(depois(linha, "data_devolucao", devolucao));
    }
    envio_incerto::mesmaDevolucao(linha, devolucao.corpo);
    listados(linha);
    return 0;
}
