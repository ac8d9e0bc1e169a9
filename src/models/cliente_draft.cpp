/*
 * Builds the body of the customer form. Every text except the name and the state goes through
 * trimmedOrNull. The state is an optional code, so it goes through optionalToJson instead and is
 * sent untrimmed.
 */
#include "models/cliente_draft.h"

#include "helpers/json_readers.h"

QJsonObject ClienteDraft::toJson() const {
    // The reseller flag travels as a number, where Cliente::toJson sends a JSON bool; the person
    // type and credit limit go exactly as the form holds them.
    return QJsonObject{{QStringLiteral("nome"), nome.trimmed()},
                       {QStringLiteral("tipo_pessoa"), tipoPessoa},
                       {QStringLiteral("cpf_cnpj"), json::trimmedOrNull(cpfCnpj)},
                       {QStringLiteral("inscricao_estadual"), json::trimmedOrNull(inscricaoEstadual)},
                       {QStringLiteral("telefone"), json::trimmedOrNull(telefone)},
                       {QStringLiteral("email"), json::trimmedOrNull(email)},
                       {QStringLiteral("cep"), json::trimmedOrNull(cep)},
                       {QStringLiteral("endereco"), json::trimmedOrNull(endereco)},
                       {QStringLiteral("numero"), json::trimmedOrNull(numero)},
                       {QStringLiteral("bairro"), json::trimmedOrNull(bairro)},
                       {QStringLiteral("cidade"), json::trimmedOrNull(cidade)},
                       {QStringLiteral("estado"), json::optionalToJson(estado)},
                       {QStringLiteral("limite_credito"), limiteCredito},
                       {QStringLiteral("outros_dados"), json::trimmedOrNull(outrosDados)},
                       {QStringLiteral("is_vendedora"), isVendedora ? 1 : 0}};
}
