#include "models/configuracao.h"

#include <QJsonValue>
#include <QVariant>

namespace {

qint64 readId(const QJsonValue &value) {
    if (value.isDouble()) {
        const double d = value.toDouble();
        return d == static_cast<double>(static_cast<qint64>(d)) ? static_cast<qint64>(d) : 0;
    }
    if (value.isString()) return value.toString().trimmed().toLongLong();
    return 0;
}

std::optional<QString> readOptionalText(const QJsonValue &value) {
    if (value.isNull() || value.isUndefined()) return std::nullopt;
    if (value.isString()) return value.toString();
    return value.toVariant().toString();
}

QJsonValue optionalToJson(const std::optional<QString> &text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

Configuracao Configuracao::fromJson(const QJsonObject &json) {
    Configuracao c;
    c.id = readId(json.value(QStringLiteral("id")));
    c.chave = readOptionalText(json.value(QStringLiteral("chave"))).value_or(QString());
    c.valor = readOptionalText(json.value(QStringLiteral("valor")));
    c.grupo = readOptionalText(json.value(QStringLiteral("grupo")));
    c.descricao = readOptionalText(json.value(QStringLiteral("descricao")));
    return c;
}

QJsonObject Configuracao::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("chave"), chave);
    o.insert(QStringLiteral("valor"), optionalToJson(valor));
    o.insert(QStringLiteral("grupo"), optionalToJson(grupo));
    o.insert(QStringLiteral("descricao"), optionalToJson(descricao));
    return o;
}
