/*
 * Serves supplier, purchase and NF-e import endpoints of the development server. Supplier writes
 * are filtered by lerFornecedor; purchase writes go through lerCompra, which validates supplier,
 * products and numbers and rebuilds the items with line totals summed into valor_bruto. Stock
 * follows the purchase through moverEstoque, which is called after the create, around the update
 * and before the delete, so the stock record always reflects what is stored. publica is applied to
 * every purchase that is answered, adding names from the supplier and product collections. The
 * import parses the XML with lerNfe into plain structs and only answers a preview; it stores new
 * products but never a purchase.
 */
#include "dev_server.h"
#include "helpers/cents.h"
#include "listing.h"
#include "routes.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <variant>

// Suppliers and purchases. A purchase ({fornecedor_id, data_compra, forma_pagamento, chave_nfe,
// xml_importado, observacoes, valor_bruto, valor_final, itens}) raises the stock of its items through stock
// movements of the occurrence "compra"; changing it takes the old quantities back out first and deleting it
// takes them out for good. A supplier that products, purchases or consignments name is only inactivated by
// a deletion. The NF-e import reads the XML the client sends, matches the supplier by CNPJ and the items by
// barcode, and creates the products whose barcode it does not know.
namespace routes_compras {

const QString kFornecedores = QStringLiteral("fornecedores");
const QString kCompras = QStringLiteral("compras");
const QString kProdutos = QStringLiteral("produtos");
// Occurrence name for the stock movements written when a purchase is created.
const QString kCompra = QStringLiteral("compra");

// Supplier fields kept from a write; other keys in the body are dropped.
const QStringList kCamposFornecedor = {QStringLiteral("razao_social"),
                                       QStringLiteral("nome_fantasia"),
                                       QStringLiteral("cnpj"),
                                       QStringLiteral("inscricao_estadual"),
                                       QStringLiteral("inscricao_municipal"),
                                       QStringLiteral("telefone"),
                                       QStringLiteral("email"),
                                       QStringLiteral("contato"),
                                       QStringLiteral("cep"),
                                       QStringLiteral("endereco"),
                                       QStringLiteral("numero"),
                                       QStringLiteral("bairro"),
                                       QStringLiteral("cidade"),
                                       QStringLiteral("estado"),
                                       QStringLiteral("observacoes"),
                                       QStringLiteral("ativo")};

qint64 idOf(const QJsonObject &record) {
    return record.value(QStringLiteral("id")).toInteger();
}

// Accepts only JSON numbers that are whole and positive. For example, 3 or 3.0 gives 3, while 3.5,
// 0, -1 and the string "3" give no id.
std::optional<qint64> wholeId(const QJsonValue &value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || number <= 0) return std::nullopt;
    return static_cast<qint64>(number);
}

// Strings, booleans, null and absent values all fail, not only non-finite numbers.
bool numeroFinito(const QJsonValue &value) {
    return value.isDouble() && std::isfinite(value.toDouble());
}

// Keeps only digit characters, e.g. "12.345/0001-90" becomes "12345000190", so differently
// punctuated CNPJs compare equal.
QString digitos(const QString &text) {
    QString out;
    for (const QChar c : text)
        if (c.isDigit()) out.append(c);
    return out;
}

// --- suppliers ---------------------------------------------------------------------------------------

std::variant<QJsonObject, DevResponse> lerFornecedor(const QJsonObject &body, bool novo) {
    QJsonObject campos;
    for (const QString &campo : kCamposFornecedor)
        if (body.contains(campo)) campos.insert(campo, body.value(campo));
    // razao_social is required on create and checked on update only when it is sent;
    // whitespace-only counts as empty.
    if (novo || campos.contains(QStringLiteral("razao_social"))) {
        const QJsonValue razao = campos.value(QStringLiteral("razao_social"));
        if (!razao.isString() || razao.toString().trimmed().isEmpty())
            return DevResponse::error(400, QStringLiteral("Razao social e obrigatoria"));
    }
    // Only new suppliers default to active; an update never touches ativo unless sent.
    if (novo && !campos.contains(QStringLiteral("ativo"))) campos.insert(QStringLiteral("ativo"), 1);
    return campos;
}

DevResponse fornecedorNaoEncontrado() {
    return DevResponse::error(404, QStringLiteral("Fornecedor nao encontrado"));
}

DevResponse criarFornecedor(DevServer &s, const DevRequest &r) {
    auto lido = lerFornecedor(r.json(), true);
    if (auto *erro = std::get_if<DevResponse>(&lido)) return *erro;
    return DevResponse::data(s.store().create(kFornecedores, std::get<QJsonObject>(lido)), 201);
}

DevResponse atualizarFornecedor(DevServer &s, const DevRequest &r) {
    // Checked before validation so an unknown id answers 404 instead of 400.
    if (!s.store().get(kFornecedores, r.argId())) return fornecedorNaoEncontrado();
    auto lido = lerFornecedor(r.json(), false);
    if (auto *erro = std::get_if<DevResponse>(&lido)) return *erro;
    return DevResponse::data(*s.store().update(kFornecedores, r.argId(), std::get<QJsonObject>(lido)));
}

DevResponse inativarFornecedor(DevServer &s, const DevRequest &r) {
    // Sets ativo to 0 without checking history; an empty result from update means the id is
    // unknown.
    const auto fornecedor =
        s.store().update(kFornecedores, r.argId(), QJsonObject{{QStringLiteral("ativo"), 0}});
    return fornecedor ? DevResponse::data(*fornecedor) : fornecedorNaoEncontrado();
}

bool fornecedorTemHistorico(DevServer &s, qint64 id) {
    // Returns true at the first collection holding a record whose fornecedor_id matches; the
    // remaining ones are not scanned.
    for (const char *colecao : {"produtos", "compras", "consignacoes", "contas_pagar"}) {
        const auto achados = s.store().find(QLatin1String(colecao), [id](const QJsonObject &o) {
            return o.value(QStringLiteral("fornecedor_id")).toInteger() == id;
        });
        if (!achados.isEmpty()) return true;
    }
    return false;
}

DevResponse excluirFornecedor(DevServer &s, const DevRequest &r) {
    if (!s.store().get(kFornecedores, r.argId())) return fornecedorNaoEncontrado();
    // With history the supplier is kept and only inactivated, so products and purchases naming it
    // still resolve.
    if (fornecedorTemHistorico(s, r.argId())) {
        s.store().update(kFornecedores, r.argId(), QJsonObject{{QStringLiteral("ativo"), 0}});
        return DevResponse::data(QJsonObject{
            {QStringLiteral("message"), QStringLiteral("Fornecedor possui historico e foi inativado")},
            {QStringLiteral("inativado"), true}});
    }
    s.store().remove(kFornecedores, r.argId());
    return DevResponse::data(QJsonObject{{QStringLiteral("message"), QStringLiteral("Fornecedor excluido")},
                                         {QStringLiteral("inativado"), false}});
}

// --- purchases ---------------------------------------------------------------------------------------

DevResponse compraNaoEncontrada() {
    return DevResponse::error(404, QStringLiteral("Compra nao encontrada"));
}

// The purchase as the server answers it: the supplier's name beside its id, the items when asked.
QJsonObject publica(DevStore &store, QJsonObject compra, bool comItens) {
    // compra is taken by value, so the additions here change only the answer, not the stored
    // purchase.
    const auto fornecedor =
        store.get(kFornecedores, compra.value(QStringLiteral("fornecedor_id")).toInteger());
    if (fornecedor) {
        // The trade name is preferred; an empty one falls back to razao_social. If the supplier no
        // longer exists, no fornecedor_nome is added.
        const QString fantasia = fornecedor->value(QStringLiteral("nome_fantasia")).toString();
        compra.insert(QStringLiteral("fornecedor_nome"),
                      fantasia.isEmpty() ? fornecedor->value(QStringLiteral("razao_social"))
                                         : QJsonValue(fantasia));
    }
    // Listings drop the items and answer only the header of each purchase.
    if (!comItens) {
        compra.remove(QStringLiteral("itens"));
        return compra;
    }
    QJsonArray itens;
    for (const QJsonValue &v : compra.value(QStringLiteral("itens")).toArray()) {
        QJsonObject item = v.toObject();
        const auto produto = store.get(kProdutos, item.value(QStringLiteral("produto_id")).toInteger());
        // Items whose product no longer exists are answered without produto_descricao.
        if (produto)
            item.insert(QStringLiteral("produto_descricao"), produto->value(QStringLiteral("descricao")));
        itens.append(item);
    }
    compra.insert(QStringLiteral("itens"), itens);
    return compra;
}

// The accepted purchase of a write, or the error that refuses it.
std::variant<QJsonObject, DevResponse> lerCompra(DevServer &s, const QJsonObject &body) {
    // The supplier must be a whole positive id (400 otherwise) and must exist (404 otherwise).
    const std::optional<qint64> fornecedorId = wholeId(body.value(QStringLiteral("fornecedor_id")));
    if (!fornecedorId) return DevResponse::error(400, QStringLiteral("Fornecedor e obrigatorio"));
    if (!s.store().get(kFornecedores, *fornecedorId)) return fornecedorNaoEncontrado();
    const QJsonValue itensJson = body.value(QStringLiteral("itens"));
    // A missing, non-array or empty items value is refused before any item is read.
    if (!itensJson.isArray() || itensJson.toArray().isEmpty())
        return DevResponse::error(400, QStringLiteral("A compra precisa de pelo menos um item"));

    QJsonArray itens;
    Cents bruto;
    // Any failing item refuses the whole write, and nothing has been stored or moved at that
    // point.
    for (const QJsonValue &v : itensJson.toArray()) {
        const QJsonObject item = v.toObject();
        // A non-object item converts to an empty object, so it fails here as "Produto nao
        // encontrado".
        const std::optional<qint64> produtoId = wholeId(item.value(QStringLiteral("produto_id")));
        if (!produtoId || !s.store().get(kProdutos, *produtoId))
            return DevResponse::error(400, QStringLiteral("Produto nao encontrado"));
        const QJsonValue quantidade = item.value(QStringLiteral("quantidade"));
        const QJsonValue preco = item.value(QStringLiteral("preco_unitario"));
        // Quantity and price must both be finite numbers of at least 0; zero is accepted.
        if (!numeroFinito(quantidade) || quantidade.toDouble() < 0 || !numeroFinito(preco) ||
            preco.toDouble() < 0)
            return DevResponse::error(400, QStringLiteral("Quantidade ou preco invalido"));
        // Cents computes each line total from quantity and price, and bruto accumulates those
        // totals.
        const Cents total = Cents::ofLine(quantidade.toDouble(), preco.toDouble());
        bruto += total;
        // Each item is rebuilt from these four keys, so any other keys the client sent are not
        // stored.
        itens.append(QJsonObject{{QStringLiteral("produto_id"), *produtoId},
                                 {QStringLiteral("quantidade"), quantidade},
                                 {QStringLiteral("preco_unitario"), preco},
                                 {QStringLiteral("total"), total.amount()}});
    }
    const QJsonValue finalJson = body.value(QStringLiteral("valor_final"));
    // valor_final may be absent or null; any other non-number value is refused.
    if (!finalJson.isUndefined() && !finalJson.isNull() && !numeroFinito(finalJson))
        return DevResponse::error(400, QStringLiteral("Valor final invalido"));

    QJsonObject compra{
        {QStringLiteral("fornecedor_id"), *fornecedorId},
        {QStringLiteral("itens"), itens},
        {QStringLiteral("valor_bruto"), bruto.amount()},
        {QStringLiteral("valor_final"), numeroFinito(finalJson) ? finalJson : QJsonValue(bruto.amount())}};
    // Fields absent from the body are inserted as undefined, which QJsonObject treats as removal,
    // so they are not stored.
    for (const char *campo : {"data_compra", "forma_pagamento", "chave_nfe", "observacoes", "xml_importado"})
        compra.insert(QLatin1String(campo), body.value(QLatin1String(campo)));
    // A missing or non-string purchase date is replaced by the server's current time text.
    if (!compra.value(QStringLiteral("data_compra")).isString())
        compra.insert(QStringLiteral("data_compra"), s.agoraTexto());
    return compra;
}

// Moves the stock of every item of a purchase under an occurrence: in when it is recorded ("compra"), out
// when it is deleted ("exclusao_compra"), out and in again when it is changed ("ajuste_compra").
void moverEstoque(DevServer &s, const QJsonObject &compra, const QString &tipo, const QString &ocorrencia,
                  const QString &observacao) {
    // Items with a quantity of 0 or less are skipped, so they never produce a stock movement.
    for (const QJsonValue &v : compra.value(QStringLiteral("itens")).toArray()) {
        const QJsonObject item = v.toObject();
        const double quantidade = item.value(QStringLiteral("quantidade")).toDouble();
        if (quantidade <= 0) continue;
        registrarMovimentoEstoque(s, item.value(QStringLiteral("produto_id")).toInteger(), tipo, quantidade,
                                  ocorrencia, observacao);
    }
}

// Newest first, paged by "page"/"per_page".
DevResponse listarCompras(DevServer &s, const DevRequest &r) {
    QList<QJsonObject> rows = objectsOf(s.store().all(kCompras));
    // Reversing the store's order puts the most recently stored purchases first.
    std::reverse(rows.begin(), rows.end());
    QJsonArray page;
    for (const QJsonValue &row : pageOf(rows, r.urlQuery()))
        page.append(publica(s.store(), row.toObject(), false));
    // Only the current page is passed through publica; the total is the count of all purchases.
    return DevResponse::list(page, rows.size());
}

DevResponse obterCompra(DevServer &s, const DevRequest &r) {
    const auto compra = s.store().get(kCompras, r.argId());
    return compra ? DevResponse::data(publica(s.store(), *compra, true)) : compraNaoEncontrada();
}

DevResponse criarCompra(DevServer &s, const DevRequest &r) {
    auto lida = lerCompra(s, r.json());
    if (auto *erro = std::get_if<DevResponse>(&lida)) return *erro;
    // The purchase is stored before stock moves so its new id can appear in the observation text,
    // e.g. "Compra #7".
    const QJsonObject compra = s.store().create(kCompras, std::get<QJsonObject>(lida));
    moverEstoque(s, compra, QStringLiteral("entrada"), kCompra,
                 QStringLiteral("Compra #%1").arg(idOf(compra)));
    return DevResponse::data(publica(s.store(), compra, true), 201);
}

DevResponse atualizarCompra(DevServer &s, const DevRequest &r) {
    // The old record is read before the update so its quantities can be taken back out.
    const auto antiga = s.store().get(kCompras, r.argId());
    if (!antiga) return compraNaoEncontrada();
    // Validation comes before any stock movement, so a refused write leaves stock untouched.
    auto lida = lerCompra(s, r.json());
    if (auto *erro = std::get_if<DevResponse>(&lida)) return *erro;
    const QString observacao = QStringLiteral("Compra #%1 alterada").arg(r.argId());
    // Old items go out and the new ones come in under the same observation. For example, an item
    // changed from 10 to 12 units writes a "saida" of 10 and an "entrada" of 12, a net of +2.
    moverEstoque(s, *antiga, QStringLiteral("saida"), QStringLiteral("ajuste_compra"), observacao);
    const QJsonObject compra = *s.store().update(kCompras, r.argId(), std::get<QJsonObject>(lida));
    moverEstoque(s, compra, QStringLiteral("entrada"), QStringLiteral("ajuste_compra"), observacao);
    return DevResponse::data(publica(s.store(), compra, true));
}

DevResponse excluirCompra(DevServer &s, const DevRequest &r) {
    const auto compra = s.store().get(kCompras, r.argId());
    if (!compra) return compraNaoEncontrada();
    // Stock is taken out while the record still exists, then the purchase is removed.
    moverEstoque(s, *compra, QStringLiteral("saida"), QStringLiteral("exclusao_compra"),
                 QStringLiteral("Compra #%1 excluida").arg(r.argId()));
    s.store().remove(kCompras, r.argId());
    return DevResponse::data(QJsonObject{{QStringLiteral("message"), QStringLiteral("Compra excluida")}});
}

// --- NF-e import -------------------------------------------------------------------------------------

struct ItemNfe {
    // Text of cEAN, which may be empty or "SEM GTIN" (see semCodigo).
    QString codigoBarras;
    QString descricao;
    double quantidade = 0.0;
    double precoUnitario = 0.0;
};

// Fields are filled from whichever matching elements appear; anything absent in the file stays
// empty or 0.
struct Nfe {
    QString chave;
    QString numero;
    QString serie;
    QString dataEmissao;
    QString cnpjEmitente;
    QString nomeEmitente;
    QString fantasiaEmitente;
    double valorNota = 0.0;
    double valorProdutos = 0.0;
    QList<ItemNfe> itens;
};

// Reads the parts of an NF-e the import uses, by the names of its elements inside their parents; throws the
// text of the error for a file that is not well-formed XML or not an NF-e.
Nfe lerNfe(const QString &xml) {
    Nfe nfe;
    QXmlStreamReader leitor(xml);
    // Stack of open element names; its last two entries give the current field and its parent.
    QStringList caminho;
    bool achouInfNfe = false;
    while (!leitor.atEnd()) {
        leitor.readNext();
        if (leitor.isStartElement()) {
            const QString nome = leitor.name().toString();
            caminho.append(nome);
            if (nome == QLatin1String("infNFe")) {
                achouInfNfe = true;
                // The key keeps only the digits of the Id attribute.
                nfe.chave = digitos(leitor.attributes().value(QStringLiteral("Id")).toString());
            } else if (nome == QLatin1String("det")) {
                // Each det opens a new item; prod fields that follow fill this last item.
                nfe.itens.append(ItemNfe());
            }
            continue;
        }
        if (leitor.isEndElement()) {
            // The guard keeps a stray end element from popping an empty stack.
            if (!caminho.isEmpty()) caminho.removeLast();
            continue;
        }
        // Only character data with a parent is read; whitespace between child elements falls under
        // a parent this code does not match.
        if (!leitor.isCharacters() || caminho.size() < 2) continue;
        const QString texto = leitor.text().toString().trimmed();
        const QString &campo = caminho.last();
        const QString &pai = caminho.at(caminho.size() - 2);
        if (pai == QLatin1String("ide")) {
            if (campo == QLatin1String("nNF")) nfe.numero = texto;
            if (campo == QLatin1String("serie")) nfe.serie = texto;
            if (campo == QLatin1String("dhEmi")) nfe.dataEmissao = texto;
        } else if (pai == QLatin1String("emit")) {
            if (campo == QLatin1String("CNPJ")) nfe.cnpjEmitente = texto;
            if (campo == QLatin1String("xNome")) nfe.nomeEmitente = texto;
            if (campo == QLatin1String("xFant")) nfe.fantasiaEmitente = texto;
        } else if (pai == QLatin1String("prod") && !nfe.itens.isEmpty()) {
            ItemNfe &item = nfe.itens.last();
            if (campo == QLatin1String("cEAN")) item.codigoBarras = texto;
            if (campo == QLatin1String("xProd")) item.descricao = texto;
            if (campo == QLatin1String("qCom")) item.quantidade = texto.toDouble();
            if (campo == QLatin1String("vUnCom")) item.precoUnitario = texto.toDouble();
        } else if (pai == QLatin1String("ICMSTot")) {
            // Totals are read as read; nothing here checks them against the items.
            if (campo == QLatin1String("vNF")) nfe.valorNota = texto.toDouble();
            if (campo == QLatin1String("vProd")) nfe.valorProdutos = texto.toDouble();
        }
    }
    // Errors are checked only after the loop; lerNfe throws a QString, which importarXml turns
    // into a 400.
    if (leitor.hasError()) throw QStringLiteral("XML invalido: %1").arg(leitor.errorString());
    if (!achouInfNfe) throw QStringLiteral("O arquivo nao e uma NF-e");
    return nfe;
}

// An empty code or "SEM GTIN" in any letter case means the item has no barcode to match.
bool semCodigo(const QString &codigo) {
    return codigo.isEmpty() || codigo.compare(QLatin1String("SEM GTIN"), Qt::CaseInsensitive) == 0;
}

DevResponse importarXml(DevServer &s, const DevRequest &r) {
    const QJsonValue conteudo = r.json().value(QStringLiteral("xml_content"));
    if (!conteudo.isString() || conteudo.toString().trimmed().isEmpty())
        return DevResponse::error(400, QStringLiteral("Conteudo do XML e obrigatorio"));
    Nfe nfe;
    try {
        // Parse errors become a 400 whose text comes from lerNfe.
        nfe = lerNfe(conteudo.toString());
    } catch (const QString &erro) {
        return DevResponse::error(400, erro);
    }

    DevStore &store = s.store();
    // The emitter's data is echoed back; fornecedor_id stays null unless a supplier matches.
    QJsonObject fornecedor{{QStringLiteral("cnpj"), nfe.cnpjEmitente},
                           {QStringLiteral("razao_social"), nfe.nomeEmitente},
                           {QStringLiteral("fornecedor_id"), QJsonValue::Null}};
    // Only digits are compared, and an empty CNPJ matches no supplier.
    const QString cnpj = digitos(nfe.cnpjEmitente);
    const QList<QJsonObject> achados = store.find(kFornecedores, [&](const QJsonObject &f) {
        return !cnpj.isEmpty() && digitos(f.value(QStringLiteral("cnpj")).toString()) == cnpj;
    });
    // When several suppliers match, the first one found is used.
    if (!achados.isEmpty()) fornecedor.insert(QStringLiteral("fornecedor_id"), idOf(achados.first()));

    QJsonArray itens;
    for (const ItemNfe &item : nfe.itens) {
        QJsonObject linha{{QStringLiteral("descricao_nfe"), item.descricao},
                          {QStringLiteral("codigo_barras"), item.codigoBarras},
                          {QStringLiteral("quantidade"), item.quantidade},
                          {QStringLiteral("preco_unitario"), item.precoUnitario},
                          {QStringLiteral("produto_id"), QJsonValue::Null},
                          {QStringLiteral("auto_criado"), false}};
        // Items without a barcode keep produto_id null and are returned for the client to resolve.
        if (!semCodigo(item.codigoBarras)) {
            const QList<QJsonObject> produtos = store.find(kProdutos, [&](const QJsonObject &p) {
                // Barcodes are compared as exact strings; the NF-e text was already trimmed while
                // parsing.
                return p.value(QStringLiteral("codigo_barras")).toString() == item.codigoBarras;
            });
            QJsonObject produto;
            if (!produtos.isEmpty()) {
                produto = produtos.first();
            } else {
                // Unknown barcode: the product is created from the invoice, without stock until the
                // purchase is saved.
                produto =
                    store.create(kProdutos, QJsonObject{{QStringLiteral("descricao"), item.descricao},
                                                        {QStringLiteral("codigo_barras"), item.codigoBarras},
                                                        {QStringLiteral("unidade"), QStringLiteral("un")},
                                                        {QStringLiteral("preco_custo"), item.precoUnitario},
                                                        {QStringLiteral("preco_venda"), item.precoUnitario},
                                                        {QStringLiteral("estoque_atual"), 0},
                                                        {QStringLiteral("estoque_minimo"), 0},
                                                        {QStringLiteral("ativo"), 1},
                                                        {QStringLiteral("bloqueado"), 0},
                                                        {QStringLiteral("is_combo"), 0}});
                // auto_criado marks products created by this call. Importing the same file again
                // finds them and reports false.
                linha.insert(QStringLiteral("auto_criado"), true);
            }
            // Matched and created products both fill produto_id and the stored description.
            linha.insert(QStringLiteral("produto_id"), idOf(produto));
            linha.insert(QStringLiteral("produto_descricao"), produto.value(QStringLiteral("descricao")));
        }
        itens.append(linha);
    }

    // The answer only proposes a purchase; the client still has to post it to /api/compras.
    return DevResponse::data(QJsonObject{
        {QStringLiteral("fornecedor"), fornecedor},
        {QStringLiteral("nfe"), QJsonObject{{QStringLiteral("chave_nfe"), nfe.chave},
                                            {QStringLiteral("numero"), nfe.numero},
                                            {QStringLiteral("serie"), nfe.serie},
                                            {QStringLiteral("data_emissao"), nfe.dataEmissao}}},
        {QStringLiteral("itens"), itens},
        {QStringLiteral("totais"), QJsonObject{{QStringLiteral("valor_nota"), nfe.valorNota},
                                               {QStringLiteral("valor_produtos"), nfe.valorProdutos}}}});
}

} // namespace routes_compras

void registerCompraRoutes(DevServer &server) {
    using namespace routes_compras;
    const QString fornecedores = QStringLiteral("/api/fornecedores");
    const QString fornecedor = fornecedores + QStringLiteral("/:id");
    // Supplier routes registered here cover create, update, inactivate and delete.
    server.route(QStringLiteral("POST"), fornecedores, criarFornecedor);
    server.route(QStringLiteral("PUT"), fornecedor, atualizarFornecedor);
    server.route(QStringLiteral("PATCH"), fornecedor + QStringLiteral("/inativar"), inativarFornecedor);
    server.route(QStringLiteral("DELETE"), fornecedor, excluirFornecedor);

    const QString compras = QStringLiteral("/api/compras");
    const QString compra = compras + QStringLiteral("/:id");
    server.route(QStringLiteral("GET"), compras, listarCompras);
    server.route(QStringLiteral("GET"), compra, obterCompra);
    server.route(QStringLiteral("POST"), compras, criarCompra);
    server.route(QStringLiteral("PUT"), compra, atualizarCompra);
    server.route(QStringLiteral("DELETE"), compra, excluirCompra);
    // The import is a POST on a fixed sub-path of the purchases collection.
    server.route(QStringLiteral("POST"), compras + QStringLiteral("/importar-xml"), importarXml);
}
