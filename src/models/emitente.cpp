/*
 * Reads the issuing company's record, every field as optional text under a key of the same name.
 */
#include "models/emitente.h"

#include "helpers/json_readers.h"

Emitente Emitente::fromJson(const QJsonObject &json) {
    // The lambda wraps each literal key in QLatin1String and reads it as optional text, so each
    // line below names only its key and field.
    const auto texto = [&json](const char *chave) {
        return json::readOptionalText(json, QLatin1String(chave));
    };
    Emitente e;
    e.razaoSocial = texto("razao_social");
    e.nomeFantasia = texto("nome_fantasia");
    e.cnpj = texto("cnpj");
    e.inscricaoEstadual = texto("inscricao_estadual");
    e.inscricaoMunicipal = texto("inscricao_municipal");
    e.endereco = texto("endereco");
    e.numero = texto("numero");
    e.complemento = texto("complemento");
    e.bairro = texto("bairro");
    e.cidade = texto("cidade");
    e.estado = texto("estado");
    e.cep = texto("cep");
    e.telefone = texto("telefone");
    e.email = texto("email");
    return e;
}
