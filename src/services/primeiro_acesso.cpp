/*
 * Parses the answer's body as JSON and reads the boolean "primeiro_acesso" from the object that
 * envelope::objectIfAny returns; a body that is not an object, or has no such object, gives false.
 */
#include "services/primeiro_acesso.h"

#include "helpers/envelope.h"

#include <QJsonDocument>
#include <QJsonObject>

bool primeiroAcessoDe(const QByteArray &corpo) {
    const QJsonDocument document = QJsonDocument::fromJson(corpo);
    const std::optional<QJsonObject> data = envelope::objectIfAny(document.object());
    if (!document.isObject() || !data) return false;
    const QJsonValue flag = data->value(QStringLiteral("primeiro_acesso"));
    return flag.isBool() && flag.toBool();
}
