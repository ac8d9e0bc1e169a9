/*
 * Computes purchase line totals and their gross sum, and turns the server's NF-e import answer
 * into a Preenchimento that lists only the form fields to change. preencher walks the answer in
 * eight fixed steps and raises etapas after each one, so an answer that stops at a step keeps the
 * fields set before it. For example, a stop at the lines sets the supplier, the key and the date,
 * leaves etapas at 4, and importado() stays false.
 */
#include "screens/compras/compra_itens.h"

#include "helpers/json_readers.h"

namespace compra_itens {

Cents ItemCompra::total() const {
    return Cents::ofLine(quantidade, precoUnitario);
}

Cents valorBruto(const QList<ItemCompra> &itens) {
    Cents soma;
    for (const ItemCompra &item : itens)
        soma += item.total();
    return soma;
}

Preenchimento preencher(const ImportacaoNfe &resposta, const QSet<qint64> &fornecedores,
                        const QSet<qint64> &produtos, const QDateTime &agora) {
    using Parada = ImportacaoNfe::Parada;
    Preenchimento p;
    // A stop on the structure or the supplier returns an empty result with etapas 0, so the form
    // keeps every value it had.
    if (resposta.parada == Parada::Estrutura || resposta.parada == Parada::Fornecedor) return p;

    // 1. The supplier, when the loaded list has it.
    if (resposta.fornecedorId && fornecedores.contains(*resposta.fornecedorId))
        p.fornecedorId = resposta.fornecedorId;
    p.etapas = 1;

    // 2. The NF-e key.
    if (!resposta.chaveNfe.isEmpty()) p.chaveNfe = resposta.chaveNfe;
    p.etapas = 2;

    // 3. The issue date.
    if (!resposta.dataEmissao.isEmpty())
        p.dataCompra = json::parseIso8601(resposta.dataEmissao).value_or(agora);
    p.etapas = 3;

    // 4. The counters start again (they come with the lines of step 5).
    p.etapas = 4;
    if (resposta.parada == Parada::Itens) return p;

    // 5. The lines.
    if (resposta.itens) {
        QList<ItemCompra> itens;
        itens.reserve(resposta.itens->size());
        for (const ImportacaoNfe::Item &lido : *resposta.itens) {
            // An id outside the loaded products becomes 0 and counts as not found. The
            // auto-created counter is separate, so one line can add to both.
            ItemCompra item{.produtoId = produtos.contains(lido.produtoId) ? lido.produtoId : 0,
                            .quantidade = lido.quantidade,
                            .precoUnitario = lido.precoUnitario,
                            .descricaoNfe = lido.descricaoNfe};
            if (item.produtoId == 0) ++p.naoEncontrados;
            if (lido.autoCriado) ++p.criados;
            itens.append(std::move(item));
        }
        // With no "itens" in the answer, p.itens stays empty, the counters stay 0 and the form
        // keeps its own lines.
        p.itens = std::move(itens);
    }
    p.etapas = 5;
    if (resposta.parada == Parada::ValorNota) return p;

    // 6. The invoice's value, when above 0.
    if (resposta.valorNota > 0) p.valorFinal = QString::number(resposta.valorNota, 'f', 2);
    p.etapas = 6;

    // 7. The notes name the invoice.
    if (resposta.numero)
        p.observacoes = QStringLiteral("NF-e: %1 Serie: %2").arg(*resposta.numero, resposta.serie);
    p.etapas = 7;

    // 8. Filled.
    p.etapas = Preenchimento::todasAsEtapas;
    return p;
}

} // namespace compra_itens
