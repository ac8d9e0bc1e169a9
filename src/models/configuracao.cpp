/*
 * Converts a configuration entry between the server's JSON and the struct. The key is plain text,
 * while the value, group and description may be absent and are written back through
 * optionalToJson. Unlike the customer record, the id is both read and written.
 */
#include "models/configuracao.h"

#include "helpers/json_readers.h"

Configuracao Configuracao::fromJson(const QJsonObject &json) {
    Configuracao c;
    c.id = json::readInt(json, QStringLiteral("id"));
    c.chave = json::readText(json, QStringLiteral("chave"));
    c.valor = json::readOptionalText(json, QStringLiteral("valor"));
    c.grupo = json::readOptionalText(json, QStringLiteral("grupo"));
    c.descricao = json::readOptionalText(json, QStringLiteral("descricao"));
    return c;
}

QJsonObject Configuracao::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("chave"), chave);
    o.insert(QStringLiteral("valor"), json::optionalToJson(valor));
    o.insert(QStringLiteral("grupo"), json::optionalToJson(grupo));
    o.insert(QStringLiteral("descricao"), json::optionalToJson(descricao));
    return o;
}
