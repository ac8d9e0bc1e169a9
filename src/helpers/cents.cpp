#include "helpers/cents.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Products of two fifteen-digit numbers (below 10^30) and the powers of ten up to 10^38.
__extension__ typedef unsigned __int128 Wide;

constexpr qint64 kMostCents = std::numeric_limits<qint64>::max();

// A finite, non-negative amount as the decimal it was written as, digits x 10^exponent. Fifteen
// significant digits give it back (0.1 + 0.2 is 3.00000000000000 x 10^-1): the binary noise lies below them.
struct Decimal {
    std::uint64_t digits = 0;
    int exponent = 0;
};

Decimal decimalOf(double amount) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, amount, std::chars_format::scientific, 14);
    if (written.ec != std::errc()) return {};
    Decimal d;
    const char *p = text;
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits = d.digits * 10 + std::uint64_t(*p - '0');
    int exponent = 0;
    if (p < written.ptr) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), written.ptr, exponent);
    d.exponent = exponent - 14;
    return d;
}

// value x 10^shift cents, rounded half up; beyond the range it saturates. value stays below 10^30.
qint64 roundedCents(Wide value, int shift) {
    if (value == 0) return 0;
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i) {
            if (value > Wide(kMostCents) / 10) return kMostCents;
            value *= 10;
        }
        return value > Wide(kMostCents) ? kMostCents : qint64(value);
    }
    if (shift < -38) return 0; // under 10^30 / 10^39: less than half a cent
    Wide divisor = 1;
    for (int i = 0; i < -shift; ++i)
        divisor *= 10;
    Wide cents = value / divisor;
    if ((value % divisor) * 2 >= divisor) ++cents;
    return cents > Wide(kMostCents) ? kMostCents : qint64(cents);
}

} // namespace

Cents Cents::of(double amount) {
    if (std::isnan(amount)) return {};
    // Beyond this the cents do not fit; no till sees such an amount.
    if (std::abs(amount) >= 9.0e16) return Cents(amount < 0 ? -kMostCents : kMostCents);
    const Decimal d = decimalOf(std::abs(amount));
    const qint64 cents = roundedCents(d.digits, d.exponent + 2); // half away from zero
    return Cents(amount < 0 ? -cents : cents);
}

Cents Cents::ofLine(double quantity, double unitPrice) {
    if (std::isnan(quantity) || std::isnan(unitPrice) || quantity == 0 || unitPrice == 0) return {};
    const bool negative = (quantity < 0) != (unitPrice < 0);
    qint64 cents = kMostCents;
    if (std::isfinite(quantity) && std::isfinite(unitPrice)) {
        // Two fifteen-digit decimals multiply exactly in 128 bits; only then is the half rounded.
        const Decimal q = decimalOf(std::abs(quantity));
        const Decimal p = decimalOf(std::abs(unitPrice));
        cents = roundedCents(Wide(q.digits) * p.digits, q.exponent + p.exponent + 2);
    }
    return Cents(negative ? -cents : cents);
}
