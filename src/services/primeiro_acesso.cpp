#include "services/primeiro_acesso.h"

#include <QJsonDocument>
#include <QJsonObject>

bool primeiroAcessoDe(const QByteArray &corpo) {
    const QJsonDocument document = QJsonDocument::fromJson(corpo);
    const QJsonValue data = document.object().value(QStringLiteral("data"));
    if (!document.isObject() || !data.isObject()) return false;
    const QJsonValue flag = data.toObject().value(QStringLiteral("primeiro_acesso"));
    return flag.isBool() && flag.toBool();
}
