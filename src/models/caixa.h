#pragma once

#include <QJsonObject>
#include <QString>

// A cash register.
struct Caixa {
    qint64 id = 0;
    QString nome;
    double saldoAtual = 0.0;
    QString status = QStringLiteral("fechado");

    // A register with any other status is neither open nor closed.
    bool isAberto() const { return status == QLatin1String("aberto"); }
    bool isFechado() const { return status == QLatin1String("fechado"); }

    static Caixa fromJson(const QJsonObject &json);
};
