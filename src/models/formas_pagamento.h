#pragma once

#include <QList>
#include <QString>

#include <optional>

// A payment method as one place names it: its code and its label there.
struct FormaPagamento {
    QString codigo;
    QString rotulo;
};

// The payment methods' labels, one table per meaning: each place that names methods in its own words has
// its own table here, in the order it offers them. Tables whose words differ are kept apart on purpose.
namespace FormasPagamento {

// The label the table gives a code; none when the table does not hold it.
std::optional<QString> rotuloEm(const QList<FormaPagamento> &tabela, const QString &codigo);

// A sale's method in full ("Cartao Credito", "PIX"): the sales report, the sale receipt (in capitals) and
// the conversion of a quote into a sale.
const QList<FormaPagamento> &daVenda();
// A sale's method in full, or the code as it came when the table does not hold it.
QString rotuloDaVenda(const QString &codigo);
// The checkout's payment buttons, short ("Credito", "Pix").
const QList<FormaPagamento> &doCaixa();
// The sales list and a sale's details, short ("Credito", "PIX").
const QList<FormaPagamento> &daListaDeVendas();
// The register closing's preview, for its sales by method.
const QList<FormaPagamento> &doFechamento();
// The closing receipt, in capitals and abbreviated ("CARTAO CRED.").
const QList<FormaPagamento> &doReciboDeFechamento();
// The methods a consignment settlement offers, with their accents.
const QList<FormaPagamento> &doAcerto();
// The purchases list.
const QList<FormaPagamento> &daListaDeCompras();
// The methods the purchase form offers ("Pix").
const QList<FormaPagamento> &doFormularioDeCompra();
// The methods a payable or receivable is settled by.
const QList<FormaPagamento> &dasContas();
// The same without the bank slip: a store-credit instalment is not paid by one.
const QList<FormaPagamento> &dasParcelas();
// The payment pie's legend.
const QList<FormaPagamento> &daPizza();

} // namespace FormasPagamento
