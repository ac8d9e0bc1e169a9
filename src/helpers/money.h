#pragma once

#include <QValidator>

#include <optional>

// Entry of money and quantities: attach one to each field,
//   edit->setValidator(new CurrencyInputFormatter(edit));
// A typed comma shows as a point at once; anything but digits with at most one
// separator (minus signs, letters, blanks, currency signs, a second separator) is
// refused and the field keeps its previous text. No thousands separator, no "R$".
class CurrencyInputFormatter : public QValidator {
    Q_OBJECT
public:
    explicit CurrencyInputFormatter(QObject *parent = nullptr);

    // Every accepted text is Acceptable (also "", "." and leading zeros), so the field
    // never holds back returnPressed; the dialogs judge the value themselves.
    State validate(QString &input, int &pos) const override;
};

// Reads a field's text: blanks around are ignored, a comma counts as the decimal point,
// then an optional sign, digits with at most one point and an optional exponent.
// None for a blank or malformed text, and for values beyond the double range.
std::optional<double> parseBrDouble(const QString &text);

// parseBrDouble with 0 in place of none.
double parseBrDoubleOrZero(const QString &text);
