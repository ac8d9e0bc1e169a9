#include "helpers/money.h"

#include "helpers/json_readers.h"

#include <QRegularExpression>

CurrencyInputFormatter::CurrencyInputFormatter(QObject *parent)
    : QValidator(parent) {}

QValidator::State CurrencyInputFormatter::validate(QString &input, int &pos) const {
    if (input.isEmpty()) return Acceptable;
    // "\z", not "$": "$" also matches before a final line break.
    static const QRegularExpression plainNumber(QStringLiteral("^[0-9]*\\.?[0-9]*\\z"));
    QString converted = input;
    converted.replace(u',', u'.');
    if (!plainNumber.match(converted).hasMatch())
        return Invalid; // the line edit undoes the whole edit, a paste included
    input = converted;
    pos = qBound(0, pos, int(input.size()));
    return Acceptable;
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
