#include "models/emitente.h"

#include "helpers/json_readers.h"

const QList<Emitente::Campo> &Emitente::campos() {
    static const QList<Campo> lista{
        {QStringLiteral("razao_social"), &Emitente::razaoSocial},
        {QStringLiteral("nome_fantasia"), &Emitente::nomeFantasia},
        {QStringLiteral("cnpj"), &Emitente::cnpj},
        {QStringLiteral("inscricao_estadual"), &Emitente::inscricaoEstadual},
        {QStringLiteral("inscricao_municipal"), &Emitente::inscricaoMunicipal},
        {QStringLiteral("endereco"), &Emitente::endereco},
        {QStringLiteral("numero"), &Emitente::numero},
        {QStringLiteral("complemento"), &Emitente::complemento},
        {QStringLiteral("bairro"), &Emitente::bairro},
        {QStringLiteral("cidade"), &Emitente::cidade},
        {QStringLiteral("estado"), &Emitente::estado},
        {QStringLiteral("cep"), &Emitente::cep},
        {QStringLiteral("telefone"), &Emitente::telefone},
        {QStringLiteral("email"), &Emitente::email},
    };
    return lista;
}

Emitente Emitente::fromJson(const QJsonObject &json) {
    Emitente e;
    for (const Campo &campo : campos())
        e.*campo.membro = json::readOptionalText(json, campo.chave);
    return e;
}

QJsonObject Emitente::toJson() const {
    QJsonObject o;
    for (const Campo &campo : campos())
        o.insert(campo.chave, (this->*campo.membro).value_or(QString()));
    return o;
}
