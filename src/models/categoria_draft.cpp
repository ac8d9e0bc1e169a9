/*
 * Builds the body of a category create or rename: only the trimmed name.
 */
#include "models/categoria_draft.h"

#include "helpers/json_readers.h"

QJsonObject CategoriaDraft::toJson() const {
    return QJsonObject{{QStringLiteral("nome"), nome.trimmed()}};
}
