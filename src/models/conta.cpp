/*
 * Maps a payable or receivable between the server's rows and Conta. chaves picks one of two fixed
 * key sets by kind, and fromJson reads the shared keys by name and the kind-specific ones through
 * that set. ContaDraft::toJson and isQuitada use the same set, so renaming a key here changes
 * reading, sending and the settled check together.
 */
#include "models/conta.h"

#include "helpers/json_readers.h"

const Conta::Chaves &Conta::chaves(Natureza natureza) {
    // These are function-local statics, built once on first call and then shared, so the returned
    // reference stays valid after the call returns.
    static const Chaves pagar{QStringLiteral("fornecedor_id"),   QStringLiteral("fornecedor_nome"),
                              QStringLiteral("compra_id"),       QStringLiteral("data_pagamento"),
                              QStringLiteral("forma_pagamento"), QStringLiteral("pago")};
    static const Chaves receber{QStringLiteral("cliente_id"),        QStringLiteral("cliente_nome"),
                                QStringLiteral("venda_id"),          QStringLiteral("data_recebimento"),
                                QStringLiteral("forma_recebimento"), QStringLiteral("recebido")};
    // Only Pagar gets the supplier keys; the other kind gets the customer keys.
    return natureza == Natureza::Pagar ? pagar : receber;
}

Conta Conta::fromJson(const QJsonObject &json, Natureza natureza) {
    // k is looked up once and serves the five kind-specific reads below.
    const Chaves &k = chaves(natureza);
    Conta c;
    c.natureza = natureza;
    c.id = json::readInt(json, QStringLiteral("id"));
    c.descricao = json::readText(json, QStringLiteral("descricao"));
    c.tipo = json::readOptionalText(json, QStringLiteral("tipo"));
    c.status = json::readText(json, QStringLiteral("status"), QStringLiteral("pendente"));
    c.dataVencimento = json::readRequiredDateTime(json, QStringLiteral("data_vencimento"));
    c.valor = json::readDouble(json, QStringLiteral("valor"));
    c.informacoes = json::readOptionalText(json, QStringLiteral("informacoes"));
    // Because these reads go through k, a payable's "data_pagamento" and a receivable's
    // "data_recebimento" both land in dataQuitacao.
    c.dataQuitacao = json::readOptionalDateTime(json, k.dataQuitacao);
    c.formaQuitacao = json::readOptionalText(json, k.formaQuitacao);
    c.pessoaId = json::readOptionalInt(json, k.pessoaId);
    c.numero = json::readOptionalInt(json, k.numero);
    c.pessoaNome = json::readOptionalText(json, k.pessoaNome);
    return c;
}
