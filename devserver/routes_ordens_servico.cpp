/*
 * Serves service orders from the dev server's store: creating, listing, reading one with its
 * items, adding and removing product or service items, cancelling and finishing. Orders live in
 * one collection and their items in two others, linked by "ordem_id". Every item change calls
 * recalcular, so the subtotal and total stored on the order always match its items. completa
 * attaches the items only when one order is answered. Every route that changes an order first
 * checks podeMudar and answers naoPodeMudar when it is closed.
 */
#include "dev_server.h"
#include "helpers/cents.h"
#include "listing.h"
#include "routes.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

// Service orders. The server numbers them, names their customer and provider, and keeps their totals from
// their items: subtotal = the items' totals, total = subtotal - desconto. Items live in their own
// collections and are changed only while the order is "aberta" or "em_andamento"; cancelling and finishing
// (which records the payment method and the end date) also only apply to such an order.
namespace routes_ordens_servico {

// Order records, numbered from their store id by criar.
const QString kOrdens = QStringLiteral("ordens_servico");
// Product lines; each holds "ordem_id", "produto_id", a copied description, quantity, unit price
// and line total.
const QString kItensProduto = QStringLiteral("ordens_servico_itens_produto");
// Service lines, shaped like the product lines but keyed by "servico_id".
const QString kItensServico = QStringLiteral("ordens_servico_itens_servico");

DevResponse naoEncontrada() {
    return DevResponse::error(404, QStringLiteral("Ordem de servico nao encontrada"));
}

// Any other status, including a missing one, blocks changes.
bool podeMudar(const QJsonObject &ordem) {
    const QString status = ordem.value(QStringLiteral("status")).toString();
    return status == QLatin1String("aberta") || status == QLatin1String("em_andamento");
}

// Every blocked status other than "cancelada" is reported as finished, a missing status included.
DevResponse naoPodeMudar(const QJsonObject &ordem) {
    const QString status = ordem.value(QStringLiteral("status")).toString();
    return DevResponse::error(400, status == QLatin1String("cancelada")
                                       ? QStringLiteral("Ordem de servico cancelada nao pode ser alterada")
                                       : QStringLiteral("Ordem de servico finalizada nao pode ser alterada"));
}

// Scans the whole item collection and keeps the lines whose "ordem_id" equals the order's id.
QList<QJsonObject> itensDa(DevStore &store, const QString &colecao, qint64 ordemId) {
    return store.find(colecao, [ordemId](const QJsonObject &i) {
        return i.value(QStringLiteral("ordem_id")).toInteger() == ordemId;
    });
}

// Recomputes the order's totals from its items.
void recalcular(DevStore &store, qint64 ordemId) {
    // A missing order is left alone, so calling this after a failed lookup writes nothing.
    const auto ordem = store.get(kOrdens, ordemId);
    if (!ordem) return;
    // Line totals are summed as Cents and not as raw doubles. Example: lines of 10.50 and 4.25
    // with desconto 2 store subtotal 14.75 and total 12.75.
    Cents subtotal;
    for (const QString &colecao : {kItensProduto, kItensServico})
        for (const QJsonObject &item : itensDa(store, colecao, ordemId))
            subtotal += Cents::of(item.value(QStringLiteral("total")).toDouble());
    const Cents desconto = Cents::of(ordem->value(QStringLiteral("desconto")).toDouble());
    // Only the two totals are written; the other fields of the order keep their values.
    store.update(kOrdens, ordemId,
                 QJsonObject{{QStringLiteral("subtotal"), subtotal.amount()},
                             {QStringLiteral("total"), (subtotal - desconto).amount()}});
}

// The order with its items, as one order is answered.
QJsonObject completa(DevStore &store, const QJsonObject &ordem) {
    // Works on a copy, so the stored order never holds the item arrays.
    const qint64 id = ordem.value(QStringLiteral("id")).toInteger();
    QJsonObject out = ordem;
    QJsonArray produtos, servicos;
    for (const QJsonObject &item : itensDa(store, kItensProduto, id))
        produtos.append(item);
    for (const QJsonObject &item : itensDa(store, kItensServico, id))
        servicos.append(item);
    out.insert(QStringLiteral("itens_produto"), produtos);
    out.insert(QStringLiteral("itens_servico"), servicos);
    return out;
}

// Newest first; "status" filters; "busca" looks in the number, the customer's name and the order reference.
DevResponse listar(DevServer &s, const DevRequest &r) {
    // "busca" and the paging items are removed before the store's list runs, so the store filters
    // on the rest, such as "status". The text search runs here, and paging is applied after
    // sorting.
    const QUrlQuery query = r.urlQuery();
    QUrlQuery filtros = withoutPaging(query);
    filtros.removeAllQueryItems(QStringLiteral("busca"));
    const QString busca = folded(query.queryItemValue(QStringLiteral("busca"), QUrl::FullyDecoded));
    QList<QJsonObject> rows;
    for (const QJsonObject &ordem : objectsOf(s.store().list(kOrdens, filtros).first)) {
        // Starting as true when there is no search keeps every order. Otherwise each field is
        // checked until one contains the folded text.
        bool achou = busca.isEmpty();
        for (const char *campo : {"numero", "cliente_nome", "pedido"})
            achou = achou || folded(ordem.value(QLatin1String(campo)).toString()).contains(busca);
        if (achou) rows.append(ordem);
    }
    // Sorted by id, descending.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("id")).toInteger() > b.value(QStringLiteral("id")).toInteger();
    });
    // Answers with a "data" page plus a "pagination" object built from the full filtered count and
    // the query's paging items.
    return DevResponse::json(200,
                             QJsonObject{{QStringLiteral("data"), pageOf(rows, query)},
                                         {QStringLiteral("pagination"), paginationOf(rows.size(), query)}});
}

// Reads one order and adds its product and service lines.
DevResponse obter(DevServer &s, const DevRequest &r) {
    const auto ordem = s.store().get(kOrdens, r.argId());
    return ordem ? DevResponse::data(completa(s.store(), *ordem)) : naoEncontrada();
}

DevResponse criar(DevServer &s, const DevRequest &r) {
    const QJsonObject body = r.json();
    // The customer is required: a missing or non-numeric id reads as 0 and is refused, as is an id
    // with no record.
    const qint64 clienteId = body.value(QStringLiteral("cliente_id")).toInteger();
    const auto cliente = s.store().get(QStringLiteral("clientes"), clienteId);
    if (clienteId <= 0 || !cliente) return DevResponse::error(400, QStringLiteral("Cliente nao encontrado"));
    // The provider is optional; a missing or unknown id leaves both the provider's id and name
    // null and is not an error.
    const qint64 prestadorId = body.value(QStringLiteral("prestador_id")).toInteger();
    const auto prestador = s.store().get(QStringLiteral("usuarios"), prestadorId);
    QString inicio = body.value(QStringLiteral("data_inicio")).toString();
    // An empty start date means now; otherwise it must parse as ISO with or without milliseconds.
    // The text is stored as sent.
    if (inicio.isEmpty()) {
        inicio = s.agoraTexto();
    } else if (!QDateTime::fromString(inicio, Qt::ISODateWithMs).isValid() &&
               !QDateTime::fromString(inicio, Qt::ISODate).isValid()) {
        return DevResponse::error(400, QStringLiteral("Data de inicio invalida"));
    }
    // Payment method and end date stay null until finalizar; the totals start at zero and only
    // recalcular changes them.
    QJsonObject ordem{{QStringLiteral("cliente_id"), clienteId},
                      {QStringLiteral("cliente_nome"), cliente->value(QStringLiteral("nome"))},
                      {QStringLiteral("prestador_id"), prestador ? QJsonValue(prestadorId) : QJsonValue()},
                      {QStringLiteral("prestador_nome"),
                       prestador ? prestador->value(QStringLiteral("nome")) : QJsonValue()},
                      {QStringLiteral("data_inicio"), inicio},
                      {QStringLiteral("data_termino"), QJsonValue()},
                      {QStringLiteral("detalhes"), body.value(QStringLiteral("detalhes")).toString()},
                      {QStringLiteral("pedido"), body.value(QStringLiteral("pedido")).toString()},
                      {QStringLiteral("observacoes"), body.value(QStringLiteral("observacoes")).toString()},
                      {QStringLiteral("forma_pagamento"), QJsonValue()},
                      {QStringLiteral("status"), QStringLiteral("aberta")},
                      {QStringLiteral("subtotal"), 0},
                      {QStringLiteral("desconto"), 0},
                      {QStringLiteral("total"), 0},
                      {QStringLiteral("criado_em"), s.agoraTexto()}};
    // The order is created first so the store assigns its id, and a second update derives "numero"
    // from it: id 42 becomes "000042".
    ordem = s.store().create(kOrdens, ordem);
    const qint64 id = ordem.value(QStringLiteral("id")).toInteger();
    ordem = *s.store().update(
        kOrdens, id,
        QJsonObject{{QStringLiteral("numero"), QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0'))}});
    // The new order is answered with its item arrays, which are empty at this point.
    return DevResponse::data(completa(s.store(), ordem), 201);
}

// Adds a product or service item: `chave` is "produto_id" or "servico_id".
DevResponse adicionarItem(DevServer &s, const DevRequest &r, const QString &colecaoItens,
                          const QString &colecaoOrigem, const QString &chave, const QString &chaveDescricao,
                          const QString &campoPreco) {
    // The order must exist and still be open before the body is read.
    const auto ordem = s.store().get(kOrdens, r.argId());
    if (!ordem) return naoEncontrada();
    if (!podeMudar(*ordem)) return naoPodeMudar(*ordem);
    const QJsonObject body = r.json();
    // The source id must be a positive id of an existing record; the error text is chosen by the
    // collection name.
    const qint64 origemId = body.value(chave).toInteger();
    const auto origem = s.store().get(colecaoOrigem, origemId);
    if (origemId <= 0 || !origem)
        return DevResponse::error(400, colecaoOrigem == QLatin1String("produtos")
                                           ? QStringLiteral("Produto nao encontrado")
                                           : QStringLiteral("Servico nao encontrado"));
    // Quantity must be a finite JSON number above zero; fractions are allowed.
    const QJsonValue quantidade = body.value(QStringLiteral("quantidade"));
    if (!quantidade.isDouble() || !std::isfinite(quantidade.toDouble()) || quantidade.toDouble() <= 0)
        return DevResponse::error(400, QStringLiteral("Quantidade deve ser maior que zero"));
    // An omitted or null unit price falls back to the source record's price field. Zero is
    // accepted, while a negative or non-numeric price, whether sent or stored, is refused.
    QJsonValue preco = body.value(QStringLiteral("preco_unitario"));
    if (preco.isUndefined() || preco.isNull()) preco = origem->value(campoPreco);
    if (!preco.isDouble() || !std::isfinite(preco.toDouble()) || preco.toDouble() < 0)
        return DevResponse::error(400, QStringLiteral("Preco unitario invalido"));
    // The description is copied at add time, so renaming the source later does not change the
    // line.
    const QJsonObject item = s.store().create(
        colecaoItens, QJsonObject{{QStringLiteral("ordem_id"), r.argId()},
                                  {chave, origemId},
                                  {chaveDescricao, origem->value(QStringLiteral("descricao"))},
                                  {QStringLiteral("quantidade"), quantidade.toDouble()},
                                  {QStringLiteral("preco_unitario"), preco.toDouble()},
                                  {QStringLiteral("total"),
                                   Cents::ofLine(quantidade.toDouble(), preco.toDouble()).amount()}});
    // Recomputed after the line exists, so the order's totals include it. The response is the new
    // line, not the order.
    recalcular(s.store(), r.argId());
    return DevResponse::data(item, 201);
}

DevResponse removerItem(DevServer &s, const DevRequest &r, const QString &colecaoItens) {
    const auto ordem = s.store().get(kOrdens, r.argId());
    if (!ordem) return naoEncontrada();
    if (!podeMudar(*ordem)) return naoPodeMudar(*ordem);
    // argId(1) is the item id from the path. A line that exists but belongs to another order is
    // answered as not found.
    const auto item = s.store().get(colecaoItens, r.argId(1));
    if (!item || item->value(QStringLiteral("ordem_id")).toInteger() != r.argId())
        return DevResponse::error(404, QStringLiteral("Item nao encontrado"));
    // The line is removed before recomputing, so the totals drop its amount.
    s.store().remove(colecaoItens, r.argId(1));
    recalcular(s.store(), r.argId());
    return DevResponse::data(QJsonObject{{QStringLiteral("message"), QStringLiteral("Item removido")}});
}

// The order's items stay stored; only its status changes.
DevResponse cancelar(DevServer &s, const DevRequest &r) {
    const auto ordem = s.store().get(kOrdens, r.argId());
    if (!ordem) return naoEncontrada();
    if (!podeMudar(*ordem)) return naoPodeMudar(*ordem);
    return DevResponse::data(*s.store().update(
        kOrdens, r.argId(), QJsonObject{{QStringLiteral("status"), QStringLiteral("cancelada")}}));
}

DevResponse finalizar(DevServer &s, const DevRequest &r) {
    const auto ordem = s.store().get(kOrdens, r.argId());
    if (!ordem) return naoEncontrada();
    if (!podeMudar(*ordem)) return naoPodeMudar(*ordem);
    // Any non-blank string is accepted as the method; no fixed list is checked, and the value is
    // stored as sent, untrimmed.
    const QJsonValue forma = r.json().value(QStringLiteral("forma_pagamento"));
    if (!forma.isString() || forma.toString().trimmed().isEmpty())
        return DevResponse::error(400, QStringLiteral("Forma de pagamento e obrigatoria"));
    return DevResponse::data(
        *s.store().update(kOrdens, r.argId(),
                          QJsonObject{{QStringLiteral("status"), QStringLiteral("finalizada")},
                                      {QStringLiteral("forma_pagamento"), forma},
                                      {QStringLiteral("data_termino"), s.agoraTexto()}}));
}

} // namespace routes_ordens_servico

// The item routes differ only in collections and keys, so each lambda fixes them for adicionarItem
// or removerItem.
void registerOrdemServicoRoutes(DevServer &server) {
    using namespace routes_ordens_servico;
    const QString get = QStringLiteral("GET");
    const QString post = QStringLiteral("POST");
    const QString del = QStringLiteral("DELETE");
    const QString path = QStringLiteral("/api/ordens-servico");
    const QString one = path + QStringLiteral("/:id");
    server.route(get, path, listar);
    server.route(get, one, obter);
    server.route(post, path, criar);
    server.route(post, one + QStringLiteral("/cancelar"), cancelar);
    server.route(post, one + QStringLiteral("/finalizar"), finalizar);
    // Product lines fall back to the product's "preco_venda".
    server.route(post, one + QStringLiteral("/itens-produto"), [](DevServer &s, const DevRequest &r) {
        return adicionarItem(s, r, kItensProduto, QStringLiteral("produtos"), QStringLiteral("produto_id"),
                             QStringLiteral("produto_descricao"), QStringLiteral("preco_venda"));
    });
    // Service lines fall back to the service's "preco".
    server.route(post, one + QStringLiteral("/itens-servico"), [](DevServer &s, const DevRequest &r) {
        return adicionarItem(s, r, kItensServico, QStringLiteral("servicos"), QStringLiteral("servico_id"),
                             QStringLiteral("servico_descricao"), QStringLiteral("preco"));
    });
    // ":item" is the second path argument, read in removerItem as argId(1).
    server.route(del, one + QStringLiteral("/itens-produto/:item"),
                 [](DevServer &s, const DevRequest &r) { return removerItem(s, r, kItensProduto); });
    server.route(del, one + QStringLiteral("/itens-servico/:item"),
                 [](DevServer &s, const DevRequest &r) { return removerItem(s, r, kItensServico); });
}
