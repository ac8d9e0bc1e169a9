/*
 * Exercises the json field readers and the envelope helpers with QtTest data-driven slots. Each
 * _data slot lists JSON literals. withValue places each literal under the key "v", and the
 * matching slot reads it with a plain reader and with its optional twin. The slot then checks the
 * fallback value and whether the optional is empty. initTestCase runs first and fixes the process
 * time zone, so the parseIso8601 rows can tell local results from UTC ones. Rejected input is
 * checked either as a 0, empty or default result, or as a thrown FormatException whose message
 * names the key.
 */
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "test_main.h"

#include <QJsonDocument>
#include <QTest>

#include <ctime>

namespace tst_json_readers {

using namespace json;

// Builds {"v": <literal>} from JSON text, as the server would send it; "" leaves "v" out.
QJsonObject withValue(const QString &literal) {
    // An empty literal gives an object without "v", so rows named "absent" test a missing key,
    // while "null" rows test a key that is present and holds JSON null.
    if (literal.isEmpty()) return {};
    // The literal goes in verbatim through %1, so string rows carry their own quotes, as
    // "\"12.50\"". Invalid JSON makes fromJson return a null document whose object() is empty,
    // which would quietly behave like the absent row.
    return QJsonDocument::fromJson(QStringLiteral("{\"v\": %1}").arg(literal).toUtf8()).object();
}

// The key every reader row looks up, matching the one withValue writes.
const QString V = QStringLiteral("v");

// A record of one number, "n".
struct Item {
    qint64 n = 0;
    // Uses the lenient readInt, so a missing or unreadable "n" gives 0 as in the integer rows. The
    // FormatException rows for lists and envelopes therefore come from the shape of the array or
    // of "data", not from Item.
    static Item fromJson(const QJsonObject &o) { return {readInt(o, QStringLiteral("n"))}; }
};

class TstJsonReaders : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once before any other slot, so the zone set here holds for every
    // row of every slot.
    void initTestCase() {
        // A zone away from UTC, so that local and UTC readings really differ.
        qputenv("TZ", "America/Sao_Paulo");
        // tzset makes the C library reread TZ after qputenv; without it, local-time conversions
        // could keep using the zone read at start-up.
        tzset();
        const QDateTime noon(QDate(2024, 5, 10), QTime(12, 0), Qt::LocalTime);
        // Stops the run early if the zone did not take effect. Every local-versus-UTC row below
        // assumes an offset of -3 h, which is -10800 s.
        QCOMPARE(noon.offsetFromUtc(), -3 * 3600);
    }

    // Plain numbers and decimal text with a point, padding, a sign or an exponent are read. Comma
    // decimals, currency text, non-finite results, booleans and arrays all fall back to 0.
    void numberReader_data() {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<double>("expected");
        QTest::newRow("absent") << "" << 0.0;
        QTest::newRow("null") << "null" << 0.0;
        QTest::newRow("integer") << "7" << 7.0;
        QTest::newRow("floating") << "12.5" << 12.5;
        QTest::newRow("negative") << "-3.25" << -3.25;
        QTest::newRow("text with point") << "\"12.50\"" << 12.5;
        QTest::newRow("text with blanks") << "\" 7 \"" << 7.0;
        QTest::newRow("text with exponent") << "\"1e3\"" << 1000.0;
        QTest::newRow("text with sign") << "\"-2.5\"" << -2.5;
        // A comma is not taken as a decimal separator: "12,50" gives 0, not 12.5 or 1250. The same
        // holds for the thousands form on the next row.
        QTest::newRow("text with comma") << "\"12,50\"" << 0.0;
        QTest::newRow("text with thousands") << "\"1.234,50\"" << 0.0;
        QTest::newRow("currency text") << "\"R$ 5\"" << 0.0;
        QTest::newRow("empty text") << "\"\"" << 0.0;
        QTest::newRow("letters") << "\"abc\"" << 0.0;
        // 1e400 overflows a double. Like the "Infinity" and "NaN" texts, it gives 0, so the reader
        // never returns a non-finite value.
        QTest::newRow("overflowing text") << "\"1e400\"" << 0.0;
        QTest::newRow("infinity text") << "\"Infinity\"" << 0.0;
        QTest::newRow("nan text") << "\"NaN\"" << 0.0;
        QTest::newRow("boolean") << "true" << 0.0;
        QTest::newRow("list") << "[1]" << 0.0;
    }
    void numberReader() {
        QFETCH(QString, literal);
        QFETCH(double, expected);
        QCOMPARE(readDouble(withValue(literal), V), expected);
        // The optional is empty only for an absent key or a null. For every other literal, even
        // "abc" or [1] that readDouble turns into 0, it holds a value.
        QCOMPARE(readOptionalDouble(withValue(literal), V).has_value(),
                 literal != QLatin1String("") && literal != QLatin1String("null"));
    }

    // A JSON number must be whole and fit in qint64: 12.5 and 1e20 both give 0. Text must be plain
    // digits with an optional sign and padding, so "7.0" and "1e3" give 0 even though their values
    // are whole.
    void integerReader_data() {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("absent") << "" << qint64(0);
        QTest::newRow("null") << "null" << qint64(0);
        QTest::newRow("integer") << "15" << qint64(15);
        // The row expects exactly 2^63-1. A round trip through a double, with its 53-bit mantissa,
        // would turn it into 2^63 and overflow.
        QTest::newRow("largest") << "9223372036854775807" << Q_INT64_C(9223372036854775807);
        QTest::newRow("fraction") << "12.5" << qint64(0);
        QTest::newRow("huge floating") << "1e20" << qint64(0);
        QTest::newRow("text") << "\"15\"" << qint64(15);
        QTest::newRow("text with blanks") << "\" 3 \"" << qint64(3);
        QTest::newRow("text with signs") << "\"-4\"" << qint64(-4);
        QTest::newRow("text with point") << "\"7.0\"" << qint64(0);
        QTest::newRow("text with exponent") << "\"1e3\"" << qint64(0);
        // One past the qint64 maximum 9223372036854775807, so the text is rejected and reads as 0.
        QTest::newRow("text out of range") << "\"9223372036854775808\"" << qint64(0);
        QTest::newRow("letters") << "\"abc\"" << qint64(0);
        QTest::newRow("boolean") << "true" << qint64(0);
    }
    void integerReader() {
        QFETCH(QString, literal);
        QFETCH(qint64, expected);
        QCOMPARE(readInt(withValue(literal), V), expected);
        const auto optional = readOptionalInt(withValue(literal), V);
        // Here the optional must equal readInt's result for every present, non-null literal,
        // including the 0 of rejected input such as "abc".
        if (literal.isEmpty() || literal == QLatin1String("null"))
            QVERIFY(!optional);
        else
            QCOMPARE(optional, std::optional<qint64>(expected));
    }

    // An absent key or a null takes the default passed in, while an empty string stays empty.
    // Numbers, booleans and arrays come back as their JSON text.
    void textReader_data() {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent takes default") << ""
                                              << "padrao";
        QTest::newRow("null takes default") << "null"
                                            << "padrao";
        QTest::newRow("empty stays empty") << "\"\""
                                           << "";
        QTest::newRow("text") << "\"Caixa 1\""
                              << "Caixa 1";
        QTest::newRow("integer") << "12"
                                 << "12";
        QTest::newRow("floating") << "12.5"
                                  << "12.5";
        QTest::newRow("shortest floating") << "0.1"
                                           << "0.1";
        // 1e20 is written out in full with a trailing ".0", while 0.1 and 1.5e-7 keep their
        // shortest form. So the reader's number formatting is pinned exactly, not just
        // numerically.
        QTest::newRow("huge floating") << "1e20"
                                       << "100000000000000000000.0";
        QTest::newRow("exponent floating") << "1.5e-7"
                                           << "1.5e-7";
        QTest::newRow("true") << "true"
                              << "true";
        QTest::newRow("false") << "false"
                               << "false";
        QTest::newRow("list") << "[1,2]"
                              << "[1,2]";
    }
    void textReader() {
        QFETCH(QString, literal);
        QFETCH(QString, expected);
        QCOMPARE(readText(withValue(literal), V, QStringLiteral("padrao")), expected);
        const auto optional = readOptionalText(withValue(literal), V);
        // The optional is empty exactly where readText fell back to "padrao", so no row may expect
        // the default text itself as read data.
        QCOMPARE(optional.has_value(), expected != QLatin1String("padrao"));
    }

    // Only true, the number 1 (also written 1.0) and the text "1" read as true. Every other
    // number, including 2, reads as false, and so does every other text.
    void flagReader_data() {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<bool>("expected");
        QTest::newRow("absent") << "" << false;
        QTest::newRow("null") << "null" << false;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("one") << "1" << true;
        QTest::newRow("one as floating") << "1.0" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("two") << "2" << false;
        QTest::newRow("text one") << "\"1\"" << true;
        // The text "true" is false although the text "1" is true: text flags are compared with "1"
        // only.
        QTest::newRow("text true") << "\"true\"" << false;
        QTest::newRow("text zero") << "\"0\"" << false;
    }
    void flagReader() {
        QFETCH(QString, literal);
        QFETCH(bool, expected);
        QCOMPARE(readBool(withValue(literal), V), expected);
    }

    // Accepted forms: extended or basic form, a T or blank separator, hour-only times, fractions
    // with a point or a comma, and Z or ±hh, ±hhmm or ±hh:mm offsets. A value with a zone comes
    // back in UTC, one without in local time.
    void iso8601_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: no date
        const QDate day(2024, 5, 10);
        const auto local = [&](QTime t) { return QDateTime(day, t, Qt::LocalTime); };
        const auto utc = [](QDate d, QTime t) { return QDateTime(d, t, Qt::UTC); };
        QTest::newRow("date") << "2024-05-10" << local(QTime(0, 0));
        QTest::newRow("date without dashes") << "20240510" << local(QTime(0, 0));
        QTest::newRow("hour only") << "2024-05-10T13" << local(QTime(13, 0));
        QTest::newRow("blank separator") << "2024-05-10 13:27" << local(QTime(13, 27));
        QTest::newRow("seconds") << "2024-05-10T13:27:05" << local(QTime(13, 27, 5));
        QTest::newRow("no colons") << "20240510T132705" << local(QTime(13, 27, 5));
        QTest::newRow("fraction") << "2024-05-10T13:27:05.123" << local(QTime(13, 27, 5, 123));
        // ",5" is half a second, so 500 ms.
        QTest::newRow("comma fraction") << "2024-05-10T13:27:05,5" << local(QTime(13, 27, 5, 500));
        // Digits past the millisecond are cut off, not rounded: .123999 gives 123 ms, not 124.
        QTest::newRow("long fraction") << "2024-05-10T13:27:05.123999" << local(QTime(13, 27, 5, 123));
        QTest::newRow("Z") << "2024-05-10T13:27:05Z" << utc(day, QTime(13, 27, 5));
        // 01:00 at +03:00 is 22:00 UTC, and the date moves back to the day before.
        QTest::newRow("offset ahead") << "2024-05-10T01:00:00+03:00" << utc(QDate(2024, 5, 9), QTime(22, 0));
        // 22:00 at -0300 is 01:00 UTC on the next day; the offset needs no colon.
        QTest::newRow("offset behind") << "2024-05-10T22:00-0300" << utc(QDate(2024, 5, 11), QTime(1, 0));
        // 10:00 at +03 is 07:00 UTC on the same day.
        QTest::newRow("offset hours") << "2024-05-10T10+03" << utc(day, QTime(7, 0));
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("word") << "ontem" << QDateTime();
        QTest::newRow("Brazilian order") << "10/05/2024" << QDateTime();
        QTest::newRow("two-digit year") << "24-05-10" << QDateTime();
        QTest::newRow("month 13") << "2024-13-01" << QDateTime();
        QTest::newRow("30 February") << "2024-02-30" << QDateTime();
        QTest::newRow("hour 25") << "2024-05-10T25:00" << QDateTime();
        QTest::newRow("dangling T") << "2024-05-10T" << QDateTime();
        QTest::newRow("zone without time") << "2024-05-10Z" << QDateTime();
        // An offset needs two hour digits, so "+3" rejects the whole text.
        QTest::newRow("one-digit offset") << "2024-05-10T13:00+3" << QDateTime();
        QTest::newRow("trailing text") << "2024-05-10 x" << QDateTime();
        // A trailing line break is rejected rather than trimmed, like the trailing word on the row
        // above.
        QTest::newRow("trailing line break") << "2024-05-10\n" << QDateTime();
        // 4 November 2018 had no 00:00 to 00:59 in Sao Paulo (daylight saving began): the same day, after the
        // gap.
        QTest::newRow("midnight the clock skipped")
            << "2018-11-04" << QDateTime(QDate(2018, 11, 4), QTime(1, 0), Qt::LocalTime);
        // 00:30 falls in the same skipped hour and moves forward by the gap to 01:30, keeping its
        // minutes.
        QTest::newRow("inside the skipped hour")
            << "2018-11-04T00:30" << QDateTime(QDate(2018, 11, 4), QTime(1, 30), Qt::LocalTime);
    }
    void iso8601() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> parsed = parseIso8601(text);
        // An invalid expected QDateTime marks a row that must be rejected, so presence alone is
        // compared before any value.
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (!parsed) return;
        QCOMPARE(*parsed, expected);
        // QDateTime equality compares instants, so a local result and a UTC result for the same
        // moment would pass the line above. The timeSpec check is what separates the Z and offset
        // rows from the local ones.
        QCOMPARE(parsed->timeSpec(), expected.timeSpec());
        QCOMPARE(parsed->date(), expected.date()); // a zoned value keeps the UTC day
    }

    // Both text parsers must consume the whole string. A single trailing line break makes them
    // return empty instead of reading the leading number.
    void textNumbersAreWhole() {
        QCOMPARE(parseDecimalText(QStringLiteral("12.5")), std::optional(12.5));
        QVERIFY(!parseDecimalText(QStringLiteral("12.5\n")));
        QCOMPARE(parseWholeText(QStringLiteral("12")), std::optional<qint64>(12));
        QVERIFY(!parseWholeText(QStringLiteral("12\n")));
    }

    // readTextDate hands back the raw text, or a null QString when the key is absent.
    // readOptionalDateTime is empty for unparseable text, null or absence. readRequiredDateTime
    // throws in all three of those cases.
    void dateFields() {
        const QJsonObject o =
            QJsonDocument::fromJson(
                R"({"texto": "2024-05-10T13:00:00", "data": "2024-05-10", "palavra": "ontem", "nulo": null})")
                .object();
        // The text is kept as received, not parsed or reformatted.
        QCOMPARE(readTextDate(o, QStringLiteral("texto")), QStringLiteral("2024-05-10T13:00:00"));
        QCOMPARE(readTextDate(o, QStringLiteral("ausente")), QString());

        QCOMPARE(readOptionalDateTime(o, QStringLiteral("data")),
                 std::optional(QDateTime(QDate(2024, 5, 10), QTime(0, 0), Qt::LocalTime)));
        QVERIFY(!readOptionalDateTime(o, QStringLiteral("palavra")));
        QVERIFY(!readOptionalDateTime(o, QStringLiteral("nulo")));
        QVERIFY(!readOptionalDateTime(o, QStringLiteral("ausente")));

        QCOMPARE(readRequiredDateTime(o, QStringLiteral("data")).date(), QDate(2024, 5, 10));
        for (const char *key : {"palavra", "nulo", "ausente"}) {
            try {
                readRequiredDateTime(o, QLatin1String(key));
                // Reached only if no exception was thrown; the key is the failure message, so the
                // report names the case that wrongly passed.
                QFAIL(key);
            } catch (const FormatException &e) {
                QVERIFY(e.message().contains(QLatin1String(key)));
                // what() is checked as bytes, separately from message(), so the key must appear in
                // both the QString and the C string of the exception.
                QVERIFY(QByteArray(e.what()).contains(key));
            }
        }
    }

    // For absent, null, letters or a fraction, the strict reader throws FormatException where
    // readInt would quietly return 0. Padded digit text is still accepted.
    void strictInteger_data() {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << "12" << true << qint64(12);
        QTest::newRow("text") << "\"12\"" << true << qint64(12);
        QTest::newRow("text with blanks") << "\" 12 \"" << true << qint64(12);
        QTest::newRow("absent") << "" << false << qint64(0);
        QTest::newRow("null") << "null" << false << qint64(0);
        QTest::newRow("letters") << "\"abc\"" << false << qint64(0);
        QTest::newRow("fraction") << "12.5" << false << qint64(0);
    }
    void strictInteger() {
        QFETCH(QString, literal);
        QFETCH(bool, ok);
        QFETCH(qint64, expected);
        if (ok)
            QCOMPARE(readStrictInt(withValue(literal), V), expected);
        else
            QVERIFY_THROWS_EXCEPTION(FormatException, readStrictInt(withValue(literal), V));
    }

    // Arrays of objects are read element by element. Anything present that is not an array, and
    // any array with a non-object or null element, throws rather than skipping the element.
    void nestedLists_data() {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<int>("count"); // -1: none, -2: the reader fails
        QTest::newRow("absent") << "" << -1;
        QTest::newRow("null") << "null" << -1;
        QTest::newRow("empty") << "[]" << 0;
        QTest::newRow("objects") << R"([{"n": 1}, {"n": 2}])" << 2;
        QTest::newRow("object") << R"({"n": 1})" << -2;
        QTest::newRow("text") << "\"[]\"" << -2;
        QTest::newRow("number element") << "[1]" << -2;
        QTest::newRow("null element") << R"([{"n": 1}, null])" << -2;
    }
    void nestedLists() {
        QFETCH(QString, literal);
        QFETCH(int, count);
        const QJsonObject o = withValue(literal);
        if (count == -2) {
            QVERIFY_THROWS_EXCEPTION(FormatException, readOptionalList<Item>(o, V));
            // Neither reader falls back to empty on bad input: the optional and the plain reader
            // both throw.
            QVERIFY_THROWS_EXCEPTION(FormatException, readList<Item>(o, V));
            return;
        }
        const auto optional = readOptionalList<Item>(o, V);
        QCOMPARE(optional.has_value(), count >= 0);
        // The plain reader gives an empty list for an absent key or null, so qMax turns the count
        // -1 into the expected size 0.
        QCOMPARE(readList<Item>(o, V).size(), qMax(count, 0));
        // Checks that elements keep their order: the second element read is the one with "n" 2.
        if (count == 2) QCOMPARE(optional->at(1).n, qint64(2));
    }

    // The answer envelope: "data" as a list (strict, or empty when absent) and as an object (strict, or none
    // when it is anything else).
    void envelopeData_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("list");        // -1: the strict list reader fails
        QTest::addColumn<int>("listOrEmpty"); // -1: fails
        QTest::addColumn<int>("object");      // 0: none, 1: an object, -1: fails
        QTest::addColumn<bool>("objectIfAny");
        // An absent or null "data" makes the strict list reader throw, while the list-or-empty
        // reader gives 0 records and recordOrNull gives none.
        QTest::newRow("absent") << "{}" << -1 << 0 << 0 << false;
        QTest::newRow("null") << R"({"data": null})" << -1 << 0 << 0 << false;
        // A list is not an object, so recordOrNull throws and objectIfAny is empty.
        QTest::newRow("list") << R"({"data": [{"n": 1}, {"n": 2}]})" << 2 << 2 << -1 << false;
        // One non-object element makes both list readers throw.
        QTest::newRow("list with a number") << R"({"data": [{"n": 1}, 2]})" << -1 << -1 << -1 << false;
        QTest::newRow("object") << R"({"data": {"n": 3}})" << -1 << -1 << 1 << true;
        // Text in "data" makes every reader throw, except objectIfAny, which is just empty.
        QTest::newRow("text") << R"({"data": "x"})" << -1 << -1 << -1 << false;
    }
    void envelopeData() {
        QFETCH(QString, answer);
        QFETCH(int, list);
        QFETCH(int, listOrEmpty);
        QFETCH(int, object);
        QFETCH(bool, objectIfAny);
        const QJsonObject a = QJsonDocument::fromJson(answer.toUtf8()).object();
        const QString what = QStringLiteral("itens");
        if (list < 0)
            QVERIFY_THROWS_EXCEPTION(FormatException, envelope::records<Item>(a, what));
        else
            QCOMPARE(envelope::records<Item>(a, what).size(), list);
        // The failing case is checked through objectsOrEmpty, while the count is checked through
        // recordsOrEmpty<Item>.
        if (listOrEmpty < 0)
            QVERIFY_THROWS_EXCEPTION(FormatException, envelope::objectsOrEmpty(a, what));
        else
            QCOMPARE(envelope::recordsOrEmpty<Item>(a, what).size(), listOrEmpty);
        if (object < 0) {
            QVERIFY_THROWS_EXCEPTION(FormatException, envelope::recordOrNull<Item>(a, what));
        } else {
            const std::optional<Item> item = envelope::recordOrNull<Item>(a, what);
            QCOMPARE(item.has_value(), object == 1);
            if (item) QCOMPARE(item->n, qint64(3));
        }
        // objectIfAny holds a value only on the row where "data" is an object.
        QCOMPARE(envelope::objectIfAny(a).has_value(), objectIfAny);
        // Only an answer without "data" at all stands for itself.
        QCOMPARE(envelope::objectOrAnswer(a),
                 a.contains("data") ? envelope::objectIfAny(a) : std::optional(a));
    }
};

TAREVO_TEST_GUILESS_MAIN(TstJsonReaders)

} // namespace tst_json_readers

#include "tst_json_readers.moc"
