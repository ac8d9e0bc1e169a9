#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// How a scale's answer tells that the weight is stable; the request and the number are the same for all.
enum class ScaleProtocol { toledo, filizola, elgin };

// The protocol named by the "balanca_protocolo" setting: exactly "filizola" or "elgin", anything else
// (also none) is Toledo.
ScaleProtocol scaleProtocolFromName(const std::optional<QString> &name);

// One weight read from the scale, in kilograms exactly as the scale sent it.
struct ScaleReading {
    double weight = 0.0;
    bool stable = false;

    // "1.250 kg", then " (instavel)" when not stable.
    QString toString() const;
    bool operator==(const ScaleReading &) const = default;
};
Q_DECLARE_METATYPE(ScaleReading)

// Reads a scale's answer: the first number with a decimal point or comma is the weight (whatever
// surrounds it: signs, units, framing bytes); no such number, no reading. Toledo and Filizola report
// motion with a capital "I" anywhere in the answer; Elgin with bit 0 of the second byte.
std::optional<ScaleReading> parseScaleResponse(const QByteArray &answer, ScaleProtocol protocol);

// Port names in the order a person expects them: "COM2" before "COM10".
QStringList sortPortNames(QStringList names);
