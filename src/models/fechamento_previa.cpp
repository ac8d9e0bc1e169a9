/*
 * Reads the closing preview from the server's JSON and names its sales and movements in either the
 * dialog's or the receipt's wording. fromJson walks the two arrays, turning each element into a
 * VendaPorForma or a MovimentoPorCategoria, and then reads the three totals. The label methods
 * look codes up in the closing's payment tables or in the category table below. When a code is not
 * found, they fall back to the code itself with blanks for underscores.
 */
#include "models/fechamento_previa.h"

#include "helpers/json_readers.h"
#include "models/formas_pagamento.h"

#include <QJsonArray>

namespace {

using Redacao = FechamentoPrevia::Redacao;

// The categories the closing names, in both wordings.
struct CategoriaDoFechamento {
    // Compared against the category lowercased, so these codes must stay in lower case to ever
    // match.
    QLatin1String codigo;
    QLatin1String dialogo;
    QLatin1String recibo;
};

constexpr CategoriaDoFechamento categoriasDoFechamento[] = {
    {QLatin1String("venda"), QLatin1String("Vendas"), QLatin1String("Vendas")},
    {QLatin1String("transferencia"), QLatin1String("Transferencia"), QLatin1String("Transf.")},
    {QLatin1String("manual"), QLatin1String("Manual"), QLatin1String("Manual")},
    {QLatin1String("importacao_csv"), QLatin1String("Importacao CSV"), QLatin1String("Import. CSV")},
};

QJsonArray listaDoFechamento(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    // A missing key, or one that holds something other than an array, reads as an empty list, so
    // fromJson adds no rows for it.
    return value.isArray() ? value.toArray() : QJsonArray();
}

QString quantidadeDoFechamento(const QJsonObject &item) {
    return json::readText(item, QStringLiteral("quantidade"), QStringLiteral("0"));
}

QString codigoComoTexto(QString codigo) {
    // Takes the code by value so that replace works on a copy, for example "cheque_pre" becomes
    // "cheque pre".
    return codigo.replace(u'_', u' ');
}

} // namespace

QString FechamentoPrevia::VendaPorForma::rotuloForma(Redacao redacao) const {
    const bool recibo = redacao == Redacao::Recibo;
    if (!formaPagamento) return recibo ? QStringLiteral("OUTROS") : QStringLiteral("Outros");
    const auto &tabela = recibo ? FormasPagamento::doReciboDeFechamento() : FormasPagamento::doFechamento();
    // The lookup uses the code lowercased, but a miss shows the code in its own case on the dialog
    // and in upper case on the receipt: "Boleto_X" gives "Boleto X" or "BOLETO X".
    if (const auto rotulo = FormasPagamento::rotuloEm(tabela, formaPagamento->toLower())) return *rotulo;
    return codigoComoTexto(recibo ? formaPagamento->toUpper() : *formaPagamento);
}

QString FechamentoPrevia::MovimentoPorCategoria::rotuloTipo(Redacao redacao) const {
    if (redacao == Redacao::Recibo) return entrada ? QStringLiteral("ENT") : QStringLiteral("SAI");
    return entrada ? QStringLiteral("Entrada") : QStringLiteral("Saida");
}

QString FechamentoPrevia::MovimentoPorCategoria::rotuloCategoria(Redacao redacao) const {
    // An absent category reads "Manual" in both wordings, whereas an unknown one shows its own
    // code.
    if (!categoria) return QStringLiteral("Manual");
    const QString codigo = categoria->toLower();
    for (const CategoriaDoFechamento &c : categoriasDoFechamento) {
        if (codigo == c.codigo) return redacao == Redacao::Recibo ? QString(c.recibo) : QString(c.dialogo);
    }
    return codigoComoTexto(*categoria);
}

FechamentoPrevia FechamentoPrevia::fromJson(const QJsonObject &json) {
    FechamentoPrevia previa;
    for (const QJsonValue &value : listaDoFechamento(json, QStringLiteral("vendas_por_forma_pagamento"))) {
        const QJsonObject venda = value.toObject();
        previa.vendasPorFormaPagamento.append(
            {json::readOptionalText(venda, QStringLiteral("forma_pagamento")), quantidadeDoFechamento(venda),
             json::readDouble(venda, QStringLiteral("total"))});
    }
    for (const QJsonValue &value : listaDoFechamento(json, QStringLiteral("movimentos_por_categoria"))) {
        const QJsonObject movimento = value.toObject();
        previa.movimentosPorCategoria.append(
            {movimento.value(QStringLiteral("tipo")).toString() == QLatin1String("entrada"),
             json::readOptionalText(movimento, QStringLiteral("categoria")),
             quantidadeDoFechamento(movimento), json::readDouble(movimento, QStringLiteral("total"))});
    }
    // The totals are read as sent, not summed from the rows, so they need not agree with the
    // lists.
    previa.totalEntradas = json::readDouble(json, QStringLiteral("total_entradas"));
    previa.totalSaidas = json::readDouble(json, QStringLiteral("total_saidas"));
    previa.saldoEsperado = json::readDouble(json, QStringLiteral("saldo_esperado"));
    return previa;
}
