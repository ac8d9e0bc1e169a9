#pragma once

#include "helpers/cents.h"
#include "models/devolucao.h"
#include "models/venda_documento.h"
#include "models/venda_draft.h"
#include "services/relogio_servidor.h"
#include "services/verificacao.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <optional>

// What a look-up's own listing showed just before the first try of a write went out (its query, its order,
// its first page), read while no time bound on the server's wall clock could be trusted for the write: a
// record listed then is never the one sent, and one the server lists above all of them came after it.
struct ListadosAntes {
    // The rows, in the listing's order, as the kind's search names them.
    QStringList nomes;
    // The listing held every record it had then (a short page, or a count that says so): a record not among
    // them came after wherever it is listed now.
    bool completa = false;
};

// A write whose answer never came (a time-out, a connection lost on the way; ApiException's
// Delivery::Unanswered): the server may have recorded it or not. It is never sent again blindly: first the
// server's records are searched for it, and only when it is not there may it go again. A provider keeps one
// EnvioPendente per kind of write and one search per kind (services/envio_pendente.h).
struct EnvioIncerto {
    // How much earlier than the first try, on the server's clock, a record may be stamped and still be it:
    // the server's time is known from its answers' Date header, in whole seconds.
    static constexpr qint64 margemSegundos = 3;

    // The body as it was sent.
    QJsonObject corpo;
    // When the first try went out, on the till's clock.
    QDateTime tentadoEm;
    // The same on the server's clock, less the margin, to the whole second below: the server recorded it at
    // or after this. None while no answer has told the server's time: no time is trusted then, and a record
    // is told apart by the records known before alone.
    std::optional<QDateTime> desde;
    // The same on the server's wall clock (the times it writes without a zone), as the records it answered
    // this client with have shown it; none until one has: such times are not trusted then.
    std::optional<QDateTime> desdeNaParede;
    // What the last try met ("Tempo de conexao esgotado..."), to show beside the question.
    QString falha;
    // The sale or quote the body was made from, for showing again what was sent; none for a return (its
    // dialog keeps what it sent on screen).
    std::optional<VendaDraft> venda;
    // The records of its kind known before the first try went out, as the kind's search names them
    // (envio_incerto::novos): those the client held then, and those the server answered this client for
    // (its own recorded writes). One of them that looks alike is never the one sent.
    QStringList conhecidos;
    // The look-up's listing as it stood before the first try, when it was read (see ListadosAntes): the
    // records found that came after it need no time bound to be told from older alike ones.
    std::optional<ListadosAntes> listadosAntes;

    // Works `desde` out from the server's clock as the answers have told it so far, when it is not known yet
    // (the first try went out before any answer carried the server's time; a search's own answer tells it).
    void acertarHora(const RelogioDoServidor &relogio);
    // The first try's bound on both clocks.
    MarcoDoServidor inicio() const { return {desde, desdeNaParede}; }
};

// What the search for such a write came to.
struct Verificacao {
    using Resultado = ResultadoVerificacao;
    Resultado resultado = Resultado::Falhou;
    // Registrado: the document as the server keeps it, read once by the provider that looked for it — the
    // sale or quote of the checkout, or the return of the exchange dialog.
    std::optional<VendaDocumento> venda;
    std::optional<Devolucao> devolucao;
    // Ambiguo: what was found, as the user is told it.
    Parecidos parecidos;
};

// What a look-up found: how many records of the server may be the one sent (none, one, more: what the
// search settles it by) and, where that cannot decide, which they are.
struct Achados {
    qsizetype quantos = 0;
    Parecidos parecidos;

    // A look-up that only counts.
    Achados(qsizetype encontrados = 0)
        : quantos(encontrados) {}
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

// Of the rows a look-up lists now, in its order, those that may have come after the first try as the listing
// read before it tells: not listed then, and listed above every row listed then that is still there, or
// anywhere when that listing held every record. Without such a listing, every row. Rows are named by `nome`
// as the listing before named them (two alike names listed then set two rows aside).
template <typename T, typename Nome>
QList<T> listadosDepois(const QList<T> &listados, const std::optional<ListadosAntes> &antes, Nome nome) {
    if (!antes) return listados;
    QStringList restantes = antes->nomes;
    QList<T> out;
    bool abaixo = false;
    for (const T &linha : listados) {
        if (restantes.removeOne(nome(linha))) {
            abaixo = true;
            continue;
        }
        // Among or below the records listed then: an older record the first page did not reach.
        if (abaixo && !antes->completa) continue;
        out.append(linha);
    }
    return out;
}

// The listing before a try, from its first page (`linhas`, named by `nome`) and whether it held every
// record: a page shorter than asked, or a count (`total`, when the answer gives one) no larger.
template <typename T, typename Nome>
ListadosAntes listadosAntesDe(const QList<T> &linhas, qsizetype pedidas, std::optional<qint64> total,
                              Nome nome) {
    ListadosAntes antes;
    for (const T &linha : linhas)
        antes.nomes.append(nome(linha));
    antes.completa = total ? *total <= linhas.size() : linhas.size() < pedidas;
    return antes;
}

// The id of the record an answer gave under "data", as the searches that name records by id name it.
std::optional<QString> idRespondido(const QJsonObject &answer);
// The time an answer's record gives under `chave` ("criado_em"), as written; empty when it gives none.
QString horaRespondida(const QJsonObject &answer, const QString &chave);

// None found: not recorded; one: recorded; more: nothing tells which, if any, is the one sent.
ResultadoVerificacao resultadoPara(qsizetype encontrados);

// Whether a server's time text (ISO 8601) is at or after the first try's bound on its own clock: one with
// a zone on the Date's, one without on the wall clock. A time whose clock is not known yet passes (no bound
// is trusted for it); one that does not read passes only when no bound is known at all.
bool desde(const QString &quando, const MarcoDoServidor &inicio);
// The same with the bound on the Date's clock alone.
bool desde(const QString &quando, const std::optional<QDateTime> &inicio);

// How many of the records found may be the one sent, as the search can vouch for it: records found that are
// not known from before, whose times (`horas`, as the server wrote them) could not be held to a bound on
// their own clock, cannot be told from another till's alike records (two or more: only the user may
// decide). A record without a time is vouched for by any bound. Where the listing before the try was read,
// the records found came after it, whatever their times: each counts once.
qsizetype semHoraConfiavel(qsizetype encontrados, const EnvioIncerto &envio, const QStringList &horas);
// The same for records whose times are compared on the Date's clock.
qsizetype semHoraConfiavel(qsizetype encontrados, const EnvioIncerto &envio);
// The same for the records found (`quais`, their times as the server wrote them), named where they cannot
// be told apart.
Achados achados(const EnvioIncerto &envio, QList<RegistroParecido> quais);

// Whether a sale or quote as the server lists it ("criado_em", "tipo", "caixa_id", "cliente_id") may be
// the one sent: recorded at or after the first try, of its type, register and customer. The total is the
// server's own sum and is not compared: the items and payments are (mesmaVenda). What a row leaves out is
// not held against it; with a bound, a row without a readable time never passes.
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
// in the list's order and as the server wrote them, all on one clock whose bound is known, never grow and
// the last is older than `inicio`, so the pages still to come hold older records only. A list in any other
// order, or without a bound on its clock, is read to its end.
bool passouDoInicio(const QStringList &horas, const MarcoDoServidor &inicio);

// The same for a return ("data_devolucao", "venda_id", "tipo", "forma_restituicao", "motivo").
bool devolucaoCandidata(const QJsonObject &registrada, const EnvioIncerto &envio);
// Whether the return brings back the body's quantity of each product, summed over its entries (the
// server splits a product over the sale's lines).
bool mesmaDevolucao(const QJsonObject &registrada, const QJsonObject &documento);

} // namespace envio_incerto
