// The sale the exchange dialog loads from the server: its lines become returnable items, quantities typed
// over them stay within what may come back, and its date shows as written or as the raw text.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <limits>

#include "fuzz_support.h"
#include "models/devolucao_documento.h"
#include "models/nova_devolucao.h"
#include "models/venda_documento.h"
#include "screens/pdv/troca_devolucao_textos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 8192) return -1;
    const QJsonDocument document = QJsonDocument::fromJson(fuzzBytes(data, size));
    const QJsonObject venda = document.object();

    NovaDevolucao devolucao(NovaDevolucao::Fluxo::Pdv);
    devolucao.setVenda(VendaDocumento::fromJson(venda));
    const QList<ItemDevolucao> &itens = devolucao.itens();
    FUZZ_EXPECT(itens.size() == venda.value(QStringLiteral("itens")).toArray().size());
    for (int i = 0; i < itens.size(); ++i) {
        const ItemDevolucao &item = itens[i];
        FUZZ_EXPECT(!item.selecionado);
        // Whatever is typed is kept between 0 and what may still come back.
        for (const double typed : {item.quantidadeVendida, item.precoUnitario, -1.0, 1e300,
                                   std::numeric_limits<double>::infinity()}) {
            const double kept = item.limitar(typed);
            FUZZ_EXPECT(kept >= 0.0 && (kept <= item.quantidadeDisponivel || kept == 0.0));
        }
        if (i % 2 == 0) devolucao.alternar(i);
        // A line is ticked only while something of it may come back, and then all of it.
        if (item.selecionado) {
            FUZZ_EXPECT(!item.totalmenteDevolvido());
            FUZZ_EXPECT(item.quantidade == item.quantidadeDisponivel);
        }
        if (std::isfinite(item.quantidade) && std::abs(item.quantidade) < 1e12) {
            const QString shown = devolucao::fmtQtd(item.quantidade);
            bool ok = false;
            const double back = shown.toDouble(&ok);
            FUZZ_EXPECT_MSG(ok && std::abs(back - item.quantidade) <= 0.0005 + 1e-9, shown);
        }
        devolucao.limitarQuantidade(i, item.quantidadeVendida);
        FUZZ_EXPECT(item.quantidade >= 0.0);
    }
    const int selecionados = devolucao.selecionados();
    const QJsonObject enviado =
        devolucao.documento(QStringLiteral("troca"), QStringLiteral("Defeito"), QStringLiteral("credito"))
            .toJson();
    FUZZ_EXPECT(enviado.value(QStringLiteral("itens")).toArray().size() == selecionados);

    const QString criadoEm = venda.value(QStringLiteral("criado_em")).toString();
    const QString mostrado = devolucao::dataComoEscrita(criadoEm, QStringLiteral("dd/MM/yyyy HH:mm"));
    static const QRegularExpression formato(QStringLiteral("^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}$"));
    FUZZ_EXPECT_MSG(mostrado == criadoEm || formato.match(mostrado).hasMatch(), criadoEm + " -> " + mostrado);
    return 0;
}
