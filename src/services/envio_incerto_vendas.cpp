#include "services/envio_incerto_vendas.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "services/api_client.h"
#include "services/lista_do_servidor.h"

#include <QDate>

namespace envio_incerto {

namespace {

const QString kCriadoEm = QStringLiteral("criado_em");
constexpr int kPagina = 50;

// The search's listing: documents of the body's type (and register), newest first, one page.
QueryParams consultaDeVendas(ApiClient *api, const EnvioIncerto &envio) {
    const QString tipo = json::readText(envio.corpo, QStringLiteral("tipo"));
    QueryParams query{{QStringLiteral("tipo"), tipo}};
    if (envio.corpo.contains(QStringLiteral("caixa_id")))
        query.append(
            {QStringLiteral("caixa_id"), json::textOf(envio.corpo.value(QStringLiteral("caixa_id")))});
    // Days on the server's wall clock, by which it files its records. Known only from its Date, a day more on
    // either side: its zone may put the first try on another day. Without either, no bound: the newest page
    // is looked at.
    std::optional<std::pair<QDate, QDate>> dias;
    const std::optional<QDateTime> paredeHoje = api->relogio().paredeAgora();
    const std::optional<QDateTime> hoje = api->relogio().agora();
    if (envio.desdeNaParede && paredeHoje)
        dias = {envio.desdeNaParede->date(), paredeHoje->date()};
    else if (envio.desde && hoje)
        dias = {envio.desde->date().addDays(-1), hoje->date().addDays(1)};
    if (dias) {
        query.append({QStringLiteral("data_inicio"), dias->first.toString(Qt::ISODate)});
        query.append(
            {QStringLiteral("data_fim"), dias->second.toString(Qt::ISODate) + QStringLiteral(" 23:59:59")});
    }
    query.append({QStringLiteral("limit"), QString::number(kPagina)});
    query.append({QStringLiteral("offset"), QStringLiteral("0")});
    return query;
}

QString idDaLinha(const QJsonObject &linha) {
    return QString::number(json::readInt(linha, QStringLiteral("id")));
}

} // namespace

QCoro::Task<QList<QJsonObject>> procurarVendas(ApiClient *api, EnvioIncerto envio) {
    const QueryParams query = consultaDeVendas(api, envio);
    const QJsonObject answer = co_await api->get(ApiConfig::vendas(), query);
    envio.acertarHora(api->relogio());
    const QList<QJsonObject> linhas = listadosDepois(
        envelope::objectsOrEmpty(answer, QStringLiteral("vendas")), envio.listadosAntes, idDaLinha);
    QList<QJsonObject> achadas;
    // Newest first: the one sent is near the top.
    for (const QJsonObject &linha : linhas) {
        if (envio.conhecidos.contains(idDaLinha(linha))) continue;
        if (!vendaCandidata(linha, envio)) continue;
        QJsonObject documento = linha;
        if (!temConteudo(linha, envio.corpo)) {
            // The list leaves the lines out: the details carry them.
            const auto id = json::readOptionalInt(linha, QStringLiteral("id"));
            if (!id) continue;
            const QJsonObject detalhes = co_await api->get(ApiConfig::vendaById(*id));
            documento = envelope::objectIfAny(detalhes).value_or(QJsonObject());
            if (!documento.contains(kCriadoEm)) documento.insert(kCriadoEm, linha.value(kCriadoEm));
        }
        if (mesmaVenda(documento, envio.corpo)) achadas.append(documento);
    }
    co_return achadas;
}

QCoro::Task<ListadosAntes> listarVendasAntes(ApiClient *api, EnvioIncerto envio) {
    const QJsonObject answer = co_await api->get(ApiConfig::vendas(), consultaDeVendas(api, envio));
    co_return listadosAntesDe(
        envelope::objectsOrEmpty(answer, QStringLiteral("vendas")), kPagina,
        lista_do_servidor::contagem(answer, ListaDoServidor::Paginas::LimiteDeslocamento), idDaLinha);
}

QList<RegistroParecido> parecidasDe(const QList<QJsonObject> &documentos) {
    QList<RegistroParecido> parecidas;
    for (const QJsonObject &documento : documentos) {
        const QString numero = json::readText(documento, QStringLiteral("numero"));
        parecidas.append({numero.isEmpty() ? idDaLinha(documento) : numero,
                          json::textOf(documento.value(kCriadoEm)), idDaLinha(documento), documento});
    }
    return parecidas;
}

} // namespace envio_incerto
