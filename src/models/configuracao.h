/*
 * Declares a server configuration entry: a key with an optional value, group and description,
 * convertible to and from JSON.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One server-side configuration entry.
struct Configuracao {
    qint64 id = 0;
    QString chave;
    std::optional<QString> valor;
    std::optional<QString> grupo;
    std::optional<QString> descricao;

    static Configuracao fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};
