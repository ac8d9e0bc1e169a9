/*
 * Reads consignments, their lines and settlements from the server, and builds the bodies that
 * create a consignment and record a settlement. The type decides the partner: "saida" pairs with a
 * customer and any other text with a supplier. That split is used both to name the partner and to
 * choose the body's id key. A settlement body carries one entry per line, each either a sale or a
 * return.
 */
#include "models/consignacao.h"

#include "helpers/json_readers.h"

#include <QJsonArray>

ConsignacaoItem ConsignacaoItem::fromJson(const QJsonObject &json) {
    ConsignacaoItem i;
    i.id = json::readInt(json, QStringLiteral("id"));
    i.produtoId = json::readInt(json, QStringLiteral("produto_id"));
    i.produtoDescricao = json::readOptionalText(json, QStringLiteral("produto_descricao"));
    i.produtoTamanho = json::readOptionalText(json, QStringLiteral("produto_tamanho"));
    // Three separate counts of the line: consigned, sold and returned.
    i.quantidade = json::readDouble(json, QStringLiteral("quantidade"));
    i.quantidadeVendida = json::readDouble(json, QStringLiteral("quantidade_vendida"));
    i.quantidadeDevolvida = json::readDouble(json, QStringLiteral("quantidade_devolvida"));
    i.precoUnitario = json::readDouble(json, QStringLiteral("preco_unitario"));
    return i;
}

// Writes only product, quantity and price; the line id and the sold and returned counts are left
// out.
QJsonObject ConsignacaoItem::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("produto_id"), produtoId);
    o.insert(QStringLiteral("quantidade"), quantidade);
    o.insert(QStringLiteral("preco_unitario"), precoUnitario);
    return o;
}

// The date goes through the optional date-time reader, unlike the date text kept by purchases and
// cash movements.
ConsignacaoAcerto ConsignacaoAcerto::fromJson(const QJsonObject &json) {
    ConsignacaoAcerto a;
    a.valorVendido = json::readDouble(json, QStringLiteral("valor_vendido"));
    a.formaPagamento = json::readOptionalText(json, QStringLiteral("forma_pagamento"));
    a.criadoEm = json::readOptionalDateTime(json, QStringLiteral("criado_em"));
    return a;
}

QString Consignacao::parceiro() const {
    // A blank name is no name: the lists and the loading list never show an empty partner.
    const auto ou = [](const std::optional<QString> &nome, const QString &nenhum) {
        return nome && !nome->trimmed().isEmpty() ? *nome : nenhum;
    };
    // With tipo "saida" and a client name of "  ", this returns "Sem cliente"; a non-blank name is
    // returned untrimmed.
    if (tipo == QLatin1String("saida")) return ou(clienteNome, QStringLiteral("Sem cliente"));
    return ou(fornecedorNome, QStringLiteral("Sem fornecedor"));
}

Consignacao Consignacao::fromJson(const QJsonObject &json) {
    Consignacao c;
    c.id = json::readInt(json, QStringLiteral("id"));
    c.numero = json::readText(json, QStringLiteral("numero"));
    // Because the type's fallback is "saida", a consignment read without one counts as a customer
    // consignment in parceiro().
    c.tipo = json::readText(json, QStringLiteral("tipo"), QStringLiteral("saida"));
    c.status = json::readText(json, QStringLiteral("status"), QStringLiteral("aberta"));
    c.clienteNome = json::readOptionalText(json, QStringLiteral("cliente_nome"));
    c.fornecedorNome = json::readOptionalText(json, QStringLiteral("fornecedor_nome"));
    c.totalItens = json::readInt(json, QStringLiteral("total_itens"));
    c.valorTotal = json::readDouble(json, QStringLiteral("valor_total"));
    c.valorAcertado = json::readDouble(json, QStringLiteral("valor_acertado"));
    c.observacoes = json::readOptionalText(json, QStringLiteral("observacoes"));
    c.criadoEm = json::readOptionalDateTime(json, QStringLiteral("criado_em"));
    // Both lists go through the optional list reader, unlike the required list of a purchase.
    c.itens = json::readOptionalList<ConsignacaoItem>(json, QStringLiteral("itens"));
    c.acertos = json::readOptionalList<ConsignacaoAcerto>(json, QStringLiteral("acertos"));
    return c;
}

QJsonObject ConsignacaoDraft::toJson() const {
    QJsonArray linhas;
    for (const ConsignacaoItemDraft &item : itens)
        linhas.append(QJsonObject{{QStringLiteral("produto_id"), item.produtoId},
                                  {QStringLiteral("quantidade"), item.quantidade},
                                  {QStringLiteral("preco_unitario"), item.precoUnitario}});
    QJsonObject o{{QStringLiteral("tipo"), tipo},
                  {QStringLiteral("observacoes"), json::trimmedOrNull(observacoes)},
                  {QStringLiteral("itens"), linhas}};
    // The partner id goes under cliente_id for "saida" and under fornecedor_id for any other type,
    // the same split parceiro() uses; only one of the two keys is sent.
    o.insert(tipo == QLatin1String("saida") ? QStringLiteral("cliente_id") : QStringLiteral("fornecedor_id"),
             parceiroId);
    return o;
}

QJsonObject AcertoLancamento::toJson() const {
    // The quantity fills the matching field and the other gets 0.0: a sale of 3 sends sold 3 and
    // returned 0, a return of 3 sends sold 0 and returned 3.
    QJsonObject o{{QStringLiteral("consignacao_item_id"), itemId},
                  {QStringLiteral("quantidade_vendida"), venda ? quantidade : 0.0},
                  {QStringLiteral("quantidade_devolvida"), venda ? 0.0 : quantidade}};
    // A return sends only these three keys; the final customer, date and note belong to sales.
    if (!venda) return o;
    // An absent final customer leaves the key out instead of sending null.
    if (clienteFinalId) o.insert(QStringLiteral("cliente_final_id"), *clienteFinalId);
    // The sale date is sent as year-month-day text, without a time.
    o.insert(QStringLiteral("data_venda"), dataVenda.toString(QStringLiteral("yyyy-MM-dd")));
    // A blank note is left out; otherwise it is sent trimmed.
    if (!observacao.trimmed().isEmpty()) o.insert(QStringLiteral("observacao"), observacao.trimmed());
    return o;
}

// Each entry's body comes from AcertoLancamento::toJson, in the order of itens; the payment code
// goes as given, not through trimmedOrNull.
QJsonObject AcertoDraft::toJson() const {
    QJsonArray linhas;
    for (const AcertoLancamento &l : itens)
        linhas.append(l.toJson());
    return QJsonObject{{QStringLiteral("forma_pagamento"), formaPagamento},
                       {QStringLiteral("observacoes"), json::trimmedOrNull(observacoes)},
                       {QStringLiteral("itens"), linhas}};
}
