/*
 * Serves the stock API: the position and below-minimum lists of active products, a filtered
 * movement history, and manual entries or withdrawals. Manual changes go through
 * registrarMovimentoEstoque, which reads the product's current stock, writes back the new rounded
 * value and stores a movement holding both values, so the product and its history change together.
 * Lists are returned whole, with their own length as the total.
 */
#include "dev_server.h"
#include "routes.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

// Stock. A product's stock is its "estoque_atual"; every change of it is a movement in "estoque_movimentos"
// ({produto_id, produto_descricao, tipo, ocorrencia, quantidade, observacoes, criado_em}), so the history
// shows manual movements beside those of sales, purchases and imports.
namespace routes_estoque {

const QString kProdutos = QStringLiteral("produtos");
const QString kMovimentos = QStringLiteral("estoque_movimentos");
const QString kEntrada = QStringLiteral("entrada");
const QString kSaida = QStringLiteral("saida");

// Any non-number is read through its text, so numeric strings parse and everything else, booleans
// and null included, reads as 0.
double numero(const QJsonValue &value) {
    if (value.isDouble()) return value.toDouble();
    return value.toVariant().toString().toDouble();
}

// Quantities are kept to the gram.
double milesimos(double value) {
    return std::round(value * 1000.0) / 1000.0;
}

// A product is active when "ativo" is missing or null, or is 1, true or "1"; 0, false, "0" and any
// other value mean inactive.
bool ativo(const QJsonObject &produto) {
    const QJsonValue v = produto.value(QStringLiteral("ativo"));
    return v.isUndefined() || v.isNull() || v == QJsonValue(1) || v == QJsonValue(true) ||
           v == QJsonValue(QStringLiteral("1"));
}

QList<QJsonObject> produtosAtivos(DevStore &store) {
    QList<QJsonObject> produtos = store.find(kProdutos, ativo);
    // Sorts case-insensitively by description; stable_sort keeps the store's order among equal
    // descriptions.
    std::stable_sort(produtos.begin(), produtos.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("descricao"))
                   .toString()
                   .compare(b.value(QStringLiteral("descricao")).toString(), Qt::CaseInsensitive) < 0;
    });
    return produtos;
}

// What the stock views show of a product.
QJsonObject linhaDePosicao(const QJsonObject &produto) {
    // Only keys the product actually has are copied, so missing fields stay absent rather than
    // becoming null.
    QJsonObject linha;
    for (const char *key :
         {"id", "descricao", "codigo_barras", "codigo_interno", "unidade", "categoria_id", "categoria_nome",
          "estoque_atual", "estoque_minimo", "preco_custo", "preco_venda"})
        if (produto.contains(QLatin1String(key)))
            linha.insert(QLatin1String(key), produto.value(QLatin1String(key)));
    return linha;
}

DevResponse lista(const QList<QJsonObject> &linhas) {
    QJsonArray rows;
    for (const QJsonObject &linha : linhas)
        rows.append(linha);
    // The total is the row count, since these lists are not paged.
    return DevResponse::list(rows, rows.size());
}

DevResponse posicao(DevServer &s, const DevRequest &) {
    QList<QJsonObject> linhas;
    for (const QJsonObject &produto : produtosAtivos(s.store()))
        linhas.append(linhaDePosicao(produto));
    return lista(linhas);
}

DevResponse abaixoMinimo(DevServer &s, const DevRequest &) {
    QList<QJsonObject> linhas;
    for (const QJsonObject &produto : produtosAtivos(s.store())) {
        // A product with no minimum, or a minimum of zero or less, never counts; stock equal to
        // the minimum is not below it.
        const double minimo = numero(produto.value(QStringLiteral("estoque_minimo")));
        if (minimo > 0 && numero(produto.value(QStringLiteral("estoque_atual"))) < minimo)
            linhas.append(linhaDePosicao(produto));
    }
    return lista(linhas);
}

// A filter bound: a date and time is taken as given; a date alone stands for the start of that day, or
// for the whole day when it is the end of the period.
std::optional<QDateTime> limite(const QString &text, bool fim, bool *invalido) {
    // An empty bound means no limit. Only a ten-character ISO date is taken as a whole day; as an
    // end bound it becomes midnight of the next day, which historico excludes, so every time on
    // the end day is kept. Unparseable text sets *invalido and gives no bound.
    if (text.isEmpty()) return std::nullopt;
    QDateTime value;
    if (const QDate dia = QDate::fromString(text, Qt::ISODate); dia.isValid() && text.size() == 10)
        value = QDateTime(fim ? dia.addDays(1) : dia, QTime(0, 0));
    else
        value = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isValid()) {
        *invalido = true;
        return std::nullopt;
    }
    return value;
}

DevResponse historico(DevServer &s, const DevRequest &r) {
    const QString tipo = r.queryValue(QStringLiteral("tipo"));
    const QString ocorrencia = r.queryValue(QStringLiteral("ocorrencia"));
    bool invalido = false;
    const auto inicio = limite(r.queryValue(QStringLiteral("data_inicio")), false, &invalido);
    // Both bounds are parsed before the flag is checked, so either one being invalid answers 400.
    const auto fim = limite(r.queryValue(QStringLiteral("data_fim")), true, &invalido);
    if (invalido) return DevResponse::error(400, QStringLiteral("Data invalida"));

    QList<QJsonObject> linhas = s.store().find(kMovimentos, [&](const QJsonObject &m) {
        if (!tipo.isEmpty() && m.value(QStringLiteral("tipo")).toString() != tipo) return false;
        if (!ocorrencia.isEmpty() && m.value(QStringLiteral("ocorrencia")).toString() != ocorrencia)
            return false;
        // Each stored creation time is converted with s.naParede before comparing; the start bound
        // is inclusive and the end bound exclusive.
        const QDateTime quando = s.naParede(m.value(QStringLiteral("criado_em")).toString());
        if (inicio && quando < *inicio) return false;
        if (fim && quando >= *fim) return false;
        return true;
    });
    // Newest first.
    std::reverse(linhas.begin(), linhas.end());
    return lista(linhas);
}

DevResponse movimentar(DevServer &s, const DevRequest &r) {
    const QJsonObject body = r.json();
    const QJsonValue produtoId = body.value(QStringLiteral("produto_id"));
    const QString tipo = body.value(QStringLiteral("tipo")).toString();
    const QString ocorrencia = body.value(QStringLiteral("ocorrencia")).toString();
    const QJsonValue quantidade = body.value(QStringLiteral("quantidade"));
    // produto_id must be a whole JSON number; checks run in this order, and the first failure
    // answers without touching stock.
    if (!produtoId.isDouble() || produtoId.toDouble() != std::floor(produtoId.toDouble()))
        return DevResponse::error(400, QStringLiteral("produto_id invalido"));
    if (!s.store().get(kProdutos, produtoId.toInteger()))
        return DevResponse::error(404, QStringLiteral("Produto nao encontrado"));
    if (tipo != kEntrada && tipo != kSaida)
        return DevResponse::error(400, QStringLiteral("Tipo deve ser entrada ou saida"));
    if (ocorrencia.isEmpty()) return DevResponse::error(400, QStringLiteral("Ocorrencia obrigatoria"));
    // The quantity must be a finite positive JSON number; the direction comes from tipo, never
    // from the sign.
    if (!quantidade.isDouble() || !std::isfinite(quantidade.toDouble()) || quantidade.toDouble() <= 0)
        return DevResponse::error(400, QStringLiteral("Quantidade deve ser maior que zero"));
    const QJsonObject movimento =
        registrarMovimentoEstoque(s, produtoId.toInteger(), tipo, quantidade.toDouble(), ocorrencia,
                                  body.value(QStringLiteral("observacoes")).toString());
    return DevResponse::data(movimento, 201);
}

} // namespace routes_estoque

QJsonObject registrarMovimentoEstoque(DevServer &server, qint64 produtoId, const QString &tipo,
                                      double quantidade, const QString &ocorrencia,
                                      const QString &observacoes) {
    using namespace routes_estoque;
    DevStore &store = server.store();
    const auto produto = store.get(kProdutos, produtoId);
    // An unknown product gives an empty object and changes nothing.
    if (!produto) return {};
    const double antes = numero(produto->value(QStringLiteral("estoque_atual")));
    // An entry adds and a withdrawal subtracts, rounded to grams; nothing keeps it from going
    // below zero, e.g. 2.5 in stock with a withdrawal of 4 leaves -1.5.
    const double depois = milesimos(tipo == kEntrada ? antes + quantidade : antes - quantidade);
    // Only estoque_atual is updated; estoque_anterior keeps the value as read, unrounded.
    store.update(kProdutos, produtoId, QJsonObject{{QStringLiteral("estoque_atual"), depois}});
    QJsonObject movimento{{QStringLiteral("produto_id"), produtoId},
                          {QStringLiteral("produto_descricao"), produto->value(QStringLiteral("descricao"))},
                          {QStringLiteral("tipo"), tipo},
                          {QStringLiteral("ocorrencia"), ocorrencia},
                          {QStringLiteral("quantidade"), milesimos(quantidade)},
                          {QStringLiteral("estoque_anterior"), antes},
                          {QStringLiteral("estoque_posterior"), depois},
                          {QStringLiteral("criado_em"), server.agoraTexto()}};
    if (!observacoes.isEmpty()) movimento.insert(QStringLiteral("observacoes"), observacoes);
    // Returns the movement as the store created it.
    return store.create(kMovimentos, movimento);
}

void registerEstoqueRoutes(DevServer &server) {
    using namespace routes_estoque;
    const QString get = QStringLiteral("GET");
    server.route(get, QStringLiteral("/api/estoque/posicao"), posicao);
    server.route(get, QStringLiteral("/api/estoque/abaixo-minimo"), abaixoMinimo);
    server.route(get, QStringLiteral("/api/estoque/historico"), historico);
    server.route(QStringLiteral("POST"), QStringLiteral("/api/estoque/movimentos"), movimentar);
}
