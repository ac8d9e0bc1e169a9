/*
 * Builds a product's create or update body from the form's values. Texts go through trimmedOrNull
 * and ids through optionalToJson. The wholesale pair is sent as is, zero included. For a combo,
 * its own stock and minimum are replaced by 0, and its component list is always sent, even when
 * empty.
 */
#include "models/produto_draft.h"

#include "helpers/json_readers.h"

#include <QJsonArray>

QJsonObject ProdutoDraft::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("descricao"), descricao.trimmed());
    o.insert(QStringLiteral("codigo_barras"), json::trimmedOrNull(codigoBarras));
    o.insert(QStringLiteral("codigo_interno"), json::trimmedOrNull(codigoInterno));
    o.insert(QStringLiteral("detalhes"), json::trimmedOrNull(detalhes));
    o.insert(QStringLiteral("categoria_id"), json::optionalToJson(categoriaId));
    o.insert(QStringLiteral("ncm_code"), json::trimmedOrNull(ncmCode));
    o.insert(QStringLiteral("tributacao"), json::trimmedOrNull(tributacao));
    o.insert(QStringLiteral("fornecedor_id"), json::optionalToJson(fornecedorId));
    o.insert(QStringLiteral("unidade"), unidade);
    o.insert(QStringLiteral("tamanho"), json::trimmedOrNull(tamanho));
    o.insert(QStringLiteral("preco_custo"), precoCusto);
    o.insert(QStringLiteral("preco_venda"), precoVenda);
    o.insert(QStringLiteral("preco_atacado"), precoAtacado);
    o.insert(QStringLiteral("qtd_minima_atacado"), qtdMinimaAtacado);
    o.insert(QStringLiteral("estoque_atual"), isCombo ? QJsonValue(0) : QJsonValue(estoqueAtual));
    // The minimum is zeroed along with the stock, so a saved combo carries a minimum of 0, which
    // abaixoDoMinimo treats as no minimum.
    o.insert(QStringLiteral("estoque_minimo"), isCombo ? QJsonValue(0) : QJsonValue(estoqueMinimo));
    o.insert(QStringLiteral("is_combo"), isCombo);
    if (isCombo) {
        QJsonArray itens;
        for (const ComboItemInfo &item : comboItens)
            itens.append(item.toJson());
        o.insert(QStringLiteral("combo_itens"), itens);
    }
    return o;
}
