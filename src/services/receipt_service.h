#pragma once

#include "services/pdf/pdf_blocks.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

// The receipt of a recorded sale: a one-page PDF for a 58 or 80 mm thermal roll, as tall as its content.
// The checkout prints it right after a sale with the issuer it loaded; the sales history reprints past
// sales without one.
class ReceiptService {
public:
    // venda: the sale as the server answers it ("numero", "criado_em", "itens", "subtotal", "desconto_valor",
    // "total", "forma_pagamento", "pagamentos", "valor_recebido", "troco"); every key may be missing.
    // Throws FormatException when "itens" or "pagamentos" is not a list of objects.
    static QCoro::Task<QByteArray> generateReceipt(QString operador, int larguraMm, QJsonObject venda,
                                                   std::optional<QJsonObject> emitente = std::nullopt);

    // An item's quantity as printed: weighed items in kilograms with three decimals ("0.250kg", also for
    // items sold in grams, which the server keeps in kilograms), whole quantities without decimals ("2"),
    // any other with three ("1.500").
    static QString _formatQtd(const QString &unidade, double quantidade);

    ReceiptService() = delete;

private:
    static QByteArray _build(const QString &operador, int larguraMm, const QJsonObject &venda,
                             const std::optional<QJsonObject> &emitente);
    static QString _currencyFormat(double value);
    static pdf::BlockPtr _infoRow(const QString &label, const QString &value, const pdf::TextStyle &style);
    static pdf::BlockPtr _divider();
};
