#include "models/conta_draft.h"

const ContaDraft::Chaves ContaDraft::pagar{QStringLiteral("fornecedor_id"), QStringLiteral("compra_id")};
const ContaDraft::Chaves ContaDraft::receber{QStringLiteral("cliente_id"), QStringLiteral("venda_id")};

QJsonObject ContaDraft::toJson(const Chaves &chaves) const {
    QJsonObject body{{QStringLiteral("descricao"), descricao.trimmed()},
                     {QStringLiteral("data_vencimento"), dataVencimento.toString(Qt::ISODate)},
                     {QStringLiteral("valor"), valor}};
    if (const QString t = tipo.trimmed(); !t.isEmpty()) body.insert(QStringLiteral("tipo"), t);
    if (const QString i = informacoes.trimmed(); !i.isEmpty()) body.insert(QStringLiteral("informacoes"), i);
    if (pessoaId) body.insert(chaves.pessoa, *pessoaId);
    if (numero) body.insert(chaves.numero, *numero);
    return body;
}
