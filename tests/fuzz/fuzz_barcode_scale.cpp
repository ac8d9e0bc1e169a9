// The weighed-item and priced-item label reader: whatever a reader or the cashier types into the checkout's
// code field, a label is answered only for 13 ASCII digits that make one, with the parts they hold, and the
// cart quantity it stands for is a plain number for every kind of product.

#include <QRegularExpression>

#include <cmath>

#include "fuzz_support.h"
#include "models/produto.h"
#include "services/barcode_scale_parser.h"

namespace {

// The EAN-13 check digit, worked out here apart from the reader.
bool checkDigitOk(const QString &code) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (code.at(i).unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    return code.at(12).unicode() - '0' == (10 - sum % 10) % 10;
}

bool asciiDigits(const QString &text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+\\z"));
    return digits.match(text).hasMatch();
}

Produto produto(const QString &unidade, double preco) {
    Produto p;
    p.id = 1;
    p.unidade = unidade;
    p.precoVenda = preco;
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 64) return -1; // a code field holds short texts; long inputs only slow the search
    const QString text = fuzzText(data, size);
    const std::optional<BarcodeScaleResult> result = BarcodeScaleParser::parse(text);

    const bool shaped = text.size() == 13 && asciiDigits(text) && text.startsWith(QLatin1Char('2'));
    const bool label = shaped && checkDigitOk(text) && text.mid(2, 5) != QLatin1String("00000") &&
                       text.mid(7, 5).toInt() != 0;
    FUZZ_EXPECT_MSG(result.has_value() == label, text);
    if (!result) return 0;

    FUZZ_EXPECT_MSG(result->codigoProduto == text.mid(2, 5), text);
    const int valor = text.mid(7, 5).toInt();
    const bool peso = text.at(1).unicode() - '0' <= 4;
    FUZZ_EXPECT_MSG(result->tipo == (peso ? BarcodeScaleType::weight : BarcodeScaleType::price), text);
    if (peso) {
        FUZZ_EXPECT_MSG(result->peso && !result->preco && *result->peso == valor / 1000.0, text);
    } else {
        FUZZ_EXPECT_MSG(result->preco && !result->peso && *result->preco == valor / 100.0, text);
    }

    static const QRegularExpression shown(QStringLiteral(
        "^Produto: [0-9]{5} \\| (Peso: [0-9]+\\.[0-9]{3} kg|Preco: R\\$ [0-9]+\\.[0-9]{2})\\z"));
    FUZZ_EXPECT_MSG(shown.match(result->toString()).hasMatch(), result->toString());

    // The quantity the label adds: positive and finite for a product in any unit and at any price.
    for (const QString &unidade : {QStringLiteral("un"), QStringLiteral("kg"), QStringLiteral("G"),
                                   QStringLiteral("ml"), QStringLiteral("cm")}) {
        for (const double preco : {0.0, 0.01, 3.0, 49.9}) {
            const double quantidade = result->quantidadePara(produto(unidade, preco));
            FUZZ_EXPECT_MSG(std::isfinite(quantidade) && quantidade >= 0, text + QLatin1Char(' ') + unidade);
            if (peso && unidade == QLatin1String("G"))
                FUZZ_EXPECT_MSG(quantidade == *result->peso * 1000.0, text);
        }
    }
    return 0;
}
