/*
 * Converts products and combo components between the server's JSON and their structs, and holds
 * the shared low-stock test. Reading goes through the shared lenient readers plus two local
 * helpers: one falls back to a second key when the first is missing or null, the other treats an
 * absent value or a numeric zero as no wholesale rule. Writing sends the editable fields, turns an
 * empty wholesale pair back into zeros and adds a combo's components only for a combo whose list
 * was read.
 */
#include "models/produto.h"

#include "helpers/json_readers.h"

// A minimum of 0 or less turns the check off: with a minimum of 0 even a stock of -3 is not low.
// The comparison is strict, so a stock of 5 against a minimum of 5 is not low.
bool abaixoDoMinimo(double estoqueAtual, double estoqueMinimo) {
    return estoqueMinimo > 0 && estoqueAtual < estoqueMinimo;
}

namespace {

// The first of two keys whose value is present and not null.
QJsonValue firstPresent(const QJsonObject &json, const QString &key, const QString &fallbackKey) {
    const QJsonValue value = json.value(key);
    // Undefined means the key is missing, and null means it is present but empty. In either case
    // the fallback key's value is returned as it is, even when that one is absent too.
    if (!value.isUndefined() && !value.isNull()) return value;
    return json.value(fallbackKey);
}

// The number zero (not the text "0") means the product has no wholesale rule.
bool isAbsentOrNumberZero(const QJsonValue &value) {
    return json::isAbsent(value) || (value.isDouble() && value.toDouble() == 0.0);
}

} // namespace

ComboItemInfo ComboItemInfo::fromJson(const QJsonObject &json) {
    ComboItemInfo c;
    c.produtoId = json::readInt(json, QStringLiteral("produto_id"));
    // Both answer shapes fill the component: the joined product's keys are tried first, then the
    // plain ones.
    const QJsonValue descricao =
        firstPresent(json, QStringLiteral("produto_descricao"), QStringLiteral("descricao"));
    c.descricao = json::isAbsent(descricao) ? QString() : json::textOf(descricao);
    c.quantidade = json::readDouble(json, QStringLiteral("quantidade"));
    c.precoVenda = json::parseDouble(
        firstPresent(json, QStringLiteral("produto_preco_venda"), QStringLiteral("preco_venda")));
    return c;
}

// Only the component's id and quantity go into the body. The description and price read by
// fromJson are not sent back.
QJsonObject ComboItemInfo::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("produto_id"), produtoId);
    o.insert(QStringLiteral("quantidade"), quantidade);
    return o;
}

Produto Produto::fromJson(const QJsonObject &json) {
    Produto p;
    p.id = json::readInt(json, QStringLiteral("id"));
    p.descricao = json::readText(json, QStringLiteral("descricao"));
    p.codigoBarras = json::readOptionalText(json, QStringLiteral("codigo_barras"));
    p.codigoInterno = json::readOptionalText(json, QStringLiteral("codigo_interno"));
    p.detalhes = json::readOptionalText(json, QStringLiteral("detalhes"));
    p.categoriaId = json::readOptionalInt(json, QStringLiteral("categoria_id"));
    p.categoriaNome = json::readOptionalText(json, QStringLiteral("categoria_nome"));
    p.ncmCode = json::readOptionalText(json, QStringLiteral("ncm_code"));
    p.tributacao = json::readOptionalText(json, QStringLiteral("tributacao"));
    p.fornecedorId = json::readOptionalInt(json, QStringLiteral("fornecedor_id"));
    p.fornecedorNome = json::readOptionalText(json, QStringLiteral("fornecedor_nome"));
    p.unidade = json::readText(json, QStringLiteral("unidade"), QStringLiteral("un"));
    p.tamanho = json::readOptionalText(json, QStringLiteral("tamanho"));
    p.precoCusto = json::readDouble(json, QStringLiteral("preco_custo"));
    p.precoVenda = json::readDouble(json, QStringLiteral("preco_venda"));

    // Read by hand rather than through the readers: an absent field or a numeric 0 leaves the
    // optional empty, so missing and 0 both mean no wholesale rule. Any other value, text
    // included, is parsed.
    const QJsonValue atacado = json.value(QStringLiteral("preco_atacado"));
    if (!isAbsentOrNumberZero(atacado)) p.precoAtacado = json::parseDouble(atacado);
    const QJsonValue minimo = json.value(QStringLiteral("qtd_minima_atacado"));
    if (!isAbsentOrNumberZero(minimo)) p.qtdMinimaAtacado = json::parseInt(minimo);

    p.margemLucro = json::readDouble(json, QStringLiteral("margem_lucro"));
    p.estoqueAtual = json::readDouble(json, QStringLiteral("estoque_atual"));
    p.estoqueMinimo = json::readDouble(json, QStringLiteral("estoque_minimo"));
    p.ativo = json::readBool(json, QStringLiteral("ativo"));
    p.bloqueado = json::readBool(json, QStringLiteral("bloqueado"));
    p.isCombo = json::readBool(json, QStringLiteral("is_combo"));
    p.imagemPath = json::readOptionalText(json, QStringLiteral("imagem_path"));
    p.comboItens = json::readOptionalList<ComboItemInfo>(json, QStringLiteral("combo_itens"));
    p.estoqueDisponivel = json::readOptionalDouble(json, QStringLiteral("estoque_disponivel"));
    return p;
}

// Writes no id, category or supplier name, margin, active or blocked flag, picture path or
// available stock. fromJson reads these, but they are never sent.
QJsonObject Produto::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("descricao"), descricao);
    o.insert(QStringLiteral("codigo_barras"), json::optionalToJson(codigoBarras));
    o.insert(QStringLiteral("codigo_interno"), json::optionalToJson(codigoInterno));
    o.insert(QStringLiteral("detalhes"), json::optionalToJson(detalhes));
    o.insert(QStringLiteral("categoria_id"), json::optionalToJson(categoriaId));
    o.insert(QStringLiteral("ncm_code"), json::optionalToJson(ncmCode));
    o.insert(QStringLiteral("tributacao"), json::optionalToJson(tributacao));
    o.insert(QStringLiteral("fornecedor_id"), json::optionalToJson(fornecedorId));
    o.insert(QStringLiteral("unidade"), unidade);
    o.insert(QStringLiteral("tamanho"), json::optionalToJson(tamanho));
    o.insert(QStringLiteral("preco_custo"), precoCusto);
    o.insert(QStringLiteral("preco_venda"), precoVenda);
    // The inverse of fromJson's rule: an empty optional goes out as 0. A product read and written
    // back therefore keeps 0 for no wholesale rule.
    o.insert(QStringLiteral("preco_atacado"), precoAtacado.value_or(0.0));
    o.insert(QStringLiteral("qtd_minima_atacado"), qtdMinimaAtacado.value_or(0));
    o.insert(QStringLiteral("estoque_atual"), estoqueAtual);
    o.insert(QStringLiteral("estoque_minimo"), estoqueMinimo);
    o.insert(QStringLiteral("is_combo"), isCombo);
    // A combo whose list was never read sends no "combo_itens" key rather than an empty list. A
    // non-combo never sends one, even if it holds a list.
    if (isCombo && comboItens) {
        QJsonArray itens;
        for (const ComboItemInfo &item : *comboItens)
            itens.append(item.toJson());
        o.insert(QStringLiteral("combo_itens"), itens);
    }
    return o;
}
