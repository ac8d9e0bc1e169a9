#include "screens/compras/compra_itens.h"

#include "helpers/json_readers.h"

#include <cmath>

namespace compra_itens {

namespace {

// The filling stops where a key holds a type the form cannot take.
struct Parada {};

bool ausente(const QJsonValue &value) {
    return value.isUndefined() || value.isNull();
}

// A container key: absent (or null) gives an empty object, an object passes, anything else stops.
QJsonObject objetoOuVazio(const QJsonValue &value) {
    if (ausente(value)) return {};
    if (!value.isObject()) throw Parada();
    return value.toObject();
}

// A whole number; absent (or null) gives 0.
qint64 inteiro(const QJsonValue &value) {
    if (ausente(value)) return 0;
    // JSON numbers arrive as doubles: a whole one within the exact range of a double is an integer.
    constexpr double kExato = 9007199254740992.0; // 2^53
    const double v = value.toDouble(std::nan(""));
    if (!value.isDouble() || v != std::floor(v) || std::fabs(v) > kExato) throw Parada();
    return static_cast<qint64>(v);
}

// A number; absent (or null) gives 0.
double numero(const QJsonValue &value) {
    if (ausente(value)) return 0.0;
    if (!value.isDouble()) throw Parada();
    return value.toDouble();
}

// A value written as text; absent (or null) gives an empty text.
QString texto(const QJsonValue &value) {
    return ausente(value) ? QString() : json::textOf(value);
}

} // namespace

Cents ItemCompra::total() const {
    return Cents::of(quantidade * precoUnitario);
}

Cents valorBruto(const QList<ItemCompra> &itens) {
    Cents soma;
    for (const ItemCompra &item : itens)
        soma += item.total();
    return soma;
}

Preenchimento preencher(const QJsonObject &resposta, const QSet<qint64> &fornecedores,
                        const QSet<qint64> &produtos, const QDateTime &agora) {
    Preenchimento p;
    QJsonObject fornecedor;
    QJsonObject nfe;
    QJsonObject totais;
    const QJsonValue itensJson = resposta.value(QStringLiteral("itens"));
    try {
        // The containers first: one of the wrong type changes nothing at all.
        fornecedor = objetoOuVazio(resposta.value(QStringLiteral("fornecedor")));
        nfe = objetoOuVazio(resposta.value(QStringLiteral("nfe")));
        totais = objetoOuVazio(resposta.value(QStringLiteral("totais")));
        if (!ausente(itensJson) && !itensJson.isArray()) throw Parada();
    } catch (const Parada &) {
        return p;
    }

    try {
        // 1. The supplier, when the loaded list has it.
        const QJsonValue fornecedorId = fornecedor.value(QStringLiteral("fornecedor_id"));
        if (!ausente(fornecedorId)) {
            const qint64 id = inteiro(fornecedorId);
            if (fornecedores.contains(id)) p.fornecedorId = id;
        }
        p.etapas = 1;

        // 2. The NF-e key.
        if (const QString chave = texto(nfe.value(QStringLiteral("chave_nfe"))); !chave.isEmpty())
            p.chaveNfe = chave;
        p.etapas = 2;

        // 3. The issue date.
        if (const QString emissao = texto(nfe.value(QStringLiteral("data_emissao"))); !emissao.isEmpty())
            p.dataCompra = json::parseIso8601(emissao).value_or(agora);
        p.etapas = 3;

        // 4. The counters start again (they come with the lines of step 5).
        p.etapas = 4;

        // 5. The lines.
        if (!ausente(itensJson)) {
            QList<ItemCompra> itens;
            int naoEncontrados = 0;
            int criados = 0;
            const QJsonArray lista = itensJson.toArray();
            itens.reserve(lista.size());
            for (const QJsonValue &elemento : lista) {
                if (!elemento.isObject()) throw Parada();
                const QJsonObject o = elemento.toObject();
                ItemCompra item;
                item.produtoId = inteiro(o.value(QStringLiteral("produto_id")));
                if (item.produtoId != 0 && !produtos.contains(item.produtoId)) item.produtoId = 0;
                item.quantidade = numero(o.value(QStringLiteral("quantidade")));
                item.precoUnitario = numero(o.value(QStringLiteral("preco_unitario")));
                if (const QJsonValue d = o.value(QStringLiteral("descricao_nfe")); !ausente(d))
                    item.descricaoNfe = json::textOf(d);
                if (item.produtoId == 0) ++naoEncontrados;
                if (o.value(QStringLiteral("auto_criado")) == QJsonValue(true)) ++criados;
                itens.append(std::move(item));
            }
            p.itens = std::move(itens);
            p.naoEncontrados = naoEncontrados;
            p.criados = criados;
        }
        p.etapas = 5;

        // 6. The invoice's value, when above 0.
        if (const double valorNota = numero(totais.value(QStringLiteral("valor_nota"))); valorNota > 0)
            p.valorFinal = QString::number(valorNota, 'f', 2);
        p.etapas = 6;

        // 7. The notes name the invoice.
        if (const QJsonValue numeroNota = nfe.value(QStringLiteral("numero")); !ausente(numeroNota))
            p.observacoes = QStringLiteral("NF-e: %1 Serie: %2")
                                .arg(json::textOf(numeroNota), texto(nfe.value(QStringLiteral("serie"))));
        p.etapas = 7;

        // 8. Filled.
        p.etapas = Preenchimento::todasAsEtapas;
    } catch (const Parada &) {
    }
    return p;
}

} // namespace compra_itens
