#pragma once

#include <QValidator>

#include <optional>

// Entry of money and quantities: attach one to each field,
//   edit->setValidator(new CurrencyInputFormatter(edit));                                       // money
//   edit->setValidator(new CurrencyInputFormatter(CurrencyInputFormatter::kCasasQuantidade, edit));
// A typed comma shows as a point at once; anything but digits with at most one separator and at most the
// field's decimals (minus signs, letters, blanks, currency signs, a second separator, a third decimal of
// money) is refused and the field keeps its previous text. No thousands separator, no "R$".
class CurrencyInputFormatter : public QValidator {
    Q_OBJECT
public:
    // Money paid, counted or asked for: whole cents, never a fraction of one.
    static constexpr int kCasasDinheiro = 2;
    // Quantities and weights: to the gram of a kilogram.
    static constexpr int kCasasQuantidade = 3;

    // A money field: at most two decimals.
    explicit CurrencyInputFormatter(QObject *parent = nullptr);
    // At most `casasDecimais` decimals.
    CurrencyInputFormatter(int casasDecimais, QObject *parent);

    int casasDecimais() const { return _casas; }

    // Every accepted text is Acceptable (also "", "." and leading zeros), so the field never holds back
    // returnPressed; the dialogs judge the value themselves.
    State validate(QString &input, int &pos) const override;

private:
    int _casas;
};

// The decimals a stored amount needs to be written exactly, and never fewer than money's two, so that a
// field filled with it and saved unchanged keeps it (a cost of 4.567 takes three; 12.5 takes two). At most
// six: beyond that a double's own noise begins.
int casasParaEditar(double valorGuardado);

// An amount as a field shows it: a point and that many decimals ("12.50", "4.567").
QString textoParaCampo(double valor, int casasDecimais = CurrencyInputFormatter::kCasasDinheiro);

// Reads a field's text: blanks around are ignored, a comma counts as the decimal point,
// then an optional sign, digits with at most one point and an optional exponent.
// None for a blank or malformed text, and for values beyond the double range.
std::optional<double> parseBrDouble(const QString &text);

// parseBrDouble with 0 in place of none.
double parseBrDoubleOrZero(const QString &text);
