/*
 * Maps a supplier to and from the server's JSON. Both directions walk the same kTextFields table
 * of key and pointer-to-member pairs, so adding an optional text field takes one line there. The
 * id, razao_social and ativo fields are handled on their own.
 */
#include "models/fornecedor.h"

#include "helpers/json_readers.h"

namespace {

// The optional text fields, in the order the server lists them.
struct TextField {
    const char *key;
    // A pointer to member, so f.*member reaches that field of a given Fornecedor.
    std::optional<QString> Fornecedor::*member;
};

const TextField kTextFields[] = {
    {"nome_fantasia", &Fornecedor::nomeFantasia},
    {"cnpj", &Fornecedor::cnpj},
    {"inscricao_estadual", &Fornecedor::inscricaoEstadual},
    {"inscricao_municipal", &Fornecedor::inscricaoMunicipal},
    {"telefone", &Fornecedor::telefone},
    {"email", &Fornecedor::email},
    {"contato", &Fornecedor::contato},
    {"endereco", &Fornecedor::endereco},
    {"numero", &Fornecedor::numero},
    {"bairro", &Fornecedor::bairro},
    {"cidade", &Fornecedor::cidade},
    {"estado", &Fornecedor::estado},
    {"cep", &Fornecedor::cep},
    {"observacoes", &Fornecedor::observacoes},
};

} // namespace

Fornecedor Fornecedor::fromJson(const QJsonObject &json) {
    Fornecedor f;
    f.id = json::readInt(json, QStringLiteral("id"));
    f.razaoSocial = json::readText(json, QStringLiteral("razao_social"));
    for (const TextField &field : kTextFields)
        f.*field.member = json::readOptionalText(json, QLatin1String(field.key));
    f.ativo = json::readBool(json, QStringLiteral("ativo"));
    return f;
}

QJsonObject Fornecedor::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("razao_social"), razaoSocial);
    for (const TextField &field : kTextFields)
        o.insert(QLatin1String(field.key), json::optionalToJson(this->*field.member));
    o.insert(QStringLiteral("ativo"), ativo);
    return o;
}
