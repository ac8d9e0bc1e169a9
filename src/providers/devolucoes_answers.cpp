/*
 * Reads one sale offered by the search by amount from the server's object, each field through a
 * shared json reader under its server key.
 */
#include "providers/devolucoes_answers.h"

#include "helpers/json_readers.h"

VendaEncontrada VendaEncontrada::fromJson(const QJsonObject &json) {
    VendaEncontrada v;
    v.numero = json::readText(json, QStringLiteral("numero"));
    v.criadoEm = json::readTextDate(json, QStringLiteral("criado_em"));
    v.clienteNome = json::readOptionalText(json, QStringLiteral("cliente_nome"));
    v.qtdItens = json::readOptionalText(json, QStringLiteral("qtd_itens"));
    v.valorTotal = json::readDouble(json, QStringLiteral("valor_total"));
    return v;
}
