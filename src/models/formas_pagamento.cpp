/*
 * Keeps each screen's payment-method table as a function-local static, built on its first call and
 * returned by reference, so all callers share one list per table for the life of the program.
 * rotuloEm finds a code by exact, case-sensitive comparison in table order and returns the first
 * match. rotuloOuCodigo is built on rotuloEm, and rotulosECodigos walks the table the same way.
 * One code can carry different labels in different tables ("cartao_credito" is "Cartao Credito",
 * "Credito" or "CARTAO CRED."), so the caller must pick the table of the screen it draws.
 */
#include "models/formas_pagamento.h"

namespace FormasPagamento {

std::optional<QString> rotuloEm(const QList<FormaPagamento> &tabela, const QString &codigo) {
    for (const FormaPagamento &forma : tabela)
        if (forma.codigo == codigo) return forma.rotulo;
    return std::nullopt;
}

QString rotuloOuCodigo(const QList<FormaPagamento> &tabela, const QString &codigo) {
    // A code the table lacks comes back unchanged, so a miss cannot be told apart from a label
    // equal to its code.
    return rotuloEm(tabela, codigo).value_or(codigo);
}

QList<std::pair<QString, QString>> rotulosECodigos(const QList<FormaPagamento> &tabela) {
    QList<std::pair<QString, QString>> opcoes;
    // Reserved to the table's size, so the list never regrows; each pair puts the label first and
    // the code second, the reverse of FormaPagamento's field order.
    opcoes.reserve(tabela.size());
    for (const FormaPagamento &forma : tabela)
        opcoes.append({forma.rotulo, forma.codigo});
    return opcoes;
}

const QList<FormaPagamento> &daVenda() {
    // Holds both the generic "cartao" and the specific card codes, so a sale is named whichever of
    // them it carries.
    static const QList<FormaPagamento> tabela{
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("cartao"), QStringLiteral("Cartao")},
        {QStringLiteral("cartao_credito"), QStringLiteral("Cartao Credito")},
        {QStringLiteral("cartao_debito"), QStringLiteral("Cartao Debito")},
        {QStringLiteral("pix"), QStringLiteral("PIX")},
        {QStringLiteral("crediario"), QStringLiteral("Crediario")},
    };
    return tabela;
}

const QList<FormaPagamento> &doCaixa() {
    // No "cartao" entry here, so the buttons offer only the credit and debit codes.
    static const QList<FormaPagamento> tabela{
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("cartao_credito"), QStringLiteral("Credito")},
        {QStringLiteral("cartao_debito"), QStringLiteral("Debito")},
        {QStringLiteral("pix"), QStringLiteral("Pix")},
        {QStringLiteral("crediario"), QStringLiteral("Crediario")},
    };
    return tabela;
}

const QList<FormaPagamento> &daListaDeVendas() {
    static const QList<FormaPagamento> tabela{
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("pix"), QStringLiteral("PIX")},
        {QStringLiteral("cartao"), QStringLiteral("Cartao")},
        {QStringLiteral("cartao_credito"), QStringLiteral("Credito")},
        {QStringLiteral("cartao_debito"), QStringLiteral("Debito")},
        {QStringLiteral("crediario"), QStringLiteral("Crediario")},
    };
    return tabela;
}

const QList<FormaPagamento> &doFechamento() {
    // No "crediario" entry: the closing preview shows that code through its fallback, as
    // "crediario" on the dialog and "CREDIARIO" on the receipt.
    static const QList<FormaPagamento> tabela{
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("cartao_credito"), QStringLiteral("Cartao Credito")},
        {QStringLiteral("cartao_debito"), QStringLiteral("Cartao Debito")},
        {QStringLiteral("pix"), QStringLiteral("PIX")},
    };
    return tabela;
}

const QList<FormaPagamento> &doReciboDeFechamento() {
    // Holds the same four codes as doFechamento, so the dialog and the receipt fall back on the
    // same codes.
    static const QList<FormaPagamento> tabela{
        {QStringLiteral("dinheiro"), QStringLiteral("DINHEIRO")},
        {QStringLiteral("cartao_credito"), QStringLiteral("CARTAO CRED.")},
        {QStringLiteral("cartao_debito"), QStringLiteral("CARTAO DEB.")},
        {QStringLiteral("pix"), QStringLiteral("PIX")},
    };
    return tabela;
}

const QList<FormaPagamento> &doAcerto() {
    // These labels carry accents, and rotuloEm and rotuloOuCodigo return them exactly as written.
    static const QList<FormaPagamento> tabela{
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("pix"), QStringLiteral("PIX")},
        {QStringLiteral("cartao_credito"), QStringLiteral("Cartão Crédito")},
        {QStringLiteral("cartao_debito"), QStringLiteral("Cartão Débito")},
        {QStringLiteral("transferencia"), QStringLiteral("Transferência")},
    };
    return tabela;
}

const QList<FormaPagamento> &daListaDeCompras() {
    static const QList<FormaPagamento> tabela{
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("cartao"), QStringLiteral("Cartao")},
        {QStringLiteral("pix"), QStringLiteral("PIX")},
        {QStringLiteral("boleto"), QStringLiteral("Boleto")},
        {QStringLiteral("transferencia"), QStringLiteral("Transferencia")},
    };
    return tabela;
}

const QList<FormaPagamento> &doFormularioDeCompra() {
    static const QList<FormaPagamento> tabela{
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("cartao"), QStringLiteral("Cartao")},
        {QStringLiteral("pix"), QStringLiteral("Pix")},
        {QStringLiteral("boleto"), QStringLiteral("Boleto")},
        {QStringLiteral("transferencia"), QStringLiteral("Transferencia")},
    };
    return tabela;
}

const QList<FormaPagamento> &dasContas() {
    // The only table with an "outros" code; dasParcelas copies this table, so any change here also
    // reaches it.
    static const QList<FormaPagamento> tabela{
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("pix"), QStringLiteral("PIX")},
        {QStringLiteral("cartao_credito"), QStringLiteral("Cartao Credito")},
        {QStringLiteral("cartao_debito"), QStringLiteral("Cartao Debito")},
        {QStringLiteral("boleto"), QStringLiteral("Boleto")},
        {QStringLiteral("transferencia"), QStringLiteral("Transferencia")},
        {QStringLiteral("outros"), QStringLiteral("Outros")},
    };
    return tabela;
}

const QList<FormaPagamento> &dasParcelas() {
    // Built once by copying dasContas and dropping "boleto", so it keeps dasContas's order and
    // takes in any entry added there.
    static const QList<FormaPagamento> tabela = [] {
        QList<FormaPagamento> formas = dasContas();
        formas.removeIf([](const FormaPagamento &f) { return f.codigo == QLatin1String("boleto"); });
        return formas;
    }();
    return tabela;
}

const QList<FormaPagamento> &daPizza() {
    // Holds both the short "credito"/"debito" codes and the "cartao_credito"/"cartao_debito" ones,
    // so a slice is named whichever code it carries.
    static const QList<FormaPagamento> tabela{
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("pix"), QStringLiteral("PIX")},
        {QStringLiteral("credito"), QStringLiteral("Credito")},
        {QStringLiteral("debito"), QStringLiteral("Debito")},
        // The codes the checkout records, named as the other screens name them.
        {QStringLiteral("cartao_credito"), QStringLiteral("Cartao Credito")},
        {QStringLiteral("cartao_debito"), QStringLiteral("Cartao Debito")},
        {QStringLiteral("crediario"), QStringLiteral("Crediario")},
        {QStringLiteral("cheque"), QStringLiteral("Cheque")},
        {QStringLiteral("boleto"), QStringLiteral("Boleto")},
    };
    return tabela;
}

const QList<FormaPagamento> &daOrdemDeServico() {
    static const QList<FormaPagamento> tabela{
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("cartao_credito"), QStringLiteral("Cartao Credito")},
        {QStringLiteral("cartao_debito"), QStringLiteral("Cartao Debito")},
        {QStringLiteral("pix"), QStringLiteral("PIX")},
        {QStringLiteral("boleto"), QStringLiteral("Boleto")},
        {QStringLiteral("transferencia"), QStringLiteral("Transferencia")},
    };
    return tabela;
}

const QList<FormaPagamento> &restituicaoDasDevolucoes() {
    // "credito" here names a way of giving money back, so it should be looked up only in these
    // three return tables.
    static const QList<FormaPagamento> tabela{
        {QStringLiteral("credito"), QStringLiteral("Crédito")},
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("troca"), QStringLiteral("Troca")},
    };
    return tabela;
}

const QList<FormaPagamento> &restituicaoDoDetalheDeDevolucao() {
    // The three return tables hold the same three codes, each in its own order and wording.
    static const QList<FormaPagamento> tabela{
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("credito"), QStringLiteral("Crédito ao Cliente")},
        {QStringLiteral("troca"), QStringLiteral("Troca por Produto")},
    };
    return tabela;
}

const QList<FormaPagamento> &restituicaoDaTrocaNoCaixa() {
    static const QList<FormaPagamento> tabela{
        {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("credito"), QStringLiteral("Credito na loja")},
        {QStringLiteral("troca"), QStringLiteral("Troca por produtos")},
    };
    return tabela;
}

} // namespace FormasPagamento
