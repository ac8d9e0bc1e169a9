#pragma once

#include "models/emitente.h"
#include "models/venda_documento.h"

#include <QString>

#include <optional>

namespace pdv {

// A recorded sale and what its receipt needs.
struct VendaConcluida {
    // The recorded sale as the server answered it; none when the answer carried no document, which
    // leaves nothing to print.
    std::optional<VendaDocumento> venda;
    QString operador;
    std::optional<Emitente> emitente;
    int larguraMm = 80;
    // The change the payment dialog showed.
    double troco = 0;
};

} // namespace pdv
