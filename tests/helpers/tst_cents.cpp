/*
 * Checks how Cents turns double amounts and line products into whole cents, and how it compares,
 * adds, subtracts and sums them. Each _data function fills a table, and the test function of the
 * same name fetches its rows by column name, so a new case needs only a row. The expected values
 * fix the rounding rule: a half as written rounds away from zero even when its double lies just
 * below it, NaN gives zero, and anything past the qint64 range stops at plus or minus its maximum.
 */
#include <QTest>

#include "helpers/cents.h"
#include "test_main.h"

#include <cmath>
#include <limits>

namespace tst_cents {

// A small record with a double member, so that Cents::sum can be tested both through a pointer to
// member and through a lambda over a list of structs.
struct Pagamento {
    QString forma;
    double valor = 0;
};

// Money compared and summed in whole cents.
class TestCents : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a double with the cents it must give. For example, 1.005 is stored as
    // slightly less than 1.005, so multiplying by 100 and rounding would give 100; the row expects
    // 101, the half rounded as written.
    void centsOfAnAmount_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("zero") << 0.0 << qint64(0);
        QTest::newRow("negative zero") << -0.0 << qint64(0);
        QTest::newRow("whole") << 12.0 << qint64(1200);
        QTest::newRow("a tenth and a fifth") << 0.1 + 0.2 << qint64(30);
        QTest::newRow("a cent in binary") << 10.01 - 10.0 << qint64(1);
        QTest::newRow("half written, just below in binary") << 1.005 << qint64(101);
        QTest::newRow("another such half") << 2.675 << qint64(268);
        QTest::newRow("negative half away from zero") << -1.005 << qint64(-101);
        QTest::newRow("half a cent") << 0.005 << qint64(1);
        QTest::newRow("under half a cent") << 0.0049999 << qint64(0);
        QTest::newRow("under half a cent, negative") << -0.004 << qint64(0);
        // 0.745 times 9.99 is 7.44255, which is under half a cent past 744, so the result is 744.
        QTest::newRow("weighed price") << 0.745 * 9.99 << qint64(744);
        // The .125 is 12.5 cents, a half that rounds away from zero to 13, giving 12345678913.
        QTest::newRow("large") << 123456789.125 << qint64(12345678913);
        QTest::newRow("tiny") << 1e-20 << qint64(0);
        QTest::newRow("not a number") << std::nan("") << qint64(0);
        // Infinity stops at the maximum, and -1e300 stops at minus the maximum rather than at
        // qint64's minimum, so the range is symmetric and negating any result cannot overflow.
        QTest::newRow("beyond the range")
            << std::numeric_limits<double>::infinity() << std::numeric_limits<qint64>::max();
        QTest::newRow("beyond the range, negative") << -1e300 << -std::numeric_limits<qint64>::max();
    }

    void centsOfAnAmount() {
        QFETCH(double, amount);
        QFETCH(qint64, cents);
        QCOMPARE(Cents::of(amount).value(), cents);
    }

    // Both amounts round to cents before they are compared. 100.004 and 99.996 both become 10000
    // cents, the same as 100.0. falta is 9950 - 10000 = -50 cents, so abs and negation both give
    // 50, and amount() turns it back into -0.5.
    void comparisonsAndArithmetic() {
        QVERIFY(Cents::of(10.01) > Cents::of(10.0));
        QVERIFY(Cents::of(0.1 + 0.2) == Cents::of(0.3));
        QVERIFY(sameCents(100.004, 100.0));
        QVERIFY(!sameCents(10.01, 10.0));
        QVERIFY((Cents::of(99.996) - Cents::of(100.0)).isZero());
        const Cents falta = Cents::of(99.5) - Cents::of(100.0);
        QVERIFY(falta < Cents());
        QCOMPARE(falta.abs(), Cents::fromCents(50));
        QCOMPARE(-falta, Cents::fromCents(50));
        QCOMPARE(falta.amount(), -0.5);
        QCOMPARE(Cents::fromCents(1001).amount(), 10.01);
        Cents total;
        total += Cents::of(5.55);
        total -= Cents::of(0.05);
        QCOMPARE(total.value(), qint64(550));
    }

    // Amounts beyond the range stay at its ends instead of wrapping around to the other sign.
    void arithmeticSaturates() {
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        // 1e17 times 100 is 1e19 cents, past qint64's maximum of about 9.2e18, so huge and
        // hugeDebt already sit at the two ends before any arithmetic.
        const Cents huge = Cents::of(1e17);
        const Cents hugeDebt = Cents::of(-1e17);
        QCOMPARE((huge - hugeDebt).value(), most);
        QCOMPARE((hugeDebt - huge).value(), -most);
        QCOMPARE((huge + huge).value(), most);
        QCOMPARE((hugeDebt + hugeDebt).value(), -most);
        Cents total = huge;
        total += Cents::of(0.01);
        QCOMPARE(total.value(), most);
        total -= hugeDebt;
        QCOMPARE(total.value(), most);
        // fromCents moves qint64's minimum to minus the maximum, so negating it in the next check
        // gives the maximum instead of overflowing.
        QCOMPARE(Cents::fromCents(std::numeric_limits<qint64>::min()).value(), -most);
        QCOMPARE((-Cents::fromCents(std::numeric_limits<qint64>::min())).value(), most);
        // A value stopped at the maximum still acts as an ordinary number afterwards: taking one
        // unit (100 cents) off it lands exactly 100 below the end.
        QCOMPARE((huge - Cents::of(1.0)).value(), most - 100);
    }

    // A line's amount, quantity times unit price, rounded half away from zero once on the exact decimal
    // product.
    void centsOfALine_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<qint64>("cents");
        // 1.5 times 4.35 is exactly 6.525 in decimal. That is 652.5 cents, which rounds up to 653,
        // even though the double product falls just below it.
        QTest::newRow("half, binary product just below") << 1.5 << 4.35 << qint64(653);
        QTest::newRow("half, binary product times 100 just below") << 0.75 << 49.9 << qint64(3743);
        QTest::newRow("another such half") << 0.35 << 24.9 << qint64(872);
        QTest::newRow("under half") << 0.75 << 3.99 << qint64(299);
        // 0.25 times 39.9 is 9.975, a half that rounds up to 998.
        QTest::newRow("grams as kilograms") << 250.0 / 1000.0 << 39.9 << qint64(998);
        QTest::newRow("quantity summed from scale labels") << 1.0 + 0.35 << 10.1 << qint64(1364);
        // The exact product has more significant digits than a double holds, so only the exact
        // decimal product gives these cents.
        QTest::newRow("more digits than a double's product keeps")
            << 347115.157 << 71030.35 << qint64(2465571109201);
        QTest::newRow("negative, half away from zero") << -1.5 << 4.35 << qint64(-653);
        QTest::newRow("zero quantity") << 0.0 << 4.35 << qint64(0);
        QTest::newRow("not a number") << std::nan("") << 4.35 << qint64(0);
        QTest::newRow("beyond the range") << 1e300 << 1e300 << std::numeric_limits<qint64>::max();
        QTest::newRow("beyond the range, negative")
            << -std::numeric_limits<double>::infinity() << 2.0 << -std::numeric_limits<qint64>::max();
        QTest::newRow("far below a cent") << 1e-300 << 5.0 << qint64(0);
    }

    // Each row is also checked with its two factors swapped, so the result must not depend on
    // which argument is the quantity.
    void centsOfALine() {
        QFETCH(double, quantity);
        QFETCH(double, unitPrice);
        QFETCH(qint64, cents);
        QCOMPARE(Cents::ofLine(quantity, unitPrice).value(), cents);
        QCOMPARE(Cents::ofLine(unitPrice, quantity).value(), cents);
    }

    // Each amount is rounded before it is added, as each shows on a receipt.
    void sums() {
        // Each payment is rounded on its own: 0.1, 0.2 and 1.005 give 10 + 20 + 101 = 131 cents.
        // With the amounts doubled they give 20 + 40 + 201 = 261.
        const QList<Pagamento> pagamentos{{QStringLiteral("dinheiro"), 0.1},
                                          {QStringLiteral("pix"), 0.2},
                                          {QStringLiteral("cartao"), 1.005}};
        QCOMPARE(Cents::sum(pagamentos, &Pagamento::valor).value(), qint64(131));
        // Three 0.1s summed as doubles come to slightly more than 0.3, but each rounds to 10 cents
        // first, so the sum equals of(0.3).
        QCOMPARE(Cents::sum(QList<double>{0.1, 0.1, 0.1}), Cents::of(0.3));
        QCOMPARE(Cents::sum(pagamentos, [](const Pagamento &p) { return p.valor * 2; }).value(), qint64(261));
        QVERIFY(Cents::sum(QList<double>{}).isZero());
        // Amounts already in cents are added as they are.
        const QList<std::pair<double, double>> linhas{{1.5, 4.35}, {0.75, 6.98}};
        // When the callable already returns Cents, sum adds them without rounding again. 1.5 times
        // 4.35 gives 653, and 0.75 times 6.98 is 5.235, which gives 524.
        QCOMPARE(Cents::sum(linhas, [](const auto &l) { return Cents::ofLine(l.first, l.second); }).value(),
                 qint64(653 + 524));
    }
};

TAREVO_TEST_MAIN(TestCents)

} // namespace tst_cents

#include "tst_cents.moc"
