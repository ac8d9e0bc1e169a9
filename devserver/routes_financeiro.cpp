/*
 * Serves payables, receivables and store-credit instalments from the dev server's store, with one
 * set of handler functions that each take a Tipo naming the collection, the partner keys, the
 * settled status and the accepted payment methods. com binds a handler to one of the three Tipo
 * constants, and registerFinanceiroRoutes mounts the bound handlers under each URL prefix. Listing
 * and totals only read the store. Creating and updating both pass through lerConta, which
 * validates the body and copies only known keys. Cancelling and settling change a record only
 * while its status is "pendente". prepareFinanceiroSeed turns the seed's relative day counts into
 * real due and settlement dates before use.
 */
#include "dev_server.h"
#include "listing.h"
#include "routes.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <cmath>

// Payables, receivables and store-credit instalments. The two account kinds share one set of routes over
// their own collection; the instalments are those a store-credit sale creates (routes_vendas.cpp), listed
// and paid here. Lists filter by "busca", "status" and "filtro_vencimento" ("hoje", "atrasado", "semana":
// pending ones due today, before today, or from today to a week ahead) and come ordered by due date.
// An update merges: keys left out of the body keep their value.
namespace routes_financeiro {

// Describes one collection for the shared handlers: where records live, how they are named in
// messages, which keys hold the partner's id and name, and what a settlement writes.
struct Tipo {
    // Store collection that every handler bound to this Tipo reads and writes.
    QString colecao;
    QString rotulo; // in the messages: "Conta", "Parcela"
    // Body key for the partner's id; lerConta copies it and derives the name from it.
    QString pessoaId;
    // Key under which lerConta stores the name it looked up for pessoaId.
    QString pessoaNome;
    QString pessoas; // where the partner's name is looked up
    QString quitado; // the status a settlement gives
    // Key of the payment method in both the settlement body and the stored record.
    QString chaveForma;
    // Key of the settlement day in both the settlement body and the stored record.
    QString chaveData;
    // Methods quitar accepts; any other value, an empty one included, is refused with 400.
    QSet<QString> formas;
};

// Payment methods that both account kinds accept.
const QSet<QString> kFormasConta = {QStringLiteral("dinheiro"),       QStringLiteral("pix"),
                                    QStringLiteral("cartao_credito"), QStringLiteral("cartao_debito"),
                                    QStringLiteral("boleto"),         QStringLiteral("transferencia"),
                                    QStringLiteral("outros")};

// Payables: suppliers are the partners, and a settlement sets the status to "pago".
const Tipo kPagar{
    QStringLiteral("contas_pagar"),    QStringLiteral("Conta"),          QStringLiteral("fornecedor_id"),
    QStringLiteral("fornecedor_nome"), QStringLiteral("fornecedores"),   QStringLiteral("pago"),
    QStringLiteral("forma_pagamento"), QStringLiteral("data_pagamento"), kFormasConta};
// Receivables: customers are the partners, and a settlement sets the status to "recebido" under
// the receipt keys.
const Tipo kReceber{QStringLiteral("contas_receber"),
                    QStringLiteral("Conta"),
                    QStringLiteral("cliente_id"),
                    QStringLiteral("cliente_nome"),
                    QStringLiteral("clientes"),
                    QStringLiteral("recebido"),
                    QStringLiteral("forma_recebimento"),
                    QStringLiteral("data_recebimento"),
                    kFormasConta};
// Instalments use the same keys as payables but accept every account method except "boleto".
const Tipo kParcelas{QStringLiteral("crediario_parcelas"),
                     QStringLiteral("Parcela"),
                     QStringLiteral("cliente_id"),
                     QStringLiteral("cliente_nome"),
                     QStringLiteral("clientes"),
                     QStringLiteral("pago"),
                     QStringLiteral("forma_pagamento"),
                     QStringLiteral("data_pagamento"),
                     kFormasConta - QSet<QString>{QStringLiteral("boleto")}};

// Only the first ten characters are parsed, so a stored timestamp such as "YYYY-MM-DDThh:mm:ss"
// still yields its day; a missing or malformed value gives an invalid QDate.
QDate vencimentoDe(const QJsonObject &registro) {
    return QDate::fromString(registro.value(QStringLiteral("data_vencimento")).toString().left(10),
                             Qt::ISODate);
}

bool pendente(const QJsonObject &registro) {
    return registro.value(QStringLiteral("status")).toString() == QLatin1String("pendente");
}

// Settled or cancelled records never match a filter, and an unknown filter keeps every pending
// record. "atrasado" first checks validity, so a record without a due date is never overdue.
// "semana" includes both ends, eight days in all.
bool noPrazo(const QJsonObject &registro, const QString &filtro, const QDate &hoje) {
    if (!pendente(registro)) return false;
    const QDate vencimento = vencimentoDe(registro);
    if (filtro == QLatin1String("hoje")) return vencimento == hoje;
    if (filtro == QLatin1String("atrasado")) return vencimento.isValid() && vencimento < hoje;
    if (filtro == QLatin1String("semana")) return vencimento >= hoje && vencimento <= hoje.addDays(7);
    return true;
}

// A missing or non-numeric "valor" counts as 0.
double valorDe(const QJsonObject &registro) {
    return registro.value(QStringLiteral("valor")).toDouble();
}

// Rounds to cents so float sums come out clean: 0.1 + 0.2 = 0.30000000000000004 becomes
// 30.000000000000004 cents, which rounds to 30, giving 0.3.
double arredondado(double valor) {
    return std::round(valor * 100.0) / 100.0;
}

// Builds the 404 text from the label, e.g. "Conta nao encontrada".
DevResponse naoEncontrado(const Tipo &tipo) {
    return DevResponse::error(404, tipo.rotulo + QStringLiteral(" nao encontrada"));
}

// Filters in two stages. The store's list gets the query without "filtro_vencimento", "busca" and
// paging, so it applies only the remaining items, such as "status". The due-date and text filters
// then run here on the whole result, and paging is applied last.
DevResponse listar(const Tipo &tipo, DevServer &s, const DevRequest &r) {
    QUrlQuery query = r.urlQuery();
    const QString filtro = query.queryItemValue(QStringLiteral("filtro_vencimento"), QUrl::FullyDecoded);
    const QString busca = folded(query.queryItemValue(QStringLiteral("busca"), QUrl::FullyDecoded));
    for (const char *chave : {"filtro_vencimento", "busca"})
        query.removeAllQueryItems(QLatin1String(chave));
    const QDate hoje = QDate::currentDate();
    QList<QJsonObject> linhas;
    // withoutPaging makes the store return every match, so the later filters and the sort see all
    // records, not just one page.
    for (const QJsonObject &registro : objectsOf(s.store().list(tipo.colecao, withoutPaging(query)).first)) {
        if (!filtro.isEmpty() && !noPrazo(registro, filtro, hoje)) continue;
        if (!busca.isEmpty()) {
            bool achou = false;
            // Checks each field until one matches. toVariant() lets a numeric venda_numero match
            // as text, and both sides go through folded before contains.
            for (const char *campo : {"descricao", "fornecedor_nome", "cliente_nome", "venda_numero", "tipo"})
                achou = achou ||
                        folded(registro.value(QLatin1String(campo)).toVariant().toString()).contains(busca);
            if (!achou) continue;
        }
        linhas.append(registro);
    }
    // stable_sort keeps the store's order among records due on the same day.
    std::stable_sort(linhas.begin(), linhas.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return vencimentoDe(a) < vencimentoDe(b);
    });
    // The original query still holds the paging items, so pageOf cuts the sorted list, while the
    // count reported is the full filtered size.
    return DevResponse::list(pageOf(linhas, query), linhas.size());
}

// One pass over every record. Settled records add to the settled sum; pending ones add to the
// pending sum and, when due before or on today, to the overdue or due-today counts. Cancelled ones
// count nowhere. Example: pending 100 due yesterday, pending 50 due today, paid 30 gives
// total_pendente 150, total_atrasado 100, qtd_pendente 2, qtd_atrasado 1, qtd_vencendo_hoje 1,
// total_pago 30.
DevResponse totais(const Tipo &tipo, DevServer &s, const DevRequest &) {
    const QDate hoje = QDate::currentDate();
    double pendentes = 0, quitadas = 0, atrasadas = 0;
    qint64 qtdPendente = 0, qtdQuitada = 0, qtdAtrasada = 0, qtdHoje = 0;
    for (const QJsonValue &v : s.store().all(tipo.colecao)) {
        const QJsonObject registro = v.toObject();
        const QString status = registro.value(QStringLiteral("status")).toString();
        if (status == tipo.quitado) {
            quitadas += valorDe(registro);
            ++qtdQuitada;
        }
        if (!pendente(registro)) continue;
        pendentes += valorDe(registro);
        ++qtdPendente;
        if (noPrazo(registro, QStringLiteral("atrasado"), hoje)) {
            atrasadas += valorDe(registro);
            ++qtdAtrasada;
        }
        if (noPrazo(registro, QStringLiteral("hoje"), hoje)) ++qtdHoje;
    }
    QJsonObject t{{QStringLiteral("total_pendente"), arredondado(pendentes)},
                  {QStringLiteral("total_atrasado"), arredondado(atrasadas)},
                  {QStringLiteral("qtd_pendente"), qtdPendente},
                  {QStringLiteral("qtd_atrasado"), qtdAtrasada}};
    // Receivables report "total_recebido"; payables and instalments, whose settled status is
    // "pago", report "total_pago".
    t.insert(tipo.quitado == QLatin1String("recebido") ? QStringLiteral("total_recebido")
                                                       : QStringLiteral("total_pago"),
             arredondado(quitadas));
    // Instalments report how many are paid, while the account kinds report how many fall due
    // today.
    if (tipo.colecao == kParcelas.colecao)
        t.insert(QStringLiteral("qtd_pago"), qtdQuitada);
    else
        t.insert(QStringLiteral("qtd_vencendo_hoje"), qtdHoje);
    return DevResponse::data(t);
}

// The fields of an account's body, checked; the partner's name follows its id.
std::optional<DevResponse> lerConta(const Tipo &tipo, DevServer &s, const QJsonObject &body, bool nova,
                                    QJsonObject &campos) {
    // Only these keys are copied, so a body cannot set status, criado_em or the settlement fields;
    // keys it leaves out are absent from campos and keep their stored value on update.
    for (const QString &campo :
         {QStringLiteral("descricao"), QStringLiteral("data_vencimento"), QStringLiteral("valor"),
          QStringLiteral("tipo"), QStringLiteral("informacoes"), tipo.pessoaId, QStringLiteral("compra_id"),
          QStringLiteral("venda_id")})
        if (body.contains(campo)) campos.insert(campo, body.value(campo));
    // A new record must have a non-blank description; an update checks it only if the body sends
    // one.
    if (nova || campos.contains(QStringLiteral("descricao"))) {
        const QJsonValue d = campos.value(QStringLiteral("descricao"));
        if (!d.isString() || d.toString().trimmed().isEmpty())
            return DevResponse::error(400, QStringLiteral("Descricao e obrigatoria"));
    }
    if (nova || campos.contains(QStringLiteral("valor"))) {
        const QJsonValue v = campos.value(QStringLiteral("valor"));
        // valor must be a JSON number that is finite and above zero; a numeric string such as "10"
        // is refused.
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() <= 0)
            return DevResponse::error(400, QStringLiteral("Valor invalido"));
    }
    if (nova || campos.contains(QStringLiteral("data_vencimento"))) {
        // Reuses vencimentoDe on the copied fields, so the same ten-character ISO prefix rule
        // applies to input and to listing.
        if (!vencimentoDe(campos).isValid())
            return DevResponse::error(400, QStringLiteral("Data de vencimento invalida"));
    }
    // The name is refreshed whenever the id is sent, even on an update that changes nothing else.
    if (campos.contains(tipo.pessoaId)) {
        const QJsonValue id = campos.value(tipo.pessoaId);
        const auto pessoa = s.store().get(tipo.pessoas, id.toInteger());
        // An id the server does not know is kept, without a name, as a server with older data would.
        const QJsonObject p = pessoa.value_or(QJsonObject());
        // Customers carry "nome"; a partner without it falls back to "razao_social".
        const QJsonValue nome = p.contains(QStringLiteral("nome")) ? p.value(QStringLiteral("nome"))
                                                                   : p.value(QStringLiteral("razao_social"));
        // When neither name exists the key is stored as null instead of being left out.
        campos.insert(tipo.pessoaNome, nome.isUndefined() ? QJsonValue() : nome);
    }
    // nullopt means accepted; the checked fields are left in campos for the caller to store.
    return std::nullopt;
}

// Status and creation time are set after lerConta, so nothing in the body can override them.
DevResponse criar(const Tipo &tipo, DevServer &s, const DevRequest &r) {
    QJsonObject campos;
    if (auto recusa = lerConta(tipo, s, r.json(), true, campos)) return *recusa;
    campos.insert(QStringLiteral("status"), QStringLiteral("pendente"));
    campos.insert(QStringLiteral("criado_em"), s.agoraTexto());
    return DevResponse::data(s.store().create(tipo.colecao, campos), 201);
}

// The existence check runs first, so an unknown id yields 404 even when the body would also be
// invalid.
DevResponse atualizar(const Tipo &tipo, DevServer &s, const DevRequest &r) {
    if (!s.store().get(tipo.colecao, r.argId())) return naoEncontrado(tipo);
    QJsonObject campos;
    if (auto recusa = lerConta(tipo, s, r.json(), false, campos)) return *recusa;
    // The get above has already found the record, which is why the update result is dereferenced
    // directly.
    return DevResponse::data(*s.store().update(tipo.colecao, r.argId(), campos));
}

// Only pending records can be cancelled; a settled or already cancelled one gets 400.
DevResponse cancelar(const Tipo &tipo, DevServer &s, const DevRequest &r) {
    const auto registro = s.store().get(tipo.colecao, r.argId());
    if (!registro) return naoEncontrado(tipo);
    if (!pendente(*registro))
        return DevResponse::error(400, QStringLiteral("Apenas contas pendentes podem ser canceladas"));
    return DevResponse::data(*s.store().update(tipo.colecao, r.argId(),
                                               {{QStringLiteral("status"), QStringLiteral("cancelado")}}));
}

// Deletion ignores status: pending, settled and cancelled records are all removed.
DevResponse excluir(const Tipo &tipo, DevServer &s, const DevRequest &r) {
    if (!s.store().remove(tipo.colecao, r.argId())) return naoEncontrado(tipo);
    return DevResponse::json(200, {{QStringLiteral("message"), tipo.rotulo + QStringLiteral(" excluida")}});
}

// Settles the whole amount: the method and the day it was paid or received.
DevResponse quitar(const Tipo &tipo, DevServer &s, const DevRequest &r) {
    const auto registro = s.store().get(tipo.colecao, r.argId());
    if (!registro) return naoEncontrado(tipo);
    if (!pendente(*registro))
        return DevResponse::error(400, tipo.rotulo + QStringLiteral(" nao esta pendente"));
    const QJsonObject body = r.json();
    // A missing method reads as an empty string, which no formas set contains, so it is refused.
    const QString forma = body.value(tipo.chaveForma).toString();
    if (!tipo.formas.contains(forma))
        return DevResponse::error(400, QStringLiteral("Forma de pagamento invalida"));
    // The day must parse as an ISO date and must not be in the future; today is accepted.
    const QDate dia = QDate::fromString(body.value(tipo.chaveData).toString(), Qt::ISODate);
    if (!dia.isValid() || dia > QDate::currentDate())
        return DevResponse::error(400, QStringLiteral("Data de pagamento invalida"));
    // The settlement sets the status and both settlement keys in one update, with the day stored
    // in ISO form.
    return DevResponse::data(*s.store().update(tipo.colecao, r.argId(),
                                               {{QStringLiteral("status"), tipo.quitado},
                                                {tipo.chaveForma, forma},
                                                {tipo.chaveData, dia.toString(Qt::ISODate)}}));
}

// Captures the Tipo by reference. Callers pass the namespace-level constants, which live as long
// as the server, so the reference outlives every request.
DevServer::Handler com(const Tipo &tipo, DevResponse (*rota)(const Tipo &, DevServer &, const DevRequest &)) {
    return [&tipo, rota](DevServer &s, const DevRequest &r) { return rota(tipo, s, r); };
}

} // namespace routes_financeiro

// Both account kinds get the same seven routes. Instalments get only list, totals and pay, so they
// cannot be created, edited, cancelled or deleted here.
void registerFinanceiroRoutes(DevServer &server) {
    using namespace routes_financeiro;
    // The pairs hold pointers to the constants, so com receives the long-lived objects and not
    // copies.
    for (const auto &[prefixo, tipo] : {std::pair{QStringLiteral("/api/contas-pagar"), &kPagar},
                                        std::pair{QStringLiteral("/api/contas-receber"), &kReceber}}) {
        server.route(QStringLiteral("GET"), prefixo, com(*tipo, listar));
        server.route(QStringLiteral("GET"), prefixo + QStringLiteral("/totais"), com(*tipo, totais));
        server.route(QStringLiteral("POST"), prefixo, com(*tipo, criar));
        server.route(QStringLiteral("PUT"), prefixo + QStringLiteral("/:id"), com(*tipo, atualizar));
        server.route(QStringLiteral("DELETE"), prefixo + QStringLiteral("/:id"), com(*tipo, excluir));
        server.route(QStringLiteral("POST"), prefixo + QStringLiteral("/:id/cancelar"), com(*tipo, cancelar));
        server.route(QStringLiteral("POST"), prefixo + QStringLiteral("/:id/baixa"), com(*tipo, quitar));
    }
    server.route(QStringLiteral("GET"), QStringLiteral("/api/crediario"), com(kParcelas, listar));
    server.route(QStringLiteral("GET"), QStringLiteral("/api/crediario/totais"), com(kParcelas, totais));
    server.route(QStringLiteral("POST"), QStringLiteral("/api/crediario/:id/pagar"), com(kParcelas, quitar));
}

// Rewrites the seeded payables and receivables once. Instalments are not touched.
void prepareFinanceiroSeed(DevServer &server) {
    using namespace routes_financeiro;
    // Seeded accounts give their due day as days from today ("vence_em_dias"), so the demo always has some
    // due yesterday, today and next week.
    const QDate hoje = QDate::currentDate();
    // Each collection is read whole, adjusted and written back with replaceAll in the same order.
    for (const QString &colecao : {kPagar.colecao, kReceber.colecao}) {
        QJsonArray registros;
        for (const QJsonValue &v : server.store().all(colecao)) {
            QJsonObject registro = v.toObject();
            if (registro.contains(QStringLiteral("vence_em_dias"))) {
                // take() removes the relative key, so the stored record carries only the real
                // date. Example: -1 becomes yesterday's ISO date.
                const int dias = registro.take(QStringLiteral("vence_em_dias")).toInt();
                registro.insert(QStringLiteral("data_vencimento"), hoje.addDays(dias).toString(Qt::ISODate));
                // A settlement offset is honoured only on records that also have a due offset.
                if (registro.contains(QStringLiteral("quitada_em_dias"))) {
                    const int pago = registro.take(QStringLiteral("quitada_em_dias")).toInt();
                    // The settlement day goes under "data_pagamento" for payables and
                    // "data_recebimento" for receivables.
                    const QString chave = colecao == kPagar.colecao ? kPagar.chaveData : kReceber.chaveData;
                    registro.insert(chave, hoje.addDays(pago).toString(Qt::ISODate));
                }
            }
            registros.append(registro);
        }
        server.store().replaceAll(colecao, registros);
    }
}
