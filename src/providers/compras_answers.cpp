#include "providers/compras_answers.h"

#include "helpers/json_readers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {

// Thrown by the readers below and caught in fromJson, which records where the reading stopped.
struct Parou {
    ImportacaoNfe::Parada onde;
};

// A container: absent (or null) gives an empty object.
QJsonObject objetoOuVazio(const QJsonValue &value) {
    if (json::isAbsent(value)) return {};
    if (!value.isObject()) throw Parou{ImportacaoNfe::Parada::Estrutura};
    return value.toObject();
}

// A whole number; absent (or null) gives 0.
qint64 inteiro(const QJsonValue &value, ImportacaoNfe::Parada onde) {
    if (json::isAbsent(value)) return 0;
    // JSON numbers arrive as doubles: a whole one within the exact range of a double is an integer.
    constexpr double kExato = 9007199254740992.0; // 2^53
    const double v = value.toDouble(std::nan(""));
    if (!value.isDouble() || v != std::floor(v) || std::fabs(v) > kExato) throw Parou{onde};
    return static_cast<qint64>(v);
}

// A number; absent (or null) gives 0.
double decimal(const QJsonValue &value, ImportacaoNfe::Parada onde) {
    if (json::isAbsent(value)) return 0.0;
    if (!value.isDouble()) throw Parou{onde};
    return value.toDouble();
}

// A value written as text; none when absent (or null).
std::optional<QString> textoOpcional(const QJsonValue &value) {
    if (json::isAbsent(value)) return std::nullopt;
    return json::textOf(value);
}

QString texto(const QJsonValue &value) {
    return textoOpcional(value).value_or(QString());
}

ImportacaoNfe::Item itemDe(const QJsonValue &elemento) {
    using P = ImportacaoNfe::Parada;
    if (!elemento.isObject()) throw Parou{P::Itens};
    const QJsonObject o = elemento.toObject();
    ImportacaoNfe::Item item;
    item.produtoId = inteiro(o.value(QStringLiteral("produto_id")), P::Itens);
    item.quantidade = decimal(o.value(QStringLiteral("quantidade")), P::Itens);
    item.precoUnitario = decimal(o.value(QStringLiteral("preco_unitario")), P::Itens);
    item.descricaoNfe = textoOpcional(o.value(QStringLiteral("descricao_nfe")));
    item.autoCriado = o.value(QStringLiteral("auto_criado")) == QJsonValue(true);
    return item;
}

} // namespace

ImportacaoNfe ImportacaoNfe::fromJson(const QJsonObject &data) {
    ImportacaoNfe r;
    try {
        // The containers first: one of the wrong type leaves everything unread.
        const QJsonObject fornecedor = objetoOuVazio(data.value(QStringLiteral("fornecedor")));
        const QJsonObject nfe = objetoOuVazio(data.value(QStringLiteral("nfe")));
        const QJsonObject totais = objetoOuVazio(data.value(QStringLiteral("totais")));
        const QJsonValue itens = data.value(QStringLiteral("itens"));
        if (!json::isAbsent(itens) && !itens.isArray()) throw Parou{Parada::Estrutura};

        if (const QJsonValue id = fornecedor.value(QStringLiteral("fornecedor_id")); !json::isAbsent(id))
            r.fornecedorId = inteiro(id, Parada::Fornecedor);
        r.chaveNfe = texto(nfe.value(QStringLiteral("chave_nfe")));
        r.dataEmissao = texto(nfe.value(QStringLiteral("data_emissao")));
        if (!json::isAbsent(itens)) {
            const QJsonArray lista = itens.toArray();
            QList<Item> lidos;
            lidos.reserve(lista.size());
            for (const QJsonValue &elemento : lista)
                lidos.append(itemDe(elemento));
            r.itens = std::move(lidos);
        }
        r.valorNota = decimal(totais.value(QStringLiteral("valor_nota")), Parada::ValorNota);
        r.numero = textoOpcional(nfe.value(QStringLiteral("numero")));
        r.serie = texto(nfe.value(QStringLiteral("serie")));
    } catch (const Parou &p) {
        r.parada = p.onde;
    }
    return r;
}
