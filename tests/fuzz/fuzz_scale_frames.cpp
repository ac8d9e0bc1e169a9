// The serial scale's answer reader, for each protocol, and the ordering of the serial port names. Input: a
// scale's answer (any bytes); the same bytes, split at line feeds, as a list of port names.

#include <QSet>

#include <algorithm>
#include <cmath>

#include "fuzz_support.h"
#include "services/scale_frames.h"

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The first "digits, point or comma, digits" in the answer, as a number's text with a point.
std::optional<QByteArray> firstNumber(const QByteArray &answer) {
    for (qsizetype start = 0; start < answer.size();) {
        if (!digit(answer[start])) {
            ++start;
            continue;
        }
        qsizetype end = start;
        while (end < answer.size() && digit(answer[end]))
            ++end;
        if (end + 1 < answer.size() && (answer[end] == '.' || answer[end] == ',') && digit(answer[end + 1])) {
            qsizetype last = end + 1;
            while (last < answer.size() && digit(answer[last]))
                ++last;
            QByteArray number = answer.mid(start, last - start);
            number[end - start] = '.';
            return number;
        }
        start = end;
    }
    return std::nullopt;
}

void checkReading(const QByteArray &answer, ScaleProtocol protocol) {
    const std::optional<ScaleReading> reading = parseScaleResponse(answer, protocol);
    const std::optional<QByteArray> number = firstNumber(answer);
    if (!number) {
        FUZZ_EXPECT(!reading);
        return;
    }
    const double expected = QString::fromLatin1(*number).toDouble();
    FUZZ_EXPECT_MSG(reading.has_value() == std::isfinite(expected), QString::fromLatin1(*number));
    if (!reading) return;
    FUZZ_EXPECT_MSG(reading->weight == expected && reading->weight >= 0, QString::fromLatin1(*number));

    const bool stable = protocol == ScaleProtocol::elgin ? answer.size() >= 2 && (answer[1] & 0x01) == 0
                                                         : !answer.contains('I');
    FUZZ_EXPECT(reading->stable == stable);
    FUZZ_EXPECT(reading->toString() == QString::number(expected, 'f', 3) + QStringLiteral(" kg") +
                                           (stable ? QString() : QStringLiteral(" (instavel)")));
}

// "COM10" -> ("COM", 10) for names of ASCII letters and at most nine digits.
std::optional<std::pair<QString, int>> simpleName(const QString &name) {
    qsizetype digits = name.size();
    while (digits > 0 && name.at(digits - 1) >= u'0' && name.at(digits - 1) <= u'9')
        --digits;
    if (digits == name.size() || name.size() - digits > 9) return std::nullopt;
    for (qsizetype i = 0; i < digits; ++i)
        if (name.at(i).unicode() > 127 || name.at(i).isDigit()) return std::nullopt;
    return std::pair{name.left(digits), name.mid(digits).toInt()};
}

void checkPortOrder(const QStringList &names) {
    const QStringList sorted = sortPortNames(names);
    QStringList a = names, b = sorted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    FUZZ_EXPECT(a == b);                          // the same names, reordered
    FUZZ_EXPECT(sortPortNames(sorted) == sorted); // a sorted list stays as it is

    // Two numbered ports of one family come in the order of their numbers.
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const auto first = simpleName(sorted.at(i));
        if (!first) continue;
        for (qsizetype j = i + 1; j < sorted.size(); ++j) {
            const auto second = simpleName(sorted.at(j));
            if (second && first->first.compare(second->first, Qt::CaseInsensitive) == 0)
                FUZZ_EXPECT_MSG(first->second <= second->second, sorted.join(u' '));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 512) return -1;
    const QByteArray answer = fuzzBytes(data, size);
    for (const ScaleProtocol protocol :
         {ScaleProtocol::toledo, ScaleProtocol::filizola, ScaleProtocol::elgin})
        checkReading(answer, protocol);
    checkPortOrder(fuzzText(data, size).split(u'\n'));
    return 0;
}
