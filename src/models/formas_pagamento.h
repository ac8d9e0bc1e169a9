#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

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
// The label the table gives a code, or the code as it came when the table does not hold it.
QString rotuloOuCodigo(const QList<FormaPagamento> &tabela, const QString &codigo);
// The table as a choice lists it: (label, code) in the table's order.
QList<std::pair<QString, QString>> rotulosECodigos(const QList<FormaPagamento> &tabela);

// A sale's method in full ("Cartao Credito", "PIX"): the sales report, the sale receipt (in capitals) and
// the conversion of a quote into a sale.
const QList<FormaPagamento> &daVenda();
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
// The methods a service order is finished with. The order stores and sends the label itself
// ("Cartao Credito"), not the code.
const QList<FormaPagamento> &daOrdemDeServico();

// How a return gives the money back ("dinheiro", "credito", "troca"), one table per wording on screen.
// The returns list and the new return's choice, in the order the choice offers them ("Crédito").
const QList<FormaPagamento> &restituicaoDasDevolucoes();
// A return's details, in full ("Crédito ao Cliente").
const QList<FormaPagamento> &restituicaoDoDetalheDeDevolucao();
// The checkout's exchange dialog, without accents ("Credito na loja").
const QList<FormaPagamento> &restituicaoDaTrocaNoCaixa();

} // namespace FormasPagamento
