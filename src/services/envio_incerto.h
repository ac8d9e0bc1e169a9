#pragma once

#include "helpers/cents.h"
#include "models/devolucao.h"
#include "models/venda_documento.h"
#include "models/venda_draft.h"
#include "services/verificacao.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <optional>

// A write whose answer never came (a time-out, a connection lost on the way; ApiException's
// Delivery::Unanswered): the server may have recorded it or not. It is never sent again blindly: first the
// server's records are searched for it, and only when it is not there may it go again. A provider keeps one
// EnvioPendente per kind of write and one search per kind (services/envio_pendente.h).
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
    // The records of its kind the client held when the first try went out, as the kind's search names them
    // (envio_incerto::novos): one of them that looks alike was there before, not the one sent.
    QStringList conhecidos;

    // Now, to the whole second below: the servers keep their times in whole seconds.
    static QDateTime agora();
};

// What the search for such a write came to.
struct Verificacao {
    using Resultado = ResultadoVerificacao;
    Resultado resultado = Resultado::Falhou;
    // Registrado: the document as the server keeps it, read once by the provider that looked for it — the
    // sale or quote of the checkout, or the return of the exchange dialog.
    std::optional<VendaDocumento> venda;
    std::optional<Devolucao> devolucao;
};

namespace envio_incerto {

// Which of `candidatos` (records of the server that match the write sent, recorded at or after its first
// try) may be it: those that are not among the records the client held before it, as `nome` names a record
// (two alike records held let two alike candidates go).
template <typename T, typename Nome>
QList<T> novos(const QList<T> &candidatos, QStringList conhecidos, Nome nome) {
    QList<T> out;
    for (const T &candidato : candidatos)
        if (!conhecidos.removeOne(nome(candidato))) out.append(candidato);
    return out;
}

// None found: not recorded; one: recorded; more: nothing tells which, if any, is the one sent.
ResultadoVerificacao resultadoPara(qsizetype encontrados);

// Whether a server's time text (ISO 8601) is at or after the first try; a time that does not read never is.
bool desde(const QString &quando, const QDateTime &inicio);

// Whether a sale or quote as the server lists it ("criado_em", "tipo", "total", "caixa_id",
// "cliente_id") may be the one sent: recorded at or after the first try, of its type, register, customer
// and total (to a cent: a weighed line's fraction of one may round either way). What a row leaves out is not
// held against it; a row without a readable time never passes.
bool vendaCandidata(const QJsonObject &registrada, const EnvioIncerto &envio);
// Whether the row carries the items (and, for a sale, the payments) that mesmaVenda compares; a list may
// leave them to the document's details.
bool temConteudo(const QJsonObject &registrada, const QJsonObject &corpo);
// Whether the document carries the body's items (product or service, quantity, unit price) and payments
// (method, amount), in any order. A document whose items name no service is not held to the body's services.
bool mesmaVenda(const QJsonObject &registrada, const QJsonObject &corpo);
// Whether the record carries the body's "itens" (product or service, quantity to a thousandth, unit price to
// a cent), in any order, and no other.
bool mesmosItens(const QJsonObject &registro, const QJsonObject &corpo);
// A quantity in thousandths, the precision every quantity field keeps (one value beyond any stock for what
// is no finite number).
qint64 milesimos(double quantidade);
// Whether the record gives the body's text under `chave` (trimmed; a key left out of the body is an empty
// text), or leaves it out (absent or null): a list may not carry every field.
bool mesmoTexto(const QJsonObject &registro, const QJsonObject &corpo, const QString &chave);

// Whether a list read page by page for such a write has passed its first try: the times of its rows so far,
// in the list's order (none for a row without a readable one), never grow and the last is older than
// `inicio`, so the pages still to come hold older records only. A list in any other order is read to its end.
bool passouDoInicio(const QList<std::optional<QDateTime>> &tempos, const QDateTime &inicio);

// The same for a return ("data_devolucao", "venda_id", "tipo", "forma_restituicao", "motivo").
bool devolucaoCandidata(const QJsonObject &registrada, const EnvioIncerto &envio);
// Whether the return brings back the body's quantity of each product, summed over its entries (the
// server splits a product over the sale's lines).
bool mesmaDevolucao(const QJsonObject &registrada, const QJsonObject &documento);

} // namespace envio_incerto
