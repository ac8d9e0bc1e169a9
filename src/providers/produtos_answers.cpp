/*
 * Reads the catalogue's batch-change and import answers into their structs through the shared json
 * readers, so each fallback sits in one place.
 */
#include "providers/produtos_answers.h"

#include "helpers/json_readers.h"

#include <QJsonArray>

LoteAlterado LoteAlterado::fromJson(const QJsonObject &answer) {
    return {json::readText(answer, QStringLiteral("affected"), QStringLiteral("0"))};
}

ImportacaoProdutos ImportacaoProdutos::fromJson(const QJsonObject &data) {
    ImportacaoProdutos importacao;
    importacao.importados = json::readInt(data, QStringLiteral("importados"));
    // toArray() on a missing or non-list "erros" gives an empty array, and toObject() on a
    // non-object element an empty object, so neither throws.
    for (const QJsonValue &v : data.value(QStringLiteral("erros")).toArray()) {
        const QJsonObject erro = v.toObject();
        importacao.erros.append(
            {json::readText(erro, QStringLiteral("linha")), json::readText(erro, QStringLiteral("erro"))});
    }
    return importacao;
}
