/*
 * Fills the dev store's vendas collection with thirty days of finished sales, built from the
 * active, non-combo products that have a price. A running sale counter drives every choice in
 * turn: the products and number of lines, quantities, payment method, register, seller and
 * customer. The choices therefore depend only on the store's contents and the given moment. Lines
 * come from linhaDe, sale totals are summed in Cents, and each sale is created in the store and
 * then given its numero.
 */
#include "dev_server.h"
#include "helpers/cents.h"
#include "routes.h"

#include <QDateTime>

#include <cmath>
#include <iterator>

// The demo shop's past sales, dated back from the moment the backend starts: whatever the day the demo is
// run, its dashboard and reports show a month of sales. They are history: the stock and the registers'
// balances of the seed already stand after them.
namespace seed_vendas {

const QString kVendas = QStringLiteral("vendas");

// Passes a difference of two amounts through Cents so it comes back in the same cents form as the
// other totals.
double arredondado(double valor) {
    return Cents::of(valor).amount();
}

// The methods a sale takes in turn; every fifth sale is paid part in cash and part by PIX.
const char *const kFormas[] = {"dinheiro", "pix", "cartao_debito", "cartao_credito",
                               "dinheiro", "pix", "cartao_credito"};

// Builds one sale line at the product's retail price. The unit defaults to "un", the line is never
// wholesale, and nothing has been returned yet.
QJsonObject linhaDe(const QJsonObject &produto, double quantidade) {
    const double preco = produto.value(QStringLiteral("preco_venda")).toDouble();
    return {
        {QStringLiteral("produto_id"), produto.value(QStringLiteral("id"))},
        {QStringLiteral("produto_descricao"), produto.value(QStringLiteral("descricao"))},
        {QStringLiteral("codigo_barras"), produto.value(QStringLiteral("codigo_barras"))},
        {QStringLiteral("unidade"), produto.value(QStringLiteral("unidade")).toString(QStringLiteral("un"))},
        {QStringLiteral("quantidade"), quantidade},
        {QStringLiteral("preco_unitario"), preco},
        {QStringLiteral("total"), Cents::ofLine(quantidade, preco).amount()},
        {QStringLiteral("is_atacado"), false},
        {QStringLiteral("preco_atacado"), produto.value(QStringLiteral("preco_atacado"))},
        {QStringLiteral("qtd_minima_atacado"), produto.value(QStringLiteral("qtd_minima_atacado"))},
        {QStringLiteral("quantidade_devolvida"), 0}};
}

} // namespace seed_vendas

void seedVendasDemo(DevServer &server, const QDateTime &agora) {
    using namespace seed_vendas;
    DevStore &store = server.store();
    const QList<QJsonObject> produtos = store.find(QStringLiteral("produtos"), [](const QJsonObject &p) {
        return p.value(QStringLiteral("ativo")).toInt(1) != 0 &&
               p.value(QStringLiteral("is_combo")).toInt() == 0 &&
               p.value(QStringLiteral("preco_venda")).toDouble() > 0;
    });
    // With no sellable product there is nothing to build, so the sales are skipped altogether.
    if (produtos.isEmpty()) return;
    const QList<QJsonObject> vendedores = store.find(QStringLiteral("usuarios"), [](const QJsonObject &u) {
        return u.value(QStringLiteral("comissao_percentual")).toDouble() > 0;
    });
    const QJsonArray clientes = store.all(QStringLiteral("clientes"));
    const QDateTime inicioDeHoje = agora.date().startOfDay();

    int n = 0; // the sales made so far, which picks products, methods, sellers and customers in turn
    for (int diasAtras = 29; diasAtras >= 0; --diasAtras) {
        const QDate dia = agora.date().addDays(-diasAtras);
        // Busier at the weekend; three today, the last ones a little before now.
        const int vendasNoDia = diasAtras == 0 ? 3 : 1 + (dia.dayOfWeek() >= 6) + (diasAtras * 7 % 3 == 0);
        for (int k = 0; k < vendasNoDia; ++k, ++n) {
            // Sales start at 8:00 and are three hours apart, offset by diasAtras*37%50 minutes.
            // Two days back, 74%50 gives 24, so the sales fall at 8:24, 11:24 and 14:24.
            QDateTime quando = dia.startOfDay().addSecs(8 * 3600 + k * 3 * 3600 + (diasAtras * 37 % 50) * 60);
            // Today's three sales fall 120, 80 and 40 minutes before now. They are clamped to
            // midnight so a run just after midnight keeps them on today.
            if (diasAtras == 0) quando = std::max(inicioDeHoje, agora.addSecs(-(vendasNoDia - k) * 40 * 60));

            QJsonArray itens;
            Cents subtotal;
            // Each sale has between one and three lines, cycling with the counter.
            const int linhas = 1 + n % 3;
            for (int l = 0; l < linhas; ++l) {
                const QJsonObject &produto = produtos.at((n * 7 + l * 11) % produtos.size());
                const bool pesado =
                    produto.value(QStringLiteral("unidade")).toString() == QLatin1String("kg");
                // Products sold by weight get 0.5, 0.75, 1 or 1.25 kg, and the others get 1, 2 or
                // 3 units.
                const double quantidade = pesado ? 0.5 + ((n + l) % 4) * 0.25 : 1 + (n + l) % 3;
                const QJsonObject linha = linhaDe(produto, quantidade);
                // The subtotal adds the lines' rounded totals, so it equals the sum of what the
                // lines show.
                subtotal += Cents::of(linha.value(QStringLiteral("total")).toDouble());
                itens.append(linha);
            }
            const double total = subtotal.amount();

            QJsonArray pagamentos;
            QString formas;
            // A total under 10 is paid by a single method even on a split turn. The cash part is
            // whole reais: a total of 23.70 gives 11 in cash and 12.70 by PIX.
            if (n % 5 == 4 && total >= 10) {
                const double emDinheiro = std::floor(total / 2);
                pagamentos = {QJsonObject{{QStringLiteral("forma_pagamento"), QStringLiteral("dinheiro")},
                                          {QStringLiteral("valor"), emDinheiro}},
                              QJsonObject{{QStringLiteral("forma_pagamento"), QStringLiteral("pix")},
                                          {QStringLiteral("valor"), arredondado(total - emDinheiro)}}};
                formas = QStringLiteral("dinheiro+pix");
            } else {
                formas = QLatin1String(kFormas[n % std::size(kFormas)]);
                pagamentos = {QJsonObject{{QStringLiteral("forma_pagamento"), formas},
                                          {QStringLiteral("valor"), total}}};
            }

            QJsonObject venda{
                {QStringLiteral("tipo"), QStringLiteral("Venda")},
                {QStringLiteral("status"), QStringLiteral("finalizada")},
                // Today's sales in the open register, earlier ones in the closed two.
                {QStringLiteral("caixa_id"), diasAtras == 0 ? 3 : 1 + diasAtras % 2},
                {QStringLiteral("subtotal"), total},
                {QStringLiteral("desconto_valor"), 0},
                {QStringLiteral("desconto"), 0},
                {QStringLiteral("total"), total},
                {QStringLiteral("total_itens"), itens.size()},
                {QStringLiteral("itens"), itens},
                {QStringLiteral("pagamentos"), pagamentos},
                {QStringLiteral("forma_pagamento"), formas},
                {QStringLiteral("criado_em"), quando.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))}};
            if (formas == QLatin1String("dinheiro")) {
                // Paid with a round note or two.
                const double recebido = std::ceil(total / 10) * 10;
                venda.insert(QStringLiteral("valor_recebido"), recebido);
                venda.insert(QStringLiteral("troco"), arredondado(recebido - total));
            }
            // Every other sale names a seller, taking the sellers with a commission in turn.
            if (!vendedores.isEmpty() && n % 2 == 0) {
                const QJsonObject &vendedor = vendedores.at((n / 2) % vendedores.size());
                venda.insert(QStringLiteral("vendedor_id"), vendedor.value(QStringLiteral("id")));
                venda.insert(QStringLiteral("vendedor_nome"), vendedor.value(QStringLiteral("nome")));
            }
            // One sale in three names a customer, cycling through all customers.
            if (!clientes.isEmpty() && n % 3 == 1) {
                const QJsonObject cliente = clientes.at((n / 3) % clientes.size()).toObject();
                venda.insert(QStringLiteral("cliente_id"), cliente.value(QStringLiteral("id")));
                venda.insert(QStringLiteral("cliente_nome"), cliente.value(QStringLiteral("nome")));
            }
            const QJsonObject criada = store.create(kVendas, venda);
            const qint64 id = criada.value(QStringLiteral("id")).toInteger();
            // The sale number is the id the store assigns on create, so it can only be written in
            // a second step.
            store.update(kVendas, id, {{QStringLiteral("numero"), QString::number(id)}});
        }
    }
}
