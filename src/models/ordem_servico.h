/*
 * Holds a service order as listed, read from JSON. The status stays the server's raw text, and the
 * four predicates compare it with exact lowercase codes, so an unknown status matches none of
 * them.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A service order, as its list shows it.
struct OrdemServico {
    qint64 id = 0;
    QString numero;
    QString dataInicio; // the server's date text
    QString status = QStringLiteral("aberta");
    double total = 0.0;
    std::optional<QString> clienteNome;
    std::optional<QString> prestadorNome;

    bool isAberta() const { return status == QLatin1String("aberta"); }
    bool isEmAndamento() const { return status == QLatin1String("em_andamento"); }
    bool isFinalizada() const { return status == QLatin1String("finalizada"); }
    bool isCancelada() const { return status == QLatin1String("cancelada"); }

    bool operator==(const OrdemServico &) const = default;

    static OrdemServico fromJson(const QJsonObject &json);
};
