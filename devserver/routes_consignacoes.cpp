/*
 * Registers the consignment routes on the dev server. Each handler reads and writes JSON records
 * in the server's store. Creation numbers the consignment and its lines and moves the stock. A
 * settlement first checks every submitted line against the pending quantities, then updates the
 * lines, records the sales and the register movement, and stores the new status. Quantities are
 * kept rounded to thousandths, and money is summed through Cents. Any step that moves money first
 * requires an open register and fails before it changes anything when none is found. The warranty
 * and reseller-report routes read only the sale records that settlements write.
 */
#include "dev_server.h"
#include "helpers/cents.h"
#include "listing.h"
#include "routes.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>

// Consignments out to resellers ("saida": the partner is a customer) and in from suppliers ("entrada"). A
// consignment keeps its lines ("itens", each with the quantities sold and returned so far) and its
// settlements ("acertos"). Goods leave or enter the stock when it is created; a settlement records each sale
// (kept for the warranty look-up and the per-seller report, with its final customer and day), takes the
// returns back, moves the money through the open register and leaves the consignment "parcial" or
// "fechada"; cancelling puts the pending goods back and reverses the settled money.
namespace routes_consignacoes {

// Store collections and record keys. kSaida and kEntrada are also passed as the direction of the
// stock and register movements.
const QString kConsignacoes = QStringLiteral("consignacoes");
const QString kVendas = QStringLiteral("consignacao_vendas");
const QString kClientes = QStringLiteral("clientes");
const QString kFornecedores = QStringLiteral("fornecedores");
const QString kProdutos = QStringLiteral("produtos");
const QString kCaixas = QStringLiteral("caixas");
const QString kSaida = QStringLiteral("saida");
const QString kEntrada = QStringLiteral("entrada");
const QString kItens = QStringLiteral("itens");
const QString kAcertos = QStringLiteral("acertos");
// What a settled quantity may pass its pending quantity by (typed fractions).
constexpr double kTolerancia = 0.001;

// Rounds to three decimals so that repeated sums do not drift: 0.1 + 0.2 becomes 0.3 and not
// 0.30000000000000004.
double milesimos(double value) {
    return std::round(value * 1000.0) / 1000.0;
}

// Accepts only a JSON number that is whole and above zero. The string "5", 3.5, 0, -2 and NaN
// (which differs from its own floor) all give nullopt.
std::optional<qint64> idInteiro(const QJsonValue &value) {
    if (!value.isDouble()) return std::nullopt;
    const double n = value.toDouble();
    if (n != std::floor(n) || n <= 0) return std::nullopt;
    return qint64(n);
}

// Rejects strings, null, missing values and infinities, so the range checks that follow always
// compare real numbers.
bool numeroFinito(const QJsonValue &value) {
    return value.isDouble() && std::isfinite(value.toDouble());
}

DevResponse naoEncontrada() {
    return DevResponse::error(404, QStringLiteral("Consignacao nao encontrada"));
}

double pendente(const QJsonObject &item) {
    return milesimos(item.value(QStringLiteral("quantidade")).toDouble() -
                     item.value(QStringLiteral("quantidade_vendida")).toDouble() -
                     item.value(QStringLiteral("quantidade_devolvida")).toDouble());
}

// When several registers are open, the first one in store order is used.
std::optional<qint64> caixaAberto(DevServer &s) {
    const QList<QJsonObject> abertos = s.store().find(kCaixas, [](const QJsonObject &c) {
        return c.value(QStringLiteral("status")).toString() == "aberto";
    });
    if (abertos.isEmpty()) return std::nullopt;
    return abertos.first().value(QStringLiteral("id")).toInteger();
}

// The record as the client reads it: the partner's name, the number of lines; the lines and settlements
// only for one consignment.
QJsonObject publica(DevStore &store, QJsonObject c, bool completa) {
    if (const auto cliente = store.get(kClientes, c.value(QStringLiteral("cliente_id")).toInteger()))
        c.insert(QStringLiteral("cliente_nome"), cliente->value(QStringLiteral("nome")));
    if (const auto fornecedor =
            store.get(kFornecedores, c.value(QStringLiteral("fornecedor_id")).toInteger()))
        c.insert(QStringLiteral("fornecedor_nome"), fornecedor->value(QStringLiteral("razao_social")));
    c.insert(QStringLiteral("total_itens"), c.value(kItens).toArray().size());
    if (!completa) {
        c.remove(kItens);
        c.remove(kAcertos);
    }
    return c;
}

// Newest first, filtered by "tipo" and "status", paged by "page"/"per_page" with a "pagination" object.
DevResponse listar(DevServer &s, const DevRequest &r) {
    // An empty or absent filter value matches everything. Otherwise the match is exact and
    // case-sensitive.
    const QUrlQuery query = r.urlQuery();
    QList<QJsonObject> rows;
    for (const QJsonValue &v : s.store().all(kConsignacoes)) {
        const QJsonObject c = v.toObject();
        bool cabe = true;
        for (const QString &filtro : {QStringLiteral("tipo"), QStringLiteral("status")}) {
            const QString valor = query.queryItemValue(filtro);
            if (!valor.isEmpty() && c.value(filtro).toString() != valor) cabe = false;
        }
        // Prepending reverses the store order, so the newest consignment comes first. The
        // pagination total counts the filtered rows, not the whole collection.
        if (cabe) rows.prepend(c);
    }
    QJsonArray page;
    for (const QJsonValue &row : pageOf(rows, query))
        page.append(publica(s.store(), row.toObject(), false));
    return DevResponse::json(200,
                             QJsonObject{{QStringLiteral("data"), page},
                                         {QStringLiteral("pagination"), paginationOf(rows.size(), query)}});
}

DevResponse obter(DevServer &s, const DevRequest &r) {
    const auto c = s.store().get(kConsignacoes, r.argId());
    return c ? DevResponse::data(publica(s.store(), *c, true)) : naoEncontrada();
}

// All input is checked before anything is stored, so a bad partner or a bad line leaves no record
// and no stock movement.
DevResponse criar(DevServer &s, const DevRequest &r) {
    const QJsonObject body = r.json();
    const QString tipo = body.value(QStringLiteral("tipo")).toString();
    if (tipo != kSaida && tipo != kEntrada) return DevResponse::error(400, QStringLiteral("Tipo invalido"));
    QJsonObject c{{QStringLiteral("tipo"), tipo},
                  {QStringLiteral("status"), QStringLiteral("aberta")},
                  {QStringLiteral("observacoes"), body.value(QStringLiteral("observacoes"))},
                  {QStringLiteral("valor_acertado"), 0.0},
                  {QStringLiteral("criado_em"), s.agoraTexto()},
                  {kAcertos, QJsonArray()}};
    if (tipo == kSaida) {
        // The partner must match the type: a client for "saida" and a supplier for "entrada". The
        // id must be a positive whole number of an existing record.
        const auto id = idInteiro(body.value(QStringLiteral("cliente_id")));
        if (!id || !s.store().get(kClientes, *id))
            return DevResponse::error(400, QStringLiteral("Cliente nao encontrado"));
        c.insert(QStringLiteral("cliente_id"), *id);
    } else {
        const auto id = idInteiro(body.value(QStringLiteral("fornecedor_id")));
        if (!id || !s.store().get(kFornecedores, *id))
            return DevResponse::error(400, QStringLiteral("Fornecedor nao encontrado"));
        c.insert(QStringLiteral("fornecedor_id"), *id);
    }
    const QJsonArray linhas = body.value(kItens).toArray();
    if (linhas.isEmpty()) return DevResponse::error(400, QStringLiteral("Adicione pelo menos um produto"));
    QJsonArray itens;
    Cents total;
    qint64 proximo = 1;
    for (const QJsonValue &v : s.store().all(kConsignacoes))
        for (const QJsonValue &i : v.toObject().value(kItens).toArray())
            proximo = std::max(proximo, i.toObject().value(QStringLiteral("id")).toInteger() + 1);
    for (const QJsonValue &v : linhas) {
        const QJsonObject linha = v.toObject();
        const auto produtoId = idInteiro(linha.value(QStringLiteral("produto_id")));
        const auto produto = produtoId ? s.store().get(kProdutos, *produtoId) : std::nullopt;
        if (!produto) return DevResponse::error(400, QStringLiteral("Produto nao encontrado"));
        const QJsonValue quantidade = linha.value(QStringLiteral("quantidade"));
        const QJsonValue preco = linha.value(QStringLiteral("preco_unitario"));
        // Quantity must be above zero and price zero or more, and both must be finite. One bad
        // line rejects the whole request.
        if (!numeroFinito(quantidade) || quantidade.toDouble() <= 0 || !numeroFinito(preco) ||
            preco.toDouble() < 0)
            return DevResponse::error(400, QStringLiteral("Quantidade ou preco invalido"));
        // The total is the sum of each line's Cents, taken from the price and quantity as sent.
        total += Cents::ofLine(quantidade.toDouble(), preco.toDouble());
        // The quantity is stored rounded to thousandths, while the price is kept as sent.
        QJsonObject item{{QStringLiteral("id"), proximo++},
                         {QStringLiteral("produto_id"), *produtoId},
                         {QStringLiteral("produto_descricao"), produto->value(QStringLiteral("descricao"))},
                         {QStringLiteral("quantidade"), milesimos(quantidade.toDouble())},
                         {QStringLiteral("quantidade_vendida"), 0.0},
                         {QStringLiteral("quantidade_devolvida"), 0.0},
                         {QStringLiteral("preco_unitario"), preco}};
        if (produto->contains(QStringLiteral("tamanho")))
            item.insert(QStringLiteral("produto_tamanho"), produto->value(QStringLiteral("tamanho")));
        itens.append(item);
    }
    c.insert(kItens, itens);
    c.insert(QStringLiteral("valor_total"), total.amount());
    // The number is derived from the store id, so the record has to be created before "numero" can
    // be set. Id 42 becomes "000042".
    QJsonObject criada = s.store().create(kConsignacoes, c);
    const qint64 id = criada.value(QStringLiteral("id")).toInteger();
    criada = *s.store().update(
        kConsignacoes, id,
        QJsonObject{{QStringLiteral("numero"), QStringLiteral("%1").arg(id, 6, 10, QChar('0'))}});
    // Goods out to a reseller leave the stock; goods in from a supplier enter it.
    for (const QJsonValue &v : itens) {
        const QJsonObject item = v.toObject();
        // Stock is moved only after the record exists, using the rounded quantity, and the
        // description carries the new number.
        registrarMovimentoEstoque(
            s, item.value(QStringLiteral("produto_id")).toInteger(), tipo == kSaida ? kSaida : kEntrada,
            item.value(QStringLiteral("quantidade")).toDouble(), QStringLiteral("consignacao"),
            QStringLiteral("Consignacao #%1").arg(criada.value(QStringLiteral("numero")).toString()));
    }
    return DevResponse::data(publica(s.store(), criada, true), 201);
}

// Only "aberta" and "parcial" can be cancelled, so a second cancel on the same consignment gets a
// 400.
DevResponse cancelar(DevServer &s, const DevRequest &r) {
    const auto c = s.store().get(kConsignacoes, r.argId());
    if (!c) return naoEncontrada();
    const QString status = c->value(QStringLiteral("status")).toString();
    if (status != QLatin1String("aberta") && status != QLatin1String("parcial"))
        return DevResponse::error(400, QStringLiteral("Consignacao nao pode ser cancelada"));
    const QString tipo = c->value(QStringLiteral("tipo")).toString();
    const QString numero = c->value(QStringLiteral("numero")).toString();
    const double acertado = c->value(QStringLiteral("valor_acertado")).toDouble();
    std::optional<qint64> caixa;
    // The register is looked up before any stock moves, so a missing register leaves everything
    // unchanged. A consignment with nothing settled needs no register.
    if (acertado > 0) {
        caixa = caixaAberto(s);
        if (!caixa) return DevResponse::error(400, QStringLiteral("Nenhum caixa aberto"));
    }
    // What is still out goes back to where it came from.
    for (const QJsonValue &v : c->value(kItens).toArray()) {
        const QJsonObject item = v.toObject();
        // Only what is still pending goes back, in the opposite direction: for a "saida" line of
        // 10 with 6 sold, 4 re-enter the stock.
        const double falta = pendente(item);
        if (falta <= 0) continue;
        registrarMovimentoEstoque(s, item.value(QStringLiteral("produto_id")).toInteger(),
                                  tipo == kSaida ? kEntrada : kSaida, falta,
                                  QStringLiteral("cancelamento_consignacao"),
                                  QStringLiteral("Consignacao #%1 cancelada").arg(numero));
    }
    // Settlements of a "saida" brought money in, so the reversal takes the settled amount back
    // out, and the reverse holds for "entrada". The recorded sales are left as they are.
    if (caixa)
        registrarMovimentoCaixa(s, *caixa, tipo == kSaida ? kSaida : kEntrada, acertado,
                                QStringLiteral("Estorno consignacao #%1").arg(numero),
                                QStringLiteral("consignacao"));
    s.store().update(kConsignacoes, r.argId(),
                     QJsonObject{{QStringLiteral("status"), QStringLiteral("cancelada")}});
    return DevResponse::data(
        QJsonObject{{QStringLiteral("message"), QStringLiteral("Consignacao cancelada")}});
}

DevResponse acerto(DevServer &s, const DevRequest &r) {
    const auto c = s.store().get(kConsignacoes, r.argId());
    if (!c) return naoEncontrada();
    const QString status = c->value(QStringLiteral("status")).toString();
    if (status != QLatin1String("aberta") && status != QLatin1String("parcial"))
        return DevResponse::error(400, QStringLiteral("Consignacao nao esta aberta"));
    const QJsonObject body = r.json();
    const QJsonArray lancamentos = body.value(kItens).toArray();
    if (lancamentos.isEmpty()) return DevResponse::error(400, QStringLiteral("Nenhum item informado"));

    // posicao maps each line id to its index in itens, so a submitted id finds its line without a
    // search.
    QJsonArray itens = c->value(kItens).toArray();
    QHash<qint64, int> posicao;
    for (int i = 0; i < itens.size(); ++i)
        posicao.insert(itens.at(i).toObject().value(QStringLiteral("id")).toInteger(), i);
    // Checked whole before anything changes: the sold and returned quantities of an item share its pending.
    QHash<qint64, double> somas;
    // Each sold line rounded to the cent once, as the settlement screen adds them up.
    Cents valor;
    // First pass: validation only, so that nothing is written unless every submitted line is
    // valid.
    for (const QJsonValue &v : lancamentos) {
        const QJsonObject l = v.toObject();
        const auto itemId = idInteiro(l.value(QStringLiteral("consignacao_item_id")));
        if (!itemId || !posicao.contains(*itemId))
            return DevResponse::error(400, QStringLiteral("Item nao encontrado"));
        const QJsonValue vendida = l.value(QStringLiteral("quantidade_vendida"));
        const QJsonValue devolvida = l.value(QStringLiteral("quantidade_devolvida"));
        if (!numeroFinito(vendida) || !numeroFinito(devolvida) || vendida.toDouble() < 0 ||
            devolvida.toDouble() < 0)
            return DevResponse::error(400, QStringLiteral("Quantidade invalida"));
        // Sums are kept per line, so repeated entries for one line add up. With 5 pending, entries
        // of 3 sold and 3 returned make 6, which is rejected.
        somas[*itemId] += vendida.toDouble() + devolvida.toDouble();
        valor += Cents::ofLine(
            vendida.toDouble(),
            itens.at(posicao.value(*itemId)).toObject().value(QStringLiteral("preco_unitario")).toDouble());
    }
    for (auto it = somas.cbegin(); it != somas.cend(); ++it) {
        const QJsonObject item = itens.at(posicao.value(it.key())).toObject();
        // The tolerance lets typed fractions pass: with 2 pending, 2.0005 is accepted, and 2.002
        // is not.
        if (it.value() > pendente(item) + kTolerancia)
            return DevResponse::error(400,
                                      QStringLiteral("Quantidade excede o pendente para %1")
                                          .arg(item.value(QStringLiteral("produto_descricao")).toString()));
    }
    const QString tipo = c->value(QStringLiteral("tipo")).toString();
    const QString numero = c->value(QStringLiteral("numero")).toString();
    std::optional<qint64> caixa;
    // A settlement of returns only moves no money and needs no open register.
    if (valor > Cents()) {
        caixa = caixaAberto(s);
        if (!caixa) return DevResponse::error(400, QStringLiteral("Nenhum caixa aberto"));
    }

    // The sale's reseller is the consignment's client. It is attached only for "saida"
    // consignments and only when the client still exists.
    const auto vendedora = s.store().get(kClientes, c->value(QStringLiteral("cliente_id")).toInteger());
    for (const QJsonValue &v : lancamentos) {
        const QJsonObject l = v.toObject();
        const qint64 itemId = l.value(QStringLiteral("consignacao_item_id")).toInteger();
        const int i = posicao.value(itemId);
        // Second pass: the submitted amounts are added to each line's running totals, rounded to
        // thousandths. Repeated entries for a line build on the copy already updated in itens.
        QJsonObject item = itens.at(i).toObject();
        const double vendida = l.value(QStringLiteral("quantidade_vendida")).toDouble();
        const double devolvida = l.value(QStringLiteral("quantidade_devolvida")).toDouble();
        item.insert(QStringLiteral("quantidade_vendida"),
                    milesimos(item.value(QStringLiteral("quantidade_vendida")).toDouble() + vendida));
        item.insert(QStringLiteral("quantidade_devolvida"),
                    milesimos(item.value(QStringLiteral("quantidade_devolvida")).toDouble() + devolvida));
        itens.replace(i, item);
        const qint64 produtoId = item.value(QStringLiteral("produto_id")).toInteger();
        // Returned goods go back the opposite way from the creation movement.
        if (devolvida > 0)
            registrarMovimentoEstoque(s, produtoId, tipo == kSaida ? kEntrada : kSaida, devolvida,
                                      QStringLiteral("devolucao_consignacao"),
                                      QStringLiteral("Consignacao #%1").arg(numero));
        // A line with nothing sold stops here and creates no sale record.
        if (vendida <= 0) continue;
        const auto produto = s.store().get(kProdutos, produtoId);
        QJsonObject venda{
            {QStringLiteral("consignacao_id"), c->value(QStringLiteral("id"))},
            {QStringLiteral("consignacao_item_id"), itemId},
            {QStringLiteral("produto_id"), produtoId},
            {QStringLiteral("produto_descricao"), item.value(QStringLiteral("produto_descricao"))},
            {QStringLiteral("quantidade_vendida"), vendida},
            {QStringLiteral("preco_unitario"), item.value(QStringLiteral("preco_unitario"))},
            {QStringLiteral("data_venda"),
             l.value(QStringLiteral("data_venda")).toString(s.agoraTexto().left(10))},
            {QStringLiteral("observacao"), l.value(QStringLiteral("observacao"))}};
        if (produto) {
            venda.insert(QStringLiteral("codigo_interno"), produto->value(QStringLiteral("codigo_interno")));
            venda.insert(QStringLiteral("codigo_barras"), produto->value(QStringLiteral("codigo_barras")));
        }
        if (tipo == kSaida && vendedora) {
            venda.insert(QStringLiteral("vendedora_id"), vendedora->value(QStringLiteral("id")));
            venda.insert(QStringLiteral("vendedora_nome"), vendedora->value(QStringLiteral("nome")));
        }
        // The final customer is recorded only when the id is valid and the client exists.
        // Otherwise the sale is stored without those fields and with no error.
        if (const auto clienteId = idInteiro(l.value(QStringLiteral("cliente_final_id"))))
            if (const auto cliente = s.store().get(kClientes, *clienteId)) {
                venda.insert(QStringLiteral("cliente_final_id"), *clienteId);
                venda.insert(QStringLiteral("cliente_final_nome"), cliente->value(QStringLiteral("nome")));
                venda.insert(QStringLiteral("cliente_final_telefone"),
                             cliente->value(QStringLiteral("telefone")));
            }
        s.store().create(kVendas, venda);
    }
    // A "saida" settlement brings money in from the reseller, and an "entrada" settlement pays the
    // supplier.
    if (caixa)
        registrarMovimentoCaixa(s, *caixa, tipo == kSaida ? kEntrada : kSaida, valor.amount(),
                                QStringLiteral("Acerto consignacao #%1").arg(numero),
                                QStringLiteral("consignacao"));

    // The consignment closes when no line has more than the tolerance pending. Otherwise it
    // becomes "parcial", even if nothing changed.
    bool fechada = true;
    for (const QJsonValue &v : itens)
        if (pendente(v.toObject()) > kTolerancia) fechada = false;
    QJsonArray acertos = c->value(kAcertos).toArray();
    acertos.append(
        QJsonObject{{QStringLiteral("valor_vendido"), valor.amount()},
                    {QStringLiteral("forma_pagamento"), body.value(QStringLiteral("forma_pagamento"))},
                    {QStringLiteral("observacoes"), body.value(QStringLiteral("observacoes"))},
                    {QStringLiteral("criado_em"), s.agoraTexto()}});
    // The settled amount accumulates through Cents, so successive settlements add to the cent. The
    // lines, the settlements and the status are written in this one update.
    const QJsonObject atualizada = *s.store().update(
        kConsignacoes, r.argId(),
        QJsonObject{
            {kItens, itens},
            {kAcertos, acertos},
            {QStringLiteral("valor_acertado"),
             (Cents::of(c->value(QStringLiteral("valor_acertado")).toDouble()) + valor).amount()},
            {QStringLiteral("status"), fechada ? QStringLiteral("fechada") : QStringLiteral("parcial")}});
    return DevResponse::data(publica(s.store(), atualizada, true));
}

// The search term is expected to be folded already. The field is folded here, so both sides are
// compared in the same form.
bool contem(const QJsonValue &campo, const QString &busca) {
    return folded(campo.toString()).contains(busca);
}

// Sales whose product (description or either code) holds "codigo" and whose final customer holds "cliente";
// newest first, at most 100.
DevResponse garantia(DevServer &s, const DevRequest &r) {
    // An empty filter matches every sale. A code matches when it appears in the description, the
    // internal code or the barcode.
    const QString codigo = folded(r.queryValue(QStringLiteral("codigo")).trimmed());
    const QString cliente = folded(r.queryValue(QStringLiteral("cliente")).trimmed());
    QJsonArray achadas;
    const QJsonArray todas = s.store().all(kVendas);
    // Walks from the end of the sale list, so the newest sales come first, and stops once 100 have
    // been found.
    for (qsizetype i = todas.size() - 1; i >= 0 && achadas.size() < 100; --i) {
        const QJsonObject v = todas.at(i).toObject();
        if (!codigo.isEmpty() && !contem(v.value(QStringLiteral("produto_descricao")), codigo) &&
            !contem(v.value(QStringLiteral("codigo_interno")), codigo) &&
            !contem(v.value(QStringLiteral("codigo_barras")), codigo))
            continue;
        if (!cliente.isEmpty() && !contem(v.value(QStringLiteral("cliente_final_nome")), cliente)) continue;
        achadas.append(v);
    }
    return DevResponse::data(achadas);
}

// One reseller's consignment sales of a period: the totals and the products, most pieces first.
DevResponse relatorioVendedora(DevServer &s, const DevRequest &r) {
    // A missing or non-numeric id parses to 0 and is rejected.
    const auto vendedoraId = r.queryValue(QStringLiteral("vendedora_id")).toLongLong();
    if (vendedoraId <= 0) return DevResponse::error(400, QStringLiteral("Vendedora e obrigatoria"));
    bool invalido = false;
    // Both bounds share one flag, so an invalid start or an invalid end gives the same 400.
    const auto inicio = limiteDoPeriodo(r.queryValue(QStringLiteral("data_inicio")), false, &invalido);
    const auto fim = limiteDoPeriodo(r.queryValue(QStringLiteral("data_fim")), true, &invalido);
    if (invalido) return DevResponse::error(400, QStringLiteral("Periodo invalido"));
    Cents vendido;
    double pecas = 0.0;
    int vendas = 0;
    QList<QJsonObject> produtos;
    QHash<qint64, int> posicao;
    for (const QJsonValue &v : s.store().all(kVendas)) {
        const QJsonObject venda = v.toObject();
        if (venda.value(QStringLiteral("vendedora_id")).toInteger() != vendedoraId) continue;
        // The sale day is read from the first ten characters as yyyy-MM-dd and compared with each
        // bound that is present.
        const QDateTime dia = QDateTime::fromString(
            venda.value(QStringLiteral("data_venda")).toString().left(10), QStringLiteral("yyyy-MM-dd"));
        if ((inicio && dia < *inicio) || (fim && dia > *fim)) continue;
        const double qtd = venda.value(QStringLiteral("quantidade_vendida")).toDouble();
        const Cents valor = Cents::ofLine(qtd, venda.value(QStringLiteral("preco_unitario")).toDouble());
        ++vendas;
        vendido += valor;
        pecas += qtd;
        const qint64 produtoId = venda.value(QStringLiteral("produto_id")).toInteger();
        // Products are grouped by id in the order they are first seen. Each group stores the
        // description from its first sale.
        if (!posicao.contains(produtoId)) {
            posicao.insert(produtoId, int(produtos.size()));
            produtos.append(QJsonObject{
                {QStringLiteral("produto_id"), produtoId},
                {QStringLiteral("produto_descricao"), venda.value(QStringLiteral("produto_descricao"))},
                {QStringLiteral("total_qtd"), 0.0},
                {QStringLiteral("total_valor"), 0.0}});
        }
        QJsonObject &p = produtos[posicao.value(produtoId)];
        p.insert(QStringLiteral("total_qtd"),
                 milesimos(p.value(QStringLiteral("total_qtd")).toDouble() + qtd));
        // The running value goes back through Cents on each step, so the per-product total stays
        // in whole cents.
        p.insert(QStringLiteral("total_valor"),
                 (Cents::of(p.value(QStringLiteral("total_valor")).toDouble()) + valor).amount());
    }
    // The stable sort keeps products with equal quantities in the order they were first seen.
    std::stable_sort(produtos.begin(), produtos.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("total_qtd")).toDouble() >
               b.value(QStringLiteral("total_qtd")).toDouble();
    });
    QJsonArray lista;
    for (const QJsonObject &p : produtos)
        lista.append(p);
    return DevResponse::data(QJsonObject{
        {QStringLiteral("totais"), QJsonObject{{QStringLiteral("total_vendido"), vendido.amount()},
                                               {QStringLiteral("total_vendas"), vendas},
                                               {QStringLiteral("total_qtd"), milesimos(pecas)}}},
        {QStringLiteral("produtos"), lista}});
}

} // namespace routes_consignacoes

// Route table. The single-consignment routes use the ":id" segment, and its value is read by argId
// in the handlers.
void registerConsignacaoRoutes(DevServer &server) {
    using namespace routes_consignacoes;
    const QString path = QStringLiteral("/api/consignacoes");
    const QString uma = path + QStringLiteral("/:id");
    server.route(QStringLiteral("GET"), path, listar);
    server.route(QStringLiteral("GET"), uma, obter);
    server.route(QStringLiteral("POST"), path, criar);
    server.route(QStringLiteral("POST"), uma + QStringLiteral("/cancelar"), cancelar);
    server.route(QStringLiteral("POST"), uma + QStringLiteral("/acerto"), acerto);
    server.route(QStringLiteral("GET"), path + QStringLiteral("/garantia"), garantia);
    server.route(QStringLiteral("GET"), path + QStringLiteral("/relatorio-vendedora"), relatorioVendedora);
}
