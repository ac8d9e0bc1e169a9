/*
 * Builds a payable's or receivable's body from its form, with partner and number keys taken from
 * Conta::chaves for the kind.
 */
#include "models/conta_draft.h"

QJsonObject ContaDraft::toJson(Conta::Natureza natureza) const {
    const Conta::Chaves &chaves = Conta::chaves(natureza);
    // The due day goes as ISO text (yyyy-MM-dd). The description is trimmed and sent even when
    // empty, unlike tipo and informacoes.
    QJsonObject body{{QStringLiteral("descricao"), descricao.trimmed()},
                     {QStringLiteral("data_vencimento"), dataVencimento.toString(Qt::ISODate)},
                     {QStringLiteral("valor"), valor}};
    if (const QString t = tipo.trimmed(); !t.isEmpty()) body.insert(QStringLiteral("tipo"), t);
    if (const QString i = informacoes.trimmed(); !i.isEmpty()) body.insert(QStringLiteral("informacoes"), i);
    if (pessoaId) body.insert(chaves.pessoaId, *pessoaId);
    if (numero) body.insert(chaves.numero, *numero);
    return body;
}
