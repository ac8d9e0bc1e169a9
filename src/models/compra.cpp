/*
 * Reads a purchase and its lines from the server, and builds the body that creates or changes one.
 * Read dates stay as the server's text, while the draft holds a QDateTime that dataParaEnvio
 * formats. The draft's lines are written inline, not through CompraItem::toJson, so no per-line
 * total is sent.
 */
#include "models/compra.h"

#include "helpers/json_readers.h"

#include <QJsonArray>

Compra Compra::fromJson(const QJsonObject &json) {
    Compra c;
    c.id = json::readInt(json, QStringLiteral("id"));
    c.fornecedorId = json::readInt(json, QStringLiteral("fornecedor_id"));
    c.fornecedorNome = json::readOptionalText(json, QStringLiteral("fornecedor_nome"));
    c.dataCompra = json::readTextDate(json, QStringLiteral("data_compra"));
    c.valorBruto = json::readDouble(json, QStringLiteral("valor_bruto"));
    c.valorFinal = json::readDouble(json, QStringLiteral("valor_final"));
    c.formaPagamento = json::readOptionalText(json, QStringLiteral("forma_pagamento"));
    c.chaveNfe = json::readOptionalText(json, QStringLiteral("chave_nfe"));
    c.observacoes = json::readOptionalText(json, QStringLiteral("observacoes"));
    c.itens = json::readList<CompraItem>(json, QStringLiteral("itens"));
    return c;
}

namespace {

// "2024-05-01T14:03:22.123" for a local time; in UTC with "Z" ("2024-05-01T13:20:30.000Z") for a time that
// was read with a zone.
QString dataParaEnvio(const QDateTime &quando) {
    // Milliseconds are always included, so two sends of the same time give the same text.
    static const QString kFormato = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
    // Only a local time is sent without a zone; UTC, offset and time-zone values all take the
    // second branch.
    if (quando.timeSpec() == Qt::LocalTime) return quando.toString(kFormato);
    // Converting to UTC first keeps the appended "Z" true: 10:20:30 at UTC-3 is sent as
    // "13:20:30.000Z".
    return quando.toUTC().toString(kFormato) + QLatin1Char('Z');
}

} // namespace

QJsonObject CompraDraft::toJson() const {
    QJsonArray linhas;
    // Each line sends only product, quantity and unit price, in the order of itens.
    for (const Item &item : itens)
        linhas.append(QJsonObject{{QStringLiteral("produto_id"), item.produtoId},
                                  {QStringLiteral("quantidade"), item.quantidade},
                                  {QStringLiteral("preco_unitario"), item.precoUnitario}});
    // The gross value is not sent; the import flag goes as a JSON bool.
    return QJsonObject{{QStringLiteral("fornecedor_id"), fornecedorId},
                       {QStringLiteral("data_compra"), dataParaEnvio(dataCompra)},
                       {QStringLiteral("valor_final"), valorFinal},
                       {QStringLiteral("forma_pagamento"), json::optionalToJson(formaPagamento)},
                       {QStringLiteral("chave_nfe"), json::trimmedOrNull(chaveNfe)},
                       {QStringLiteral("xml_importado"), xmlImportado},
                       {QStringLiteral("observacoes"), json::trimmedOrNull(observacoes)},
                       {QStringLiteral("itens"), linhas}};
}
