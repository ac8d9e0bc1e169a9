/*
 * Compares textOrDash and textOrDashIfAbsent over one table of optional texts. Both show "-" for
 * an absent value and leave a blank, a lone dash and other text unchanged. They differ only on an
 * empty text, which the first shows as "-" and the second keeps empty.
 */
#include "helpers/list_texts.h"
#include "test_main.h"
#include "test_metatypes.h"

#include <QTest>

namespace tst_list_texts {

using Texto = std::optional<QString>;

// A field the server left out shows "-"; lists differ on whether an empty text shows "-" as well.
class TestListTexts : public QObject {
    Q_OBJECT

private slots:
    void dashes_data() {
        QTest::addColumn<Texto>("texto");
        QTest::addColumn<QString>("ouTraco");          // textOrDash
        QTest::addColumn<QString>("ouTracoSeAusente"); // textOrDashIfAbsent
        QTest::newRow("absent") << Texto() << "-"
                                << "-";
        QTest::newRow("empty") << Texto(QString()) << "-"
                               << "";
        QTest::newRow("blank") << Texto(QStringLiteral(" ")) << " "
                               << " ";
        QTest::newRow("a dash") << Texto(QStringLiteral("-")) << "-"
                                << "-";
        QTest::newRow("text") << Texto(QStringLiteral("Maria")) << "Maria"
                              << "Maria";
    }

    // QTEST compares each result with the named column of the current row, so both functions run
    // on every row.
    void dashes() {
        QFETCH(Texto, texto);
        QTEST(textOrDash(texto), "ouTraco");
        QTEST(textOrDashIfAbsent(texto), "ouTracoSeAusente");
    }
};

TAREVO_TEST_APPLESS_MAIN(TestListTexts)

} // namespace tst_list_texts

#include "tst_list_texts.moc"
