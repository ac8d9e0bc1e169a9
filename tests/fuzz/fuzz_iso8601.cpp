// The ISO 8601 reader of every date the server sends, and the pt_BR formats that show what it read.

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

#include "fuzz_support.h"
#include "helpers/formatting.h"
#include "helpers/json_readers.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Brazil's clocks skipped midnight when daylight saving began: the zone with the hard cases.
    setenv("TZ", "America/Sao_Paulo", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 256) return -1; // dates are short; long inputs only slow the search
    const QString text = fuzzText(data, size);
    const std::optional<QDateTime> parsed = json::parseIso8601(text);
    if (!parsed) return 0;

    FUZZ_EXPECT_MSG(parsed->isValid(), text);
    static const QRegularExpression shownDate(QStringLiteral("^[0-9]{2}/[0-9]{2}/[0-9]{4}\\z"));
    static const QRegularExpression shownDateTime(
        QStringLiteral("^[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}\\z"));
    if (parsed->date().year() >= 1 && parsed->date().year() <= 9999) {
        FUZZ_EXPECT_MSG(shownDate.match(formatDate(*parsed)).hasMatch(), text);
        FUZZ_EXPECT_MSG(shownDateTime.match(formatDateTime(*parsed)).hasMatch(), text);
    }

    // Shown as written, to the minute or to the second: the same clock time, the second only added.
    const std::optional<QString> minuto = formatDateTimeAsWritten(text);
    const std::optional<QString> segundo = formatDateTimeAsWrittenToTheSecond(text);
    FUZZ_EXPECT_MSG(minuto.has_value() == segundo.has_value(), text);
    if (minuto && segundo) {
        static const QRegularExpression shownToTheSecond(
            QStringLiteral("^[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}\\z"));
        FUZZ_EXPECT_MSG(shownToTheSecond.match(*segundo).hasMatch(), text);
        FUZZ_EXPECT_MSG(segundo->startsWith(*minuto), text);
    }

    // A date alone reads as that very day, also where the clock skipped its midnight.
    static const QRegularExpression dateAlone(QStringLiteral("^([0-9]{4})-?([0-9]{2})-?([0-9]{2})\\z"));
    if (const QRegularExpressionMatch m = dateAlone.match(text); m.hasMatch()) {
        const QDate typed(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        FUZZ_EXPECT_MSG(parsed->toLocalTime().date() == typed, text);
    }

    // The instant written back in UTC reads as the same instant.
    const QDateTime utc = parsed->toUTC();
    if (utc.date().year() >= 1 && utc.date().year() <= 9999) {
        const QString written = utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
        const std::optional<QDateTime> again = json::parseIso8601(written);
        FUZZ_EXPECT_MSG(again && again->toMSecsSinceEpoch() == parsed->toMSecsSinceEpoch(),
                        text + QStringLiteral(" -> ") + written);
    }
    return 0;
}
