#include "dev_server.h"
#include "routes.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

#include <cmath>

// Sales and quotes as a server records them, and the checkout's devices.
//
// POST /vendas checks the document whole before changing anything. A sale ("Venda") needs an open
// register and payments that cover its total; it takes its items out of stock, brings its cash part into
// the register as a movement (categoria "venda") and, on store credit, creates the customer's instalments.
// A quote ("Orcamento") is only kept, with the status "orcamento".
namespace {

const QString kVendas = QStringLiteral("vendas");
const QString kProdutos = QStringLiteral("produtos");
const QString kClientes = QStringLiteral("clientes");
const QString kUsuarios = QStringLiteral("usuarios");
const QString kCaixas = QStringLiteral("caixas");
const QString kParcelas = QStringLiteral("crediario_parcelas");
const QSet<QString> kFormas = {QStringLiteral("dinheiro"), QStringLiteral("cartao_credito"),
                               QStringLiteral("cartao_debito"), QStringLiteral("pix"),
                               QStringLiteral("crediario")};

QString agora() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

qint64 centavos(double valor) {
    return std::llround(valor * 100.0);
}

double arredondado(double valor) {
    return std::round(valor * 100.0) / 100.0;
}

std::optional<qint64> lerId(const QJsonValue &value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || number <= 0) return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<double> lerNumero(const QJsonValue &value) {
    if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
    return value.toDouble();
}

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
    const double limite = cliente.value(QStringLiteral("limite_credito")).toDouble();
    const QDate hoje = QDate::currentDate();
    double devedor = 0;
    bool atrasado = false;
    for (const QJsonObject &p : store.find(kParcelas, [id](const QJsonObject &p) {
             return p.value(QStringLiteral("cliente_id")).toInteger() == id &&
                    p.value(QStringLiteral("status")).toString() == QLatin1String("pendente");
         })) {
        devedor += p.value(QStringLiteral("valor")).toDouble();
        const QDate vencimento =
            QDate::fromString(p.value(QStringLiteral("data_vencimento")).toString().left(10), Qt::ISODate);
        if (vencimento.isValid() && vencimento < hoje) atrasado = true;
    }
    return QJsonObject{{QStringLiteral("cliente_id"), id},
                       {QStringLiteral("limite_credito"), arredondado(limite)},
                       {QStringLiteral("saldo_devedor"), arredondado(devedor)},
                       {QStringLiteral("limite_disponivel"), arredondado(std::max(0.0, limite - devedor))},
                       {QStringLiteral("bloqueado"), atrasado}};
}

void criarParcelas(DevStore &store, const QJsonObject &venda, const QJsonObject &cliente, int parcelas,
                   double valor) {
    const qint64 total = centavos(valor);
    const qint64 base = total / parcelas;
    for (int i = 1; i <= parcelas; ++i) {
        const qint64 esta = i == parcelas ? total - base * (parcelas - 1) : base;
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
                                 {QStringLiteral("criado_em"), agora()}});
    }
}

DevResponse registrar(DevServer &s, const DevRequest &r) {
    DevStore &store = s.store();
    const QJsonObject body = r.json();
    const QString tipo = body.value(QStringLiteral("tipo")).toString();
    const bool venda = tipo == QLatin1String("Venda");
    if (!venda && tipo != QLatin1String("Orcamento"))
        return recusa(QStringLiteral("Tipo deve ser Venda ou Orcamento"));

    // Items: every product must exist and every quantity be above 0.
    const QJsonArray itensPedidos = body.value(QStringLiteral("itens")).toArray();
    if (itensPedidos.isEmpty()) return recusa(QStringLiteral("Informe ao menos um item"));
    QJsonArray itens;
    QList<std::pair<QJsonObject, double>> baixas;
    double subtotal = 0;
    for (qsizetype i = 0; i < itensPedidos.size(); ++i) {
        const QJsonObject pedido = itensPedidos.at(i).toObject();
        const auto produtoId = lerId(pedido.value(QStringLiteral("produto_id")));
        const auto produto = produtoId ? store.get(kProdutos, *produtoId) : std::nullopt;
        if (!produto) return recusa(QStringLiteral("Produto do item %1 nao encontrado").arg(i + 1));
        const auto quantidade = lerNumero(pedido.value(QStringLiteral("quantidade")));
        const auto preco = lerNumero(pedido.value(QStringLiteral("preco_unitario")));
        if (!quantidade || *quantidade <= 0)
            return recusa(QStringLiteral("Quantidade invalida no item %1").arg(i + 1));
        if (!preco || *preco < 0) return recusa(QStringLiteral("Preco invalido no item %1").arg(i + 1));
        const double totalItem = arredondado(*quantidade * *preco);
        subtotal += *quantidade * *preco;
        itens.append(QJsonObject{
            {QStringLiteral("id"), i + 1},
            {QStringLiteral("produto_id"), *produtoId},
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
        baixas.append({*produto, *quantidade});
    }
    double desconto = 0;
    if (const QJsonValue v = body.value(QStringLiteral("desconto_valor")); !v.isUndefined() && !v.isNull()) {
        const auto lido = lerNumero(v);
        if (!lido || *lido < 0) return recusa(QStringLiteral("Desconto invalido"));
        desconto = *lido;
    }
    const double total = arredondado(std::max(0.0, subtotal - desconto));

    std::optional<QJsonObject> cliente;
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

    QJsonObject registro{{QStringLiteral("tipo"), tipo},
                         {QStringLiteral("subtotal"), arredondado(subtotal)},
                         {QStringLiteral("desconto_valor"), arredondado(desconto)},
                         {QStringLiteral("desconto"), arredondado(desconto)},
                         {QStringLiteral("total"), total},
                         {QStringLiteral("total_itens"), itens.size()},
                         {QStringLiteral("itens"), itens},
                         {QStringLiteral("criado_em"), agora()}};
    if (cliente) {
        registro.insert(QStringLiteral("cliente_id"), cliente->value(QStringLiteral("id")));
        registro.insert(QStringLiteral("cliente_nome"), cliente->value(QStringLiteral("nome")));
    }
    if (vendedor) {
        registro.insert(QStringLiteral("vendedor_id"), vendedor->value(QStringLiteral("id")));
        registro.insert(QStringLiteral("vendedor_nome"), vendedor->value(QStringLiteral("nome")));
    }

    if (!venda) {
        registro.insert(QStringLiteral("status"), QStringLiteral("orcamento"));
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
    if (pagamentos.isEmpty() && centavos(total) > 0) return recusa(QStringLiteral("Informe o pagamento"));
    qint64 pago = 0;
    qint64 emDinheiro = 0;
    bool crediario = false;
    for (const QJsonValue &value : pagamentos) {
        const QJsonObject p = value.toObject();
        const QString forma = p.value(QStringLiteral("forma_pagamento")).toString();
        const auto valor = lerNumero(p.value(QStringLiteral("valor")));
        if (!kFormas.contains(forma)) return recusa(QStringLiteral("Forma de pagamento invalida"));
        if (!valor || *valor <= 0) return recusa(QStringLiteral("Valor de pagamento invalido"));
        pago += centavos(*valor);
        if (forma == QLatin1String("dinheiro")) emDinheiro += centavos(*valor);
        if (forma == QLatin1String("crediario")) crediario = true;
    }
    // Less than a cent may stay open (a weighed item's total has fractions of a cent).
    if (pago < centavos(total) - 1) return recusa(QStringLiteral("Pagamento insuficiente"));

    int parcelas = 0;
    if (crediario) {
        if (pagamentos.size() != 1)
            return recusa(QStringLiteral("Crediario deve ser a unica forma de pagamento"));
        if (!cliente) return recusa(QStringLiteral("Selecione um cliente para o crediario"));
        const QJsonObject posicao = posicaoCrediario(store, *cliente);
        const double limite = posicao.value(QStringLiteral("limite_credito")).toDouble();
        if (posicao.value(QStringLiteral("bloqueado")).toBool())
            return recusa(QStringLiteral("Cliente bloqueado - parcelas em atraso"));
        if (limite > 0 &&
            centavos(posicao.value(QStringLiteral("limite_disponivel")).toDouble()) < centavos(total))
            return recusa(QStringLiteral("Limite de credito insuficiente"));
        parcelas = 1;
        if (const QJsonValue v = body.value(QStringLiteral("crediario_parcelas"));
            !v.isUndefined() && !v.isNull()) {
            const auto n = lerId(v);
            if (!n || *n > 48) return recusa(QStringLiteral("Numero de parcelas invalido"));
            parcelas = int(*n);
        }
    }
    std::optional<double> recebido;
    if (const QJsonValue v = body.value(QStringLiteral("valor_recebido")); !v.isUndefined() && !v.isNull()) {
        recebido = lerNumero(v);
        if (!recebido || centavos(*recebido) < emDinheiro)
            return recusa(QStringLiteral("Valor recebido insuficiente"));
    }

    // Everything checked: record the sale and its effects.
    registro.insert(QStringLiteral("status"), QStringLiteral("finalizada"));
    registro.insert(QStringLiteral("caixa_id"), *caixaId);
    registro.insert(QStringLiteral("pagamentos"), pagamentos);
    if (!pagamentos.isEmpty())
        registro.insert(QStringLiteral("forma_pagamento"),
                        pagamentos.first().toObject().value(QStringLiteral("forma_pagamento")));
    if (recebido) {
        registro.insert(QStringLiteral("valor_recebido"), *recebido);
        registro.insert(QStringLiteral("troco"), (centavos(*recebido) - emDinheiro) / 100.0);
    }
    if (crediario) registro.insert(QStringLiteral("crediario_parcelas"), parcelas);
    registro = store.create(kVendas, registro);
    const qint64 id = registro.value(QStringLiteral("id")).toInteger();
    registro = *store.update(kVendas, id, QJsonObject{{QStringLiteral("numero"), QString::number(id)}});

    for (const auto &[produto, quantidade] : baixas)
        baixarEstoque(store, produto, quantidade);
    if (emDinheiro > 0)
        registrarMovimentoCaixa(s, *caixaId, QStringLiteral("entrada"), emDinheiro / 100.0,
                                QStringLiteral("Venda #") +
                                    registro.value(QStringLiteral("numero")).toString(),
                                QStringLiteral("venda"));
    if (crediario) criarParcelas(store, registro, *cliente, parcelas, total);
    return DevResponse::data(registro, 201);
}

DevResponse listar(DevServer &s, const DevRequest &r) {
    const auto [rows, total] = s.store().list(kVendas, r.urlQuery());
    return DevResponse::list(rows, total);
}

DevResponse detalhe(DevServer &s, const DevRequest &r) {
    const auto venda = s.store().get(kVendas, r.argId());
    return venda ? DevResponse::data(*venda)
                 : DevResponse::error(404, QStringLiteral("Venda nao encontrada"));
}

DevResponse limiteCrediario(DevServer &s, const DevRequest &r) {
    const auto cliente = s.store().get(kClientes, r.argId());
    if (!cliente) return DevResponse::error(404, QStringLiteral("Cliente nao encontrado"));
    return DevResponse::data(posicaoCrediario(s.store(), *cliente));
}

DevResponse abrirGaveta(DevServer &, const DevRequest &) {
    return DevResponse::data(QJsonObject{{QStringLiteral("message"), QStringLiteral("Gaveta aberta")}});
}

} // namespace

// Stock moves in the product's own unit; an item travels in the base unit (0.25 for 250 g).
void baixarEstoque(DevStore &store, const QJsonObject &produto, double quantidadeBase) {
    const qint64 id = produto.value(QStringLiteral("id")).toInteger();
    const bool combo = produto.value(QStringLiteral("is_combo")).toBool() ||
                       produto.value(QStringLiteral("is_combo")).toInt() == 1;
    if (combo) {
        // A combo's components live beside it ({combo_id, produto_id, quantidade}).
        for (const QJsonObject &componente :
             store.find(QStringLiteral("produto_combo_itens"), [id](const QJsonObject &c) {
                 return c.value(QStringLiteral("combo_id")).toInteger() == id;
             })) {
            const auto registro =
                store.get(kProdutos, componente.value(QStringLiteral("produto_id")).toInteger());
            if (registro)
                baixarEstoque(store, *registro,
                              quantidadeBase * componente.value(QStringLiteral("quantidade")).toDouble());
        }
        return;
    }
    const double quantidade =
        quantidadeBase * fatorDaUnidade(produto.value(QStringLiteral("unidade")).toString());
    const double atual = produto.value(QStringLiteral("estoque_atual")).toDouble();
    store.update(kProdutos, id, QJsonObject{{QStringLiteral("estoque_atual"), atual - quantidade}});
}

void registerVendaRoutes(DevServer &server) {
    server.route(QStringLiteral("GET"), QStringLiteral("/api/vendas"), listar);
    server.route(QStringLiteral("GET"), QStringLiteral("/api/vendas/:id"), detalhe);
    server.route(QStringLiteral("POST"), QStringLiteral("/api/vendas"), registrar);
    server.route(QStringLiteral("GET"), QStringLiteral("/api/crediario/cliente/:id/limite"), limiteCrediario);
    server.route(QStringLiteral("POST"), QStringLiteral("/api/gaveta/abrir"), abrirGaveta);
}
