/*
 * Handlers for sales, quotes, store credit and the cash drawer, all working on the shared store.
 * registrar validates the items, discount, customer, seller, register and payments in sequence and
 * returns 400 at the first failure, so a refused request writes nothing. Only after that does it
 * create the record, number it by its id, and call moverEstoque, registrarMovimentoCaixa and
 * criarParcelas. cancelar and converter reuse the same helpers, and posicaoCrediario feeds both
 * the credit check and the limit endpoint. Amounts that are compared or summed go through Cents,
 * while quantities stay doubles and reach a product's stock through baixarEstoque, which also
 * expands combos.
 */
#include "dev_server.h"
#include "helpers/cents.h"
#include "listing.h"
#include "routes.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

#include <algorithm>

#include <cmath>

// Sales and quotes as a server records them, and the checkout's devices.
//
// POST /vendas checks the document whole before changing anything. A sale ("Venda") needs an open
// register and payments that cover its total; it takes its items out of stock, brings its cash part into
// the register as a movement (categoria "venda") and, on store credit, creates the customer's instalments.
// A quote ("Orcamento") is only kept, with the status "orcamento"; its lines may be services
// ("servico_id"), which never touch the stock.
//
// A quote becomes a sale by POST /vendas/:id/converter, paid by one method in the first open register.
// POST /vendas/:id/cancelar undoes what the document did: the stock comes back, the cash part leaves the
// register again and pending store-credit instalments are cancelled.
namespace routes_vendas {

const QString kVendas = QStringLiteral("vendas");
const QString kProdutos = QStringLiteral("produtos");
const QString kClientes = QStringLiteral("clientes");
const QString kUsuarios = QStringLiteral("usuarios");
const QString kCaixas = QStringLiteral("caixas");
const QString kParcelas = QStringLiteral("crediario_parcelas");
const QString kServicos = QStringLiteral("servicos");
// The only accepted payment methods; any other value refuses the sale or the conversion.
const QSet<QString> kFormas = {QStringLiteral("dinheiro"), QStringLiteral("cartao_credito"),
                               QStringLiteral("cartao_debito"), QStringLiteral("pix"),
                               QStringLiteral("crediario")};

// A valid id is a whole JSON number above 0: 3 and 3.0 pass, while 0, −1, 2.5 and "3" fail.
std::optional<qint64> lerId(const QJsonValue &value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || number <= 0) return std::nullopt;
    return static_cast<qint64>(number);
}

// A finite JSON number with its sign unchecked; each caller adds its own range test.
std::optional<double> lerNumero(const QJsonValue &value) {
    if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
    return value.toDouble();
}

// The factor from an item's base unit to the product's unit, matched case-insensitively. Example:
// a "cm" product sold as 1.5 moves 150. Any unit not listed moves as is.
double fatorDaUnidade(const QString &unidade) {
    const QString un = unidade.toLower();
    if (un == QLatin1String("g") || un == QLatin1String("ml")) return 1000.0;
    if (un == QLatin1String("cm")) return 100.0;
    return 1.0;
}

DevResponse recusa(const QString &texto) {
    return DevResponse::error(400, texto);
}

// The customer's store-credit position: the limit, what the pending instalments owe, what is left, and
// whether an instalment is overdue.
QJsonObject posicaoCrediario(DevStore &store, const QJsonObject &cliente) {
    const qint64 id = cliente.value(QStringLiteral("id")).toInteger();
    const Cents limite = Cents::of(cliente.value(QStringLiteral("limite_credito")).toDouble());
    const QDate hoje = QDate::currentDate();
    Cents devedor;
    bool atrasado = false;
    // Only this customer's pending instalments count; paid or cancelled ones neither add to the
    // debt nor block.
    for (const QJsonObject &p : store.find(kParcelas, [id](const QJsonObject &p) {
             return p.value(QStringLiteral("cliente_id")).toInteger() == id &&
                    p.value(QStringLiteral("status")).toString() == QLatin1String("pendente");
         })) {
        devedor += Cents::of(p.value(QStringLiteral("valor")).toDouble());
        // The due date is the first ten characters parsed as an ISO date; an unreadable date
        // cannot mark the customer as late.
        const QDate vencimento =
            QDate::fromString(p.value(QStringLiteral("data_vencimento")).toString().left(10), Qt::ISODate);
        // A single instalment due before today is enough to block the customer.
        if (vencimento.isValid() && vencimento < hoje) atrasado = true;
    }
    return QJsonObject{{QStringLiteral("cliente_id"), id},
                       {QStringLiteral("limite_credito"), limite.amount()},
                       {QStringLiteral("saldo_devedor"), devedor.amount()},
                       {QStringLiteral("limite_disponivel"), std::max(Cents(), limite - devedor).amount()},
                       {QStringLiteral("bloqueado"), atrasado}};
}

void criarParcelas(DevStore &store, const QJsonObject &venda, const QJsonObject &cliente, int parcelas,
                   Cents valor, const QString &quando) {
    // value() is the amount in cents, as the division by 100 when storing shows, and the last
    // instalment takes the remainder. Example: 100.00 in 3 instalments gives base 3333, so 33.33,
    // 33.33 and 33.34. parcelas must be at least 1, because it is a divisor.
    const qint64 total = valor.value();
    const qint64 base = total / parcelas;
    for (int i = 1; i <= parcelas; ++i) {
        const qint64 esta = i == parcelas ? total - base * (parcelas - 1) : base;
        // Instalment i falls due i months after today.
        store.create(kParcelas,
                     QJsonObject{{QStringLiteral("venda_id"), venda.value(QStringLiteral("id"))},
                                 {QStringLiteral("venda_numero"), venda.value(QStringLiteral("numero"))},
                                 {QStringLiteral("cliente_id"), cliente.value(QStringLiteral("id"))},
                                 {QStringLiteral("cliente_nome"), cliente.value(QStringLiteral("nome"))},
                                 {QStringLiteral("numero_parcela"), i},
                                 {QStringLiteral("total_parcelas"), parcelas},
                                 {QStringLiteral("valor"), esta / 100.0},
                                 {QStringLiteral("data_vencimento"),
                                  QDate::currentDate().addMonths(i).toString(Qt::ISODate)},
                                 {QStringLiteral("status"), QStringLiteral("pendente")},
                                 {QStringLiteral("criado_em"), quando}});
    }
}

// Why a store-credit sale of that total cannot be made for the customer, if it cannot.
std::optional<DevResponse> recusaDoCrediario(DevStore &store, const std::optional<QJsonObject> &cliente,
                                             Cents total) {
    // The checks run in order: no customer, then overdue instalments, then the limit.
    if (!cliente) return recusa(QStringLiteral("Selecione um cliente para o crediario"));
    const QJsonObject posicao = posicaoCrediario(store, *cliente);
    const double limite = posicao.value(QStringLiteral("limite_credito")).toDouble();
    if (posicao.value(QStringLiteral("bloqueado")).toBool())
        return recusa(QStringLiteral("Cliente bloqueado - parcelas em atraso"));
    // A limit of 0, or a missing one, means no limit is enforced, even though posicaoCrediario
    // then reports 0 available.
    if (limite > 0 && Cents::of(posicao.value(QStringLiteral("limite_disponivel")).toDouble()) < total)
        return recusa(QStringLiteral("Limite de credito insuficiente"));
    return std::nullopt;
}

// The methods of a sale's payments, each once and in order, joined by "+" ("dinheiro+pix").
QString formasDe(const QJsonArray &pagamentos) {
    QStringList formas;
    for (const QJsonValue &p : pagamentos) {
        const QString forma = p.toObject().value(QStringLiteral("forma_pagamento")).toString();
        if (!formas.contains(forma)) formas.append(forma);
    }
    return formas.join(QLatin1Char('+'));
}

// The cash part of a sale.
Cents dinheiroDe(const QJsonArray &pagamentos) {
    // Sums the payments whose method is dinheiro; cancelar uses this to know what must leave the
    // register.
    Cents cents;
    for (const QJsonValue &p : pagamentos)
        if (p.toObject().value(QStringLiteral("forma_pagamento")).toString() == QLatin1String("dinheiro"))
            cents += Cents::of(p.toObject().value(QStringLiteral("valor")).toDouble());
    return cents;
}

// Moves the stock of a document's product lines: out for a sale, back (sinal -1) for a cancelled one.
// What a return already brought back is not brought back twice.
void moverEstoque(DevStore &store, const QJsonArray &itens, double sinal) {
    for (const QJsonValue &value : itens) {
        const QJsonObject item = value.toObject();
        const auto produtoId = lerId(item.value(QStringLiteral("produto_id")));
        const auto produto = produtoId ? store.get(kProdutos, *produtoId) : std::nullopt;
        // Service lines carry no produto_id, so they are skipped, as are products since removed
        // from the store.
        if (!produto) continue;
        double quantidade = item.value(QStringLiteral("quantidade")).toDouble();
        // When undoing, the returned quantity is taken off first: sold 5 and returned 2, a cancel
        // brings back 3.
        if (sinal < 0) quantidade -= item.value(QStringLiteral("quantidade_devolvida")).toDouble();
        // baixarEstoque takes a positive quantity out of stock and puts a negative one back.
        if (quantidade > 0) baixarEstoque(store, *produto, sinal * quantidade);
    }
}

std::optional<QJsonObject> primeiroCaixaAberto(DevStore &store) {
    const auto abertos = store.find(kCaixas, [](const QJsonObject &c) {
        return c.value(QStringLiteral("status")).toString() == QLatin1String("aberto");
    });
    // "First" follows the store's own order of the open registers.
    return abertos.isEmpty() ? std::nullopt : std::optional(abertos.first());
}

DevResponse registrar(DevServer &s, const DevRequest &r) {
    DevStore &store = s.store();
    const QJsonObject body = r.json();
    // tipo is matched exactly, so "venda" or a missing tipo is refused.
    const QString tipo = body.value(QStringLiteral("tipo")).toString();
    const bool venda = tipo == QLatin1String("Venda");
    if (!venda && tipo != QLatin1String("Orcamento"))
        return recusa(QStringLiteral("Tipo deve ser Venda ou Orcamento"));

    // Items: every product must exist and every quantity be above 0.
    const QJsonArray itensPedidos = body.value(QStringLiteral("itens")).toArray();
    // A missing or non-array itens reads as an empty array and is refused.
    if (itensPedidos.isEmpty()) return recusa(QStringLiteral("Informe ao menos um item"));
    QJsonArray itens;
    // Each line rounded to the cent once, the sum in cents: the checkout's cart adds up the same way.
    Cents subtotal;
    // Every line is checked before anything is written, and the first bad line refuses the whole
    // document.
    for (qsizetype i = 0; i < itensPedidos.size(); ++i) {
        const QJsonObject pedido = itensPedidos.at(i).toObject();
        const QJsonValue servicoPedido = pedido.value(QStringLiteral("servico_id"));
        // A null servico_id counts as absent, so that line is read as a product line.
        const bool deServico = !servicoPedido.isUndefined() && !servicoPedido.isNull();
        std::optional<QJsonObject> produto;
        std::optional<QJsonObject> servico;
        if (deServico) {
            const auto servicoId = lerId(servicoPedido);
            servico = servicoId ? store.get(kServicos, *servicoId) : std::nullopt;
            // Item numbers in messages count from 1.
            if (!servico) return recusa(QStringLiteral("Servico do item %1 nao encontrado").arg(i + 1));
        } else {
            const auto produtoId = lerId(pedido.value(QStringLiteral("produto_id")));
            produto = produtoId ? store.get(kProdutos, *produtoId) : std::nullopt;
            if (!produto) return recusa(QStringLiteral("Produto do item %1 nao encontrado").arg(i + 1));
        }
        const auto quantidade = lerNumero(pedido.value(QStringLiteral("quantidade")));
        const auto preco = lerNumero(pedido.value(QStringLiteral("preco_unitario")));
        // Fractional quantities pass, for weights and lengths, but 0 and negatives do not. A unit
        // price of 0 is allowed.
        if (!quantidade || *quantidade <= 0)
            return recusa(QStringLiteral("Quantidade invalida no item %1").arg(i + 1));
        if (!preco || *preco < 0) return recusa(QStringLiteral("Preco invalido no item %1").arg(i + 1));
        const Cents linha = Cents::ofLine(*quantidade, *preco);
        const double totalItem = linha.amount();
        subtotal += linha;
        if (servico) {
            // Described like a product line, so that the details and the receipt read it the same way.
            itens.append(QJsonObject{
                {QStringLiteral("id"), i + 1},
                {QStringLiteral("servico_id"), servico->value(QStringLiteral("id"))},
                {QStringLiteral("servico_descricao"), servico->value(QStringLiteral("descricao"))},
                {QStringLiteral("produto_descricao"), servico->value(QStringLiteral("descricao"))},
                {QStringLiteral("unidade"), QStringLiteral("un")},
                {QStringLiteral("quantidade"), *quantidade},
                {QStringLiteral("preco_unitario"), *preco},
                {QStringLiteral("total"), totalItem},
                {QStringLiteral("is_atacado"), false},
                {QStringLiteral("quantidade_devolvida"), 0}});
            continue;
        }
        const qint64 produtoId = produto->value(QStringLiteral("id")).toInteger();
        itens.append(QJsonObject{
            {QStringLiteral("id"), i + 1},
            {QStringLiteral("produto_id"), produtoId},
            {QStringLiteral("produto_descricao"), produto->value(QStringLiteral("descricao"))},
            {QStringLiteral("codigo_barras"), produto->value(QStringLiteral("codigo_barras"))},
            {QStringLiteral("unidade"),
             produto->value(QStringLiteral("unidade")).toString(QStringLiteral("un"))},
            {QStringLiteral("quantidade"), *quantidade},
            {QStringLiteral("preco_unitario"), *preco},
            {QStringLiteral("total"), totalItem},
            {QStringLiteral("is_atacado"), pedido.value(QStringLiteral("is_atacado")).toBool()},
            {QStringLiteral("preco_atacado"), produto->value(QStringLiteral("preco_atacado"))},
            {QStringLiteral("qtd_minima_atacado"), produto->value(QStringLiteral("qtd_minima_atacado"))},
            {QStringLiteral("quantidade_devolvida"), 0}});
    }
    Cents desconto;
    // A missing or null discount counts as 0; a negative or non-numeric one is refused.
    if (const QJsonValue v = body.value(QStringLiteral("desconto_valor")); !v.isUndefined() && !v.isNull()) {
        const auto lido = lerNumero(v);
        if (!lido || *lido < 0) return recusa(QStringLiteral("Desconto invalido"));
        desconto = Cents::of(*lido);
    }
    // The discount cannot take the total below zero: a discount of 50 on a subtotal of 30 leaves
    // 0.
    const Cents total = std::max(Cents(), subtotal - desconto);

    std::optional<QJsonObject> cliente;
    // Customer and seller are optional, but an id that is sent must name an existing record; a
    // non-numeric id is refused the same way.
    if (const QJsonValue v = body.value(QStringLiteral("cliente_id")); !v.isUndefined() && !v.isNull()) {
        const auto id = lerId(v);
        cliente = id ? store.get(kClientes, *id) : std::nullopt;
        if (!cliente) return recusa(QStringLiteral("Cliente nao encontrado"));
    }
    std::optional<QJsonObject> vendedor;
    if (const QJsonValue v = body.value(QStringLiteral("vendedor_id")); !v.isUndefined() && !v.isNull()) {
        const auto id = lerId(v);
        vendedor = id ? store.get(kUsuarios, *id) : std::nullopt;
        if (!vendedor) return recusa(QStringLiteral("Vendedor nao encontrado"));
    }

    // The discount is stored under two keys with the same value; total_itens counts lines, not
    // units.
    QJsonObject registro{{QStringLiteral("tipo"), tipo},
                         {QStringLiteral("subtotal"), subtotal.amount()},
                         {QStringLiteral("desconto_valor"), desconto.amount()},
                         {QStringLiteral("desconto"), desconto.amount()},
                         {QStringLiteral("total"), total.amount()},
                         {QStringLiteral("total_itens"), itens.size()},
                         {QStringLiteral("itens"), itens},
                         {QStringLiteral("criado_em"), s.agoraTexto()}};
    if (cliente) {
        registro.insert(QStringLiteral("cliente_id"), cliente->value(QStringLiteral("id")));
        registro.insert(QStringLiteral("cliente_nome"), cliente->value(QStringLiteral("nome")));
    }
    if (vendedor) {
        registro.insert(QStringLiteral("vendedor_id"), vendedor->value(QStringLiteral("id")));
        registro.insert(QStringLiteral("vendedor_nome"), vendedor->value(QStringLiteral("nome")));
    }

    // A quote stops here, with no register, payments or stock involved; the customer and seller
    // were still checked above.
    if (!venda) {
        registro.insert(QStringLiteral("status"), QStringLiteral("orcamento"));
        // The record is created first to learn its id, and then numbered with that id as text.
        registro = store.create(kVendas, registro);
        registro =
            *store.update(kVendas, registro.value(QStringLiteral("id")).toInteger(),
                          QJsonObject{{QStringLiteral("numero"),
                                       QString::number(registro.value(QStringLiteral("id")).toInteger())}});
        return DevResponse::data(registro, 201);
    }

    // A sale: the register, the payments, the store credit.
    const auto caixaId = lerId(body.value(QStringLiteral("caixa_id")));
    const auto caixa = caixaId ? store.get(kCaixas, *caixaId) : std::nullopt;
    if (!caixa) return recusa(QStringLiteral("Caixa nao encontrado"));
    if (caixa->value(QStringLiteral("status")).toString() != QLatin1String("aberto"))
        return recusa(QStringLiteral("Caixa esta fechado"));
    const QJsonArray pagamentos = body.value(QStringLiteral("pagamentos")).toArray();
    // A sale discounted to nothing is paid without any entry.
    if (pagamentos.isEmpty() && total > Cents()) return recusa(QStringLiteral("Informe o pagamento"));
    // The paid and cash sums are kept in Cents so that the comparison with the total is exact.
    Cents pago;
    Cents emDinheiro;
    bool crediario = false;
    // Each entry must use a known method and a positive value. The sum may exceed the total: a
    // card payment of 60 on a total of 50 passes.
    for (const QJsonValue &value : pagamentos) {
        const QJsonObject p = value.toObject();
        const QString forma = p.value(QStringLiteral("forma_pagamento")).toString();
        const auto valor = lerNumero(p.value(QStringLiteral("valor")));
        if (!kFormas.contains(forma)) return recusa(QStringLiteral("Forma de pagamento invalida"));
        if (!valor || *valor <= 0) return recusa(QStringLiteral("Valor de pagamento invalido"));
        pago += Cents::of(*valor);
        if (forma == QLatin1String("dinheiro")) emDinheiro += Cents::of(*valor);
        if (forma == QLatin1String("crediario")) crediario = true;
    }
    // The total is in whole cents, worked out as the checkout works it out: the payments cover it to the
    // cent.
    if (pago < total) return recusa(QStringLiteral("Pagamento insuficiente"));

    int parcelas = 0;
    // Store credit cannot be mixed with other methods, and the credit check is made against the
    // sale total.
    if (crediario) {
        if (pagamentos.size() != 1)
            return recusa(QStringLiteral("Crediario deve ser a unica forma de pagamento"));
        if (const auto recusado = recusaDoCrediario(store, cliente, total)) return *recusado;
        parcelas = 1;
        if (const QJsonValue v = body.value(QStringLiteral("crediario_parcelas"));
            !v.isUndefined() && !v.isNull()) {
            const auto n = lerId(v);
            // The instalment count must be 1 to 48 and defaults to 1; 0, a fraction or a
            // non-number is refused.
            if (!n || *n > 48) return recusa(QStringLiteral("Numero de parcelas invalido"));
            parcelas = int(*n);
        }
    }
    std::optional<double> recebido;
    // valor_recebido is optional, but when sent it must cover the cash part; the change is the
    // excess. Example: cash of 37.50 received as 50 gives troco 12.50.
    if (const QJsonValue v = body.value(QStringLiteral("valor_recebido")); !v.isUndefined() && !v.isNull()) {
        recebido = lerNumero(v);
        if (!recebido || Cents::of(*recebido) < emDinheiro)
            return recusa(QStringLiteral("Valor recebido insuficiente"));
    }

    // Everything checked: record the sale and its effects.
    registro.insert(QStringLiteral("status"), QStringLiteral("finalizada"));
    registro.insert(QStringLiteral("caixa_id"), *caixaId);
    registro.insert(QStringLiteral("pagamentos"), pagamentos);
    // forma_pagamento is set only when there is a payment, so a sale discounted to zero with no
    // payments has none.
    if (!pagamentos.isEmpty()) registro.insert(QStringLiteral("forma_pagamento"), formasDe(pagamentos));
    if (recebido) {
        registro.insert(QStringLiteral("valor_recebido"), *recebido);
        registro.insert(QStringLiteral("troco"), (Cents::of(*recebido) - emDinheiro).amount());
    }
    if (crediario) registro.insert(QStringLiteral("crediario_parcelas"), parcelas);
    // The record is created only after every check above, so a refused sale writes nothing; the
    // number is then set from the id, as for quotes.
    registro = store.create(kVendas, registro);
    const qint64 id = registro.value(QStringLiteral("id")).toInteger();
    registro = *store.update(kVendas, id, QJsonObject{{QStringLiteral("numero"), QString::number(id)}});

    // Stock, register and instalments follow the record, so each uses its final number and id.
    moverEstoque(store, itens, 1.0);
    // Only the cash part enters the register; card, pix and store credit do not.
    if (emDinheiro > Cents())
        registrarMovimentoCaixa(s, *caixaId, QStringLiteral("entrada"), emDinheiro.amount(),
                                QStringLiteral("Venda #") +
                                    registro.value(QStringLiteral("numero")).toString(),
                                QStringLiteral("venda"));
    // The instalments split the sale total, not the payment value. The customer is present here
    // because recusaDoCrediario refuses store credit without one.
    if (crediario) criarParcelas(store, registro, *cliente, parcelas, total, s.agoraTexto());
    return DevResponse::data(registro, 201);
}

// Sales and quotes, newest first, by "tipo", "status", register ("caixa_id") and the period
// "data_inicio".."data_fim" (both included); "limit"/"offset" page them and "total" counts every match.
DevResponse listar(DevServer &s, const DevRequest &r) {
    const QUrlQuery query = r.urlQuery();
    // The filters compare text exactly; caixa_id is compared as the register's integer written
    // out, so "3" matches and "03" does not.
    const QString tipo = r.queryValue(QStringLiteral("tipo"));
    const QString status = r.queryValue(QStringLiteral("status"));
    const QString caixa = r.queryValue(QStringLiteral("caixa_id"));
    bool invalido = false;
    const auto inicio = limiteDoPeriodo(r.queryValue(QStringLiteral("data_inicio")), false, &invalido);
    const auto fim = limiteDoPeriodo(r.queryValue(QStringLiteral("data_fim")), true, &invalido);
    if (invalido) return recusa(QStringLiteral("Data invalida"));
    QList<QJsonObject> linhas = s.store().find(kVendas, [&](const QJsonObject &v) {
        if (!tipo.isEmpty() && v.value(QStringLiteral("tipo")).toString() != tipo) return false;
        if (!status.isEmpty() && v.value(QStringLiteral("status")).toString() != status) return false;
        if (!caixa.isEmpty() && QString::number(v.value(QStringLiteral("caixa_id")).toInteger()) != caixa)
            return false;
        // With no bounds, every sale passes whatever its criado_em; with a bound, a sale whose
        // time naParede cannot read is left out.
        if (!inicio && !fim) return true;
        const QDateTime quando = s.naParede(v.value(QStringLiteral("criado_em")).toString());
        return quando.isValid() && (!inicio || quando >= *inicio) && (!fim || quando <= *fim);
    });
    // Reversing the store's order before paging puts the newest first, and the count passed to
    // list covers every match.
    std::reverse(linhas.begin(), linhas.end());
    return DevResponse::list(pageOf(linhas, query), linhas.size());
}

// Undoes a finished sale (stock back, its cash out of a register again, pending instalments cancelled) or
// drops a quote. A sale with returned items is refused: the return already settled part of it.
DevResponse cancelar(DevServer &s, const DevRequest &r) {
    DevStore &store = s.store();
    const auto achada = store.get(kVendas, r.argId());
    if (!achada) return DevResponse::error(404, QStringLiteral("Venda nao encontrada"));
    const QJsonObject venda = *achada;
    const QString status = venda.value(QStringLiteral("status")).toString();
    // A quote, a finished sale, or any status other than "cancelada" may be cancelled.
    if (status == QLatin1String("cancelada")) return recusa(QStringLiteral("Venda ja esta cancelada"));
    const qint64 id = r.argId();
    const QString numero = venda.value(QStringLiteral("numero")).toString();
    // A quote is only marked cancelled, since it moved no stock, money or instalments.
    if (status != QLatin1String("orcamento")) {
        const QJsonArray itens = venda.value(QStringLiteral("itens")).toArray();
        // Checked before anything changes, so a refused cancel leaves the sale untouched.
        for (const QJsonValue &item : itens)
            if (item.toObject().value(QStringLiteral("quantidade_devolvida")).toDouble() > 0)
                return recusa(QStringLiteral("Venda com devolucao nao pode ser cancelada"));
        const Cents emDinheiro = dinheiroDe(venda.value(QStringLiteral("pagamentos")).toArray());
        std::optional<qint64> caixaId;
        // A sale with no cash part needs no register and is never refused at this step.
        if (emDinheiro > Cents()) {
            // The sale's own register while it is open, else the first open one.
            const auto propria = store.get(kCaixas, venda.value(QStringLiteral("caixa_id")).toInteger());
            if (propria && propria->value(QStringLiteral("status")).toString() == QLatin1String("aberto"))
                caixaId = propria->value(QStringLiteral("id")).toInteger();
            else if (const auto aberto = primeiroCaixaAberto(store))
                caixaId = aberto->value(QStringLiteral("id")).toInteger();
            // This refusal comes before the stock is moved, so nothing is left half undone.
            if (!caixaId) return recusa(QStringLiteral("Nenhum caixa aberto para estornar o dinheiro"));
        }
        // The stock comes back first, then the cash leaves under the category "cancelamento", then
        // the instalments are cancelled.
        moverEstoque(store, itens, -1.0);
        if (caixaId)
            registrarMovimentoCaixa(s, *caixaId, QStringLiteral("saida"), emDinheiro.amount(),
                                    QStringLiteral("Cancelamento da venda #") + numero,
                                    QStringLiteral("cancelamento"));
        // Only this sale's pending instalments are cancelled; paid ones stay as they are.
        for (const QJsonObject &parcela : store.find(kParcelas, [id](const QJsonObject &p) {
                 return p.value(QStringLiteral("venda_id")).toInteger() == id &&
                        p.value(QStringLiteral("status")).toString() == QLatin1String("pendente");
             }))
            store.update(kParcelas, parcela.value(QStringLiteral("id")).toInteger(),
                         QJsonObject{{QStringLiteral("status"), QStringLiteral("cancelada")}});
    }
    // The record keeps all its data and gains the status "cancelada" and the moment of cancelling.
    return DevResponse::data(
        *store.update(kVendas, id,
                      QJsonObject{{QStringLiteral("status"), QStringLiteral("cancelada")},
                                  {QStringLiteral("cancelado_em"), s.agoraTexto()}}));
}

// A quote becomes a sale paid whole by one method ("forma_pagamento"), with "valor_recebido" for cash, in
// the first open register; from then on it is a sale like any other.
DevResponse converter(DevServer &s, const DevRequest &r) {
    DevStore &store = s.store();
    const auto achado = store.get(kVendas, r.argId());
    if (!achado) return DevResponse::error(404, QStringLiteral("Orcamento nao encontrado"));
    const QJsonObject orcamento = *achado;
    // Only the status "orcamento" may be converted, so a cancelled quote or an existing sale is
    // refused.
    if (orcamento.value(QStringLiteral("status")).toString() != QLatin1String("orcamento"))
        return recusa(QStringLiteral("Apenas orcamentos pendentes podem ser convertidos"));
    const QJsonObject body = r.json();
    const QString forma = body.value(QStringLiteral("forma_pagamento")).toString();
    if (!kFormas.contains(forma)) return recusa(QStringLiteral("Forma de pagamento invalida"));
    const auto caixa = primeiroCaixaAberto(store);
    if (!caixa) return recusa(QStringLiteral("Nenhum caixa aberto"));
    // The total is the quote's stored total; the items are not priced again.
    const Cents total = Cents::of(orcamento.value(QStringLiteral("total")).toDouble());
    const QJsonArray itens = orcamento.value(QStringLiteral("itens")).toArray();
    // Product lines must still name a stored product, while service lines pass.
    for (qsizetype i = 0; i < itens.size(); ++i) {
        const QJsonObject item = itens.at(i).toObject();
        if (item.contains(QStringLiteral("produto_id")) &&
            !store.get(kProdutos, item.value(QStringLiteral("produto_id")).toInteger()))
            return recusa(QStringLiteral("Produto do item %1 nao encontrado").arg(i + 1));
    }

    // The single payment equals the total exactly. criado_em becomes the moment of conversion, so
    // the period reports count the sale then; the quote's own moment is kept in
    // orcamento_criado_em, and the number stays the quote's.
    QJsonObject mudancas{
        {QStringLiteral("tipo"), QStringLiteral("Venda")},
        {QStringLiteral("status"), QStringLiteral("finalizada")},
        {QStringLiteral("caixa_id"), caixa->value(QStringLiteral("id"))},
        {QStringLiteral("forma_pagamento"), forma},
        {QStringLiteral("pagamentos"), QJsonArray{QJsonObject{{QStringLiteral("forma_pagamento"), forma},
                                                              {QStringLiteral("valor"), total.amount()}}}},
        {QStringLiteral("orcamento_criado_em"), orcamento.value(QStringLiteral("criado_em"))},
        {QStringLiteral("criado_em"), s.agoraTexto()}};
    std::optional<QJsonObject> cliente;
    // A quote whose customer has since been removed converts without one, so store credit is then
    // refused.
    if (const auto clienteId = lerId(orcamento.value(QStringLiteral("cliente_id"))))
        cliente = store.get(kClientes, *clienteId);
    if (forma == QLatin1String("dinheiro")) {
        const auto recebido = lerNumero(body.value(QStringLiteral("valor_recebido")));
        // Cash must be received in full: a total of 80 received as 100 gives troco 20, and a
        // missing valor_recebido is refused.
        if (!recebido || Cents::of(*recebido) < total)
            return recusa(QStringLiteral("Valor recebido insuficiente"));
        mudancas.insert(QStringLiteral("valor_recebido"), *recebido);
        mudancas.insert(QStringLiteral("troco"), (Cents::of(*recebido) - total).amount());
    } else if (forma == QLatin1String("crediario")) {
        if (const auto recusado = recusaDoCrediario(store, cliente, total)) return *recusado;
        mudancas.insert(QStringLiteral("crediario_parcelas"), 1);
    }

    // Every check comes before this update, so a refused conversion changes nothing.
    const QJsonObject venda = *store.update(kVendas, r.argId(), mudancas);
    moverEstoque(store, itens, 1.0);
    // A total of zero puts no entry in the register.
    if (forma == QLatin1String("dinheiro") && total > Cents())
        registrarMovimentoCaixa(s, caixa->value(QStringLiteral("id")).toInteger(), QStringLiteral("entrada"),
                                total.amount(),
                                QStringLiteral("Venda #") + venda.value(QStringLiteral("numero")).toString(),
                                QStringLiteral("venda"));
    if (forma == QLatin1String("crediario")) criarParcelas(store, venda, *cliente, 1, total, s.agoraTexto());
    return DevResponse::data(venda);
}

DevResponse detalhe(DevServer &s, const DevRequest &r) {
    const auto venda = s.store().get(kVendas, r.argId());
    return venda ? DevResponse::data(*venda)
                 : DevResponse::error(404, QStringLiteral("Venda nao encontrada"));
}

// The same position the credit check uses, for the customer id in the path.
DevResponse limiteCrediario(DevServer &s, const DevRequest &r) {
    const auto cliente = s.store().get(kClientes, r.argId());
    if (!cliente) return DevResponse::error(404, QStringLiteral("Cliente nao encontrado"));
    return DevResponse::data(posicaoCrediario(s.store(), *cliente));
}

// Answers success without reading or writing the store.
DevResponse abrirGaveta(DevServer &, const DevRequest &) {
    return DevResponse::data(QJsonObject{{QStringLiteral("message"), QStringLiteral("Gaveta aberta")}});
}

} // namespace routes_vendas

// Stock moves in the product's own unit; an item travels in the base unit (0.25 for 250 g).
void baixarEstoque(DevStore &store, const QJsonObject &produto, double quantidadeBase) {
    using namespace routes_vendas;
    const qint64 id = produto.value(QStringLiteral("id")).toInteger();
    // Either true or the number 1 marks a combo.
    const bool combo = produto.value(QStringLiteral("is_combo")).toBool() ||
                       produto.value(QStringLiteral("is_combo")).toInt() == 1;
    // A combo's own estoque_atual is not changed. Each component moves by the combo quantity times
    // its own quantity, so 3 combos holding 2 units each move 6, and components that are combos
    // themselves recurse.
    if (combo) {
        // A combo's components live beside it ({combo_id, produto_id, quantidade}).
        for (const QJsonObject &componente :
             store.find(QStringLiteral("produto_combo_itens"), [id](const QJsonObject &c) {
                 return c.value(QStringLiteral("combo_id")).toInteger() == id;
             })) {
            const auto registro =
                store.get(kProdutos, componente.value(QStringLiteral("produto_id")).toInteger());
            // Component products missing from the store are skipped.
            if (registro)
                baixarEstoque(store, *registro,
                              quantidadeBase * componente.value(QStringLiteral("quantidade")).toDouble());
        }
        return;
    }
    // Converted to the product's unit: 0.5 for an "ml" product moves 500.
    const double quantidade =
        quantidadeBase * fatorDaUnidade(produto.value(QStringLiteral("unidade")).toString());
    // The stock is read from the object passed in, which the callers here fetch just before;
    // nothing stops the result from going below zero.
    const double atual = produto.value(QStringLiteral("estoque_atual")).toDouble();
    store.update(kProdutos, id, QJsonObject{{QStringLiteral("estoque_atual"), atual - quantidade}});
}

// The credit-limit and drawer routes sit under their own paths but use this file's handlers.
void registerVendaRoutes(DevServer &server) {
    using namespace routes_vendas;
    server.route(QStringLiteral("GET"), QStringLiteral("/api/vendas"), listar);
    server.route(QStringLiteral("GET"), QStringLiteral("/api/vendas/:id"), detalhe);
    server.route(QStringLiteral("POST"), QStringLiteral("/api/vendas"), registrar);
    server.route(QStringLiteral("POST"), QStringLiteral("/api/vendas/:id/cancelar"), cancelar);
    server.route(QStringLiteral("POST"), QStringLiteral("/api/vendas/:id/converter"), converter);
    server.route(QStringLiteral("GET"), QStringLiteral("/api/crediario/cliente/:id/limite"), limiteCrediario);
    server.route(QStringLiteral("POST"), QStringLiteral("/api/gaveta/abrir"), abrirGaveta);
}
