/*
 * Tests the input and display helpers for money, quantities and dates. CurrencyInputFormatter is
 * checked as a QValidator, both on its own and inside a QLineEdit while typing and pasting.
 * parseBrDouble, the money, quantity and short-decimal formatters, and the readers that show
 * server date texts are checked too. Most tests are data driven: each _data function fills a table
 * that the test of the same name fetches row by row. The line-edit tests need a widget
 * application, and the paste test needs a clipboard that holds text.
 */
#include "helpers/formatting.h"
#include "helpers/money.h"
#include "test_main.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>

namespace tst_money {

class TstMoney : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the number of decimals allowed, the typed text, whether it is accepted, and
    // the text left in the field. A comma becomes a point. Extra decimals, a second separator, a
    // sign, a letter, a blank, a currency symbol, an exponent, a non-ASCII digit or a line break
    // are all refused as Invalid, not as Intermediate.
    void validator_data() {
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown");
        const int dinheiro = CurrencyInputFormatter::kCasasDinheiro;
        const int quantidade = CurrencyInputFormatter::kCasasQuantidade;
        // An empty field is acceptable, so the user can clear it.
        QTest::newRow("empty") << dinheiro << "" << true << "";
        QTest::newRow("digits") << dinheiro << "125" << true << "125";
        QTest::newRow("comma") << dinheiro << "12,5" << true << "12.5";
        QTest::newRow("point") << dinheiro << "12.5" << true << "12.5";
        // A lone separator or a leading comma is accepted as typed, so the user can start with the
        // decimals.
        QTest::newRow("leading comma") << dinheiro << ",5" << true << ".5";
        QTest::newRow("lone point") << dinheiro << "." << true << ".";
        QTest::newRow("leading zeros") << dinheiro << "007" << true << "007";
        QTest::newRow("cents") << dinheiro << "100,15" << true << "100.15";
        QTest::newRow("below a cent") << dinheiro << "0,001" << false << "";
        QTest::newRow("cents and more") << dinheiro << "100.0015" << false << "";
        QTest::newRow("grams of a kilo") << quantidade << "1,234" << true << "1.234";
        QTest::newRow("below a gram") << quantidade << "1.2345" << false << "";
        // A field built with three decimals accepts a cost that a money field would refuse.
        QTest::newRow("stored cost") << 3 << "4.567" << true << "4.567";
        QTest::newRow("second point") << dinheiro << "1.2.3" << false << "";
        QTest::newRow("comma and point") << dinheiro << "1.234,5" << false << "";
        QTest::newRow("minus") << dinheiro << "-5" << false << "";
        QTest::newRow("letter") << dinheiro << "5a" << false << "";
        QTest::newRow("blank") << dinheiro << "1 000" << false << "";
        QTest::newRow("currency") << dinheiro << "R$5" << false << "";
        QTest::newRow("exponent") << dinheiro << "1e3" << false << "";
        QTest::newRow("non-ASCII digit") << dinheiro << QString::fromUtf8("\u0663") << false << "";
        QTest::newRow("trailing line break") << dinheiro << "12\n" << false << "";
    }
    // The cursor starts at the end of the typed text. The validator may rewrite the text in place,
    // so when the text is accepted the cursor must sit at the end of the shown text.
    void validator() {
        QFETCH(int, casas);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        CurrencyInputFormatter formatter(casas, nullptr);
        QString text = typed;
        int pos = int(typed.size());
        const QValidator::State state = formatter.validate(text, pos);
        QCOMPARE(state, accepted ? QValidator::Acceptable : QValidator::Invalid);
        if (accepted) {
            QCOMPARE(text, shown);
            QCOMPARE(pos, int(shown.size()));
        }
    }

    // A money field unless told otherwise; a cost keeps the decimals it was stored with.
    void decimalsOfAField() {
        // 4.567 needs three decimals, and 12.5 and 7 keep the money field's two. 0.1 + 0.2 still
        // gives two, so its binary tail is ignored. One third stops at six.
        QCOMPARE(CurrencyInputFormatter().casasDecimais(), 2);
        QCOMPARE(casasParaEditar(4.567), 3);
        QCOMPARE(casasParaEditar(12.5), 2);
        QCOMPARE(casasParaEditar(7), 2);
        QCOMPARE(casasParaEditar(0.1 + 0.2), 2);
        QCOMPARE(casasParaEditar(1.0 / 3.0), 6);
        QCOMPARE(textoParaCampo(4.567, casasParaEditar(4.567)), QStringLiteral("4.567"));
        // Without a count, textoParaCampo writes two decimals, so 12.5 becomes 12.50.
        QCOMPARE(textoParaCampo(12.5), QStringLiteral("12.50"));
    }

    // keyClicks sends one key at a time, so the validator judges every intermediate text, and each
    // comma is turned into a point as it is typed.
    void lineEditTyping() {
        QLineEdit edit;
        edit.setValidator(new CurrencyInputFormatter(&edit));
        QTest::keyClicks(&edit, QStringLiteral("12,5"));
        QCOMPARE(edit.text(), QStringLiteral("12.5"));
        QVERIFY(edit.hasAcceptableInput());

        // A second separator, a minus sign or a letter leaves the field as it was.
        QTest::keyClicks(&edit, QStringLiteral(",.-x"));
        QCOMPARE(edit.text(), QStringLiteral("12.5"));
        QCOMPARE(edit.cursorPosition(), 4);

        // A comma typed in the middle becomes a point; the cursor stays after it.
        edit.setText(QStringLiteral("125"));
        // With the cursor between the 2 and the 5, the comma goes in at position 2 and becomes a
        // point, and the cursor ends at 3, just past it.
        edit.setCursorPosition(2);
        QTest::keyClicks(&edit, QStringLiteral(","));
        QCOMPARE(edit.text(), QStringLiteral("12.5"));
        QCOMPARE(edit.cursorPosition(), 3);

        // Deleting the whole text is accepted.
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QString());
    }

    // A paste hands the validator the whole resulting text at once. "71 5" has a blank and is
    // refused, so no part of the paste lands, while "7,25" is accepted and becomes "7.25".
    void lineEditPaste() {
        QLineEdit edit;
        edit.setValidator(new CurrencyInputFormatter(&edit));
        edit.setText(QStringLiteral("7"));
        // end(false) moves the cursor after the text without selecting it, so the pastes append
        // instead of replacing.
        edit.end(false);

        QApplication::clipboard()->setText(QStringLiteral("1 5"));
        // The clipboard text is read back first, so a platform with no clipboard skips the test
        // instead of failing it.
        if (QApplication::clipboard()->text() != QLatin1String("1 5")) QSKIP("no clipboard on this platform");
        edit.paste();
        QCOMPARE(edit.text(), QStringLiteral("7")); // refused as a whole

        QApplication::clipboard()->setText(QStringLiteral(",25"));
        edit.paste();
        QCOMPARE(edit.text(), QStringLiteral("7.25"));
    }

    // parseBrDouble is more lenient than the validator. It trims outer blanks and accepts signs,
    // an exponent, a trailing point and a comma as the decimal separator. It refuses a thousands
    // point with a comma, inner blanks, symbols and anything that is not a finite number.
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "12,5" << true << 12.5;
        QTest::newRow("point") << "12.5" << true << 12.5;
        QTest::newRow("blanks around") << "  7 " << true << 7.0;
        QTest::newRow("signs") << "-3,5" << true << -3.5;
        QTest::newRow("plus") << "+2" << true << 2.0;
        QTest::newRow("exponent") << "1,5e2" << true << 150.0;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("leading comma") << ",5" << true << 0.5;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blank") << "   " << false << 0.0;
        QTest::newRow("thousands point") << "1.234,56" << false << 0.0;
        QTest::newRow("lone point") << "." << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("currency") << "R$ 5" << false << 0.0;
        QTest::newRow("inner blank") << "1 5" << false << 0.0;
        QTest::newRow("overflow") << "1e400" << false << 0.0;
        QTest::newRow("infinity") << "inf" << false << 0.0;
        QTest::newRow("not a number") << "nan" << false << 0.0;
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, hasValue);
        QFETCH(double, value);
        const std::optional<double> parsed = parseBrDouble(text);
        QCOMPARE(parsed.has_value(), hasValue);
        if (parsed) QCOMPARE(*parsed, value);
        // For each refused text the row's value is 0, which is what parseBrDoubleOrZero must then
        // give.
        QCOMPARE(parseBrDoubleOrZero(text), value);
    }

    // formatMoney puts a no-break space after R$, points between thousands and a comma before the
    // cents. A negative amount keeps its minus after the symbol, and one that rounds to zero cents
    // shows plain 0,00 with no minus.
    void money_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("thousands") << 1234.5 << QStringLiteral("R$\u00A01.234,50");
        QTest::newRow("millions") << 1234567.891 << QStringLiteral("R$\u00A01.234.567,89");
        QTest::newRow("whole") << 10.0 << QStringLiteral("R$\u00A010,00");
        QTest::newRow("zero") << 0.0 << QStringLiteral("R$\u00A00,00");
        QTest::newRow("negative") << -5.0 << QStringLiteral("R$\u00A0-5,00");
        QTest::newRow("negative below a cent") << -0.001 << QStringLiteral("R$\u00A00,00");
        // Halves round as written, like the cents that payments compare (93.475 lies just below in binary).
        QTest::newRow("half a cent of a sum")
            << 8.49 + 7.49 + 11.225 + 10.47 + 55.8 << QStringLiteral("R$\u00A093,48");
        QTest::newRow("half a cent") << 1.005 << QStringLiteral("R$\u00A01,01");
        // The negative half rounds away from zero: -2.675 shows as -2,68, as 2.675 written would.
        QTest::newRow("negative half a cent") << -2.675 << QStringLiteral("R$\u00A0-2,68");
    }
    void money() {
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(formatMoney(value), shown);
    }

    // formatQuantidade shows whole numbers without decimals and everything else with three.
    // formatDecimalCurto keeps at least one decimal and drops trailing zeros. Negative zero prints
    // without a minus in both.
    void quantities_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("curto");
        QTest::newRow("whole") << 2.0 << QStringLiteral("2") << QStringLiteral("2.0");
        QTest::newRow("half") << 2.5 << QStringLiteral("2.500") << QStringLiteral("2.5");
        QTest::newRow("three decimals") << 1.234 << QStringLiteral("1.234") << QStringLiteral("1.234");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0") << QStringLiteral("0.0");
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("0") << QStringLiteral("0.0");
        QTest::newRow("negative") << -1.5 << QStringLiteral("-1.500") << QStringLiteral("-1.5");
        QTest::newRow("large whole") << 120000.0 << QStringLiteral("120000") << QStringLiteral("120000.0");
    }
    void quantities() {
        QFETCH(double, value);
        QFETCH(QString, quantidade);
        QFETCH(QString, curto);
        QCOMPARE(formatQuantidade(value), quantidade);
        QCOMPARE(formatDecimalCurto(value), curto);
    }

    // Dates show as day/month/year. Times show hours and minutes, with seconds dropped, and
    // formatDate takes either a QDate or a QDateTime.
    void dates() {
        QCOMPARE(formatDate(QDate(2024, 5, 3)), QStringLiteral("03/05/2024"));
        const QDateTime at(QDate(2024, 5, 3), QTime(9, 7, 59));
        QCOMPARE(formatDate(at), QStringLiteral("03/05/2024"));
        QCOMPARE(formatDateTime(at), QStringLiteral("03/05/2024 09:07"));
        // A UTC instant shows its UTC day and time, as read.
        QCOMPARE(formatDateTime(QDateTime(QDate(2024, 5, 9), QTime(22, 0), Qt::UTC)),
                 QStringLiteral("09/05/2024 22:00"));
    }

    // A date of the server, shown as written (the clock in the text) or as the instant it names (a zoned
    // text in UTC); what is shown when there is none or it is no date differs from screen to screen.
    void serverDates_data() {
        // Each row gives one text and the result of four readers: as written to the minute, as
        // written or "-" when the text is no date, the instant in UTC, and as written to the
        // second, where the column falls back to the text itself.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("comoEscrita"); // formatDateTimeAsWrittenOrText
        QTest::addColumn<QString>("comoEscritaOuTraco");
        QTest::addColumn<QString>("instante");  // formatServerDateTimeOrText with "-" for empty
        QTest::addColumn<QString>("aoSegundo"); // formatDateTimeAsWrittenToTheSecond, or the text
        QTest::newRow("no zone") << "2024-03-05T14:07:09"
                                 << "05/03/2024 14:07"
                                 << "05/03/2024 14:07"
                                 << "05/03/2024 14:07"
                                 << "05/03/2024 14:07:09";
        // With a -03:00 offset, 14:07 stays 14:07 when shown as written, but the UTC instant is
        // three hours later, at 17:07.
        QTest::newRow("a zone: written, or in UTC") << "2024-03-05 14:07:09-03:00"
                                                    << "05/03/2024 14:07"
                                                    << "05/03/2024 14:07"
                                                    << "05/03/2024 17:07"
                                                    << "05/03/2024 14:07:09";
        // At 23:30 the same offset carries the UTC instant past midnight into the next day, 06/03
        // at 02:30.
        QTest::newRow("UTC past midnight") << "2024-03-05T23:30:00.123-03:00"
                                           << "05/03/2024 23:30"
                                           << "05/03/2024 23:30"
                                           << "06/03/2024 02:30"
                                           << "05/03/2024 23:30:00";
        QTest::newRow("seconds are not shown") << "2024-03-05T14:07:59Z"
                                               << "05/03/2024 14:07"
                                               << "05/03/2024 14:07"
                                               << "05/03/2024 14:07"
                                               << "05/03/2024 14:07:59";
        // A date alone reads as midnight in every column.
        QTest::newRow("date alone") << "2024-03-05"
                                    << "05/03/2024 00:00"
                                    << "05/03/2024 00:00"
                                    << "05/03/2024 00:00"
                                    << "05/03/2024 00:00:00";
        QTest::newRow("not a date") << "ontem"
                                    << "ontem"
                                    << "-"
                                    << "ontem"
                                    << "ontem";
        // February 30 is not a date, so the readers show the text itself, or "-" where a dash
        // takes the place of a missing date.
        QTest::newRow("impossible date") << "2024-02-30T10:00:00"
                                         << "2024-02-30T10:00:00"
                                         << "-"
                                         << "2024-02-30T10:00:00"
                                         << "2024-02-30T10:00:00";
        // An empty text stays empty as written, but shows "-" where a dash takes the place of a
        // missing value, including the instant column given "-" for empty.
        QTest::newRow("empty") << ""
                               << ""
                               << "-"
                               << "-"
                               << "";
    }

    void serverDates() {
        QFETCH(QString, texto);
        QTEST(formatDateTimeAsWrittenOrText(texto), "comoEscrita");
        QTEST(formatDateTimeAsWrittenOrDash(texto), "comoEscritaOuTraco");
        QTEST(formatServerDateTimeOrText(texto, QStringLiteral("-")), "instante");
        // formatDateTimeAsWrittenToTheSecond returns an optional that is empty when the text is no
        // date, so value_or(texto) makes the column hold the text itself.
        QTEST(formatDateTimeAsWrittenToTheSecond(texto).value_or(texto), "aoSegundo");
        // Without its text for empty, an empty text stays empty.
        QCOMPARE(formatServerDateTimeOrText(texto),
                 texto.isEmpty() ? QString() : formatServerDateTimeOrText(texto, QStringLiteral("-")));
    }

    // An absent text, not only an empty one, shows "-".
    void noServerDate() { QCOMPARE(formatDateTimeAsWrittenOrDash(std::nullopt), QStringLiteral("-")); }
};

TAREVO_TEST_MAIN(TstMoney)

} // namespace tst_money

#include "tst_money.moc"
