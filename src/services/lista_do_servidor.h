#pragma once

#include "services/api_client.h"
#include "services/envio_incerto.h"
#include "services/relogio_servidor.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A list of the server's records as a look-up reads it whole: one GET, or page after page.
struct ListaDoServidor {
    enum class Paginas {
        Nenhuma,            // one GET lists every record
        LimiteDeslocamento, // "limit" and "offset"
        PaginaPorPagina,    // "page" and "per_page"; the count in "total" or in "pagination"
    };
    QString url;
    Paginas paginas = Paginas::Nenhuma;
    int tamanho = 50;
    // Names the list in the text of a malformed answer.
    QString oque;
    // Sent beside the paging (a type, a search).
    QueryParams filtros;
    // A list the server gives newest first: the key of its rows' time, by which the walk stops once the
    // rows have passed a moment (see lista_do_servidor::ler).
    QString chaveDoTempo;
};

namespace lista_do_servidor {

// The count of the list's records an answer gives ("total" inside "pagination" for a list read page by
// page, else "total"), when it gives one that reads.
std::optional<qint64> contagem(const QJsonObject &answer, ListaDoServidor::Paginas paginas);

// The list's first page, as ler() reads it first, and whether it held every record (a short page, or a count
// no larger): what a look-up's listing showed before a try went out (EnvioIncerto::listadosAntes).
QCoro::Task<ListadosAntes> listarAntes(ApiClient *api, ListaDoServidor lista);

// Every record of the list, each once (by id): page after page until the server's count, or, without one,
// a short page; a page that brings no record not seen yet ends it too (a server whose pages never move is
// read once, never for ever). With `inicio` and the list's time key, the walk also ends once its rows'
// times, newest first, have passed `inicio` (envio_incerto::passouDoInicio): older pages cannot hold it.
QCoro::Task<QList<QJsonObject>> ler(ApiClient *api, ListaDoServidor lista, MarcoDoServidor inicio = {});

} // namespace lista_do_servidor
