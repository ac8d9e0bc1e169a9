#pragma once

#include "models/emitente.h"
#include "models/venda_documento.h"
#include "services/pdf/pdf_blocks.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

// The receipt of a recorded sale: a one-page PDF for a 58 or 80 mm thermal roll, as tall as its content.
// The checkout prints it right after a sale with the issuer it loaded; the sales history reprints past
// sales without one.
class ReceiptService {
public:
    // Throws FormatException when the document's "itens" or "pagamentos" was no list of objects.
    static QCoro::Task<QByteArray> generateReceipt(QString operador, int larguraMm, VendaDocumento venda,
                                                   std::optional<Emitente> emitente = std::nullopt);

    // An item's quantity as printed: weighed items in kilograms with three decimals ("0.250kg", also for
    // items sold in grams, which the server keeps in kilograms), whole quantities without decimals ("2"),
    // any other with three ("1.500").
    static QString _formatQtd(const QString &unidade, double quantidade);

    ReceiptService() = delete;

private:
    static QByteArray _build(const QString &operador, int larguraMm, const VendaDocumento &venda,
                             const std::optional<Emitente> &emitente);
    static pdf::BlockPtr _divider();
};
