/*
 * Reads the consignment area's side answers from JSON through the shared lenient readers and turns
 * a warranty sale's fields into the texts its table shows. Every number goes through
 * numeroDaResposta, so a total or quantity stored here is finite. Absent texts stay as empty
 * optionals until a display method turns them into "-".
 */
#include "providers/consignacoes_answers.h"

#include "helpers/formatting.h"
#include "helpers/json_readers.h"
#include "helpers/list_texts.h"

#include <QJsonArray>

#include <cmath>

double numeroDaResposta(const QJsonValue &value) {
    const double n = json::parseDouble(value);
    // Whatever parseDouble yields that is NaN or infinite becomes 0.0.
    return std::isfinite(n) ? n : 0.0;
}

namespace {

bool preenchido(const std::optional<QString> &texto) {
    // Absent and empty both count as not filled.
    return texto && !texto->isEmpty();
}

} // namespace

ParceiroConsignacao ParceiroConsignacao::fromJson(const QJsonObject &json) {
    ParceiroConsignacao p;
    p.id = json::readInt(json, QStringLiteral("id"));
    // A "nome" the reader finds wins; only without one is "razao_social" read.
    p.nome = json::readOptionalText(json, QStringLiteral("nome"))
                 .value_or(json::readText(json, QStringLiteral("razao_social")));
    return p;
}

ClienteFinal ClienteFinal::fromJson(const QJsonObject &json) {
    ClienteFinal c;
    // Kept as the raw JSON value, whatever its type, so it can be sent back unchanged.
    c.id = json.value(QStringLiteral("id"));
    c.nome = json::readText(json, QStringLiteral("nome"));
    c.telefone = json::readOptionalText(json, QStringLiteral("telefone"));
    // An empty telephone is kept as none, so a present one is never empty.
    if (c.telefone && c.telefone->isEmpty()) c.telefone.reset();
    return c;
}

QString VendaGarantia::data() const {
    if (!dataVenda) return QStringLiteral("-");
    const std::optional<QDateTime> lida = json::parseIso8601(*dataVenda);
    // A text that is no ISO 8601 date shows "-" as well.
    return lida ? formatDate(*lida) : QStringLiteral("-");
}

QString VendaGarantia::codigo() const {
    if (preenchido(codigoInterno)) return *codigoInterno;
    return textOrDash(codigoBarras);
}

QString VendaGarantia::vendedora() const {
    return textOrDash(vendedoraNome);
}

QString VendaGarantia::cliente() const {
    QString texto = textOrDash(clienteFinalNome);
    // With no name and telephone "1234" this gives "- (1234)"; with a name and an empty telephone,
    // only the name.
    if (preenchido(clienteFinalTelefone)) texto += QStringLiteral(" (%1)").arg(*clienteFinalTelefone);
    return texto;
}

QString VendaGarantia::obs() const {
    return textOrDash(observacao);
}

VendaGarantia VendaGarantia::fromJson(const QJsonObject &json) {
    VendaGarantia v;
    v.dataVenda = json::readOptionalText(json, QStringLiteral("data_venda"));
    v.produtoDescricao = json::readOptionalText(json, QStringLiteral("produto_descricao"));
    v.codigoInterno = json::readOptionalText(json, QStringLiteral("codigo_interno"));
    v.codigoBarras = json::readOptionalText(json, QStringLiteral("codigo_barras"));
    v.vendedoraNome = json::readOptionalText(json, QStringLiteral("vendedora_nome"));
    v.clienteFinalNome = json::readOptionalText(json, QStringLiteral("cliente_final_nome"));
    v.clienteFinalTelefone = json::readOptionalText(json, QStringLiteral("cliente_final_telefone"));
    v.observacao = json::readOptionalText(json, QStringLiteral("observacao"));
    v.quantidadeVendida = numeroDaResposta(json.value(QStringLiteral("quantidade_vendida")));
    return v;
}

RelatorioVendedora RelatorioVendedora::fromJson(const QJsonObject &json) {
    RelatorioVendedora r;
    // An absent "totais" reads as an empty object, so each total is 0.
    const QJsonObject totais = json.value(QStringLiteral("totais")).toObject();
    r.totalVendido = numeroDaResposta(totais.value(QStringLiteral("total_vendido")));
    r.totalVendas = numeroDaResposta(totais.value(QStringLiteral("total_vendas")));
    r.totalQtd = numeroDaResposta(totais.value(QStringLiteral("total_qtd")));
    // A "produtos" that is no array lists no products; an entry that is no object gives an empty
    // description and zeros.
    for (const QJsonValue &v : json.value(QStringLiteral("produtos")).toArray()) {
        const QJsonObject p = v.toObject();
        r.produtos.append({json::readText(p, QStringLiteral("produto_descricao")),
                           numeroDaResposta(p.value(QStringLiteral("total_qtd"))),
                           numeroDaResposta(p.value(QStringLiteral("total_valor")))});
    }
    return r;
}
