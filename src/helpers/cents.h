#pragma once

#include <QtGlobal>

#include <algorithm>
#include <compare>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

// An amount of money in whole cents, for everything that compares or sums money (payments, change,
// balances, differences). Records keep the server's numbers; take their cents where they are compared or
// added, and show or send the result as an amount again:
//   const Cents falta = Cents::sum(pagamentos, &Pagamento::valor) - Cents::of(total);
//   if (falta > Cents()) ...;  formatMoney(falta.amount());
class Cents {
public:
    constexpr Cents() = default;
    static constexpr Cents fromCents(qint64 cents) { return Cents(std::clamp(cents, -kMost, kMost)); }

    // The cents of an amount, rounded half away from zero as the amount is written in decimal (1.005 is
    // 101 cents, although its binary value lies just below). Not a number reads as zero; amounts beyond
    // the range saturate.
    static Cents of(double amount);

    // The amount of a line, a quantity times a unit price, rounded half away from zero once: the product
    // is worked out exactly on the decimals the two are written as (1.5 x 4.35 is 6.53, although the
    // binary product lies just below 6.525). Every line total (cart, documents, returns, purchases) comes
    // from here, so that the till and the server agree to the cent. Not a number reads as zero.
    static Cents ofLine(double quantity, double unitPrice);

    // The sum of an amount taken from each element, each rounded to cents first (an amount already in
    // cents is added as it is):
    //   Cents::sum(itens, &Item::subtotal)   Cents::sum(valores)   Cents::sum(linhas, &Linha::total)
    template <typename Range, typename Projection = std::identity>
    static Cents sum(const Range &range, Projection projection = {}) {
        Cents total;
        for (const auto &element : range) {
            decltype(auto) value = std::invoke(projection, element);
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, Cents>)
                total += value;
            else
                total += of(static_cast<double>(value));
        }
        return total;
    }

    constexpr qint64 value() const { return _cents; }
    // The amount for showing and sending (10.01 for 1001 cents).
    double amount() const { return static_cast<double>(_cents) / 100.0; }

    constexpr bool isZero() const { return _cents == 0; }
    constexpr Cents abs() const { return Cents(_cents < 0 ? -_cents : _cents); }

    constexpr auto operator<=>(const Cents &) const = default;
    constexpr Cents operator-() const { return Cents(-_cents); }
    // Sums and differences saturate like of() does: the server's amounts are not bounded, and a
    // wrapped-around balance would show the wrong sign.
    constexpr Cents operator+(Cents other) const { return Cents(_plus(_cents, other._cents)); }
    constexpr Cents operator-(Cents other) const { return Cents(_plus(_cents, -other._cents)); }
    constexpr Cents &operator+=(Cents other) { return *this = *this + other; }
    constexpr Cents &operator-=(Cents other) { return *this = *this - other; }

private:
    // The range is symmetric, so that a negation always fits.
    static constexpr qint64 kMost = std::numeric_limits<qint64>::max();

    static constexpr qint64 _plus(qint64 a, qint64 b) {
        qint64 result = 0;
        if (__builtin_add_overflow(a, b, &result)) return a < 0 ? -kMost : kMost;
        return std::max(result, -kMost);
    }

    constexpr explicit Cents(qint64 cents)
        : _cents(cents) {}

    qint64 _cents = 0;
};

// Two amounts that are the same in whole cents.
inline bool sameCents(double a, double b) {
    return Cents::of(a) == Cents::of(b);
}
