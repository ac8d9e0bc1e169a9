#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One movement of a register's cash.
struct CaixaMovimento {
    QString tipo;
    double valor = 0.0;
    std::optional<QString> descricao;
    QString criadoEm; // the server's date text

    static CaixaMovimento fromJson(const QJsonObject &json);

    bool operator==(const CaixaMovimento &) const = default;
};
