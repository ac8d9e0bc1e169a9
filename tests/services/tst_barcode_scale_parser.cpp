/*
 * Checks a parser of EAN-13 scale labels against codes whose check digit is computed here, so each
 * case is well formed unless meant not to be. Valid labels must give their type, product code,
 * value and display text, malformed ones nothing. A parsed label must turn into a cart quantity
 * that depends on the product's unit and retail price.
 */
#include <QTest>

#include "models/produto.h"
#include "services/barcode_scale_parser.h"
#include "test_main.h"

// The enum has to be registered as a metatype to serve as an addColumn type and be read back with
// QFETCH.
Q_DECLARE_METATYPE(BarcodeScaleType)

namespace tst_barcode_scale_parser {

// The EAN-13 check digit, worked out here on its own: weights 1 and 3 from the left, digit by digit.
QString comDigito(const QString &doze) {
    int pares = 0;
    int impares = 0;
    for (int i = 0; i < doze.size(); ++i)
        (i % 2 ? pares : impares) += doze.at(i).unicode() - '0';
    const int resto = (impares + 3 * pares) % 10;
    return doze + QString::number(resto == 0 ? 0 : 10 - resto);
}

// The same twelve digits with any other last digit.
QString comDigitoErrado(const QString &doze) {
    const QString certo = comDigito(doze);
    // Adding one modulo ten always differs from the right digit, so a correct 9 becomes 0.
    const int errado = (certo.back().unicode() - '0' + 1) % 10;
    return doze + QString::number(errado);
}

Produto produto(const QString &unidade, double precoVenda) {
    Produto p;
    p.id = 1;
    p.unidade = unidade;
    p.precoVenda = precoVenda;
    return p;
}

// Weighed-item and priced-item labels, and the cart quantity each stands for.
class TestBarcodeScaleParser : public QObject {
    Q_OBJECT

private slots:
    void rotulosValidos_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<BarcodeScaleType>("tipo");
        QTest::addColumn<QString>("produto");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");

        // The rows read digits 2 to 6 as the product code and 7 to 11 as the value: 01500 on a
        // weight label is 1.500 kg, and 01250 on a price label is R$ 12.50. Prefixes 20 and 24
        // mean weight, 25 and 29 mean price.
        QTest::newRow("weight, prefix 20") << comDigito("200012301500") << BarcodeScaleType::weight << "00123"
                                           << 1.5 << "Produto: 00123 | Peso: 1.500 kg";
        QTest::newRow("weight, prefix 24") << comDigito("249999900001") << BarcodeScaleType::weight << "99999"
                                           << 0.001 << "Produto: 99999 | Peso: 0.001 kg";
        QTest::newRow("price, prefix 25") << comDigito("250004201250") << BarcodeScaleType::price << "00042"
                                          << 12.5 << "Produto: 00042 | Preco: R$ 12.50";
        QTest::newRow("price, prefix 29") << comDigito("290000199999") << BarcodeScaleType::price << "00001"
                                          << 999.99 << "Produto: 00001 | Preco: R$ 999.99";
    }

    void rotulosValidos() {
        QFETCH(QString, codigo);
        QFETCH(BarcodeScaleType, tipo);
        QFETCH(double, valor);
        const auto result = BarcodeScaleParser::parse(codigo);
        QVERIFY(result);
        QCOMPARE(result->tipo, tipo);
        QTEST(result->codigoProduto, "produto");
        // Only the field matching the type may be set, and the other must stay empty.
        if (tipo == BarcodeScaleType::weight) {
            QCOMPARE(result->peso, std::optional<double>(valor));
            QVERIFY(!result->preco);
        } else {
            QCOMPARE(result->preco, std::optional<double>(valor));
            QVERIFY(!result->peso);
        }
        QTEST(result->toString(), "texto");
    }

    void naoSaoRotulos_data() {
        QTest::addColumn<QString>("codigo");
        const QString doze = QStringLiteral("200012301500");
        QTest::newRow("wrong check digit") << comDigitoErrado(doze);
        QTest::newRow("a letter") << QString(comDigito(doze)).replace(5, 1, QLatin1Char('A'));
        QTest::newRow("12 digits") << doze;
        QTest::newRow("14 digits") << comDigito(doze) + QLatin1Char('0');
        // A prefix outside 20 to 29 is not a scale label, even with a valid check digit.
        QTest::newRow("begins with 7") << comDigito("789100000007");
        // An all-zero product code or value is refused in an otherwise well-formed label.
        QTest::newRow("code 00000") << comDigito("200000001500");
        QTest::newRow("value 00000") << comDigito("250012300000");
        QTest::newRow("blanks inside") << QStringLiteral("2000123 01500");
        QTest::newRow("empty") << QString();
        QTest::newRow("sign") << QStringLiteral("+200012301500");
        // These are Unicode decimal digits but not ASCII 0 to 9, and they must not be read as
        // digits.
        QTest::newRow("other script digits") << QStringLiteral("٢٠٠٠١٢٣٠١٥٠٠٣");
    }

    void naoSaoRotulos() {
        QFETCH(QString, codigo);
        QVERIFY(!BarcodeScaleParser::parse(codigo));
    }

    void digitoVerificadorDeCodigosReais() {
        // EAN-13 codes as printed on goods, with their known check digits.
        for (const char *codigo : {"7891000000076", "4006381333931", "5901234123457"}) {
            const QString c = QString::fromLatin1(codigo);
            QCOMPARE(comDigito(c.left(12)), c);
        }
    }

    void tipoComoTexto() {
        QCOMPARE(toText(BarcodeScaleType::weight), QStringLiteral("BarcodeScaleType.weight"));
        QCOMPARE(toText(BarcodeScaleType::price), QStringLiteral("BarcodeScaleType.price"));
    }

    void quantidade_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<double>("precoVenda");
        QTest::addColumn<double>("quantidade");

        // A weight label gives kilograms, times 1000 for a product sold in g. A unit product keeps
        // the kilogram figure of 1.5.
        QTest::newRow("weight in kg") << comDigito("200012301500") << "kg" << 25.0 << 1.5;
        QTest::newRow("weight for grams") << comDigito("200012300350") << "g" << 25.0 << 350.0;
        QTest::newRow("weight for a unit product") << comDigito("200012301500") << "un" << 25.0 << 1.5;
        // A price label is divided by the retail price: 12.50 / 25.00 = 0.5 kg, or 500 g. With no
        // retail price the rows expect 1 kg, or 1000 g.
        QTest::newRow("price at 25.00 per kg") << comDigito("250004201250") << "kg" << 25.0 << 0.5;
        QTest::newRow("price for grams") << comDigito("250004201250") << "g" << 25.0 << 500.0;
        QTest::newRow("price without retail price") << comDigito("250004201250") << "kg" << 0.0 << 1.0;
        QTest::newRow("price without retail price, grams")
            << comDigito("250004201250") << "g" << 0.0 << 1000.0;
        // 10.00 / 3.00 = 3.3333… is kept as 3.333 in kg and 333.333 in cm, so the three decimals
        // are cut after the unit scale.
        QTest::newRow("price rounded to three decimals") << comDigito("250004201000") << "kg" << 3.0 << 3.333;
        QTest::newRow("price for centimetres") << comDigito("250004201000") << "cm" << 3.0 << 333.333;
    }

    void quantidade() {
        QFETCH(QString, codigo);
        QFETCH(QString, unidade);
        QFETCH(double, precoVenda);
        const auto result = BarcodeScaleParser::parse(codigo);
        QVERIFY(result);
        QTEST(result->quantidadePara(produto(unidade, precoVenda)), "quantidade");
    }
};

TAREVO_TEST_APPLESS_MAIN(TestBarcodeScaleParser)

} // namespace tst_barcode_scale_parser

#include "tst_barcode_scale_parser.moc"
