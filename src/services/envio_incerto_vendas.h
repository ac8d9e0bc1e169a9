#pragma once

#include "services/envio_incerto.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

class ApiClient;

namespace envio_incerto {

// The search for a sale or quote whose answer never came, shared by the checkout and the sales history:
// among the server's documents of its type (and register, for a sale) from the first try's day to the
// server's today, the first page as the server orders it, those not known before (by id) that vendaCandidata
// lets through and that carry the body's items (and payments), read whole from their details when the list
// leaves the lines out; where the listing was read before the first try, only rows listed after it
// (listadosDepois). Each document found keeps its list row's time when its details leave it out.
QCoro::Task<QList<QJsonObject>> procurarVendas(ApiClient *api, EnvioIncerto envio);

// That listing as it stands before the first try goes out (EnvioIncerto::listadosAntes).
QCoro::Task<ListadosAntes> listarVendasAntes(ApiClient *api, EnvioIncerto envio);

// The documents found as the user finds them in the lists: their number and time ("criado_em"); each named
// by its id, as the search knows documents, and kept whole.
QList<RegistroParecido> parecidasDe(const QList<QJsonObject> &documentos);

} // namespace envio_incerto
