/*
 * Checks each payment-method table in FormasPagamento against its exact codes and labels, in
 * order, along with the lookups built on a table. tabelas maps each row's table name to the
 * function that returns that table, so data rows can name a table as a string.
 * everyTableCodeByCode compares a table whole, then probes rotuloEm, rotuloOuCodigo and
 * rotulosECodigos with listed and unlisted codes. A last test checks that the sale table shows an
 * unlisted code unchanged.
 */
#include <QHash>
#include <QTest>

#include "models/formas_pagamento.h"
#include "test_main.h"

#include <optional>
#include <utility>

namespace tst_formas_pagamento {

using Tabela = const QList<FormaPagamento> &(*)();
// Code and label, in the table's order.
using Formas = QList<std::pair<QString, QString>>;

// A function-local static, so the map is built on the first call and the returned reference stays
// valid. Its keys must match the tabela column of the data rows exactly.
const QHash<QString, Tabela> &tabelas() {
    using namespace FormasPagamento;
    static const QHash<QString, Tabela> todas{
        {QStringLiteral("daVenda"), &daVenda},
        {QStringLiteral("doCaixa"), &doCaixa},
        {QStringLiteral("daListaDeVendas"), &daListaDeVendas},
        {QStringLiteral("doFechamento"), &doFechamento},
        {QStringLiteral("doReciboDeFechamento"), &doReciboDeFechamento},
        {QStringLiteral("doAcerto"), &doAcerto},
        {QStringLiteral("daListaDeCompras"), &daListaDeCompras},
        {QStringLiteral("doFormularioDeCompra"), &doFormularioDeCompra},
        {QStringLiteral("dasContas"), &dasContas},
        {QStringLiteral("dasParcelas"), &dasParcelas},
        {QStringLiteral("daPizza"), &daPizza},
        {QStringLiteral("daOrdemDeServico"), &daOrdemDeServico},
        {QStringLiteral("restituicaoDasDevolucoes"), &restituicaoDasDevolucoes},
        {QStringLiteral("restituicaoDoDetalheDeDevolucao"), &restituicaoDoDetalheDeDevolucao},
        {QStringLiteral("restituicaoDaTrocaNoCaixa"), &restituicaoDaTrocaNoCaixa},
    };
    return todas;
}

// The payment methods' words, place by place: tables that look alike differ in a word, an accent or a
// capital, and a label swapped between two codes reads as a right one on screen.
class TestFormasPagamento : public QObject {
    Q_OBJECT

private slots:
    // Every table whole: its codes, each one's label, and the order the place offers them in.
    void everyTableCodeByCode_data() {
        // Each row names a table and lists its (code, label) pairs in the order the table holds
        // them.
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<Formas>("formas");
        // Full card names, plus a generic cartao code next to the two specific ones.
        QTest::newRow("a sale in full: sales report, sale receipt, quote conversion")
            << "daVenda" << Formas{{"dinheiro", "Dinheiro"},
                                   {"cartao", "Cartao"},
                                   {"cartao_credito", "Cartao Credito"},
                                   {"cartao_debito", "Cartao Debito"},
                                   {"pix", "PIX"},
                                   {"crediario", "Crediario"}};
        // The checkout has no generic cartao, shortens the card labels to Credito and Debito, and
        // writes Pix in mixed case.
        QTest::newRow("the checkout's buttons") << "doCaixa"
                                                << Formas{{"dinheiro", "Dinheiro"},
                                                          {"cartao_credito", "Credito"},
                                                          {"cartao_debito", "Debito"},
                                                          {"pix", "Pix"},
                                                          {"crediario", "Crediario"}};
        // Same six codes as daVenda but in another order and with short card labels, so order is
        // checked as well as content.
        QTest::newRow("the sales list and a sale's details")
            << "daListaDeVendas" << Formas{{"dinheiro", "Dinheiro"},    {"pix", "PIX"},
                                           {"cartao", "Cartao"},        {"cartao_credito", "Credito"},
                                           {"cartao_debito", "Debito"}, {"crediario", "Crediario"}};
        // Four methods, with neither cartao nor crediario.
        QTest::newRow("the register closing") << "doFechamento"
                                              << Formas{{"dinheiro", "Dinheiro"},
                                                        {"cartao_credito", "Cartao Credito"},
                                                        {"cartao_debito", "Cartao Debito"},
                                                        {"pix", "PIX"}};
        // The closing's four codes with uppercase labels, the card names shortened.
        QTest::newRow("the closing receipt") << "doReciboDeFechamento"
                                             << Formas{{"dinheiro", "DINHEIRO"},
                                                       {"cartao_credito", "CARTAO CRED."},
                                                       {"cartao_debito", "CARTAO DEB."},
                                                       {"pix", "PIX"}};
        // Labels here carry accents, and transferencia joins the list.
        QTest::newRow("the consignment settlement") << "doAcerto"
                                                    << Formas{{"dinheiro", "Dinheiro"},
                                                              {"pix", "PIX"},
                                                              {"cartao_credito", "Cartão Crédito"},
                                                              {"cartao_debito", "Cartão Débito"},
                                                              {"transferencia", "Transferência"}};
        QTest::newRow("the purchases list") << "daListaDeCompras"
                                            << Formas{{"dinheiro", "Dinheiro"},
                                                      {"cartao", "Cartao"},
                                                      {"pix", "PIX"},
                                                      {"boleto", "Boleto"},
                                                      {"transferencia", "Transferencia"}};
        // Differs from the purchases list only in Pix against PIX.
        QTest::newRow("the purchase form") << "doFormularioDeCompra"
                                           << Formas{{"dinheiro", "Dinheiro"},
                                                     {"cartao", "Cartao"},
                                                     {"pix", "Pix"},
                                                     {"boleto", "Boleto"},
                                                     {"transferencia", "Transferencia"}};
        // Shared by the next two rows; seven methods ending with outros.
        const Formas contas{{"dinheiro", "Dinheiro"},
                            {"pix", "PIX"},
                            {"cartao_credito", "Cartao Credito"},
                            {"cartao_debito", "Cartao Debito"},
                            {"boleto", "Boleto"},
                            {"transferencia", "Transferencia"},
                            {"outros", "Outros"}};
        QTest::newRow("the settlement of payables and receivables") << "dasContas" << contas;
        // QList is a value type, so removing from this copy leaves the contas row with all seven
        // entries; index 4 is boleto.
        Formas parcelas = contas;
        parcelas.removeAt(4); // an instalment is not paid by a bank slip
        QTest::newRow("the payment of a store-credit instalment") << "dasParcelas" << parcelas;
        // The pie names the card codes the checkout records as the other screens do.
        QTest::newRow("the payment pie") << "daPizza"
                                         << Formas{{"dinheiro", "Dinheiro"},
                                                   {"pix", "PIX"},
                                                   {"credito", "Credito"},
                                                   {"debito", "Debito"},
                                                   {"cartao_credito", "Cartao Credito"},
                                                   {"cartao_debito", "Cartao Debito"},
                                                   {"crediario", "Crediario"},
                                                   {"cheque", "Cheque"},
                                                   {"boleto", "Boleto"}};
        QTest::newRow("the finishing of a service order") << "daOrdemDeServico"
                                                          << Formas{{"dinheiro", "Dinheiro"},
                                                                    {"cartao_credito", "Cartao Credito"},
                                                                    {"cartao_debito", "Cartao Debito"},
                                                                    {"pix", "PIX"},
                                                                    {"boleto", "Boleto"},
                                                                    {"transferencia", "Transferencia"}};
        // The three refund tables share the codes credito, dinheiro and troca, but differ in order
        // and wording; this credito is a separate code from cartao_credito.
        QTest::newRow("the refund in the returns list and the new return")
            << "restituicaoDasDevolucoes"
            << Formas{{"credito", "Crédito"}, {"dinheiro", "Dinheiro"}, {"troca", "Troca"}};
        QTest::newRow("the refund in a return's details") << "restituicaoDoDetalheDeDevolucao"
                                                          << Formas{{"dinheiro", "Dinheiro"},
                                                                    {"credito", "Crédito ao Cliente"},
                                                                    {"troca", "Troca por Produto"}};
        QTest::newRow("the refund in the checkout's exchange")
            << "restituicaoDaTrocaNoCaixa"
            << Formas{
                   {"dinheiro", "Dinheiro"}, {"credito", "Credito na loja"}, {"troca", "Troca por produtos"}};
    }

    // Checks the name first, because QHash::value on a missing key returns a null function pointer
    // that the next line would call.
    void everyTableCodeByCode() {
        QFETCH(QString, tabela);
        QFETCH(Formas, formas);
        QVERIFY(tabelas().contains(tabela));
        const QList<FormaPagamento> &lista = tabelas().value(tabela)();
        // Reading the table back as (code, label) pairs lets one comparison cover codes, labels
        // and order.
        Formas lidas;
        for (const FormaPagamento &forma : lista)
            lidas.append({forma.codigo, forma.rotulo});
        QCOMPARE(lidas, formas);
        QList<std::pair<QString, QString>> opcoes;
        // Every listed code must reach its own label through both lookups.
        for (const auto &[codigo, rotulo] : formas) {
            QCOMPARE(FormasPagamento::rotuloEm(lista, codigo), std::optional<QString>(rotulo));
            QCOMPARE(FormasPagamento::rotuloOuCodigo(lista, codigo), rotulo);
            // rotulosECodigos pairs label first and code second, so the expected list is built the
            // other way round.
            opcoes.append({rotulo, codigo});
        }
        // A choice offers the labels in the table's order, each carrying its code.
        QCOMPARE(FormasPagamento::rotulosECodigos(lista), opcoes);
        // Codes match exactly; whatever a place shows for another code is its own.
        QCOMPARE(FormasPagamento::rotuloEm(lista, formas.first().first.toUpper()), std::nullopt);
        // A code missing from the table and the empty string have no label, and rotuloOuCodigo
        // falls back to the unlisted code itself.
        QCOMPARE(FormasPagamento::rotuloEm(lista, QStringLiteral("vale_refeicao")), std::nullopt);
        QCOMPARE(FormasPagamento::rotuloEm(lista, QString()), std::nullopt);
        QCOMPARE(FormasPagamento::rotuloOuCodigo(lista, QStringLiteral("vale_refeicao")),
                 QStringLiteral("vale_refeicao"));
    }

    // A method the table does not hold shows as it came, letter for letter.
    void aSalesUnknownMethodShowsAsItCame_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("known") << "cartao_debito"
                               << "Cartao Debito";
        // boleto is in other tables but not the sale's, so it shows as given.
        QTest::newRow("unknown") << "boleto"
                                 << "boleto";
        // Matching is case-sensitive, so CARTAO does not find cartao.
        QTest::newRow("capitals") << "CARTAO"
                                  << "CARTAO";
        // An empty code gives an empty label.
        QTest::newRow("empty") << ""
                               << "";
    }

    void aSalesUnknownMethodShowsAsItCame() {
        QFETCH(QString, codigo);
        QFETCH(QString, rotulo);
        QCOMPARE(FormasPagamento::rotuloOuCodigo(FormasPagamento::daVenda(), codigo), rotulo);
    }
};

TAREVO_TEST_APPLESS_MAIN(TestFormasPagamento)

} // namespace tst_formas_pagamento

#include "tst_formas_pagamento.moc"
