/*
 * Reads one server row into ContaReceber key by key, with the receivable's key names written here
 * rather than taken from Conta::chaves.
 */
#include "models/conta_receber.h"

#include "helpers/json_readers.h"

ContaReceber ContaReceber::fromJson(const QJsonObject &json) {
    ContaReceber c;
    c.id = json::readInt(json, QStringLiteral("id"));
    c.descricao = json::readText(json, QStringLiteral("descricao"));
    c.tipo = json::readOptionalText(json, QStringLiteral("tipo"));
    // An absent status reads as "pendente", so isAtrasado and isVenceHoje still judge such a row
    // by its due date.
    c.status = json::readText(json, QStringLiteral("status"), QStringLiteral("pendente"));
    // This is the one read the declaration says throws. A row without a readable due date fails
    // the whole parse.
    c.dataVencimento = json::readRequiredDateTime(json, QStringLiteral("data_vencimento"));
    c.valor = json::readDouble(json, QStringLiteral("valor"));
    c.informacoes = json::readOptionalText(json, QStringLiteral("informacoes"));
    c.dataRecebimento = json::readOptionalDateTime(json, QStringLiteral("data_recebimento"));
    c.formaRecebimento = json::readOptionalText(json, QStringLiteral("forma_recebimento"));
    // The customer, the sale and its name stay none when absent, so a receivable without a sale
    // keeps vendaId empty.
    c.clienteId = json::readOptionalInt(json, QStringLiteral("cliente_id"));
    c.vendaId = json::readOptionalInt(json, QStringLiteral("venda_id"));
    c.clienteNome = json::readOptionalText(json, QStringLiteral("cliente_nome"));
    return c;
}
