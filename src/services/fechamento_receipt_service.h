#pragma once

#include "services/pdf/pdf_blocks.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QString>

#include <functional>

class QJsonValue;

// The register-closing receipt: a one-page PDF for a 58 or 80 mm thermal roll.
class FechamentoReceiptService {
public:
    using MoneyFormatter = std::function<QString(double)>;

    // vendasPorForma: objects with "forma_pagamento", "quantidade", "total";
    // movimentosPorCategoria: objects with "tipo", "categoria", "quantidade", "total".
    // dataInicio and dataFim come formatted ("dd/MM/yyyy"); larguraMm 58 selects the narrow layout.
    static QCoro::Task<QByteArray> generate(QString nomeCaixa, MoneyFormatter formatMoney, QString dataInicio,
                                            QString dataFim, QJsonArray vendasPorForma,
                                            QJsonArray movimentosPorCategoria, double totalEntradas,
                                            double totalSaidas, double saldoEsperado, int larguraMm);

    FechamentoReceiptService() = delete;

private:
    static QByteArray _build(const QString &nomeCaixa, const MoneyFormatter &formatMoney,
                             const QString &dataInicio, const QString &dataFim,
                             const QJsonArray &vendasPorForma, const QJsonArray &movimentosPorCategoria,
                             double totalEntradas, double totalSaidas, double saldoEsperado, int larguraMm);
    static pdf::BlockPtr _divider();
    static QString _formatCategoria(const QJsonValue &categoria);
    static QString _formatFormaPag(const QJsonValue &forma);
};
