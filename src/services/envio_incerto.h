#pragma once

#include "helpers/cents.h"
#include "models/devolucao.h"
#include "models/venda_documento.h"
#include "models/venda_draft.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

// A write whose answer never came (a time-out, a connection lost on the way; ApiException's
// Delivery::Unanswered): the server may have recorded it or not. It is never sent again blindly: first the
// server's records are searched for it, and only when it is not there may it go again.
//
//   const QDateTime desde = EnvioIncerto::agora();          // before the first try
//   ... the post fails with outcomeUnknown(e):
//   _incerto = EnvioIncerto{corpo, Cents::of(total), desde, failureText(e)};
//   ... later, a list of the server's records:
//   if (envio_incerto::vendaCandidata(linha, *_incerto) && envio_incerto::mesmaVenda(linha, _incerto->corpo))
struct EnvioIncerto {
    // The body as it was sent.
    QJsonObject corpo;
    // The document's total as the client made it (the server keeps its own; a return has none here).
    Cents total;
    // When the first try went out, to the whole second below it: the server records at or after it.
    QDateTime desde;
    // What the last try met ("Tempo de conexao esgotado..."), to show beside the question.
    QString falha;
    // The sale or quote the body was made from, for showing again what was sent; none for a return (its
    // dialog keeps what it sent on screen).
    std::optional<VendaDraft> venda;

    // Now, to the whole second below: the servers keep their times in whole seconds.
    static QDateTime agora();
};

// What the search for such a write came to.
struct Verificacao {
    enum class Resultado {
        Registrado,    // found: it was recorded, once
        NaoRegistrado, // not among the records: it may be sent again
        Falhou,        // the search itself failed: still unknown
    };
    Resultado resultado = Resultado::Falhou;
    // Registrado: the document as the server keeps it, read once by the provider that looked for it — the
    // sale or quote of the checkout, or the return of the exchange dialog.
    std::optional<VendaDocumento> venda;
    std::optional<Devolucao> devolucao;
};

namespace envio_incerto {

// Whether a sale or quote as the server lists it ("criado_em", "tipo", "total", "caixa_id",
// "cliente_id") may be the one sent: recorded at or after the first try, of its type, register, customer
// and total (to a cent: a weighed line's fraction of one may round either way). What a row leaves out is not
// held against it; a row without a readable time never passes.
bool vendaCandidata(const QJsonObject &registrada, const EnvioIncerto &envio);
// Whether the row carries the items (and, for a sale, the payments) that mesmaVenda compares; a list may
// leave them to the document's details.
bool temConteudo(const QJsonObject &registrada, const QJsonObject &corpo);
// Whether the document carries the body's items (product, quantity, unit price) and payments (method,
// amount), in any order.
bool mesmaVenda(const QJsonObject &registrada, const QJsonObject &corpo);

// The same for a return ("data_devolucao", "venda_id", "tipo", "forma_restituicao", "motivo").
bool devolucaoCandidata(const QJsonObject &registrada, const EnvioIncerto &envio);
// Whether the return brings back the body's quantity of each product, summed over its entries (the
// server splits a product over the sale's lines).
bool mesmaDevolucao(const QJsonObject &registrada, const QJsonObject &documento);

} // namespace envio_incerto
