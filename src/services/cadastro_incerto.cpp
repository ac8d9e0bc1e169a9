#include "services/cadastro_incerto.h"

#include "helpers/json_readers.h"

#include <cmath>
#include <limits>

namespace {

// A text as a form sends it and a server keeps it: trimmed, null and absent as the empty text.
QString textoDe(const QJsonValue &value) {
    return json::isAbsent(value) ? QString() : json::textOf(value).trimmed();
}

// A number in thousandths (the precision of every quantity; money has less).
qint64 milesimos(const QJsonValue &value) {
    const double numero = json::parseDouble(value);
    if (!std::isfinite(numero) || std::abs(numero) >= 9.0e15) return std::numeric_limits<qint64>::min();
    return std::llround(numero * 1000.0);
}

bool mesmoValor(const QJsonValue &registrado, const QJsonValue &enviado) {
    if (enviado.isArray() || enviado.isObject()) return true;
    if (enviado.isBool()) return json::parseBool(registrado) == enviado.toBool();
    if (enviado.isDouble()) {
        // A flag sent as 1 or 0 may come back as true or false.
        if (registrado.isBool()) return enviado.toDouble() == (registrado.toBool() ? 1.0 : 0.0);
        return milesimos(registrado) == milesimos(enviado);
    }
    return textoDe(registrado) == textoDe(enviado);
}

} // namespace

namespace cadastro_incerto {

bool mesmoCadastro(const QJsonObject &registro, const QJsonObject &corpo, const ChaveDoCadastro &chave) {
    for (const QString &campo : chave.campos)
        if (textoDe(registro.value(campo)).compare(textoDe(corpo.value(campo)), chave.caixa) != 0)
            return false;
    for (auto it = corpo.begin(); it != corpo.end(); ++it) {
        if (chave.campos.contains(it.key()) || chave.mutaveis.contains(it.key())) continue;
        const QJsonValue registrado = registro.value(it.key());
        if (registrado.isUndefined()) continue;
        if (!mesmoValor(registrado, it.value())) return false;
    }
    return true;
}

QString idDe(const QJsonObject &registro) {
    return QString::number(json::readInt(registro, QStringLiteral("id")));
}

} // namespace cadastro_incerto
