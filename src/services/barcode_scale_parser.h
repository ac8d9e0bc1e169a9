#pragma once

#include <QString>

#include <optional>

struct Produto;

// What a scale label carries besides the product's internal code.
enum class BarcodeScaleType { weight, price };

// "BarcodeScaleType.weight" or "BarcodeScaleType.price".
QString toText(BarcodeScaleType tipo);

// The parts of one weighed-item or priced-item label.
struct BarcodeScaleResult {
    QString codigoProduto;       // five digits as printed, leading zeros kept
    std::optional<double> peso;  // kg, weight labels only
    std::optional<double> preco; // money, price labels only
    BarcodeScaleType tipo = BarcodeScaleType::weight;

    // The cart quantity the label stands for, in the product's own unit: the weight (× 1000 for a product
    // sold in grams), or the price divided by the product's retail price, rounded to three decimals.
    double quantidadePara(const Produto &produto) const;

    // "Produto: 00123 | Peso: 1.500 kg" or "Produto: 00042 | Preco: R$ 12.50".
    QString toString() const;

    bool operator==(const BarcodeScaleResult &) const = default;
};

// Recognises the EAN-13 labels printed by shop scales: "2", a second prefix digit (0-4 weight, 5-9 price),
// five digits of internal code, five of grams or cents, and the check digit. Anything else is no label.
class BarcodeScaleParser {
public:
    BarcodeScaleParser() = delete;

    // The caller trims the text. None for anything that is not a valid label.
    static std::optional<BarcodeScaleResult> parse(const QString &codigo);

private:
    static bool _validarCheckDigit(const QString &codigo);
};
