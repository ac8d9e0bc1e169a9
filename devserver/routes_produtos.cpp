/*
 * Serves products, categories, code look-ups, sales rankings and product pictures from the dev
 * server's store, and seeds a generated catalogue. Writes pass through validar and validarItens,
 * which return either the record or item list to store or an Invalido carrying an HTTP status.
 * Only after both succeed does a route write the product and replace its combo rows with
 * gravarItens. Reads pass through publico, which adds category and supplier names from a Nomes
 * table built once per answer and, for combos, the stock their components allow. Deletion asks
 * temHistorico whether to remove the product or only mark it inactive.
 */
#include "dev_server.h"
#include "helpers/cents.h"
#include "listing.h"
#include "routes.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <variant>

// Products and categories kept as a server keeps them: a product is validated on every write (its
// description, its numbers, barcodes and internal codes unique, its category, supplier and combo
// components known), its category and supplier names and a combo's available stock are derived when it is
// read, a combo's components live in "produto_combo_itens" ({combo_id, produto_id, quantidade}), uploaded
// pictures in "uploads" ({path, content_type, base64}) served under /uploads. A product with history (sales,
// stock movements, part of a combo) is only inactivated by a deletion.
namespace routes_produtos {

// Product records; the is_combo and ativo flags are stored as 1 or 0.
const QString kProdutos = QStringLiteral("produtos");
const QString kCategorias = QStringLiteral("categorias");
const QString kFornecedores = QStringLiteral("fornecedores");
// One row per combo component, removed and recreated whole by gravarItens.
const QString kComboItens = QStringLiteral("produto_combo_itens");
// Uploaded pictures, kept as base64 text and found again by their path.
const QString kUploads = QStringLiteral("uploads");
// Sales, read by ranking and by temHistorico through their "itens" arrays.
const QString kVendas = QStringLiteral("vendas");
const QString kEstoqueMovimentos = QStringLiteral("estoque_movimentos");

// Limit on the decoded picture size: 2 MiB, 2097152 bytes.
constexpr qsizetype kMaxImagemBytes = 2 * 1024 * 1024;

// Turns the ASCII message literals into QString.
QString s(const char *text) {
    return QString::fromLatin1(text);
}

// Only true, the number 1 or the string "1" count as set; "true" as text, 2, null or a missing
// value are all unset.
bool isFlagSet(const QJsonValue &value) {
    if (value.isBool()) return value.toBool();
    if (value.isDouble()) return value.toDouble() == 1.0;
    return value.toString() == QLatin1String("1");
}

// Accepts only positive whole JSON numbers: 3 and 3.0 give 3, while 3.5, 0, -1 and the string "3"
// give nullopt.
std::optional<qint64> wholeId(const QJsonValue &value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || number <= 0) return std::nullopt;
    return static_cast<qint64>(number);
}

qint64 idOf(const QJsonObject &record) {
    return record.value(QStringLiteral("id")).toInteger();
}

// Non-strings, null and missing values all become empty, and strings are trimmed, so a blank text
// counts as absent.
QString textOrEmpty(const QJsonValue &value) {
    return value.isString() ? value.toString().trimmed() : QString();
}

std::optional<QJsonObject> produtoPorId(DevStore &store, qint64 id) {
    return store.get(kProdutos, id);
}

// Scans every component row for those whose "combo_id" is this product.
QList<QJsonObject> itensDoCombo(DevStore &store, qint64 comboId) {
    return store.find(kComboItens, [comboId](const QJsonObject &item) {
        return item.value(QStringLiteral("combo_id")).toInteger() == comboId;
    });
}

// How many whole combos the components' stock allows.
double estoqueDisponivel(DevStore &store, qint64 comboId) {
    // A combo without components has no stock to offer.
    const QList<QJsonObject> itens = itensDoCombo(store, comboId);
    if (itens.isEmpty()) return 0.0;
    // Starts at the largest double so the first component always sets the minimum.
    double disponivel = std::numeric_limits<double>::max();
    for (const QJsonObject &item : itens) {
        const auto componente = produtoPorId(store, item.value(QStringLiteral("produto_id")).toInteger());
        const double quantidade = item.value(QStringLiteral("quantidade")).toDouble();
        // One missing component or a non-positive quantity makes the whole combo unavailable.
        if (!componente || quantidade <= 0) return 0.0;
        const double estoque = componente->value(QStringLiteral("estoque_atual")).toDouble();
        // Each component allows floor(stock / quantity) combos, never below zero, and the scarcest
        // one decides. Example: 10 in stock at 3 each allows 3, 5 in stock at 1 each allows 5, so
        // 3 combos.
        disponivel = std::min(disponivel, std::max(0.0, std::floor(estoque / quantidade)));
    }
    return disponivel;
}

// Lists a combo's components with the description and sale price read from each component at read
// time.
QJsonArray comboItensJson(DevStore &store, qint64 comboId) {
    QJsonArray out;
    for (const QJsonObject &item : itensDoCombo(store, comboId)) {
        const qint64 produtoId = item.value(QStringLiteral("produto_id")).toInteger();
        // A component that no longer exists yields an empty object, so its description and price
        // come out empty.
        const QJsonObject componente = produtoPorId(store, produtoId).value_or(QJsonObject());
        out.append(QJsonObject{
            {QStringLiteral("produto_id"), produtoId},
            {QStringLiteral("produto_descricao"), componente.value(QStringLiteral("descricao"))},
            {QStringLiteral("quantidade"), item.value(QStringLiteral("quantidade"))},
            {QStringLiteral("produto_preco_venda"), componente.value(QStringLiteral("preco_venda"))},
        });
    }
    return out;
}

// Names looked up once per answer.
struct Nomes {
    // Category id to its "nome".
    QHash<qint64, QString> categorias;
    // Supplier id to its trade name, falling back to "razao_social" when the trade name is empty.
    QHash<qint64, QString> fornecedores;

    explicit Nomes(DevStore &store) {
        for (const QJsonValue &c : store.all(kCategorias))
            categorias.insert(idOf(c.toObject()), c.toObject().value(QStringLiteral("nome")).toString());
        for (const QJsonValue &f : store.all(kFornecedores)) {
            const QJsonObject o = f.toObject();
            QString nome = o.value(QStringLiteral("nome_fantasia")).toString();
            if (nome.isEmpty()) nome = o.value(QStringLiteral("razao_social")).toString();
            fornecedores.insert(idOf(o), nome);
        }
    }
};

// A product as the server answers it.
QJsonObject publico(DevStore &store, const Nomes &nomes, QJsonObject p, bool comItens) {
    // The name is null when the id is missing, not a number or unknown.
    const QJsonValue categoria = p.value(QStringLiteral("categoria_id"));
    p.insert(QStringLiteral("categoria_nome"),
             categoria.isDouble() && nomes.categorias.contains(categoria.toInteger())
                 ? QJsonValue(nomes.categorias.value(categoria.toInteger()))
                 : QJsonValue());
    const QJsonValue fornecedor = p.value(QStringLiteral("fornecedor_id"));
    p.insert(QStringLiteral("fornecedor_nome"),
             fornecedor.isDouble() && nomes.fornecedores.contains(fornecedor.toInteger())
                 ? QJsonValue(nomes.fornecedores.value(fornecedor.toInteger()))
                 : QJsonValue());
    // Combo stock is computed on every read and never stored. The component list is added only
    // when comItens is set, which the list route leaves off.
    if (isFlagSet(p.value(QStringLiteral("is_combo")))) {
        p.insert(QStringLiteral("estoque_disponivel"), estoqueDisponivel(store, idOf(p)));
        if (comItens) p.insert(QStringLiteral("combo_itens"), comboItensJson(store, idOf(p)));
    }
    return p;
}

// Builds its own Nomes, scanning both collections on each call; listar uses the other overload to
// share one table across a page.
QJsonObject publico(DevStore &store, const QJsonObject &p, bool comItens) {
    return publico(store, Nomes(store), p, comItens);
}

// --- validation ------------------------------------------------------------------------------

struct Invalido {
    // HTTP status to answer with: 400 for bad input, 409 for a duplicate code or name.
    int status;
    QString mensagem;
};

// Optional text fields: trimmed, stored as null when blank, refused when sent as anything but a
// string.
const char *const kTextos[] = {"codigo_barras", "codigo_interno", "detalhes",
                               "ncm_code",      "tributacao",     "tamanho"};
// Price fields: non-negative finite numbers. Only "preco_venda" is required; the others default to
// 0.
const char *const kPrecos[] = {"preco_custo", "preco_venda", "preco_atacado"};
// Stock fields: finite numbers, stored as 0 for combos.
const char *const kEstoques[] = {"estoque_atual", "estoque_minimo"};

// The stored record of a body (only the product's own keys), or what is wrong with it. `id` is the product
// being updated (none for a new one).
std::variant<QJsonObject, Invalido> validar(DevStore &store, const QJsonObject &body,
                                            std::optional<qint64> id) {
    // Every product field is written into p whether or not the body sends it, so an update
    // replaces all of them. Only keys outside p, such as ativo, bloqueado, criado_em and
    // imagem_path, keep their stored values.
    QJsonObject p;
    const QString descricao = textOrEmpty(body.value(QStringLiteral("descricao")));
    // A missing, non-string or blank description is refused first, before any other check.
    if (descricao.isEmpty()) return Invalido{400, s("Descricao e obrigatoria")};
    p.insert(QStringLiteral("descricao"), descricao);

    for (const char *key : kTextos) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull() && !value.isString())
            return Invalido{400, QStringLiteral("Campo %1 invalido").arg(QLatin1String(key))};
        const QString text = textOrEmpty(value);
        p.insert(QLatin1String(key), text.isEmpty() ? QJsonValue() : QJsonValue(text));
    }
    const QJsonValue unidade = body.value(QStringLiteral("unidade"));
    // A missing or blank unit defaults to "un".
    p.insert(QStringLiteral("unidade"), textOrEmpty(unidade).isEmpty() ? s("un") : textOrEmpty(unidade));

    for (const char *key : kPrecos) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull()) {
            if (QLatin1String(key) == QLatin1String("preco_venda"))
                return Invalido{400, s("Preco de venda e obrigatorio")};
            p.insert(QLatin1String(key), 0.0);
            continue;
        }
        if (!value.isDouble() || !std::isfinite(value.toDouble()) || value.toDouble() < 0)
            return Invalido{400, QStringLiteral("Campo %1 invalido").arg(QLatin1String(key))};
        p.insert(QLatin1String(key), value);
    }
    const QJsonValue qtdAtacado = body.value(QStringLiteral("qtd_minima_atacado"));
    // The wholesale minimum must be a non-negative whole number when given; 2.5 or "6" is refused.
    if (!qtdAtacado.isUndefined() && !qtdAtacado.isNull() &&
        (!qtdAtacado.isDouble() || qtdAtacado.toDouble() < 0 ||
         qtdAtacado.toDouble() != std::floor(qtdAtacado.toDouble())))
        return Invalido{400, s("Campo qtd_minima_atacado invalido")};
    // When absent or null the minimum is stored as 0.
    p.insert(QStringLiteral("qtd_minima_atacado"), qtdAtacado.isDouble() ? qtdAtacado : QJsonValue(0));

    // The combo flag is normalised to 1 or 0, however it was sent.
    const bool combo = isFlagSet(body.value(QStringLiteral("is_combo")));
    p.insert(QStringLiteral("is_combo"), combo ? 1 : 0);
    for (const char *key : kEstoques) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull() &&
            (!value.isDouble() || !std::isfinite(value.toDouble())))
            return Invalido{400, QStringLiteral("Campo %1 invalido").arg(QLatin1String(key))};
        // A missing stock value reads as 0; combos always store 0, since their stock comes from
        // their components.
        p.insert(QLatin1String(key), combo ? 0.0 : value.toDouble());
    }

    const double custo = p.value(QStringLiteral("preco_custo")).toDouble();
    const double venda = p.value(QStringLiteral("preco_venda")).toDouble();
    // Margin is a percentage with two decimals: cost 4 and sale 5 give (1 / 4) × 10000 = 2500,
    // stored as 25. A zero cost gives 0 rather than a division by zero.
    p.insert(QStringLiteral("margem_lucro"),
             custo > 0 ? std::round((venda - custo) / custo * 10000.0) / 100.0 : 0.0);

    // Category and supplier may be null; when sent, each must be a positive whole id of an
    // existing record, else 400.
    for (const auto &[key, collection, mensagem] :
         {std::tuple{"categoria_id", kCategorias, "Categoria nao encontrada"},
          std::tuple{"fornecedor_id", kFornecedores, "Fornecedor nao encontrado"}}) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull()) {
            p.insert(QLatin1String(key), QJsonValue());
            continue;
        }
        const auto ref = wholeId(value);
        if (!ref || !store.get(collection, *ref)) return Invalido{400, s(mensagem)};
        p.insert(QLatin1String(key), *ref);
    }

    // Barcodes and internal codes name one product each, inactive ones included.
    for (const auto &[key, mensagem] : {std::pair{"codigo_barras", "Codigo de barras ja cadastrado"},
                                        std::pair{"codigo_interno", "Codigo interno ja cadastrado"}}) {
        // Only a non-blank code is checked, since blank ones were stored as null above.
        const QJsonValue code = p.value(QLatin1String(key));
        if (!code.isString()) continue;
        const auto outros = store.find(kProdutos, [&](const QJsonObject &o) {
            // On update the product itself is excluded, so saving it again with its own code is
            // not a conflict.
            return o.value(QLatin1String(key)).toString() == code.toString() && (!id || idOf(o) != *id);
        });
        if (!outros.isEmpty()) return Invalido{409, s(mensagem)};
    }
    return p;
}

// The components of a combo body, checked; empty when the product is no combo.
std::variant<QList<QJsonObject>, Invalido> validarItens(DevStore &store, const QJsonObject &body,
                                                        std::optional<qint64> id) {
    // A product that is not a combo yields an empty list, which makes the update route clear any
    // old components.
    QList<QJsonObject> itens;
    if (!isFlagSet(body.value(QStringLiteral("is_combo")))) return itens;
    const QJsonValue lista = body.value(QStringLiteral("combo_itens"));
    // A combo sent without "combo_itens" also yields an empty list; the update route then keeps
    // the stored components.
    if (lista.isUndefined() || lista.isNull()) return itens;
    if (!lista.isArray()) return Invalido{400, s("Campo combo_itens invalido")};
    QSet<qint64> vistos;
    for (const QJsonValue &value : lista.toArray()) {
        // Entries that are not objects read as empty objects and fail the id check below.
        const QJsonObject item = value.toObject();
        const auto produtoId = wholeId(item.value(QStringLiteral("produto_id")));
        const QJsonValue quantidade = item.value(QStringLiteral("quantidade"));
        // Each component needs a positive whole id and a quantity above zero.
        if (!produtoId || !quantidade.isDouble() || quantidade.toDouble() <= 0)
            return Invalido{400, s("Componente do combo invalido")};
        // A combo cannot list itself; this can only happen on update, when its id is known.
        if (id && *produtoId == *id) return Invalido{400, s("Um combo nao pode conter a si mesmo")};
        const auto componente = produtoPorId(store, *produtoId);
        if (!componente) return Invalido{400, s("Componente do combo nao encontrado")};
        // Only plain products can be components, so combos are never nested.
        if (isFlagSet(componente->value(QStringLiteral("is_combo"))))
            return Invalido{400, s("Um combo nao pode conter outro combo")};
        // Each product may appear once per combo; its quantity carries the count.
        if (vistos.contains(*produtoId)) return Invalido{400, s("Componente repetido no combo")};
        vistos.insert(*produtoId);
        itens.append(QJsonObject{{QStringLiteral("produto_id"), *produtoId},
                                 {QStringLiteral("quantidade"), quantidade}});
    }
    return itens;
}

// Replaces all of a combo's rows: the old ones are removed before the new ones are created, so an
// empty list clears the combo.
void gravarItens(DevStore &store, qint64 comboId, const QList<QJsonObject> &itens) {
    for (const QJsonObject &antigo : itensDoCombo(store, comboId))
        store.remove(kComboItens, idOf(antigo));
    for (QJsonObject item : itens) {
        item.insert(QStringLiteral("combo_id"), comboId);
        store.create(kComboItens, item);
    }
}

// A product has history if a stock movement, a combo's component row or any sale's item line
// refers to it. A combo's own component rows refer to it by combo_id and do not count.
bool temHistorico(DevStore &store, qint64 produtoId) {
    const auto refere = [produtoId](const QJsonObject &o) {
        return o.value(QStringLiteral("produto_id")).toInteger() == produtoId;
    };
    // The two direct collections are checked before the sales scan, which must open every sale's
    // items.
    if (!store.find(kEstoqueMovimentos, refere).isEmpty()) return true;
    if (!store.find(kComboItens, refere).isEmpty()) return true;
    return !store
                .find(kVendas,
                      [&](const QJsonObject &venda) {
                          const QJsonArray itens = venda.value(QStringLiteral("itens")).toArray();
                          return std::any_of(itens.begin(), itens.end(),
                                             [&](const QJsonValue &item) { return refere(item.toObject()); });
                      })
                .isEmpty();
}

// --- listing ---------------------------------------------------------------------------------

DevResponse listar(DevServer &server, const DevRequest &r) {
    // Reads optional "busca", "categoria_id" and "ativo" filters, filters every product, then
    // builds public records for the requested page only.
    DevStore &store = server.store();
    const QUrlQuery query = r.urlQuery();
    const auto item = [&query](const QString &key) { return query.queryItemValue(key, QUrl::FullyDecoded); };
    const QString busca = folded(item(QStringLiteral("busca")).trimmed());
    std::optional<qint64> categoria;
    // A value that is not a number parses as 0, which matches products whose category is null or
    // absent, since those also read as 0.
    if (query.hasQueryItem(QStringLiteral("categoria_id")))
        categoria = item(QStringLiteral("categoria_id")).toLongLong();
    std::optional<bool> ativo;
    // "1" or "true" lists active products; any other value that is present lists inactive ones.
    if (query.hasQueryItem(QStringLiteral("ativo"))) {
        const QString a = item(QStringLiteral("ativo"));
        ativo = a == QLatin1String("1") || a == QLatin1String("true");
    }

    // Search looks in the description and both codes, each folded the same way as the search text.
    const QList<QJsonObject> rows = store.find(kProdutos, [&](const QJsonObject &p) {
        if (categoria && p.value(QStringLiteral("categoria_id")).toInteger() != *categoria) return false;
        if (ativo && isFlagSet(p.value(QStringLiteral("ativo"))) != *ativo) return false;
        if (busca.isEmpty()) return true;
        for (const char *key : {"descricao", "codigo_barras", "codigo_interno"})
            if (folded(p.value(QLatin1String(key)).toString()).contains(busca)) return true;
        return false;
    });

    // One Nomes serves the whole page; the reported total is the size of the filtered list, not of
    // the page.
    const Nomes nomes(store);
    QJsonArray page;
    for (const QJsonValue &row : pageOf(rows, query))
        page.append(publico(store, nomes, row.toObject(), false));
    return DevResponse::list(page, rows.size());
}

// --- the checkout's look-ups by code ---------------------------------------------------------------

bool soDigitos(const QString &text) {
    // Empty text is not a digit string, so an empty code never matches by its digits.
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A scale label's five digits ("00123") match the internal code "123" as well as "00123".
bool mesmoCodigoInterno(const QString &guardado, const QString &pedido) {
    // An exact match wins even for codes that contain letters.
    if (guardado == pedido) return true;
    if (!soDigitos(guardado) || !soDigitos(pedido)) return false;
    const auto semZeros = [](const QString &text) {
        qsizetype i = 0;
        // Leading zeros are dropped but the last character is kept, so "000" becomes "0" and still
        // matches "0".
        while (i + 1 < text.size() && text.at(i) == QLatin1Char('0'))
            ++i;
        return text.mid(i);
    };
    return semZeros(guardado) == semZeros(pedido);
}

// The product a code names; among several an active one wins.
DevResponse porCodigo(DevStore &store, const std::function<bool(const QJsonObject &)> &match) {
    // Store order decides among several matches: the first active product wins, otherwise the
    // first match. No match gives 404.
    const QList<QJsonObject> encontrados = store.find(kProdutos, match);
    for (const QJsonObject &p : encontrados)
        if (isFlagSet(p.value(QStringLiteral("ativo")))) return DevResponse::data(publico(store, p, true));
    if (!encontrados.isEmpty()) return DevResponse::data(publico(store, encontrados.first(), true));
    return DevResponse::error(404, s("Produto nao encontrado"));
}

// --- rankings ----------------------------------------------------------------------------------

DevResponse ranking(DevServer &server, const DevRequest &r, bool porData) {
    // Sums sold quantity and revenue per product across sales, sorts by quantity and returns the
    // first "limit" rows. The dated variant first requires both bounds.
    DevStore &store = server.store();
    QString inicio;
    QString fim;
    if (porData) {
        inicio = r.queryValue(QStringLiteral("data_inicio"));
        fim = r.queryValue(QStringLiteral("data_fim"));
        if (inicio.isEmpty() || fim.isEmpty())
            return DevResponse::error(400, s("Informe data_inicio e data_fim"));
    }
    // Running totals for one product: units sold and revenue kept as Cents.
    struct Soma {
        double quantidade = 0;
        Cents faturamento;
    };
    QHash<qint64, Soma> somas;
    for (const QJsonValue &v : store.all(kVendas)) {
        const QJsonObject venda = v.toObject();
        // Cancelled sales and sales whose folded type starts with "orcamento" do not count.
        if (venda.value(QStringLiteral("status")).toString() == QLatin1String("cancelada")) continue;
        if (folded(venda.value(QStringLiteral("tipo")).toString()).startsWith(QLatin1String("orcamento")))
            continue;
        // Dates compare as text: "2024-03-01" <= "2024-03-01T10:00" <= "2024-03-31".
        const QString dia = venda.value(QStringLiteral("criado_em")).toString().left(10);
        // Only the day part is compared, and both bounds are inclusive.
        if (porData && (dia < inicio.left(10) || dia > fim.left(10))) continue;
        for (const QJsonValue &i : venda.value(QStringLiteral("itens")).toArray()) {
            const QJsonObject it = i.toObject();
            // operator[] starts a zero Soma the first time a product id is seen.
            Soma &soma = somas[it.value(QStringLiteral("produto_id")).toInteger()];
            const double quantidade = it.value(QStringLiteral("quantidade")).toDouble();
            soma.quantidade += quantidade;
            // A line's stored total is used when present; otherwise the revenue is quantity × unit
            // price through Cents::ofLine.
            soma.faturamento +=
                it.contains(QStringLiteral("total"))
                    ? Cents::of(it.value(QStringLiteral("total")).toDouble())
                    : Cents::ofLine(quantidade, it.value(QStringLiteral("preco_unitario")).toDouble());
        }
    }
    QList<std::pair<qint64, Soma>> ordem(somas.keyValueBegin(), somas.keyValueEnd());
    // Ties in quantity fall back to the lower product id, so the order does not depend on the
    // hash's order.
    std::sort(ordem.begin(), ordem.end(), [](const auto &a, const auto &b) {
        return a.second.quantidade != b.second.quantidade ? a.second.quantidade > b.second.quantidade
                                                          : a.first < b.first;
    });
    // A missing, zero or non-numeric limit becomes 1, so the ranking then returns a single row.
    const qint64 limit = std::max<qint64>(1, r.queryValue(QStringLiteral("limit")).toLongLong());
    QJsonArray rows;
    for (const auto &[produtoId, soma] : ordem) {
        if (rows.size() >= limit) break;
        // A product that no longer exists is still ranked, with an empty description.
        const QJsonObject produto = produtoPorId(store, produtoId).value_or(QJsonObject());
        rows.append(QJsonObject{{QStringLiteral("produto_id"), produtoId},
                                {QStringLiteral("descricao"), produto.value(QStringLiteral("descricao"))},
                                {QStringLiteral("total_quantidade"), soma.quantidade},
                                {QStringLiteral("total_faturamento"), soma.faturamento.amount()}});
    }
    return DevResponse::data(rows);
}

// --- categories --------------------------------------------------------------------------------

std::variant<QString, Invalido> nomeDeCategoria(DevStore &store, const QJsonObject &body,
                                                std::optional<qint64> id) {
    // The name is required and trimmed; names that match after folding count as duplicates and get
    // 409, the category being renamed excepted.
    const QJsonValue value = body.value(QStringLiteral("nome"));
    const QString nome = textOrEmpty(value);
    if (nome.isEmpty()) return Invalido{400, s("Nome da categoria e obrigatorio")};
    const auto iguais = store.find(kCategorias, [&](const QJsonObject &c) {
        return folded(c.value(QStringLiteral("nome")).toString()) == folded(nome) && (!id || idOf(c) != *id);
    });
    if (!iguais.isEmpty()) return Invalido{409, s("Ja existe uma categoria com este nome")};
    return nome;
}

} // namespace routes_produtos

void registerProdutoRoutes(DevServer &server) {
    using namespace routes_produtos;
    const QString get = QStringLiteral("GET");
    const QString post = QStringLiteral("POST");
    const QString put = QStringLiteral("PUT");
    const QString patch = QStringLiteral("PATCH");
    const QString del = QStringLiteral("DELETE");

    server.route(get, QStringLiteral("/api/produtos"), listar);

    // Barcode look-up is an exact text match.
    server.route(get, QStringLiteral("/api/produtos/barcode/:code"), [](DevServer &sv, const DevRequest &r) {
        const QString codigo = r.args.value(0);
        return porCodigo(sv.store(), [&](const QJsonObject &p) {
            return p.value(QStringLiteral("codigo_barras")).toString() == codigo;
        });
    });
    // Internal codes also match with leading zeros added or removed, for scale labels.
    server.route(get, QStringLiteral("/api/produtos/interno/:code"), [](DevServer &sv, const DevRequest &r) {
        const QString codigo = r.args.value(0);
        return porCodigo(sv.store(), [&](const QJsonObject &p) {
            return mesmoCodigoInterno(p.value(QStringLiteral("codigo_interno")).toString(), codigo);
        });
    });

    // A single product is answered with its combo components.
    server.route(get, QStringLiteral("/api/produtos/:id"), [](DevServer &sv, const DevRequest &r) {
        const auto p = produtoPorId(sv.store(), r.argId());
        return p ? DevResponse::data(publico(sv.store(), *p, true))
                 : DevResponse::error(404, s("Produto nao encontrado"));
    });

    // Both validations run before anything is written, so a bad component list leaves no product
    // behind.
    server.route(post, QStringLiteral("/api/produtos"), [](DevServer &sv, const DevRequest &r) {
        const QJsonObject body = r.json();
        auto produto = validar(sv.store(), body, std::nullopt);
        if (auto *erro = std::get_if<Invalido>(&produto))
            return DevResponse::error(erro->status, erro->mensagem);
        auto itens = validarItens(sv.store(), body, std::nullopt);
        if (auto *erro = std::get_if<Invalido>(&itens))
            return DevResponse::error(erro->status, erro->mensagem);
        QJsonObject novo = std::get<QJsonObject>(produto);
        // New products start active and not blocked; validar never copies these from the body.
        novo.insert(QStringLiteral("ativo"), 1);
        novo.insert(QStringLiteral("bloqueado"), 0);
        novo.insert(QStringLiteral("criado_em"), sv.agoraTexto());
        // The component rows need the id the store assigns on create.
        novo = sv.store().create(kProdutos, novo);
        gravarItens(sv.store(), idOf(novo), std::get<QList<QJsonObject>>(itens));
        return DevResponse::data(publico(sv.store(), novo, true), 201);
    });

    // Passing the id lets validar exclude the product from the code checks and refuse a combo that
    // contains itself.
    server.route(put, QStringLiteral("/api/produtos/:id"), [](DevServer &sv, const DevRequest &r) {
        const qint64 id = r.argId();
        if (!produtoPorId(sv.store(), id)) return DevResponse::error(404, s("Produto nao encontrado"));
        const QJsonObject body = r.json();
        auto produto = validar(sv.store(), body, id);
        if (auto *erro = std::get_if<Invalido>(&produto))
            return DevResponse::error(erro->status, erro->mensagem);
        auto itens = validarItens(sv.store(), body, id);
        if (auto *erro = std::get_if<Invalido>(&itens))
            return DevResponse::error(erro->status, erro->mensagem);
        // A product that others use as a component cannot become a combo itself.
        const bool combo = isFlagSet(body.value(QStringLiteral("is_combo")));
        // Checks whether any combo row names this product as a component.
        if (combo && !sv.store()
                          .find(kComboItens,
                                [id](const QJsonObject &i) {
                                    return i.value(QStringLiteral("produto_id")).toInteger() == id;
                                })
                          .isEmpty())
            return DevResponse::error(400, s("Produto e componente de um combo"));
        const QJsonObject atualizado = *sv.store().update(kProdutos, id, std::get<QJsonObject>(produto));
        // Components are rewritten when the product is not a combo, clearing any left over, or
        // when the body sends a list; a combo updated without "combo_itens" keeps its components.
        if (!combo || body.contains(QStringLiteral("combo_itens")))
            gravarItens(sv.store(), id, std::get<QList<QJsonObject>>(itens));
        return DevResponse::data(publico(sv.store(), atualizado, true));
    });

    server.route(del, QStringLiteral("/api/produtos/:id"), [](DevServer &sv, const DevRequest &r) {
        const qint64 id = r.argId();
        if (!produtoPorId(sv.store(), id)) return DevResponse::error(404, s("Produto nao encontrado"));
        // A product with history is only marked inactive and stays stored; the answer says which
        // of the two happened.
        if (temHistorico(sv.store(), id)) {
            sv.store().update(kProdutos, id, QJsonObject{{QStringLiteral("ativo"), 0}});
            return DevResponse::json(
                200, QJsonObject{{QStringLiteral("message"), s("Produto possui historico e foi inativado")},
                                 {QStringLiteral("inativado"), true}});
        }
        // Its own component rows go first, so no row is left pointing at a removed combo.
        gravarItens(sv.store(), id, {});
        sv.store().remove(kProdutos, id);
        return DevResponse::json(200, QJsonObject{{QStringLiteral("message"), s("Produto excluido")},
                                                  {QStringLiteral("inativado"), false}});
    });

    server.route(patch, QStringLiteral("/api/produtos/:id/inativar"), [](DevServer &sv, const DevRequest &r) {
        // Marks the product inactive without checking history; update yields nothing for an
        // unknown id, which becomes 404.
        const auto p = sv.store().update(kProdutos, r.argId(), QJsonObject{{QStringLiteral("ativo"), 0}});
        return p ? DevResponse::data(publico(sv.store(), *p, false))
                 : DevResponse::error(404, s("Produto nao encontrado"));
    });

    server.route(get, QStringLiteral("/api/produtos/:id/combo-itens"),
                 [](DevServer &sv, const DevRequest &r) {
                     // A product that is not a combo answers with an empty list.
                     if (!produtoPorId(sv.store(), r.argId()))
                         return DevResponse::error(404, s("Produto nao encontrado"));
                     return DevResponse::data(comboItensJson(sv.store(), r.argId()));
                 });

    server.route(post, QStringLiteral("/api/produtos/:id/imagem"), [](DevServer &sv, const DevRequest &r) {
        const qint64 id = r.argId();
        if (!produtoPorId(sv.store(), id)) return DevResponse::error(404, s("Produto nao encontrado"));
        // Non-string input converts to empty text; AbortOnBase64DecodingErrors makes malformed
        // base64 fail instead of being skipped.
        const QJsonValue texto = r.json().value(QStringLiteral("imagem_base64"));
        const auto decoded = QByteArray::fromBase64Encoding(texto.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        const QByteArray imagem = decoded.decoded;
        // Checked in order: undecodable or empty gives 400, larger than the limit gives 413, then
        // the first three bytes must be the JPEG start marker.
        if (!texto.isString() || !decoded || imagem.isEmpty())
            return DevResponse::error(400, s("Imagem invalida"));
        if (imagem.size() > kMaxImagemBytes) return DevResponse::error(413, s("Imagem muito grande"));
        if (!imagem.startsWith("\xFF\xD8\xFF")) return DevResponse::error(400, s("A imagem deve ser JPEG"));
        // A new name per upload, so that no cache anywhere shows the old picture.
        const qint64 versao = sv.store().all(kUploads).size() + 1;
        const QString path = QStringLiteral("uploads/produtos/%1-%2.jpg").arg(id).arg(versao);
        sv.store().create(kUploads, QJsonObject{{QStringLiteral("path"), path},
                                                {QStringLiteral("content_type"), s("image/jpeg")},
                                                {QStringLiteral("base64"), texto.toString()}});
        // The product points at the newest path, and the answer returns it so the client can show
        // it.
        sv.store().update(kProdutos, id, QJsonObject{{QStringLiteral("imagem_path"), path}});
        return DevResponse::data(QJsonObject{{QStringLiteral("imagem_path"), path}});
    });

    server.route(get, QStringLiteral("/uploads/produtos/:arquivo"), [](DevServer &sv, const DevRequest &r) {
        // The requested file name is appended to the same prefix the upload route uses in its
        // paths.
        const QString path = QStringLiteral("uploads/produtos/") + r.args.value(0);
        const auto found = sv.store().find(kUploads, [&](const QJsonObject &u) {
            return u.value(QStringLiteral("path")).toString() == path;
        });
        if (found.isEmpty()) return DevResponse::raw(404, "Not found", "text/plain");
        // If several uploads share a path, the last one found is served.
        const QJsonObject upload = found.last();
        return DevResponse::raw(
            200, QByteArray::fromBase64(upload.value(QStringLiteral("base64")).toString().toLatin1()),
            upload.value(QStringLiteral("content_type")).toString().toLatin1());
    });

    server.route(get, QStringLiteral("/api/produtos/ranking/geral"),
                 [](DevServer &sv, const DevRequest &r) { return ranking(sv, r, false); });
    server.route(get, QStringLiteral("/api/produtos/ranking/por-data"),
                 [](DevServer &sv, const DevRequest &r) { return ranking(sv, r, true); });

    // Categories.
    server.route(get, QStringLiteral("/api/categorias"), [](DevServer &sv, const DevRequest &) {
        // Every category is returned at once; no paging applies and the count equals the array
        // size.
        const QJsonArray categorias = sv.store().all(kCategorias);
        return DevResponse::list(categorias, categorias.size());
    });
    server.route(post, QStringLiteral("/api/categorias"), [](DevServer &sv, const DevRequest &r) {
        auto nome = nomeDeCategoria(sv.store(), r.json(), std::nullopt);
        if (auto *erro = std::get_if<Invalido>(&nome))
            return DevResponse::error(erro->status, erro->mensagem);
        // New categories start active.
        const QJsonObject criada =
            sv.store().create(kCategorias, QJsonObject{{QStringLiteral("nome"), std::get<QString>(nome)},
                                                       {QStringLiteral("ativo"), 1}});
        return DevResponse::data(criada, 201);
    });
    server.route(put, QStringLiteral("/api/categorias/:id"), [](DevServer &sv, const DevRequest &r) {
        const qint64 id = r.argId();
        if (!sv.store().get(kCategorias, id)) return DevResponse::error(404, s("Categoria nao encontrada"));
        auto nome = nomeDeCategoria(sv.store(), r.json(), id);
        if (auto *erro = std::get_if<Invalido>(&nome))
            return DevResponse::error(erro->status, erro->mensagem);
        // Only the name is changed; other keys keep their stored values.
        return DevResponse::data(*sv.store().update(
            kCategorias, id, QJsonObject{{QStringLiteral("nome"), std::get<QString>(nome)}}));
    });
    server.route(del, QStringLiteral("/api/categorias/:id"), [](DevServer &sv, const DevRequest &r) {
        const qint64 id = r.argId();
        if (!sv.store().get(kCategorias, id)) return DevResponse::error(404, s("Categoria nao encontrada"));
        // Its products stay, without a category.
        const auto produtos = sv.store().find(kProdutos, [id](const QJsonObject &p) {
            return p.value(QStringLiteral("categoria_id")).toInteger() == id;
        });
        // Each product is cleared before the category goes, so none keeps a dangling id.
        for (const QJsonObject &p : produtos)
            sv.store().update(kProdutos, idOf(p),
                              QJsonObject{{QStringLiteral("categoria_id"), QJsonValue()}});
        sv.store().remove(kCategorias, id);
        return DevResponse::data(QJsonObject{{QStringLiteral("message"), s("Categoria excluida")}});
    });
}

// --- a large catalogue for trying the screens and for the benchmarks --------------------------------

namespace routes_produtos {

// Builds a 13-digit code: a fixed three-digit prefix, the number padded to nine digits and a check
// digit from weights 1 and 3 alternating over the first twelve digits. Example: 100001 gives
// "789000100001", weighted sum 44, check digit (10 − 4) % 10 = 6.
QString ean13(qint64 numero) {
    QString digits = QStringLiteral("789") + QString::number(numero).rightJustified(9, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits.at(i).digitValue() * (i % 2 ? 3 : 1);
    return digits + QString::number((10 - sum % 10) % 10);
}

} // namespace routes_produtos

// Appends quantidade generated products after the highest existing id, writing records directly
// without going through validar. Every field is derived from the id n, so the same store always
// yields the same catalogue.
void seedProdutos(DevServer &server, int quantidade) {
    using namespace routes_produtos;
    static const char *const tipos[] = {"Biscoito", "Refrigerante", "Sabonete", "Detergente", "Cafe",
                                        "Macarrao", "Molho",        "Suco",     "Shampoo",    "Chocolate",
                                        "Farinha",  "Oleo",         "Leite",    "Iogurte",    "Queijo"};
    static const char *const variantes[] = {"Tradicional", "Integral", "Light", "Zero",     "Premium",
                                            "Morango",     "Limao",    "Coco",  "Baunilha", "Original"};
    static const char *const medidas[] = {"90g", "200g", "500g", "1kg", "350ml", "1L", "2L", "12un"};
    DevStore &store = server.store();
    QList<qint64> categorias;
    for (const QJsonValue &c : store.all(kCategorias))
        categorias.append(idOf(c.toObject()));
    // base is the largest product id, or 0 when there are none, so new ids never reuse one.
    qint64 base = 0;
    for (const QJsonValue &p : store.all(kProdutos))
        base = std::max(base, idOf(p.toObject()));
    for (int i = 0; i < quantidade; ++i) {
        // Each record is created with this explicit id.
        const qint64 n = base + i + 1;
        // Cost runs from 1.00 to 40.99 and sale is cost marked up by 1.3 to 1.9 by n % 7. Example:
        // n = 1 gives cost 1.37 and sale 1.37 × 1.4 = 1.918, rounded to 1.92.
        const double custo = 1.0 + (n * 37 % 4000) / 100.0;
        const double venda = std::round(custo * (1.3 + (n % 7) * 0.1) * 100.0) / 100.0;
        // The name parts cycle through the tables at different rates (n, n / 15, n / 7), so
        // consecutive products differ. n = 1 reads "Refrigerante Tradicional 90g #1".
        QJsonObject p{
            {QStringLiteral("id"), n},
            {QStringLiteral("descricao"), QStringLiteral("%1 %2 %3 #%4")
                                              .arg(QLatin1String(tipos[n % std::size(tipos)]),
                                                   QLatin1String(variantes[(n / 15) % std::size(variantes)]),
                                                   QLatin1String(medidas[(n / 7) % std::size(medidas)]))
                                              .arg(n)},
            {QStringLiteral("codigo_barras"), ean13(100000 + n)},
            {QStringLiteral("codigo_interno"), QStringLiteral("G%1").arg(n, 6, 10, QLatin1Char('0'))},
            {QStringLiteral("categoria_id"),
             categorias.isEmpty() ? QJsonValue() : QJsonValue(categorias.at(n % categorias.size()))},
            {QStringLiteral("unidade"), n % 11 == 0 ? s("kg") : s("un")},
            {QStringLiteral("preco_custo"), custo},
            {QStringLiteral("preco_venda"), venda},
            {QStringLiteral("margem_lucro"), std::round((venda - custo) / custo * 10000.0) / 100.0},
            {QStringLiteral("estoque_atual"), double(n * 13 % 120)},
            {QStringLiteral("estoque_minimo"), double(n % 5 == 0 ? 10 : 0)},
            {QStringLiteral("ativo"), n % 23 == 0 ? 0 : 1},
            {QStringLiteral("bloqueado"), 0},
            {QStringLiteral("is_combo"), 0},
        };
        // Every fourth product gets a wholesale price of 90% of sale from 6 units: a sale of 1.92
        // gives 172.8 cents, rounded to 1.73.
        if (n % 4 == 0) {
            p.insert(QStringLiteral("preco_atacado"), std::round(venda * 90.0) / 100.0);
            p.insert(QStringLiteral("qtd_minima_atacado"), 6);
        }
        store.create(kProdutos, p);
    }
}
