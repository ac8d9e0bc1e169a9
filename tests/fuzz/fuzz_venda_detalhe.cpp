// The sale document the sales history's details show: its lines are numbered from 1 in their order, a
// line without a description reads "-", and every figure shown of a line reads back as the line's number.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "fuzz_support.h"
#include "helpers/formatting.h"
#include "screens/vendas/venda_detalhe_itens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 8192) return -1;
    const QJsonObject venda = QJsonDocument::fromJson(fuzzBytes(data, size)).object();
    const QList<venda_detalhe::ItemDetalhe> itens = venda_detalhe::itensDe(VendaDocumento::fromJson(venda));
    const QJsonValue lista = venda.value(QStringLiteral("itens"));
    FUZZ_EXPECT(itens.size() == (lista.isArray() ? lista.toArray().size() : 0));
    for (int i = 0; i < itens.size(); ++i) {
        const venda_detalhe::ItemDetalhe &item = itens.at(i);
        FUZZ_EXPECT(item.posicao == i + 1);
        const QJsonValue descricao =
            lista.toArray().at(i).toObject().value(QStringLiteral("produto_descricao"));
        if (descricao.isUndefined() || descricao.isNull())
            FUZZ_EXPECT(item.descricao() == QLatin1String("-"));
        // The quantity column: whole numbers plain, anything else with three decimals, read back to the gram.
        if (std::isfinite(item.item.quantidade) && std::abs(item.item.quantidade) < 1e12) {
            const QString shown = formatQuantidade(item.item.quantidade);
            bool ok = false;
            const double back = shown.toDouble(&ok);
            FUZZ_EXPECT_MSG(ok && std::abs(back - item.item.quantidade) <= 0.0005 + 1e-9, shown);
        }
        for (const double valor : {item.item.precoUnitario, item.item.desconto, item.item.total})
            if (std::isfinite(valor) && std::abs(valor) < 1e12)
                FUZZ_EXPECT_MSG(formatMoney(valor).startsWith(QStringLiteral("R$")) ||
                                    formatMoney(valor).startsWith(QStringLiteral("-R$")),
                                formatMoney(valor));
    }
    return 0;
}
