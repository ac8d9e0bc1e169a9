#include "helpers/cents.h"

#include <charconv>
#include <cmath>
#include <limits>

Cents Cents::of(double amount) {
    if (std::isnan(amount)) return {};
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    // Beyond this the cents do not fit; no till sees such an amount.
    if (std::abs(amount) >= 9.0e16) return Cents(amount < 0 ? -most : most);

    // Fifteen significant digits give back the decimal the amount was written as (0.1 + 0.2 is
    // "3.00000000000000e-01"), so halves round as the person reading it expects.
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, std::abs(amount), std::chars_format::scientific, 14);
    if (written.ec != std::errc()) return {};
    qint64 digits = 0;
    const char *p = text;
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits = digits * 10 + (*p - '0');
    int exponent = 0;
    if (p < written.ptr) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), written.ptr, exponent);

    // amount = digits x 10^(exponent - 14), so cents = digits x 10^(exponent - 12).
    const int shift = exponent - 12;
    qint64 cents = 0;
    if (shift >= 0) {
        cents = digits;
        for (int i = 0; i < shift; ++i)
            cents *= 10;
    } else if (shift >= -15) {
        qint64 divisor = 1;
        for (int i = 0; i < -shift; ++i)
            divisor *= 10;
        cents = digits / divisor;
        if ((digits % divisor) * 2 >= divisor) ++cents; // half away from zero
    }
    return Cents(amount < 0 ? -cents : cents);
}
