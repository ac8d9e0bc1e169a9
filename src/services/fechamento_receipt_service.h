#pragma once

#include "models/fechamento_previa.h"
#include "services/pdf/pdf_blocks.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>

// The register-closing receipt: a one-page PDF for a 58 or 80 mm thermal roll.
class FechamentoReceiptService {
public:
    using MoneyFormatter = std::function<QString(double)>;

    // The preview's lines and totals, in the receipt's wording. dataInicio and dataFim come formatted
    // ("dd/MM/yyyy"); larguraMm 58 selects the narrow layout.
    static QCoro::Task<QByteArray> generate(QString nomeCaixa, MoneyFormatter formatMoney, QString dataInicio,
                                            QString dataFim, FechamentoPrevia previa, int larguraMm);

    FechamentoReceiptService() = delete;

private:
    static QByteArray _build(const QString &nomeCaixa, const MoneyFormatter &formatMoney,
                             const QString &dataInicio, const QString &dataFim,
                             const FechamentoPrevia &previa, int larguraMm);
    static pdf::BlockPtr _divider();
};
