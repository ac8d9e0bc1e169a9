// The consignment area's answers besides its records: the warranty look-up's sales, the per-seller report,
// the partners and final customers found. Input: any JSON; each reader gets the top object, its "data" and
// every object of a list. Every cell of the warranty table is a text (never a failure), the placeholders
// stand for what is absent, and every number is finite.

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

#include "fuzz_support.h"
#include "helpers/formatting.h"
#include "providers/consignacoes_answers.h"

namespace {

bool absent(const QJsonValue &value) {
    return value.isUndefined() || value.isNull();
}

void verificar(const QJsonObject &json) {
    const VendaGarantia v = VendaGarantia::fromJson(json);
    FUZZ_EXPECT(std::isfinite(v.quantidadeVendida));
    FUZZ_EXPECT(!formatQuantidade(v.quantidadeVendida).isEmpty());
    for (const QString &celula : {v.data(), v.codigo(), v.vendedora(), v.cliente(), v.obs()})
        FUZZ_EXPECT(!celula.isEmpty());
    FUZZ_EXPECT(v.data() == QStringLiteral("-") || v.data().size() == 10);
    if (absent(json.value(QStringLiteral("vendedora_nome"))))
        FUZZ_EXPECT(v.vendedora() == QStringLiteral("-"));
    if (absent(json.value(QStringLiteral("data_venda")))) FUZZ_EXPECT(v.data() == QStringLiteral("-"));

    const RelatorioVendedora r = RelatorioVendedora::fromJson(json);
    for (const double n : {r.totalVendido, r.totalVendas, r.totalQtd})
        FUZZ_EXPECT(std::isfinite(n));
    if (!json.value(QStringLiteral("totais")).isObject())
        FUZZ_EXPECT(r.totalVendido == 0 && r.totalVendas == 0 && r.totalQtd == 0);
    for (const RelatorioVendedora::Produto &p : r.produtos) {
        FUZZ_EXPECT(std::isfinite(p.quantidade) && std::isfinite(p.valor));
        FUZZ_EXPECT(!formatMoney(p.valor).isEmpty());
    }
    if (!json.value(QStringLiteral("produtos")).isArray()) FUZZ_EXPECT(r.produtos.isEmpty());

    const ParceiroConsignacao parceiro = ParceiroConsignacao::fromJson(json);
    if (json.value(QStringLiteral("nome")).isString())
        FUZZ_EXPECT(parceiro.nome == json.value(QStringLiteral("nome")).toString());
    const ClienteFinal cliente = ClienteFinal::fromJson(json);
    FUZZ_EXPECT(cliente.id == json.value(QStringLiteral("id")));
    if (cliente.telefone) FUZZ_EXPECT(!cliente.telefone->isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536) return -1;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(fuzzBytes(data, size), &error);
    if (error.error != QJsonParseError::NoError) return 0;
    QJsonArray lista = document.array();
    if (document.isObject()) {
        verificar(document.object());
        const QJsonValue inner = document.object().value(QStringLiteral("data"));
        if (inner.isObject()) verificar(inner.toObject());
        if (inner.isArray()) lista = inner.toArray();
    }
    for (const QJsonValue &elemento : lista)
        if (elemento.isObject()) verificar(elemento.toObject());
    return 0;
}
