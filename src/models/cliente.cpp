/*
 * Converts a customer between the server's JSON and the struct. Reading fills every field, the id
 * included, and keeps absent optional texts absent; writing sends each optional text through
 * optionalToJson and leaves the id out.
 */
#include "models/cliente.h"

#include "helpers/json_readers.h"

Cliente Cliente::fromJson(const QJsonObject &json) {
    Cliente c;
    c.id = json::readInt(json, QStringLiteral("id"));
    c.nome = json::readText(json, QStringLiteral("nome"));
    // The person type's fallback is "F", the struct's own default.
    c.tipoPessoa = json::readText(json, QStringLiteral("tipo_pessoa"), QStringLiteral("F"));
    c.cpfCnpj = json::readOptionalText(json, QStringLiteral("cpf_cnpj"));
    c.inscricaoEstadual = json::readOptionalText(json, QStringLiteral("inscricao_estadual"));
    c.telefone = json::readOptionalText(json, QStringLiteral("telefone"));
    c.email = json::readOptionalText(json, QStringLiteral("email"));
    c.cep = json::readOptionalText(json, QStringLiteral("cep"));
    c.endereco = json::readOptionalText(json, QStringLiteral("endereco"));
    c.numero = json::readOptionalText(json, QStringLiteral("numero"));
    c.bairro = json::readOptionalText(json, QStringLiteral("bairro"));
    c.cidade = json::readOptionalText(json, QStringLiteral("cidade"));
    c.estado = json::readOptionalText(json, QStringLiteral("estado"));
    // The credit limit is read as a double, and written back the same way by toJson.
    c.limiteCredito = json::readDouble(json, QStringLiteral("limite_credito"));
    c.outrosDados = json::readOptionalText(json, QStringLiteral("outros_dados"));
    // Both flags are read as JSON booleans through readBool.
    c.ativo = json::readBool(json, QStringLiteral("ativo"));
    c.isVendedora = json::readBool(json, QStringLiteral("is_vendedora"));
    return c;
}

// Unlike ClienteDraft::toJson, this writes texts untrimmed and includes the active flag.
QJsonObject Cliente::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("nome"), nome);
    o.insert(QStringLiteral("tipo_pessoa"), tipoPessoa);
    // An absent optional text goes through optionalToJson, while ClienteDraft blanks out empty
    // texts with trimmedOrNull instead.
    o.insert(QStringLiteral("cpf_cnpj"), json::optionalToJson(cpfCnpj));
    o.insert(QStringLiteral("inscricao_estadual"), json::optionalToJson(inscricaoEstadual));
    o.insert(QStringLiteral("telefone"), json::optionalToJson(telefone));
    o.insert(QStringLiteral("email"), json::optionalToJson(email));
    o.insert(QStringLiteral("cep"), json::optionalToJson(cep));
    o.insert(QStringLiteral("endereco"), json::optionalToJson(endereco));
    o.insert(QStringLiteral("numero"), json::optionalToJson(numero));
    o.insert(QStringLiteral("bairro"), json::optionalToJson(bairro));
    o.insert(QStringLiteral("cidade"), json::optionalToJson(cidade));
    o.insert(QStringLiteral("estado"), json::optionalToJson(estado));
    o.insert(QStringLiteral("limite_credito"), limiteCredito);
    o.insert(QStringLiteral("outros_dados"), json::optionalToJson(outrosDados));
    o.insert(QStringLiteral("ativo"), ativo);
    // Sent as a JSON bool here, whereas ClienteDraft sends the number 1 or 0.
    o.insert(QStringLiteral("is_vendedora"), isVendedora);
    return o;
}
