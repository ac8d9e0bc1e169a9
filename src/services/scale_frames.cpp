/*
 * Turns a scale's raw answer into a weight reading with a stability flag, maps the protocol
 * setting to a protocol, and orders serial port names naturally. Port sorting splits each name
 * into a text prefix and a trailing number, so names are compared by prefix first and then by
 * number.
 */
#include "services/scale_frames.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// "COM10" -> ("COM", 10); a name without trailing digits sorts before the numbered ones of its prefix.
std::pair<QString, qint64> splitPortName(const QString &name) {
    // Walks back over trailing digits: "COM10" stops at 3 and yields ("COM", 10); "COM" leaves an
    // empty tail that fails to convert, giving -1.
    qsizetype digits = name.size();
    while (digits > 0 && name.at(digits - 1).isDigit())
        --digits;
    bool ok = false;
    const qint64 number = name.mid(digits).toLongLong(&ok);
    return {name.left(digits), ok ? number : -1};
}

} // namespace

ScaleProtocol scaleProtocolFromName(const std::optional<QString> &name) {
    if (name == QStringLiteral("filizola")) return ScaleProtocol::filizola;
    if (name == QStringLiteral("elgin")) return ScaleProtocol::elgin;
    return ScaleProtocol::toledo;
}

QString ScaleReading::toString() const {
    QString text = QString::number(weight, 'f', 3) + QStringLiteral(" kg");
    if (!stable) text += QStringLiteral(" (instavel)");
    return text;
}

std::optional<ScaleReading> parseScaleResponse(const QByteArray &answer, ScaleProtocol protocol) {
    // One character per byte, so framing and status bytes keep their place.
    const QString text = QString::fromLatin1(answer);
    static const QRegularExpression number(QStringLiteral("([0-9]+[.,][0-9]+)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const double weight = match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(weight)) return std::nullopt;

    bool stable = false;
    switch (protocol) {
    case ScaleProtocol::toledo:
    case ScaleProtocol::filizola:
        stable = !text.contains(QLatin1Char('I'));
        break;
    case ScaleProtocol::elgin:
        // The size check guards the second-byte access for one-byte answers, which count as
        // unstable.
        stable = answer.size() >= 2 && (static_cast<unsigned char>(answer.at(1)) & 0x01) == 0;
        break;
    }
    return ScaleReading{weight, stable};
}

QStringList sortPortNames(QStringList names) {
    // A stable sort keeps names with equal keys, such as "com1" and "COM1", in their input order.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const auto [prefixA, numberA] = splitPortName(a);
        const auto [prefixB, numberB] = splitPortName(b);
        if (const int byPrefix = prefixA.compare(prefixB, Qt::CaseInsensitive); byPrefix != 0)
            return byPrefix < 0;
        return numberA < numberB;
    });
    return names;
}
