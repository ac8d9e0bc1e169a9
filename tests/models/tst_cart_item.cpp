/*
 * Tests CartItem's pricing, texts, unit rules and JSON record. Items are built from plain values
 * through linha, and from a Produto through CartItem::fromProduto. Each data row lists the inputs
 * and the expected results. QTEST compares each call with the column of the same name, so one row
 * checks the unit price, subtotal and wholesale flag and the JSON that carries them.
 */
#include <QTest>

#include "models/cart_item.h"
#include "models/produto.h"
#include "test_main.h"

namespace tst_cart_item {

// No wholesale value: the tables write -1.
CartItem linha(const QString &unidade, double precoVenda, double quantidade, double precoAtacado = -1,
               qint64 minimo = -1) {
    // A negative price or minimum leaves the optional wholesale field empty, while 0 is stored as
    // given, unlike fromProduto; produtoId is always 7, which the JSON check relies on.
    CartItem item;
    item.produtoId = 7;
    item.descricao = QStringLiteral("Produto");
    item.unidade = unidade;
    item.precoVenda = precoVenda;
    item.quantidade = quantidade;
    if (precoAtacado >= 0) item.precoAtacado = precoAtacado;
    if (minimo >= 0) item.qtdMinimaAtacado = minimo;
    return item;
}

// A cart line's arithmetic and texts, and the item record it becomes.
class TestCartItem : public QObject {
    Q_OBJECT

private slots:
    void precoESubtotal_data() {
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<double>("precoVenda");
        QTest::addColumn<double>("precoAtacado");
        QTest::addColumn<qint64>("minimo");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("precoUnitario");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<bool>("atacado");
        QTest::addColumn<double>("quantidadeEnviada");

        // 250 g divided by 1000 gives 0.25 kg, and 0.25 × 20.00 = 5.00; the JSON carries the 0.25.
        QTest::newRow("250 g at 20.00 per kg")
            << "g" << 20.0 << -1.0 << qint64(-1) << 250.0 << 20.0 << 5.0 << false << 0.25;
        QTest::newRow("9 un below the wholesale minimum")
            << "un" << 10.0 << 8.0 << qint64(10) << 9.0 << 10.0 << 90.0 << false << 9.0;
        // Ten units reach the minimum of 10, so the price drops to 8.00 and the subtotal is 10 × 8
        // = 80.
        QTest::newRow("10 un from the minimum on")
            << "un" << 10.0 << 8.0 << qint64(10) << 10.0 << 8.0 << 80.0 << true << 10.0;
        // The zero is stored here, yet it still does not count as a wholesale price.
        QTest::newRow("wholesale price 0 never applies")
            << "un" << 10.0 << 0.0 << qint64(10) << 20.0 << 10.0 << 200.0 << false << 20.0;
        QTest::newRow("no minimum never applies")
            << "un" << 10.0 << 8.0 << qint64(-1) << 20.0 << 10.0 << 200.0 << false << 20.0;
        QTest::newRow("minimum 0 never applies")
            << "un" << 10.0 << 8.0 << qint64(0) << 20.0 << 10.0 << 200.0 << false << 20.0;
        QTest::newRow("no wholesale price never applies")
            << "un" << 10.0 << -1.0 << qint64(5) << 20.0 << 10.0 << 200.0 << false << 20.0;
        // The minimum is compared with the typed grams: 1000 g ≥ 1000 applies 18.00, times 1 kg;
        // the row below, 999 g, stays at 20 × 0.999 = 19.98.
        QTest::newRow("minimum in grams: 1000 g")
            << "g" << 20.0 << 18.0 << qint64(1000) << 1000.0 << 18.0 << 18.0 << true << 1.0;
        QTest::newRow("minimum in grams: 999 g")
            << "g" << 20.0 << 18.0 << qint64(1000) << 999.0 << 20.0 << 19.98 << false << 0.999;
        QTest::newRow("150 cm at 10.00 per m")
            << "cm" << 10.0 << -1.0 << qint64(-1) << 150.0 << 10.0 << 15.0 << false << 1.5;
        QTest::newRow("500 ml at 8.00 per l")
            << "ml" << 8.0 << -1.0 << qint64(-1) << 500.0 << 8.0 << 4.0 << false << 0.5;
        QTest::newRow("unit in capitals")
            << "KG" << 25.0 << -1.0 << qint64(-1) << 0.5 << 25.0 << 12.5 << false << 0.5;
        // 0.335 × 29.9 = 10.0165 is not rounded to cents; QTEST compares doubles fuzzily, so the
        // exact product matches.
        QTest::newRow("fraction of a cent kept")
            << "kg" << 29.9 << -1.0 << qint64(-1) << 0.335 << 29.9 << 10.0165 << false << 0.335;
    }

    void precoESubtotal() {
        QFETCH(QString, unidade);
        QFETCH(double, precoVenda);
        QFETCH(double, precoAtacado);
        QFETCH(qint64, minimo);
        QFETCH(double, quantidade);
        const CartItem item = linha(unidade, precoVenda, quantidade, precoAtacado, minimo);
        QTEST(item.precoUnitario(), "precoUnitario");
        QTEST(item.subtotal(), "subtotal");
        QTEST(item.isAtacado(), "atacado");

        const QJsonObject json = item.toJson();
        // QJsonObject keys come back sorted; the record has exactly these four keys and nothing
        // else from the item.
        QCOMPARE(json.keys(), (QStringList{"is_atacado", "preco_unitario", "produto_id", "quantidade"}));
        QCOMPARE(json.value("produto_id").toInteger(), 7);
        // The quantity is sent in the priced unit, for example 250 g as 0.25.
        QTEST(json.value("quantidade").toDouble(), "quantidadeEnviada");
        QTEST(json.value("preco_unitario").toDouble(), "precoUnitario");
        QTEST(json.value("is_atacado").toBool(), "atacado");
    }

    // unidadePreco is the unit the price is quoted in: grams are priced per kg, cm per m and ml
    // per l.
    void textos_data() {
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<QString>("formatada");
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("unidadePreco");

        QTest::newRow("0.5 kg") << "kg" << 0.5 << "0.500 kg" << 3 << "kg";
        // Sub-units are shown with no decimals, while their parent units get three (kg, l, m3) or
        // two (m, m2).
        QTest::newRow("250 g") << "g" << 250.0 << "250 g" << 0 << "kg";
        QTest::newRow("1.5 m") << "m" << 1.5 << "1.50 m" << 2 << "m";
        QTest::newRow("45 cm") << "cm" << 45.0 << "45 cm" << 0 << "m";
        QTest::newRow("2 l") << "l" << 2.0 << "2.000 l" << 3 << "l";
        QTest::newRow("330 ml") << "ml" << 330.0 << "330 ml" << 0 << "l";
        QTest::newRow("1.5 m2") << "m2" << 1.5 << "1.50 m2" << 2 << "m2";
        QTest::newRow("0.25 m3") << "m3" << 0.25 << "0.250 m3" << 3 << "m3";
        // The unit is shown in lowercase whatever case it was stored in.
        QTest::newRow("unit in capitals") << "KG" << 1.2 << "1.200 kg" << 3 << "kg";
        // Plain units have no suffix; the fractional 1.25 is still shown with three decimals while
        // casasDecimais gives 0.
        QTest::newRow("3 un") << "un" << 3.0 << "3" << 0 << "un";
        QTest::newRow("1.25 un") << "un" << 1.25 << "1.250" << 0 << "un";
        // A box behaves like a plain unit: lowercased for the price unit and no suffix on the
        // quantity.
        QTest::newRow("box") << "CX" << 2.0 << "2" << 0 << "cx";
    }

    void textos() {
        QFETCH(QString, unidade);
        QFETCH(double, quantidade);
        const CartItem item = linha(unidade, 1.0, quantidade);
        QTEST(item.quantidadeFormatada(), "formatada");
        QTEST(item.casasDecimais(), "casas");
        QTEST(item.unidadePreco(), "unidadePreco");
    }

    void unidades_data() {
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<double>("fator");
        QTest::addColumn<bool>("subUnidade");
        QTest::addColumn<bool>("fracionario");
        QTest::addColumn<bool>("pesado");
        QTest::addColumn<bool>("gramas");
        QTest::addColumn<double>("pesoDe350g");

        // A scale reading of 0.35 becomes 350 only for grams; every other unit keeps 0.35.
        QTest::newRow("g") << "g" << 1000.0 << true << true << true << true << 350.0;
        QTest::newRow("G") << "G" << 1000.0 << true << true << true << true << 350.0;
        QTest::newRow("kg") << "kg" << 1.0 << false << true << true << false << 0.35;
        // ml and cm are sub-units with factors 1000 and 100, but only grams count as weighed.
        QTest::newRow("ml") << "ml" << 1000.0 << true << true << false << false << 0.35;
        QTest::newRow("cm") << "cm" << 100.0 << true << true << false << false << 0.35;
        QTest::newRow("l") << "l" << 1.0 << false << true << false << false << 0.35;
        QTest::newRow("m2") << "m2" << 1.0 << false << true << false << false << 0.35;
        // Plain units and pieces are neither fractional nor sub-units, with factor 1.
        QTest::newRow("un") << "un" << 1.0 << false << false << false << false << 0.35;
        QTest::newRow("pc") << "pc" << 1.0 << false << false << false << false << 0.35;
    }

    void unidades() {
        QFETCH(QString, unidade);
        const CartItem item = linha(unidade, 1.0, 1.0);
        QTEST(item.fatorConversao(), "fator");
        QTEST(item.isSubUnidade(), "subUnidade");
        QTEST(item.isFracionario(), "fracionario");
        QTEST(item.isPesado(), "pesado");
        QTEST(item.isGramas(), "gramas");
        QTEST(item.converterPesoDaBalanca(0.35), "pesoDe350g");
    }

    // fromProduto copies the id, barcode and wholesale rule and takes the quantity given.
    void linhaDeUmProduto() {
        Produto p;
        p.id = 12;
        p.descricao = QStringLiteral("Cerveja Lata 350ml");
        p.codigoBarras = QStringLiteral("7891000000847");
        p.precoVenda = 4.49;
        p.precoAtacado = 3.99;
        p.qtdMinimaAtacado = 12;
        p.unidade = QStringLiteral("un");
        CartItem item = CartItem::fromProduto(p, 2);
        QCOMPARE(item.produtoId, 12);
        QCOMPARE(item.codigoBarras, p.codigoBarras);
        QCOMPARE(item.precoAtacado, std::optional<double>(3.99));
        QCOMPARE(item.qtdMinimaAtacado, std::optional<qint64>(12));
        QCOMPARE(item.quantidade, 2.0);

        // A zero there means no wholesale rule at all.
        p.precoAtacado = 0.0;
        // Zeros from the product turn into empty optionals, where linha would keep them.
        p.qtdMinimaAtacado = 0;
        item = CartItem::fromProduto(p, 1);
        QVERIFY(!item.precoAtacado);
        QVERIFY(!item.qtdMinimaAtacado);
    }
};

TAREVO_TEST_APPLESS_MAIN(TestCartItem)

} // namespace tst_cart_item

#include "tst_cart_item.moc"
