#include "models/usuario_draft.h"

#include "helpers/json_readers.h"
#include "models/usuario.h"

QJsonObject UsuarioDraft::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("nome"), nome.trimmed());
    o.insert(QStringLiteral("login"), login.trimmed());
    o.insert(QStringLiteral("papel"), papel);
    const QList<Usuario::Permissao> &lista = Usuario::permissoes();
    for (qsizetype i = 0; i < lista.size(); ++i)
        o.insert(lista[i].chave, permissoes.value(i, false));
    o.insert(QStringLiteral("max_desconto"), maxDesconto);
    o.insert(QStringLiteral("ativo"), ativo);
    o.insert(QStringLiteral("comissao_percentual"),
             comissaoPercentual ? QJsonValue(*comissaoPercentual) : QJsonValue(QJsonValue::Null));
    // Trimmed as the sign-in trims what is typed there, so the user can sign in with it; a blank one is no
    // password at all.
    if (senha && !senha->trimmed().isEmpty()) o.insert(QStringLiteral("senha"), senha->trimmed());
    return o;
}
