/*
 * Holds one catalogue service as read from JSON, with zero, empty or inactive defaults and
 * field-by-field equality.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A service of the service catalogue.
struct Servico {
    qint64 id = 0;
    QString descricao;
    double preco = 0.0;
    double comissaoFixa = 0.0;
    std::optional<QString> outrosDados;
    bool ativo = false;

    bool operator==(const Servico &) const = default;

    static Servico fromJson(const QJsonObject &json);
};
