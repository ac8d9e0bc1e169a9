// The reading of the server's answer to an NF-e and the purchase form's filling from it, over any JSON
// answer.

#include <QJsonDocument>
#include <QRegularExpression>

#include "fuzz_support.h"
#include "helpers/json_readers.h"
#include "screens/compras/compra_itens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 16384) return -1;
    const QJsonDocument document = QJsonDocument::fromJson(fuzzBytes(data, size));
    if (!document.isObject()) return 0;
    static const QSet<qint64> fornecedores{1, 2, 3};
    static const QSet<qint64> produtos{1, 2, 3, 4, 5, 10, 11, 12};
    const QDateTime agora(QDate(2025, 3, 10), QTime(9, 30));

    // Neither throws: a key of the wrong type stops the reading, and the filling at its step.
    const ImportacaoNfe resposta = ImportacaoNfe::fromJson(document.object());
    if (resposta.parada != ImportacaoNfe::Parada::Nenhuma)
        FUZZ_EXPECT(!resposta.itens || resposta.parada == ImportacaoNfe::Parada::ValorNota);
    const compra_itens::Preenchimento p = compra_itens::preencher(resposta, fornecedores, produtos, agora);

    FUZZ_EXPECT(p.etapas >= 0 && p.etapas <= compra_itens::Preenchimento::todasAsEtapas);
    FUZZ_EXPECT(p.importado() == (p.etapas == compra_itens::Preenchimento::todasAsEtapas));
    if (p.etapas == 0) {
        FUZZ_EXPECT(!p.fornecedorId && !p.chaveNfe && !p.dataCompra && !p.itens && !p.valorFinal &&
                    !p.observacoes);
        return 0;
    }
    if (p.fornecedorId) FUZZ_EXPECT(fornecedores.contains(*p.fornecedorId));
    if (p.chaveNfe) FUZZ_EXPECT(!p.chaveNfe->isEmpty());
    if (p.dataCompra) FUZZ_EXPECT(p.dataCompra->isValid());
    if (p.itens) {
        int semProduto = 0;
        for (const compra_itens::ItemCompra &item : *p.itens) {
            // Ids are 0 or among the loaded products.
            FUZZ_EXPECT(item.produtoId == 0 || produtos.contains(item.produtoId));
            if (item.produtoId == 0) ++semProduto;
        }
        FUZZ_EXPECT(p.naoEncontrados == semProduto);
        FUZZ_EXPECT(p.criados >= 0 && p.criados <= p.itens->size());
    } else {
        FUZZ_EXPECT(p.naoEncontrados == 0 && p.criados == 0);
    }
    if (p.valorFinal) {
        // The final value text reads back as a positive number with two decimals.
        static const QRegularExpression duasCasas(QStringLiteral("^[0-9]+\\.[0-9]{2}\\z"));
        FUZZ_EXPECT_MSG(duasCasas.match(*p.valorFinal).hasMatch(), *p.valorFinal);
        const std::optional<double> lido = json::parseDecimalText(*p.valorFinal);
        FUZZ_EXPECT_MSG(lido && *lido >= 0, *p.valorFinal);
    }
    if (p.observacoes) FUZZ_EXPECT(p.observacoes->startsWith(QStringLiteral("NF-e: ")));
    return 0;
}
