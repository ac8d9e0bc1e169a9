// The settlement's reading of a consignment: the record as the server sent it (the top object or its
// "data"), its pending items and, for typed quantities of every kind, the entries and the sold value.
// Whatever the quantities and prices, a pending quantity is finite and above 0, a label is never empty,
// the sold value is a finite amount, and the entries sent are finite quantities above 0 within the limit.

#include <QJsonDocument>

#include <cmath>

#include "fuzz_support.h"
#include "helpers/format_exception.h"
#include "helpers/formatting.h"
#include "screens/consignacoes/acerto_calculo.h"

namespace {

// What a user may type in "Qtd" and "Devolv.".
const QStringList kDigitados{QStringLiteral("1"),
                             QStringLiteral("2,5"),
                             QStringLiteral("0.0005"),
                             QStringLiteral("1e308"),
                             QStringLiteral("-3"),
                             QStringLiteral("abc"),
                             QString(),
                             QStringLiteral("3,0005")};

void verificar(const QJsonObject &json) {
    Consignacao c;
    try {
        c = Consignacao::fromJson(json);
    } catch (const FormatException &e) {
        FUZZ_EXPECT(!e.message().isEmpty());
        return;
    }
    FUZZ_EXPECT(!c.parceiro().isEmpty());
    const QList<ConsignacaoItem> pendentes = AcertoCalculo::pendentes(c);
    for (const ConsignacaoItem &item : pendentes) {
        const double p = AcertoCalculo::pendente(item);
        FUZZ_EXPECT(std::isfinite(p) && p > 0);
        FUZZ_EXPECT(!AcertoCalculo::rotulo(item).isEmpty());
        FUZZ_EXPECT(!formatQuantidade(p).isEmpty());
    }
    for (const ConsignacaoItem &item : c.itens.value_or(QList<ConsignacaoItem>()))
        FUZZ_EXPECT(std::isfinite(AcertoCalculo::pendente(item)));

    for (qsizetype k = 0; k < kDigitados.size(); ++k) {
        QList<AcertoCalculo::VendaLinha> vendas;
        QList<QString> devolucoes;
        for (qsizetype i = 0; i < pendentes.size(); ++i) {
            AcertoCalculo::VendaLinha v;
            v.itemId = pendentes.at(i).id;
            v.quantidade = kDigitados.at((k + i) % kDigitados.size());
            v.data = QDate(2024, 6, 1);
            vendas << v;
            devolucoes << kDigitados.at((k + 2 * i + 1) % kDigitados.size());
        }
        const Cents valor = AcertoCalculo::valorVendido(pendentes, vendas);
        FUZZ_EXPECT(std::isfinite(valor.amount()));
        FUZZ_EXPECT(!formatMoney(valor.amount()).isEmpty());
        const AcertoCalculo::Montagem m = AcertoCalculo::montar(pendentes, vendas, devolucoes);
        FUZZ_EXPECT(m.recusa.has_value() == m.itens.isEmpty());
        if (m.recusa) FUZZ_EXPECT(!m.recusa->isEmpty());
        for (const AcertoLancamento &l : m.itens) {
            FUZZ_EXPECT(std::isfinite(l.quantidade) && l.quantidade > 0);
            const QJsonObject body = l.toJson();
            FUZZ_EXPECT(body.contains(QStringLiteral("consignacao_item_id")));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536) return -1;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(fuzzBytes(data, size), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return 0;
    verificar(document.object());
    const QJsonValue inner = document.object().value(QStringLiteral("data"));
    if (inner.isObject()) verificar(inner.toObject());
    return 0;
}
