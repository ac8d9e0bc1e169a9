/*
 * Builds a service's create or update body in one expression. Unlike the product draft, a blank
 * text goes out as the empty string, never as null.
 */
#include "models/servico_draft.h"

#include "helpers/json_readers.h"

QJsonObject ServicoDraft::toJson() const {
    return QJsonObject{{QStringLiteral("descricao"), descricao.trimmed()},
                       {QStringLiteral("preco"), preco},
                       {QStringLiteral("comissao_fixa"), comissaoFixa},
                       {QStringLiteral("outros_dados"), outrosDados.trimmed()},
                       {QStringLiteral("ativo"), ativo}};
}
