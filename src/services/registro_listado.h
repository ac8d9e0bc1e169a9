#pragma once

#include "services/lista_do_servidor.h"
#include "services/mudanca_pendente.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class ApiClient;

// A record as the server lists it, for a write whose answer never came on a record that has no reading of
// its own: its row found by id in the list.
namespace registro_listado {

// The row of `id` in `lista`: first among the rows the search for `texto` finds (the text the client showed
// for it), and, not found so, in the whole list (it may have been renamed meanwhile). None when the server
// lists it no more. A failure to read throws.
QCoro::Task<std::optional<QJsonObject>> ler(ApiClient *api, ListaDoServidor lista, qint64 id,
                                            std::optional<QString> texto, QString chaveDaBusca);

// Where a record stands for a deletion that the server may turn into a deactivation (a record with history):
// listed no more, deleted; listed inactive ("ativo" false, not absent), deactivated, as the write asks too
// (its answer then reads {"data": {"inativado": true}}); listed active, as before.
QCoro::Task<SituacaoDoRegistro> situacaoDaExclusao(ApiClient *api, ListaDoServidor lista, qint64 id,
                                                   std::optional<QString> texto, QString chaveDaBusca);

} // namespace registro_listado
