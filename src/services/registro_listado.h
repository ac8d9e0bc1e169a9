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

// Where a record stands for a deletion that the server may turn into a deactivation (a record with history),
// its row read as exclusao_listada::situacao reads it.
QCoro::Task<SituacaoDoRegistro> situacaoDaExclusao(ApiClient *api, ListaDoServidor lista, qint64 id,
                                                   std::optional<QString> texto, QString chaveDaBusca);

} // namespace registro_listado
