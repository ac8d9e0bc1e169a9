/*
 * Reads a server list whole. pagina() builds each page's query from the list's paging style and
 * filters, and lerPagina() sends it through the ApiClient. listarAntes() reads only page one for
 * envio_incerto. ler() walks the pages, keeping each id once, until the count, a short page, a
 * page with nothing new, or rows past `inicio` end it. contagem() treats a count that throws as
 * none.
 */
#include "services/lista_do_servidor.h"

#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "helpers/list_total.h"
#include "services/envio_incerto.h"

#include <QSet>

#include <algorithm>

namespace lista_do_servidor {

namespace {

// The offset is the count of distinct rows kept so far: with tamanho 50 and 50 rows kept, the next
// query is limit=50, offset=50. A size below one is read as one, and Nenhuma sends only the
// filters.
QueryParams pagina(const ListaDoServidor &lista, qint64 numero, qsizetype lidas) {
    using Paginas = ListaDoServidor::Paginas;
    QueryParams query;
    const qint64 tamanho = std::max(1, lista.tamanho);
    if (lista.paginas == Paginas::LimiteDeslocamento)
        query = {{QStringLiteral("limit"), QString::number(tamanho)},
                 {QStringLiteral("offset"), QString::number(lidas)}};
    else if (lista.paginas == Paginas::PaginaPorPagina)
        query = {{QStringLiteral("page"), QString::number(numero)},
                 {QStringLiteral("per_page"), QString::number(tamanho)}};
    query.append(lista.filtros);
    return query;
}

// An empty query goes as no parameters rather than as an empty set.
QCoro::Task<QJsonObject> lerPagina(ApiClient *api, const ListaDoServidor &lista, QueryParams query) {
    std::optional<QueryParams> params;
    if (!query.isEmpty()) params = std::move(query);
    return api->get(lista.url, std::move(params));
}

} // namespace

// For a list read page by page, the pagination count is tried before the top-level total.
std::optional<qint64> contagem(const QJsonObject &answer, ListaDoServidor::Paginas paginas) {
    try {
        if (paginas == ListaDoServidor::Paginas::PaginaPorPagina)
            if (const std::optional<qint64> total = paginationTotal(answer)) return total;
        return listTotal(answer.value(QStringLiteral("total")));
    } catch (const std::exception &) {
        return std::nullopt; // a count that does not read ends nothing: the pages do
    }
}

QCoro::Task<ListadosAntes> listarAntes(ApiClient *api, ListaDoServidor lista) {
    const QJsonObject answer = co_await lerPagina(api, lista, pagina(lista, 1, 0));
    const QList<QJsonObject> linhas = envelope::objects(answer, lista.oque);
    // One GET of the whole list holds every record it has, whatever count it gives.
    const qsizetype pedidas =
        lista.paginas == ListaDoServidor::Paginas::Nenhuma ? linhas.size() + 1 : std::max(1, lista.tamanho);
    // With Nenhuma, pedidas is one more than the rows received, so that page always reads as
    // short. Each row is named by its integer id written as text.
    co_return envio_incerto::listadosAntesDe(
        linhas, pedidas, contagem(answer, lista.paginas),
        [](const QJsonObject &linha) { return QString::number(json::readInt(linha, QStringLiteral("id"))); });
}

QCoro::Task<QList<QJsonObject>> ler(ApiClient *api, ListaDoServidor lista, MarcoDoServidor inicio) {
    using Paginas = ListaDoServidor::Paginas;
    QList<QJsonObject> linhas;
    QSet<qint64> vistos;
    QStringList tempos;
    const qint64 tamanho = std::max(1, lista.tamanho);
    for (qint64 numero = 1;; ++numero) {
        const QJsonObject answer = co_await lerPagina(api, lista, pagina(lista, numero, linhas.size()));
        const QList<QJsonObject> recebidas = envelope::objects(answer, lista.oque);
        bool novas = false;
        for (const QJsonObject &linha : recebidas) {
            const qint64 id = json::readInt(linha, QStringLiteral("id"));
            // A row whose id an earlier page already brought is skipped.
            if (vistos.contains(id)) continue;
            vistos.insert(id);
            linhas.append(linha);
            if (!lista.chaveDoTempo.isEmpty()) tempos.append(json::textOf(linha.value(lista.chaveDoTempo)));
            novas = true;
        }
        if (lista.paginas == Paginas::Nenhuma || !novas) break;
        if (!lista.chaveDoTempo.isEmpty() && envio_incerto::passouDoInicio(tempos, inicio)) break;
        // A server that gives its count is read up to it, whatever size its pages are; one that does not
        // ends with its first short page.
        if (const std::optional<qint64> total = contagem(answer, lista.paginas)) {
            // With a count of 120 and pages of 50, the third page's 20 rows bring the total to 120
            // and end the walk.
            if (linhas.size() >= *total) break;
        } else if (recebidas.size() < tamanho) {
            break;
        }
    }
    co_return linhas;
}

} // namespace lista_do_servidor
