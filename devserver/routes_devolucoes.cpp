/*
 * Serves the returns API: it looks up a recorded sale by its number or by its total, lists and
 * reads stored returns, and records new ones. Recording checks the whole request against the
 * sale's lines first. It then spreads each product's quantity over its lines, writes the raised
 * "quantidade_devolvida" back to the sale, adjusts stock per requested entry and stores the return
 * document. For a cash refund it also records a withdrawal from the chosen register. The small
 * readers below normalise loosely typed JSON, so every route compares numbers, ids and texts the
 * same way.
 */
#include "dev_server.h"
#include "helpers/cents.h"
#include "routes.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>

// Returns and exchanges of recorded sales ("devolucoes"). Each sale line keeps how much of it has come
// back ("quantidade_devolvida"), so a line is never returned twice; products that go back to stock raise
// "estoque_atual"; a refund in cash is a withdrawal from an open register.
namespace routes_devolucoes {

const QString kDevolucoes = QStringLiteral("devolucoes");
const QString kVendas = QStringLiteral("vendas");
const QString kProdutos = QStringLiteral("produtos");
const QString kCaixas = QStringLiteral("caixas");
const QString kItens = QStringLiteral("itens");
const QString kDevolvida = QStringLiteral("quantidade_devolvida");
// Slack for comparing quantities after floating-point sums; anything at or below it counts as
// nothing left to take or nothing asked.
constexpr double kTolerancia = 1e-9;

// Quantities keep three decimals (grams), so that 0.1 + 0.2 returned is 0.3 available no more.
double milesimos(double value) {
    // Scales by 1000, rounds half away from zero and scales back, e.g. 0.30000000000000004 becomes
    // 300.00000000000006, then 300, then 0.3.
    return std::round(value * 1000.0) / 1000.0;
}

// Sale numbers may be stored as text or as JSON numbers; a number is printed with up to 15
// significant digits, so 1042.0 gives "1042" and compares equal to the text typed in a path.
// Anything else gives an empty string.
QString texto(const QJsonValue &value) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) return QString::number(value.toDouble(), 'g', 15);
    return {};
}

// Reads a JSON number or numeric text; unparseable text, null, booleans, arrays and objects all
// read as 0.
double numero(const QJsonValue &value) {
    if (value.isDouble()) return value.toDouble();
    bool ok = false;
    const double parsed = value.toString().toDouble(&ok);
    return ok ? parsed : 0.0;
}

// Only positive whole JSON numbers are ids: the text "7", 0, negatives and 2.5 all give no value,
// so callers treat such ids as missing.
std::optional<qint64> inteiro(const QJsonValue &value) {
    if (!value.isDouble()) return std::nullopt;
    const double n = value.toDouble();
    if (n != std::floor(n) || n <= 0) return std::nullopt;
    return static_cast<qint64>(n);
}

// Quotes live in the sales collection too; a record is a real sale only when neither its "tipo"
// (any letter case) nor its "status" (exact match) is "orcamento".
bool ehVenda(const QJsonObject &venda) {
    const QString tipo = venda.value(QStringLiteral("tipo")).toString();
    const QString status = venda.value(QStringLiteral("status")).toString();
    return tipo.compare(QLatin1String("orcamento"), Qt::CaseInsensitive) != 0 &&
           status != QLatin1String("orcamento");
}

// Only the exact lower-case status "cancelada" counts as cancelled.
bool cancelada(const QJsonObject &venda) {
    return venda.value(QStringLiteral("status")).toString() == QLatin1String("cancelada");
}

// Takes the first non-empty text of the three keys, else the fixed "Produto", so the result is
// never empty; criar relies on that to tell whether a product has any line in the sale.
QString descricaoDe(const QJsonObject &linha) {
    for (const char *key : {"produto_descricao", "descricao", "produto_nome"})
        if (const QString text = linha.value(QLatin1String(key)).toString(); !text.isEmpty()) return text;
    return QStringLiteral("Produto");
}

// What a line can still give back, rounded to grams; inconsistent data can make it negative, which
// callers clamp to zero or skip.
double disponivel(const QJsonObject &linha) {
    return milesimos(numero(linha.value(QStringLiteral("quantidade"))) - numero(linha.value(kDevolvida)));
}

// Empty when none of the three date keys holds text.
QString dataDaVenda(const QJsonObject &venda) {
    for (const char *key : {"criado_em", "data_venda", "data"})
        if (const QString text = venda.value(QLatin1String(key)).toString(); !text.isEmpty()) return text;
    return {};
}

// The name stored on the sale wins; otherwise the name comes from the "clientes" record that
// cliente_id points at. It is empty when neither exists, and callers then leave "cliente_nome"
// out.
QString clienteDe(DevServer &s, const QJsonObject &venda) {
    if (const QString nome = venda.value(QStringLiteral("cliente_nome")).toString(); !nome.isEmpty())
        return nome;
    if (const auto id = inteiro(venda.value(QStringLiteral("cliente_id"))))
        if (const auto cliente = s.store().get(QStringLiteral("clientes"), *id))
            return cliente->value(QStringLiteral("nome")).toString();
    return {};
}

// The sale as the return dialogs read it: its lines with what was sold, returned and is still returnable.
QJsonObject vendaParaDevolucao(DevServer &s, const QJsonObject &venda) {
    QJsonArray itens;
    for (const QJsonValue &value : venda.value(kItens).toArray()) {
        const QJsonObject linha = value.toObject();
        // A service sold with a converted quote never comes back.
        if (!inteiro(linha.value(QStringLiteral("produto_id")))) continue;
        // Numeric fields go through numero, so values stored as text reach the dialog as numbers;
        // the available quantity is clamped at zero.
        itens.append(QJsonObject{
            {QStringLiteral("produto_id"), linha.value(QStringLiteral("produto_id"))},
            {QStringLiteral("produto_descricao"), descricaoDe(linha)},
            {QStringLiteral("preco_unitario"), numero(linha.value(QStringLiteral("preco_unitario")))},
            {QStringLiteral("quantidade"), numero(linha.value(QStringLiteral("quantidade")))},
            {kDevolvida, numero(linha.value(kDevolvida))},
            {QStringLiteral("quantidade_disponivel"), std::max(0.0, disponivel(linha))},
            {QStringLiteral("unidade"), linha.value(QStringLiteral("unidade"))}});
    }
    // The total is normalised to a number and the date is taken from whichever date key the record
    // uses.
    QJsonObject resposta{{QStringLiteral("id"), venda.value(QStringLiteral("id"))},
                         {QStringLiteral("numero"), venda.value(QStringLiteral("numero"))},
                         {QStringLiteral("total"), numero(venda.value(QStringLiteral("total")))},
                         {QStringLiteral("criado_em"), dataDaVenda(venda)},
                         {kItens, itens}};
    if (const QString cliente = clienteDe(s, venda); !cliente.isEmpty())
        resposta.insert(QStringLiteral("cliente_nome"), cliente);
    return resposta;
}

// Returns, newest first, by "tipo", "status" and the sale they belong to ("venda_id").
DevResponse listar(DevServer &s, const DevRequest &r) {
    // Each filter applies only when its query value is non-empty; venda_id is compared with the
    // decimal text of the stored id.
    const QString tipo = r.queryValue(QStringLiteral("tipo"));
    const QString status = r.queryValue(QStringLiteral("status"));
    const QString venda = r.queryValue(QStringLiteral("venda_id"));
    QList<QJsonObject> linhas = s.store().find(kDevolucoes, [&](const QJsonObject &d) {
        return (tipo.isEmpty() || d.value(QStringLiteral("tipo")).toString() == tipo) &&
               (status.isEmpty() || d.value(QStringLiteral("status")).toString() == status) &&
               (venda.isEmpty() || QString::number(d.value(QStringLiteral("venda_id")).toInteger()) == venda);
    });
    std::reverse(linhas.begin(), linhas.end()); // newest first
    // A per_page that is present but zero, negative or not a number becomes 1; without per_page a
    // page holds 50. Page 3 with per_page=20 starts at index 40 and takes at most 20 rows. The
    // total sent with the list counts all matches, not just the page.
    const qint64 porPagina = std::max<qint64>(1, r.queryValue(QStringLiteral("per_page")).toLongLong());
    const qint64 pagina = std::max<qint64>(1, r.queryValue(QStringLiteral("page")).toLongLong());
    const qint64 limite = r.urlQuery().hasQueryItem(QStringLiteral("per_page")) ? porPagina : 50;
    QJsonArray rows;
    for (qint64 i = (pagina - 1) * limite; i < linhas.size() && rows.size() < limite; ++i)
        rows.append(linhas.at(i));
    return DevResponse::list(rows, linhas.size());
}

DevResponse obter(DevServer &s, const DevRequest &r) {
    const auto devolucao = s.store().get(kDevolucoes, r.argId());
    if (!devolucao) return DevResponse::error(404, QStringLiteral("Devolucao nao encontrada"));
    return DevResponse::data(*devolucao);
}

DevResponse buscarVenda(DevServer &s, const DevRequest &r) {
    // The number comes from the path, trimmed, and is matched as text against the stored number
    // whatever its JSON type; quotes never match.
    const QString numeroBuscado = r.args.value(0).trimmed();
    const auto encontradas = s.store().find(kVendas, [&](const QJsonObject &v) {
        return ehVenda(v) && texto(v.value(QStringLiteral("numero"))) == numeroBuscado;
    });
    if (encontradas.isEmpty()) return DevResponse::error(404, QStringLiteral("Venda nao encontrada"));
    // When several sales share the number, the last one the store returns is used, and only that
    // one is checked for cancellation.
    const QJsonObject &venda = encontradas.last();
    if (cancelada(venda))
        return DevResponse::error(400, QStringLiteral("Venda cancelada nao pode ser devolvida"));
    return DevResponse::data(vendaParaDevolucao(s, venda));
}

DevResponse buscarPorValor(DevServer &s, const DevRequest &r) {
    bool ok = false;
    // The value must parse as a finite positive number; totals are then compared as Cents values
    // rather than as raw doubles.
    const double valor = r.queryValue(QStringLiteral("valor")).toDouble(&ok);
    if (!ok || !std::isfinite(valor) || valor <= 0)
        return DevResponse::error(400, QStringLiteral("Valor invalido"));
    const Cents alvo = Cents::of(valor);
    QList<QJsonObject> vendas = s.store().find(kVendas, [&](const QJsonObject &v) {
        return ehVenda(v) && !cancelada(v) && Cents::of(numero(v.value(QStringLiteral("total")))) == alvo;
    });
    std::reverse(vendas.begin(), vendas.end()); // newest first
    QJsonArray rows;
    for (const QJsonObject &v : vendas) {
        // At most 20 matches are returned, the newest ones, each with its line count and the
        // client's name when known.
        if (rows.size() >= 20) break;
        QJsonObject row{{QStringLiteral("id"), v.value(QStringLiteral("id"))},
                        {QStringLiteral("numero"), v.value(QStringLiteral("numero"))},
                        {QStringLiteral("criado_em"), dataDaVenda(v)},
                        {QStringLiteral("valor_total"), numero(v.value(QStringLiteral("total")))},
                        {QStringLiteral("qtd_itens"), v.value(kItens).toArray().size()}};
        if (const QString cliente = clienteDe(s, v); !cliente.isEmpty())
            row.insert(QStringLiteral("cliente_nome"), cliente);
        rows.append(row);
    }
    return DevResponse::data(rows);
}

// The register a cash refund leaves from: the sale's own when it is open, else the first open one.
std::optional<qint64> caixaParaReembolso(DevServer &s, const QJsonObject &venda) {
    const auto aberto = [](const QJsonObject &c) {
        return c.value(QStringLiteral("status")).toString() == QLatin1String("aberto");
    };
    // The sale's own register is used only when its id is a positive whole number and that
    // register exists and is "aberto". Otherwise the first open register in the store's order is
    // used. No value means a cash refund cannot be made.
    if (const auto id = inteiro(venda.value(QStringLiteral("caixa_id"))))
        if (const auto caixa = s.store().get(kCaixas, *id); caixa && aberto(*caixa)) return *id;
    const auto abertos = s.store().find(kCaixas, aberto);
    if (abertos.isEmpty()) return std::nullopt;
    return abertos.first().value(QStringLiteral("id")).toInteger();
}

DevResponse criar(DevServer &s, const DevRequest &r) {
    const QJsonObject body = r.json();
    // Checks run in the order sale id, sale existence and kind, cancellation, tipo, forma, motivo,
    // then items; each failure answers before anything is written.
    const auto vendaId = inteiro(body.value(QStringLiteral("venda_id")));
    if (!vendaId) return DevResponse::error(400, QStringLiteral("Venda invalida"));
    const auto vendaAchada = s.store().get(kVendas, *vendaId);
    if (!vendaAchada || !ehVenda(*vendaAchada))
        return DevResponse::error(404, QStringLiteral("Venda nao encontrada"));
    QJsonObject venda = *vendaAchada;
    if (cancelada(venda))
        return DevResponse::error(400, QStringLiteral("Venda cancelada nao pode ser devolvida"));

    const QString tipo = body.value(QStringLiteral("tipo")).toString();
    const QString forma = body.value(QStringLiteral("forma_restituicao")).toString();
    const QString motivo = body.value(QStringLiteral("motivo")).toString().trimmed();
    if (tipo != QLatin1String("devolucao") && tipo != QLatin1String("troca"))
        return DevResponse::error(400, QStringLiteral("Tipo de devolucao invalido"));
    if (forma != QLatin1String("credito") && forma != QLatin1String("dinheiro") &&
        forma != QLatin1String("troca"))
        return DevResponse::error(400, QStringLiteral("Forma de restituicao invalida"));
    if (motivo.isEmpty()) return DevResponse::error(400, QStringLiteral("Informe o motivo da devolucao"));
    const QJsonArray pedidos = body.value(kItens).toArray();
    if (pedidos.isEmpty()) return DevResponse::error(400, QStringLiteral("Nenhum item para devolver"));

    // Everything is checked before anything changes: the quantities asked per product against what
    // its lines still hold.
    QJsonArray linhas = venda.value(kItens).toArray();
    QHash<qint64, double> pedidoPorProduto;
    QList<qint64> ordem;
    // Entries for the same product are summed, and ordem keeps the order of first appearance:
    // entries {7: 1}, {9: 2}, {7: 0.5} give ordem [7, 9] with 1.5 asked for product 7. Quantities
    // must be finite positive JSON numbers; text is rejected.
    for (const QJsonValue &value : pedidos) {
        const QJsonObject pedido = value.toObject();
        const auto produtoId = inteiro(pedido.value(QStringLiteral("produto_id")));
        const QJsonValue quantidade = pedido.value(QStringLiteral("quantidade"));
        if (!value.isObject() || !produtoId || !quantidade.isDouble() ||
            !std::isfinite(quantidade.toDouble()) || quantidade.toDouble() <= 0)
            return DevResponse::error(400, QStringLiteral("Item de devolucao invalido"));
        if (!pedidoPorProduto.contains(*produtoId)) ordem.append(*produtoId);
        pedidoPorProduto[*produtoId] += quantidade.toDouble();
    }
    // A product may be sold over several lines, so its returnable amount is summed over all of
    // them; descricao stays empty only when no line has the product.
    for (const qint64 produtoId : ordem) {
        double resta = 0;
        QString descricao;
        for (const QJsonValue &value : linhas) {
            const QJsonObject linha = value.toObject();
            if (inteiro(linha.value(QStringLiteral("produto_id"))) != produtoId) continue;
            resta += disponivel(linha);
            descricao = descricaoDe(linha);
        }
        if (descricao.isEmpty())
            return DevResponse::error(400, QStringLiteral("Produto %1 nao pertence a venda").arg(produtoId));
        // The tolerance lets a request equal to the rounded remainder pass despite float error.
        if (pedidoPorProduto.value(produtoId) > resta + kTolerancia)
            return DevResponse::error(
                400, QStringLiteral("Quantidade maior que a disponivel para devolucao: %1").arg(descricao));
    }

    std::optional<qint64> caixaId;
    // The register is chosen before any change, so a cash refund with no open register leaves the
    // sale and stock untouched.
    if (forma == QLatin1String("dinheiro")) {
        caixaId = caixaParaReembolso(s, venda);
        if (!caixaId)
            return DevResponse::error(400, QStringLiteral("Nenhum caixa aberto para devolver em dinheiro"));
    }

    // The returned quantity of each product fills its lines in order.
    QJsonArray itens;
    // Each item rounded to the cent once, as the sale's lines are; the return is their sum.
    Cents valorTotal;
    for (const qint64 produtoId : ordem) {
        double resta = pedidoPorProduto.value(produtoId);
        // Lines are taken in sale order, each giving at most what it still holds. With lines of 2
        // (1 already returned) and 3, and 3 asked, the first gives 1 and the second gives 2. Lines
        // with nothing left are skipped, and each part becomes its own return item.
        for (qsizetype i = 0; i < linhas.size() && resta > kTolerancia; ++i) {
            QJsonObject linha = linhas.at(i).toObject();
            if (inteiro(linha.value(QStringLiteral("produto_id"))) != produtoId) continue;
            const double parte = std::min(resta, disponivel(linha));
            if (parte <= kTolerancia) continue;
            linha.insert(kDevolvida, milesimos(numero(linha.value(kDevolvida)) + parte));
            // The updated line goes into the local copy, which is saved to the sale once every
            // product is done.
            linhas[i] = linha;
            resta -= parte;
            const double preco = numero(linha.value(QStringLiteral("preco_unitario")));
            const Cents subtotal = Cents::ofLine(milesimos(parte), preco);
            valorTotal += subtotal;
            QJsonObject item{{QStringLiteral("produto_id"), produtoId},
                             {QStringLiteral("produto_descricao"), descricaoDe(linha)},
                             {QStringLiteral("quantidade"), milesimos(parte)},
                             {QStringLiteral("preco_unitario"), preco},
                             {QStringLiteral("subtotal"), subtotal.amount()}};
            itens.append(item);
        }
    }
    // Each document entry's state and stock flag, for the first line it filled.
    for (const QJsonValue &value : pedidos) {
        const QJsonObject pedido = value.toObject();
        const qint64 produtoId = pedido.value(QStringLiteral("produto_id")).toInteger();
        // retorna_estoque defaults to true when absent or not a boolean, and estado_produto
        // defaults to "novo".
        const bool retorna = pedido.value(QStringLiteral("retorna_estoque")).toBool(true);
        // The loop does not stop at the first match. The first entry for a product tags every item
        // of that product, so later entries for the same product add no tags of their own. They
        // still move stock by their own quantity.
        for (qsizetype i = 0; i < itens.size(); ++i) {
            QJsonObject item = itens.at(i).toObject();
            if (item.value(QStringLiteral("produto_id")).toInteger() != produtoId ||
                item.contains(QStringLiteral("estado_produto")))
                continue;
            item.insert(QStringLiteral("estado_produto"),
                        pedido.value(QStringLiteral("estado_produto")).toString(QStringLiteral("novo")));
            item.insert(QStringLiteral("retorna_estoque"), retorna);
            item.insert(QStringLiteral("motivo_item"),
                        pedido.value(QStringLiteral("motivo_item")).toString());
            itens[i] = item;
        }
        if (!retorna) continue;
        // Stock is adjusted per request entry with its quantity negated and unrounded, and only
        // when the product record still exists.
        if (const auto produto = s.store().get(kProdutos, produtoId))
            baixarEstoque(s.store(), *produto, -pedido.value(QStringLiteral("quantidade")).toDouble());
    }
    // Only the sale's "itens" field is replaced; the local copy also gets the new lines before its
    // number and client are read for the document.
    venda.insert(kItens, linhas);
    s.store().update(kVendas, *vendaId, QJsonObject{{kItens, linhas}});

    // observacoes is kept only when it is text, otherwise null; credito_gerado carries the total
    // only for a credit refund and is 0 otherwise.
    QJsonObject devolucao{
        {QStringLiteral("venda_id"), *vendaId},
        {QStringLiteral("venda_numero"), venda.value(QStringLiteral("numero"))},
        {QStringLiteral("tipo"), tipo},
        {QStringLiteral("motivo"), motivo},
        {QStringLiteral("forma_restituicao"), forma},
        {QStringLiteral("status"), QStringLiteral("finalizada")},
        {QStringLiteral("data_devolucao"), s.agoraTexto()},
        {QStringLiteral("observacoes"), body.value(QStringLiteral("observacoes")).isString()
                                            ? body.value(QStringLiteral("observacoes"))
                                            : QJsonValue()},
        {QStringLiteral("valor_total"), valorTotal.amount()},
        {QStringLiteral("credito_gerado"), forma == QLatin1String("credito") ? valorTotal.amount() : 0.0},
        {kItens, itens}};
    if (const QString cliente = clienteDe(s, venda); !cliente.isEmpty())
        devolucao.insert(QStringLiteral("cliente_nome"), cliente);
    // cliente_id is copied whenever the sale has the key, a null value included.
    if (const QJsonValue clienteId = venda.value(QStringLiteral("cliente_id")); !clienteId.isUndefined())
        devolucao.insert(QStringLiteral("cliente_id"), clienteId);
    // Who recorded it: the user of the session that sent it.
    if (const auto usuario = sessionUser(s, r)) {
        devolucao.insert(QStringLiteral("usuario_id"), usuario->value(QStringLiteral("id")));
        devolucao.insert(QStringLiteral("usuario_nome"), usuario->value(QStringLiteral("nome")));
    }
    // The return is stored before the cash movement so that the movement's description can carry
    // the new return's id.
    devolucao = s.store().create(kDevolucoes, devolucao);

    // A withdrawal is recorded only for cash refunds, which alone set caixaId, and only when the
    // total is above zero.
    if (caixaId && valorTotal > Cents())
        registrarMovimentoCaixa(s, *caixaId, QStringLiteral("saida"), valorTotal.amount(),
                                QStringLiteral("Devolucao #%1 da venda #%2")
                                    .arg(devolucao.value(QStringLiteral("id")).toInteger())
                                    .arg(texto(venda.value(QStringLiteral("numero")))),
                                QStringLiteral("devolucao"));
    return DevResponse::data(devolucao, 201);
}

} // namespace routes_devolucoes

void registerDevolucaoRoutes(DevServer &server) {
    using namespace routes_devolucoes;
    const QString get = QStringLiteral("GET");
    server.route(get, QStringLiteral("/api/devolucoes"), listar);
    server.route(QStringLiteral("POST"), QStringLiteral("/api/devolucoes"), criar);
    server.route(get, QStringLiteral("/api/devolucoes/venda-por-valor"), buscarPorValor);
    server.route(get, QStringLiteral("/api/devolucoes/venda/:numero"), buscarVenda);
    server.route(get, QStringLiteral("/api/devolucoes/:id"), obter);
}
