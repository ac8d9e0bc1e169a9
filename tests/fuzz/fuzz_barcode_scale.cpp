// The weighed-item and priced-item label reader: what the scanner types at the checkout. Any text either is
// no label or reads as exactly the parts printed in it; every 13-digit label with a right check digit reads.

#include <QRegularExpression>

#include <cmath>

#include "fuzz_support.h"
#include "models/produto.h"
#include "services/barcode_scale_parser.h"

namespace {

bool asciiDigits(const QString &text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return !text.isEmpty();
}

// The EAN-13 check digit of the first twelve digits, from the standard's weights (1, 3, 1, 3, ...).
int checkDigit(const QString &first12) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (first12.at(i).unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

// Whether the text is a label this shop's scales print, decided from the layout alone.
bool isLabel(const QString &text) {
    if (text.size() != 13 || !asciiDigits(text) || text.at(0) != u'2') return false;
    if (text.at(12).unicode() - '0' != checkDigit(text.left(12))) return false;
    return text.mid(2, 5) != QLatin1String("00000") && text.mid(7, 5) != QLatin1String("00000");
}

void check(const QString &text) {
    const std::optional<BarcodeScaleResult> result = BarcodeScaleParser::parse(text);
    FUZZ_EXPECT_MSG(result.has_value() == isLabel(text), text);
    if (!result) return;

    FUZZ_EXPECT(result->codigoProduto == text.mid(2, 5));
    const int value = text.mid(7, 5).toInt();
    const bool weight = text.at(1) <= u'4';
    FUZZ_EXPECT(result->tipo == (weight ? BarcodeScaleType::weight : BarcodeScaleType::price));
    if (weight) {
        FUZZ_EXPECT(result->peso && *result->peso == value / 1000.0 && !result->preco);
        FUZZ_EXPECT(
            result->toString() ==
            QStringLiteral("Produto: %1 | Peso: %2 kg").arg(text.mid(2, 5)).arg(value / 1000.0, 0, 'f', 3));
    } else {
        FUZZ_EXPECT(result->preco && *result->preco == value / 100.0 && !result->peso);
        FUZZ_EXPECT(
            result->toString() ==
            QStringLiteral("Produto: %1 | Preco: R$ %2").arg(text.mid(2, 5)).arg(value / 100.0, 0, 'f', 2));
    }

    // The quantity a label puts in the cart is a finite, positive amount in the product's unit.
    for (const char *unidade : {"un", "kg", "g", "ml", "cm"}) {
        for (const double preco : {0.0, 0.01, 7.99, 99999.99}) {
            Produto produto;
            produto.unidade = QString::fromLatin1(unidade);
            produto.precoVenda = preco;
            const double quantidade = result->quantidadePara(produto);
            FUZZ_EXPECT(std::isfinite(quantidade) && quantidade >= 0);
            if (weight) FUZZ_EXPECT(quantidade > 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 64) return -1;
    check(fuzzText(data, size));

    // Most inputs are no label; the same bytes turned into one with a right check digit reach the rest.
    if (size >= 12) {
        QString label = QStringLiteral("2");
        for (size_t i = 1; i < 12; ++i)
            label += QChar(u'0' + data[i] % 10);
        label += QChar(u'0' + checkDigit(label));
        check(label);
    }
    return 0;
}
