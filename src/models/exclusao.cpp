/*
 * Reads the answer to a deletion and picks the text to show.
 */
#include "models/exclusao.h"

#include "helpers/json_readers.h"

Exclusao Exclusao::fromJson(const QJsonObject &json) {
    Exclusao e;
    const QJsonValue mensagem = json.value(QStringLiteral("message"));
    // Only a present, non-null message is kept, converted to text by textOf.
    if (!mensagem.isUndefined() && !mensagem.isNull()) e.mensagem = json::textOf(mensagem);
    e.inativado = json::readBool(json, QStringLiteral("inativado"));
    return e;
}

QString Exclusao::texto(const QString &removido, const QString &inativado) const {
    if (mensagem) return *mensagem;
    // Here this->inativado is the server's flag, and the bare name is the text argument.
    return lida && this->inativado ? inativado : removido;
}
