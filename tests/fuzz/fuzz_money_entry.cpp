// Money and quantity entry: the field filter (what a cashier may type or paste) and the reader of a
// field's text.

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

#include "fuzz_support.h"
#include "helpers/json_readers.h"
#include "helpers/money.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096) return -1;
    const QString text = fuzzText(data, size);

    const std::optional<double> value = parseBrDouble(text);
    if (value) {
        FUZZ_EXPECT_MSG(std::isfinite(*value), text);
        // Written back with every digit, the number reads the same.
        FUZZ_EXPECT_MSG(parseBrDouble(QString::number(*value, 'g', 17)) == *value, text);
        if (std::abs(*value) < 1e12) {
            const QString cents = QString::number(*value, 'f', 2).replace(u'.', u',');
            const std::optional<double> again = parseBrDouble(cents);
            // Half a cent, and the few units in the last place a double of this size carries (about 4e-6
            // at tens of billions).
            const double folga = 4 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::abs(*value));
            FUZZ_EXPECT_MSG(again && std::abs(*again - *value) <= 0.005 + folga,
                            text + QStringLiteral(" -> ") + cents);
        }
    }
    // A comma and a point are the same separator.
    QString swapped = text;
    swapped.replace(u',', u'.');
    FUZZ_EXPECT_MSG(parseBrDouble(swapped) == value, text);

    CurrencyInputFormatter filter;
    QString input = text;
    int pos = size > 0 ? int(data[0]) % (int(text.size()) + 1) : 0;
    const QValidator::State state = filter.validate(input, pos);
    FUZZ_EXPECT(state == QValidator::Acceptable || state == QValidator::Invalid);
    if (state == QValidator::Invalid) {
        FUZZ_EXPECT(input == text); // the field keeps what it had
        return 0;
    }
    static const QRegularExpression plain(QStringLiteral("^[0-9]*\\.?[0-9]*\\z"));
    FUZZ_EXPECT_MSG(plain.match(input).hasMatch(), input);
    FUZZ_EXPECT(pos >= 0 && pos <= input.size());
    FUZZ_EXPECT(input.size() == text.size());
    // Money never takes a fraction of a cent.
    const qsizetype ponto = input.indexOf(u'.');
    FUZZ_EXPECT_MSG(ponto < 0 || input.size() - ponto - 1 <= filter.casasDecimais(), input);
    // Accepting again changes nothing.
    QString again = input;
    int againPos = pos;
    FUZZ_EXPECT(filter.validate(again, againPos) == QValidator::Acceptable && again == input);
    // What the filter lets through reads as a number unless it has no digit or is beyond any amount.
    const std::optional<double> entered = parseBrDouble(input);
    if (entered)
        FUZZ_EXPECT(*entered >= 0.0);
    else
        FUZZ_EXPECT_MSG(input.isEmpty() || input == QStringLiteral(".") || input.size() > 300, input);
    return 0;
}
