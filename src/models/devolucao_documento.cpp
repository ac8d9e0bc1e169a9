/*
 * Turns a return document and its lines into the POST body. Each line serializes itself, and the
 * document gathers the lines into "itens".
 */
#include "models/devolucao_documento.h"

#include "helpers/json_readers.h"

#include <QJsonArray>

QJsonObject DevolucaoDocumentoItem::toJson() const {
    QJsonObject json{{QStringLiteral("produto_id"), produtoId},
                     {QStringLiteral("quantidade"), quantidade},
                     {QStringLiteral("estado_produto"), estadoProduto},
                     {QStringLiteral("retorna_estoque"), retornaEstoque}};
    // motivo_item is sent whenever it is set, even to an empty text; none leaves the key out.
    if (motivoItem) json.insert(QStringLiteral("motivo_item"), *motivoItem);
    return json;
}

QJsonObject DevolucaoDocumento::toJson() const {
    QJsonArray lista;
    for (const DevolucaoDocumentoItem &item : itens)
        lista.append(item.toJson());
    // These five keys are always sent, including an empty motivo.
    QJsonObject json{{QStringLiteral("venda_id"), vendaId},
                     {QStringLiteral("tipo"), tipo},
                     {QStringLiteral("motivo"), motivo},
                     {QStringLiteral("forma_restituicao"), formaRestituicao},
                     {QStringLiteral("itens"), lista}};
    // An outer none leaves "observacoes" out. An inner value goes through optionalToJson, so an
    // inner none is sent as null.
    if (observacoes) json.insert(QStringLiteral("observacoes"), json::optionalToJson(*observacoes));
    return json;
}
