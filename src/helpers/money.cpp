/*
 * Validates typed amounts, chooses how many decimals a stored amount needs when edited, and reads
 * a field's text back as a number, with a comma counting as the point throughout.
 */
#include "helpers/money.h"

#include "helpers/json_readers.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The most decimals casasParaEditar ever gives a stored amount.
constexpr int kCasasMaximas = 6;

} // namespace

CurrencyInputFormatter::CurrencyInputFormatter(QObject *parent)
    : CurrencyInputFormatter(kCasasDinheiro, parent) {}

CurrencyInputFormatter::CurrencyInputFormatter(int casasDecimais, QObject *parent)
    : QValidator(parent)
    , _casas(std::max(0, casasDecimais)) {}

QValidator::State CurrencyInputFormatter::validate(QString &input, int &pos) const {
    if (input.isEmpty()) return Acceptable;
    // "\z", not "$": "$" also matches before a final line break.
    static const QRegularExpression plainNumber(QStringLiteral("^[0-9]*\\.?[0-9]*\\z"));
    QString converted = input;
    converted.replace(u',', u'.');
    if (!plainNumber.match(converted).hasMatch())
        return Invalid; // the line edit undoes the whole edit, a paste included
    // Counts the digits after the point: in a money field "12,345" becomes "12.345", with three
    // after the point, so it is refused.
    if (const qsizetype ponto = converted.indexOf(u'.'); ponto >= 0 && converted.size() - ponto - 1 > _casas)
        return Invalid;
    input = converted;
    // Replacing a comma with a point keeps the length, so the cursor stays in place; the bound
    // only keeps it inside the text.
    pos = qBound(0, pos, int(input.size()));
    return Acceptable;
}

int casasParaEditar(double valorGuardado) {
    if (!std::isfinite(valorGuardado)) return CurrencyInputFormatter::kCasasDinheiro;
    const QString escrito = QString::number(std::abs(valorGuardado), 'f', kCasasMaximas);
    int casas = kCasasMaximas;
    // Drops trailing zeros from the sixth decimal down, never below two: 4.567 is written
    // "4.567000", and the walk stops at the 7, giving 3.
    while (casas > CurrencyInputFormatter::kCasasDinheiro &&
           escrito.at(escrito.size() - kCasasMaximas + casas - 1) == u'0')
        --casas;
    return casas;
}

QString textoParaCampo(double valor, int casasDecimais) {
    return QString::number(valor, 'f', casasDecimais);
}

std::optional<double> parseBrDouble(const QString &text) {
    QString normalized = text.trimmed();
    if (normalized.isEmpty()) return std::nullopt;
    normalized.replace(u',', u'.');
    return json::parseDecimalText(normalized);
}

double parseBrDoubleOrZero(const QString &text) {
    return parseBrDouble(text).value_or(0.0);
}
