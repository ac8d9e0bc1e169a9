/*
 * Turns a record's row in the server's list into where a deletion left it: no row is deleted, a
 * row plainly inactive is deactivated, any other row is unchanged.
 */
#include "services/exclusao_listada.h"

#include "helpers/json_readers.h"

namespace {

bool inativa(const QJsonValue &ativo) {
    // JSON false, the number 0, and after trimming "0" or any casing of "false" count; null,
    // absent or other values read as active.
    if (ativo.isBool()) return !ativo.toBool();
    if (ativo.isDouble()) return ativo.toDouble() == 0.0;
    if (ativo.isString()) {
        const QString texto = ativo.toString().trimmed();
        return texto == u"0" || texto.compare(u"false", Qt::CaseInsensitive) == 0;
    }
    return false;
}

} // namespace

namespace exclusao_listada {

SituacaoDoRegistro situacao(const std::optional<QJsonObject> &linha) {
    if (!linha) return SituacaoDoRegistro::comoPedido();
    if (inativa(linha->value(QStringLiteral("ativo"))))
        return SituacaoDoRegistro::comoPedido(QJsonObject{{QStringLiteral("inativado"), true}});
    return SituacaoDoRegistro::comoAntes();
}

} // namespace exclusao_listada
