#include "services/lista_do_servidor.h"

#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "helpers/list_total.h"
#include "services/envio_incerto.h"

#include <QSet>

#include <algorithm>

namespace {

// The answer's count of the list's records, when it gives one that reads.
std::optional<qint64> contagemDaLista(const QJsonObject &answer, ListaDoServidor::Paginas paginas) {
    try {
        if (paginas == ListaDoServidor::Paginas::PaginaPorPagina)
            if (const std::optional<qint64> total = paginationTotal(answer)) return total;
        return listTotal(answer.value(QStringLiteral("total")));
    } catch (const std::exception &) {
        return std::nullopt; // a count that does not read ends nothing: the pages do
    }
}

} // namespace

namespace lista_do_servidor {

QCoro::Task<QList<QJsonObject>> ler(ApiClient *api, ListaDoServidor lista, MarcoDoServidor inicio) {
    using Paginas = ListaDoServidor::Paginas;
    QList<QJsonObject> linhas;
    QSet<qint64> vistos;
    QStringList tempos;
    const qint64 tamanho = std::max(1, lista.tamanho);
    for (qint64 pagina = 1;; ++pagina) {
        QueryParams query;
        if (lista.paginas == Paginas::LimiteDeslocamento)
            query = {{QStringLiteral("limit"), QString::number(tamanho)},
                     {QStringLiteral("offset"), QString::number(linhas.size())}};
        else if (lista.paginas == Paginas::PaginaPorPagina)
            query = {{QStringLiteral("page"), QString::number(pagina)},
                     {QStringLiteral("per_page"), QString::number(tamanho)}};
        query.append(lista.filtros);
        std::optional<QueryParams> params;
        if (!query.isEmpty()) params = std::move(query);
        const QJsonObject answer = co_await api->get(lista.url, std::move(params));
        const QList<QJsonObject> recebidas = envelope::objects(answer, lista.oque);
        bool novas = false;
        for (const QJsonObject &linha : recebidas) {
            const qint64 id = json::readInt(linha, QStringLiteral("id"));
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
        if (const std::optional<qint64> total = contagemDaLista(answer, lista.paginas)) {
            if (linhas.size() >= *total) break;
        } else if (recebidas.size() < tamanho) {
            break;
        }
    }
    co_return linhas;
}

} // namespace lista_do_servidor
