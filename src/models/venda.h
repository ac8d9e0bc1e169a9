#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A sale or quote as the lists show it.
struct Venda {
    qint64 id = 0;
    QString numero;
    QString tipo = QStringLiteral("Venda");        // "Venda" or "Orcamento"
    QString status = QStringLiteral("finalizada"); // "finalizada", "cancelada", "orcamento"
    std::optional<QString> formaPagamento;
    double desconto = 0.0;
    double total = 0.0;
    qint64 totalItens = 0;
    QString criadoEm; // the server's date text

    static Venda fromJson(const QJsonObject &json);
    bool operator==(const Venda &) const = default;
};
