/*
 * Bulk product edits over HTTP: two PATCH handlers rewrite one field on every active product in
 * the store, and an import handler turns a JSON array of rows into new products. Each import row
 * goes through produtoDaLinha, which whitelists, type-checks and rounds its fields, checks codes,
 * category and supplier against the store, and fills in the derived and default fields. importar
 * then creates the product and books any opening stock as a movement. Rows are created one at a
 * time, so a row's code check already sees the products created by earlier rows of the same
 * request.
 */
#include "dev_server.h"
#include "routes.h"

#include <cmath>
#include <variant>

// Changes to many products at once: the margin and the minimum stock of every active product, and the
// import of a list of new products, each row checked on its own.
namespace routes_produtos_lote {

const QString kProdutos = QStringLiteral("produtos");

// A product counts as active when "ativo" is missing, null, the number 1, true or the string "1".
// A value of 0, false, "0" or anything else leaves it out of the batch updates.
bool ativo(const QJsonObject &produto) {
    const QJsonValue v = produto.value(QStringLiteral("ativo"));
    return v.isUndefined() || v.isNull() || v == QJsonValue(1) || v == QJsonValue(true) ||
           v == QJsonValue(QStringLiteral("1"));
}

// Accepts only JSON numbers that are finite and whole: 5 and 5.0 pass, while 5.5 and the string
// "5" fail. Negative whole numbers pass, so a caller that needs a floor checks it itself.
bool inteiro(const QJsonValue &value) {
    return value.isDouble() && std::isfinite(value.toDouble()) &&
           value.toDouble() == std::floor(value.toDouble());
}

// Strings, booleans and null fail, even when they read as numbers.
bool numeroFinito(const QJsonValue &value) {
    return value.isDouble() && std::isfinite(value.toDouble());
}

// Rounds to two decimals with halves away from zero: 10.456 becomes 10.46.
double centavos(double value) {
    return std::round(value * 100.0) / 100.0;
}

// The reply shared by both batch updates; "affected" is the number of products actually written,
// which can be 0.
DevResponse alterados(qint64 quantos, const QString &mensagem) {
    return DevResponse::json(200, QJsonObject{{QStringLiteral("success"), true},
                                              {QStringLiteral("affected"), quantos},
                                              {QStringLiteral("message"), mensagem}});
}

// The sale price follows the margin on the cost price; products without a cost keep their price.
DevResponse batchMargem(DevServer &s, const DevRequest &r) {
    // The margin must be a JSON number of 0 or more; a string such as "30" is refused with 400
    // before any product is touched.
    const QJsonValue margem = r.json().value(QStringLiteral("margem"));
    if (!numeroFinito(margem) || margem.toDouble() < 0)
        return DevResponse::error(400, QStringLiteral("Margem invalida"));
    const double m = margem.toDouble();
    qint64 quantos = 0;
    for (const QJsonObject &produto : s.store().find(kProdutos, ativo)) {
        // A missing or non-numeric cost reads as 0, so that product is skipped and not counted.
        // Example: cost 12.50 with margin 30 gives 12.50 × 1.30 = 16.25 as the sale price.
        const double custo = produto.value(QStringLiteral("preco_custo")).toDouble();
        if (custo <= 0) continue;
        s.store().update(kProdutos, produto.value(QStringLiteral("id")).toInteger(),
                         QJsonObject{{QStringLiteral("margem_lucro"), m},
                                     {QStringLiteral("preco_venda"), centavos(custo * (1 + m / 100))}});
        // Counts only the products written, not every active one.
        ++quantos;
    }
    return alterados(quantos, QStringLiteral("Margem aplicada"));
}

DevResponse batchEstoqueMinimo(DevServer &s, const DevRequest &r) {
    const QJsonValue minimo = r.json().value(QStringLiteral("estoque_minimo"));
    // Fractions such as 2.5 and negative values are refused; the stored value is the integer form.
    if (!inteiro(minimo) || minimo.toDouble() < 0)
        return DevResponse::error(400, QStringLiteral("Estoque minimo invalido"));
    qint64 quantos = 0;
    // Every active product gets the same minimum whatever its current one, so "affected" equals
    // the number of active products.
    for (const QJsonObject &produto : s.store().find(kProdutos, ativo)) {
        s.store().update(kProdutos, produto.value(QStringLiteral("id")).toInteger(),
                         QJsonObject{{QStringLiteral("estoque_minimo"), minimo.toInteger()}});
        ++quantos;
    }
    return alterados(quantos, QStringLiteral("Estoque minimo definido"));
}

// Row fields copied as trimmed text; a value that is not a string refuses the row.
const QStringList kTextos = {QStringLiteral("descricao"),      QStringLiteral("codigo_barras"),
                             QStringLiteral("codigo_interno"), QStringLiteral("unidade"),
                             QStringLiteral("ncm_code"),       QStringLiteral("tributacao"),
                             QStringLiteral("detalhes"),       QStringLiteral("tamanho")};
// Fields rounded to cents; a negative or non-numeric value refuses the row.
const QStringList kPrecos = {QStringLiteral("preco_venda"), QStringLiteral("preco_custo"),
                             QStringLiteral("preco_atacado")};
// Fields that must be whole numbers. Negatives pass here, and a negative estoque_atual becomes an
// outgoing movement in importar.
const QStringList kInteiros = {QStringLiteral("estoque_atual"), QStringLiteral("estoque_minimo"),
                               QStringLiteral("categoria_id"), QStringLiteral("fornecedor_id"),
                               QStringLiteral("qtd_minima_atacado")};

// Searches every product, inactive ones included, for an exact string match on the given field. A
// product whose field is missing or not a string reads as empty text, which the caller here skips
// by not looking up empty codes.
bool codigoEmUso(DevStore &store, const QString &key, const QString &codigo) {
    return !store.find(kProdutos, [&](const QJsonObject &p) { return p.value(key).toString() == codigo; })
                .isEmpty();
}

// The product a row describes, or the reason it is refused. Unknown keys are ignored.
std::variant<QJsonObject, QString> produtoDaLinha(DevStore &store, const QJsonValue &value) {
    // Arrays, numbers and null are refused as a whole row.
    if (!value.isObject()) return QStringLiteral("Linha invalida");
    const QJsonObject linha = value.toObject();
    QJsonObject produto;
    // Checks run in a fixed order and the first failure is the row's only error: field types
    // first, then the required description and sale price, then the codes, the category and the
    // supplier.
    for (const QString &key : kTextos) {
        if (!linha.contains(key)) continue;
        if (!linha.value(key).isString()) return QStringLiteral("Campo %1 invalido").arg(key);
        produto.insert(key, linha.value(key).toString().trimmed());
    }
    for (const QString &key : kPrecos) {
        if (!linha.contains(key)) continue;
        if (!numeroFinito(linha.value(key)) || linha.value(key).toDouble() < 0)
            return QStringLiteral("Campo %1 deve ser um numero").arg(key);
        produto.insert(key, centavos(linha.value(key).toDouble()));
    }
    for (const QString &key : kInteiros) {
        if (!linha.contains(key)) continue;
        if (!inteiro(linha.value(key))) return QStringLiteral("Campo %1 deve ser um numero inteiro").arg(key);
        produto.insert(key, linha.value(key).toInteger());
    }
    // Judged after trimming, so a description of only spaces counts as missing.
    if (produto.value(QStringLiteral("descricao")).toString().isEmpty())
        return QStringLiteral("Descricao obrigatoria");
    // A sale price of 0 is allowed; only its absence refuses the row.
    if (!produto.contains(QStringLiteral("preco_venda"))) return QStringLiteral("Preco de venda obrigatorio");
    // Empty codes are not checked, so any number of rows may leave both codes blank.
    for (const QString &key : {QStringLiteral("codigo_barras"), QStringLiteral("codigo_interno")}) {
        const QString codigo = produto.value(key).toString();
        if (!codigo.isEmpty() && codigoEmUso(store, key, codigo))
            return QStringLiteral("Codigo %1 ja cadastrado").arg(codigo);
    }
    // The category and supplier names are copied into the product at import time.
    if (produto.contains(QStringLiteral("categoria_id"))) {
        const auto categoria = store.get(QStringLiteral("categorias"),
                                         produto.value(QStringLiteral("categoria_id")).toInteger());
        if (!categoria) return QStringLiteral("Categoria nao encontrada");
        produto.insert(QStringLiteral("categoria_nome"), categoria->value(QStringLiteral("nome")));
    }
    if (produto.contains(QStringLiteral("fornecedor_id"))) {
        const auto fornecedor = store.get(QStringLiteral("fornecedores"),
                                          produto.value(QStringLiteral("fornecedor_id")).toInteger());
        if (!fornecedor) return QStringLiteral("Fornecedor nao encontrado");
        const QString razao = fornecedor->value(QStringLiteral("razao_social")).toString();
        // The supplier's razao_social is preferred, and its nome is used when that is empty.
        produto.insert(QStringLiteral("fornecedor_nome"),
                       razao.isEmpty() ? fornecedor->value(QStringLiteral("nome")).toString() : razao);
    }
    const double custo = produto.value(QStringLiteral("preco_custo")).toDouble();
    const double venda = produto.value(QStringLiteral("preco_venda")).toDouble();
    // The margin is derived from the two prices. Example: cost 8 and price 10 give (10/8 − 1) ×
    // 100 = 25. With no cost, or a cost of 0, the margin is 0.
    produto.insert(QStringLiteral("margem_lucro"), custo > 0 ? centavos((venda / custo - 1) * 100) : 0.0);
    // Only a missing unit gets "un"; an empty string sent in the row is kept.
    if (!produto.contains(QStringLiteral("unidade")))
        produto.insert(QStringLiteral("unidade"), QStringLiteral("un"));
    // These three fields are set on every imported product. No row field can override them,
    // because they are in none of the whitelists.
    produto.insert(QStringLiteral("ativo"), 1);
    produto.insert(QStringLiteral("bloqueado"), 0);
    produto.insert(QStringLiteral("is_combo"), 0);
    return produto;
}

// Each row stands alone: a refused row is answered in "erros" and the others are created. "linha" is the
// row's line in a file whose first line is the header.
DevResponse importar(DevServer &s, const DevRequest &r) {
    // The whole body must be a JSON array; an object is refused before any row is read.
    const QJsonValue body = r.jsonValue();
    if (!body.isArray()) return DevResponse::error(400, QStringLiteral("Envie uma lista de produtos"));
    const QJsonArray linhas = body.toArray();
    qint64 importados = 0;
    QJsonArray erros;
    // Rows are processed in order, and each is created before the next is checked. The reply is
    // 201 even when every row fails, with importados 0.
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        auto resultado = produtoDaLinha(s.store(), linhas.at(i));
        if (const QString *erro = std::get_if<QString>(&resultado)) {
            // Example: the third element of the array (i = 2) is reported as linha 4.
            erros.append(QJsonObject{{QStringLiteral("linha"), i + 2}, {QStringLiteral("erro"), *erro}});
            continue;
        }
        QJsonObject produto = std::get<QJsonObject>(resultado);
        // The opening stock is taken out of the product, which is created with 0, and then handed
        // to registrarMovimentoEstoque. A stock of 10 becomes an "entrada" of 10, −3 becomes a
        // "saida" of 3, and 0 books nothing.
        const double estoque = produto.value(QStringLiteral("estoque_atual")).toDouble();
        produto.insert(QStringLiteral("estoque_atual"), 0);
        const QJsonObject criado = s.store().create(kProdutos, produto);
        if (estoque != 0)
            registrarMovimentoEstoque(s, criado.value(QStringLiteral("id")).toInteger(),
                                      estoque > 0 ? QStringLiteral("entrada") : QStringLiteral("saida"),
                                      std::abs(estoque), QStringLiteral("cadastro"),
                                      QStringLiteral("Importacao CSV"));
        ++importados;
    }
    return DevResponse::data(
        QJsonObject{{QStringLiteral("importados"), importados}, {QStringLiteral("erros"), erros}}, 201);
}

} // namespace routes_produtos_lote

// PATCH serves the two batch updates and POST serves the import.
void registerProdutoLoteRoutes(DevServer &server) {
    using namespace routes_produtos_lote;
    const QString patch = QStringLiteral("PATCH");
    server.route(patch, QStringLiteral("/api/produtos/batch/margem"), batchMargem);
    server.route(patch, QStringLiteral("/api/produtos/batch/estoque-minimo"), batchEstoqueMinimo);
    server.route(QStringLiteral("POST"), QStringLiteral("/api/produtos/importar"), importar);
}
