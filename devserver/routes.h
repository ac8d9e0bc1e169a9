#pragma once

#include <QJsonObject>
#include <QString>

class DevServer;

// Each area of the server keeps its routes in routes_<area>.cpp and is listed in routes.cpp.
void registerAllRoutes(DevServer &server);
// Derived data a seed needs after loading (hashed passwords and the like).
void prepareSeed(DevServer &server);

void registerCoreRoutes(DevServer &server);
void registerCaixaRoutes(DevServer &server);

// Moves a register's cash: records the movement ("entrada" or "saida") and changes "saldo_atual".
// Routes of other areas that bring cash into a register (a sale's cash part, categoria "venda") call
// this, so that the register's summary and closing see it. Answers the movement, or {} for an
// unknown register.
QJsonObject registrarMovimentoCaixa(DevServer &server, qint64 caixaId, const QString &tipo, double valor,
                                    const QString &descricao, const QString &categoria);
