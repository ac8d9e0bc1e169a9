/*
 * Serializes the three bodies of a service order (its creation, each item added to it and its
 * finish), each as one flat object built in a single expression.
 */
#include "models/ordem_servico_draft.h"

// The start is converted to local time before formatting, so a moment held in UTC goes out as this
// machine's wall-clock reading, with no offset.
QJsonObject OrdemServicoDraft::toJson() const {
    // Qt keeps milliseconds only, so the microseconds that would follow are always zero and left out.
    const QString dataInicio = inicio.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return QJsonObject{
        {QStringLiteral("cliente_id"), clienteId},    {QStringLiteral("prestador_id"), 1},
        {QStringLiteral("data_inicio"), dataInicio},  {QStringLiteral("detalhes"), detalhes.trimmed()},
        {QStringLiteral("pedido"), pedido.trimmed()}, {QStringLiteral("observacoes"), observacoes.trimmed()}};
}

QJsonObject OsItemDraft::toJson(Tipo tipo) const {
    return QJsonObject{
        {tipo == Tipo::Servico ? QStringLiteral("servico_id") : QStringLiteral("produto_id"), id},
        {QStringLiteral("quantidade"), quantidade},
        {QStringLiteral("preco_unitario"), precoUnitario}};
}

QJsonObject FinalizacaoOsDraft::toJson() const {
    return QJsonObject{{QStringLiteral("forma_pagamento"), formaPagamento}};
}
