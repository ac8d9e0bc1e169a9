/*
 * Reads the EAN-13 labels of shop scales into a product code and a weight or price, and turns a
 * parsed label into a cart quantity for a given product. parse rejects by length, first digit,
 * ASCII digits and check digit before it splits the code, and the second prefix digit picks weight
 * or price. quantidadePara then scales by the factor of the product's unit.
 */
#include "services/barcode_scale_parser.h"

#include "models/cart_item.h"
#include "models/produto.h"

QString toText(BarcodeScaleType tipo) {
    return tipo == BarcodeScaleType::weight ? QStringLiteral("BarcodeScaleType.weight")
                                            : QStringLiteral("BarcodeScaleType.price");
}

// Example: a price label of 12.50 for a product sold at 25.00 with factor 1 gives 0.5. A weight
// label without a weight counts as 1.0, and a product with no positive price counts as one unit.
// Only the price path is rounded, through text, to three decimals.
double BarcodeScaleResult::quantidadePara(const Produto &produto) const {
    const double fator = CartItem::fatorDe(produto.unidade);
    if (tipo == BarcodeScaleType::weight) return peso.value_or(1.0) * fator;
    double quantidade = produto.precoVenda > 0 ? preco.value_or(0.0) / produto.precoVenda : 1.0;
    quantidade *= fator;
    return QString::number(quantidade, 'f', 3).toDouble();
}

QString BarcodeScaleResult::toString() const {
    if (tipo == BarcodeScaleType::weight)
        return QStringLiteral("Produto: %1 | Peso: %2 kg")
            .arg(codigoProduto, QString::number(peso.value_or(0.0), 'f', 3));
    return QStringLiteral("Produto: %1 | Preco: R$ %2")
        .arg(codigoProduto, QString::number(preco.value_or(0.0), 'f', 2));
}

namespace {

bool soDigitosAscii(const QString &text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

std::optional<BarcodeScaleResult> BarcodeScaleParser::parse(const QString &codigo) {
    if (codigo.size() != 13) return std::nullopt;
    if (!codigo.startsWith(QLatin1Char('2'))) return std::nullopt;
    // ASCII digits only: other scripts' digits are no label.
    if (!soDigitosAscii(codigo)) return std::nullopt;
    if (!_validarCheckDigit(codigo)) return std::nullopt;

    // Example: "2012345015005" has prefix 20, so it is a weight label with code "12345" and value
    // 1500, which gives 1.5 kg.
    const int prefixo = codigo.left(2).toInt();
    const QString codigoProduto = codigo.mid(2, 5);
    const int valor = codigo.mid(7, 5).toInt();
    // A code of all zeros or a zero value is no label, even when the check digit is right.
    if (codigoProduto == QLatin1String("00000") || valor == 0) return std::nullopt;

    BarcodeScaleResult result;
    result.codigoProduto = codigoProduto;
    if (prefixo >= 20 && prefixo <= 24) {
        result.tipo = BarcodeScaleType::weight;
        result.peso = valor / 1000.0;
        return result;
    }
    if (prefixo >= 25 && prefixo <= 29) {
        result.tipo = BarcodeScaleType::price;
        result.preco = valor / 100.0;
        return result;
    }
    return std::nullopt;
}

// The first twelve digits are weighted 1 and 3 in turn, from the first; the check digit is what
// brings the sum up to a multiple of ten. For "2012345015005" the sum is 12 + 3 × 11 = 45, so the
// check digit must be 5.
bool BarcodeScaleParser::_validarCheckDigit(const QString &codigo) {
    if (codigo.size() != 13 || !soDigitosAscii(codigo)) return false;
    int soma = 0;
    for (int i = 0; i < 12; ++i) {
        const int digito = codigo.at(i).digitValue();
        soma += (i % 2 == 0) ? digito : digito * 3;
    }
    const int esperado = (10 - soma % 10) % 10;
    return codigo.at(12).digitValue() == esperado;
}
