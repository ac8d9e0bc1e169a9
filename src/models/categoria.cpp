/*
 * Converts a category to and from the server's JSON with the same three keys; the id is read with
 * the strict integer reader.
 */
#include "models/categoria.h"

#include "helpers/json_readers.h"

Categoria Categoria::fromJson(const QJsonObject &json) {
    Categoria c;
    c.id = json::readStrictInt(json, QStringLiteral("id"));
    c.nome = json::readText(json, QStringLiteral("nome"));
    c.ativo = json::readBool(json, QStringLiteral("ativo"));
    return c;
}

QJsonObject Categoria::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("nome"), nome);
    o.insert(QStringLiteral("ativo"), ativo);
    return o;
}
