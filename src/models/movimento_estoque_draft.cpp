/*
 * Builds the request body for a manual stock movement.
 */
#include "models/movimento_estoque_draft.h"

QJsonObject MovimentoEstoqueDraft::toJson() const {
    QJsonObject body{{QStringLiteral("produto_id"), produtoId},
                     {QStringLiteral("tipo"), tipo},
                     {QStringLiteral("ocorrencia"), ocorrencia},
                     {QStringLiteral("quantidade"), quantidade}};
    // Blank notes leave the key out rather than sending an empty string.
    if (const QString notas = observacoes.trimmed(); !notas.isEmpty())
        body.insert(QStringLiteral("observacoes"), notas);
    return body;
}
