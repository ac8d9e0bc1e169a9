/*
 * Reads a whole sale or quote document from the server, with its lines and payments, into plain
 * structs. Each field goes through the lenient readers, so a malformed value reads as a default
 * rather than failing. The one strict step is a separate pass over "itens" and "pagamentos". Its
 * failure is stored in listaInvalida instead of thrown, so readers that need well-formed lists can
 * refuse the document while others still show it.
 */
#include "models/venda_documento.h"

#include "helpers/json_readers.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

// The wholesale minimum of a quote's line: a whole number, or 1 when its text holds none (or one beyond a
// count's range, as a text's would be).
qint64 minimoAtacado(const QJsonValue &value) {
    // A JSON number counts only when it is finite, whole and inside qint64's range: 3.0 gives 3,
    // while 2.5 or 1e19 (beyond 2^63) gives 1. The bound is strict because 2^63 itself does not
    // fit.
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 0x1p63)
            return static_cast<qint64>(number);
        return 1;
    }
    // Any other value is read from its trimmed text, and a text that parseWholeText finds no whole
    // number in gives 1.
    return json::parseWholeText(json::textOf(value).trimmed()).value_or(1);
}

// The elements of a list as objects, an element that is no object as an empty one; anything but a list
// holds none.
template <typename T> QList<T> lerLista(const QJsonValue &value) {
    QList<T> lista;
    // toArray() of anything but an array is an empty array, so an absent or malformed list reads
    // as empty here; the strict check happens later, in VendaDocumento::fromJson.
    const QJsonArray array = value.toArray();
    lista.reserve(array.size());
    for (const QJsonValue &element : array)
        lista.append(T::fromJson(element.toObject()));
    return lista;
}

} // namespace

VendaItem VendaItem::fromJson(const QJsonObject &json) {
    VendaItem item;
    if (const QJsonValue id = json.value(QStringLiteral("produto_id")); !json::isAbsent(id))
        item.produtoId = json::parseInt(id);
    item.produtoDescricao = json::readOptionalText(json, QStringLiteral("produto_descricao"));
    item.descricao = json::readText(json, QStringLiteral("descricao"));
    item.unidade = json::readOptionalText(json, QStringLiteral("unidade"));
    item.atacado = json::readBool(json, QStringLiteral("is_atacado"));
    item.quantidade = json::readDouble(json, QStringLiteral("quantidade"));
    item.precoUnitario = json::readDouble(json, QStringLiteral("preco_unitario"));
    item.desconto = json::readDouble(json, QStringLiteral("desconto"));
    item.total = json::readDouble(json, QStringLiteral("total"));
    item.precoAtacado = json::readOptionalDouble(json, QStringLiteral("preco_atacado"));
    // The minimum is set only when the key is present, so an absent key leaves none while a
    // present but unreadable one gives 1.
    if (const QJsonValue minimo = json.value(QStringLiteral("qtd_minima_atacado")); !json::isAbsent(minimo))
        item.qtdMinimaAtacado = minimoAtacado(minimo);
    item.quantidadeDevolvida = json::readDouble(json, QStringLiteral("quantidade_devolvida"));
    item.quantidadeDisponivel = json::readOptionalDouble(json, QStringLiteral("quantidade_disponivel"));
    return item;
}

double VendaItem::disponivelParaDevolucao() const {
    // The server's figure wins as sent. Only without it is the remainder computed: 5 sold and 2
    // returned gives 3, and 2 sold with 3 returned gives 0.
    if (quantidadeDisponivel) return *quantidadeDisponivel;
    return std::max(0.0, quantidade - quantidadeDevolvida);
}

VendaPagamento VendaPagamento::fromJson(const QJsonObject &json) {
    return {json::readOptionalText(json, QStringLiteral("forma_pagamento")),
            json::readDouble(json, QStringLiteral("valor"))};
}

VendaDocumento VendaDocumento::fromJson(const QJsonObject &json) {
    VendaDocumento v;
    try {
        // Only an id above 0 is kept. An id of 0, a negative id, or one that readStrictInt rejects
        // with FormatException leaves id empty instead of failing the whole document.
        if (const qint64 id = json::readStrictInt(json, QStringLiteral("id")); id > 0) v.id = id;
    } catch (const FormatException &) {
    }
    v.numero = json::readText(json, QStringLiteral("numero"));
    v.tipo = json::readText(json, QStringLiteral("tipo"), QStringLiteral("Venda"));
    v.status = json::readText(json, QStringLiteral("status"));
    v.criadoEm = json::readTextDate(json, QStringLiteral("criado_em"));
    v.formaPagamento = json::readOptionalText(json, QStringLiteral("forma_pagamento"));
    v.subtotal = json::readDouble(json, QStringLiteral("subtotal"));
    v.descontoValor = json::readDouble(json, QStringLiteral("desconto_valor"));
    v.total = json::readDouble(json, QStringLiteral("total"));
    v.valorRecebido = json::readDouble(json, QStringLiteral("valor_recebido"));
    v.troco = json::readDouble(json, QStringLiteral("troco"));
    v.observacoes = json::readOptionalText(json, QStringLiteral("observacoes"));
    if (const QJsonValue cliente = json.value(QStringLiteral("cliente_id")); !json::isAbsent(cliente))
        v.clienteId = json::parseWholeText(json::textOf(cliente));
    v.clienteNome = json::readOptionalText(json, QStringLiteral("cliente_nome"));

    const QJsonValue itens = json.value(QStringLiteral("itens"));
    const QJsonValue pagamentos = json.value(QStringLiteral("pagamentos"));
    v.itens = lerLista<VendaItem>(itens);
    v.pagamentos = lerLista<VendaPagamento>(pagamentos);
    // Records whether "pagamentos" was sent at all, so an empty list from the server can be told
    // from none.
    v.comPagamentos = !json::isAbsent(pagamentos);
    try {
        // These calls run only for their throwing: the result is discarded and the lists read
        // above stay as they are. "itens" is checked first, so when both lists are malformed only
        // its message is kept.
        if (!json::isAbsent(itens)) json::objectsOf(itens, QStringLiteral("itens"));
        if (!json::isAbsent(pagamentos)) json::objectsOf(pagamentos, QStringLiteral("pagamentos"));
    } catch (const FormatException &e) {
        v.listaInvalida = e.message();
    }
    return v;
}
