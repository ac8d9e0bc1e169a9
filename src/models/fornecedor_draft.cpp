/*
 * Builds the request body for creating or changing a supplier from the form's texts.
 */
#include "models/fornecedor_draft.h"

#include "helpers/json_readers.h"

QJsonObject FornecedorDraft::toJson() const {
    // razao_social is only trimmed, so a blank name is sent as an empty string, while the other
    // texts go through trimmedOrNull.
    return QJsonObject{{QStringLiteral("razao_social"), razaoSocial.trimmed()},
                       {QStringLiteral("nome_fantasia"), json::trimmedOrNull(nomeFantasia)},
                       {QStringLiteral("cnpj"), json::trimmedOrNull(cnpj)},
                       {QStringLiteral("inscricao_estadual"), json::trimmedOrNull(inscricaoEstadual)},
                       {QStringLiteral("inscricao_municipal"), json::trimmedOrNull(inscricaoMunicipal)},
                       {QStringLiteral("telefone"), json::trimmedOrNull(telefone)},
                       {QStringLiteral("email"), json::trimmedOrNull(email)},
                       {QStringLiteral("contato"), json::trimmedOrNull(contato)},
                       {QStringLiteral("cep"), json::trimmedOrNull(cep)},
                       {QStringLiteral("endereco"), json::trimmedOrNull(endereco)},
                       {QStringLiteral("numero"), json::trimmedOrNull(numero)},
                       {QStringLiteral("bairro"), json::trimmedOrNull(bairro)},
                       {QStringLiteral("cidade"), json::trimmedOrNull(cidade)},
                       {QStringLiteral("estado"), json::optionalToJson(estado)},
                       {QStringLiteral("observacoes"), json::trimmedOrNull(observacoes)}};
}
