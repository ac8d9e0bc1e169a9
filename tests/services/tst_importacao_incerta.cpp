/*
 * Checks how importacao_incerta settles an import whose answer never came. apurar matches the rows
 * sent against the server's products and splits their positions into found and missing, along with
 * the matched product ids. linhaNoArquivo turns a line the server names in a partial resend back
 * into the line of the whole file. corpo and linhas must round-trip the rows. objs parses JSON
 * array text into objects and posicoes narrows positions, so the results compare against the data
 * columns.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "services/importacao_incerta.h"
#include "test_main.h"

namespace tst_importacao_incerta {

// Invalid or non-array JSON gives an empty list, since the null document's array() is empty;
// rowsFound then fails on its non-empty check.
QList<QJsonObject> objs(const QByteArray &json) {
    QList<QJsonObject> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(json).array())
        out << v.toObject();
    return out;
}

// qsizetype positions become int so they compare with the QList<int> column.
QList<int> posicoes(const QList<qsizetype> &lista) {
    QList<int> out;
    for (const qsizetype p : lista)
        out << int(p);
    return out;
}

// The rows of an import whose answer never came, looked for among the server's products: a barcode row by
// its barcode, any other by its description and sale price, the products known before set aside, each
// product standing for one row at most.
class TestImportacaoIncerta : public QObject {
    Q_OBJECT

private slots:
    // The columns are the rows sent, the server's products, the ids known before the try, the row
    // positions expected found, and the matched product ids in the same order.
    void rowsFound_data() {
        QTest::addColumn<QByteArray>("linhas");
        QTest::addColumn<QByteArray>("produtos");
        QTest::addColumn<QStringList>("conhecidos");
        QTest::addColumn<QList<int>>("encontradas");
        QTest::addColumn<QStringList>("ids");

        // With a barcode, only the barcode decides: a different description and price still match,
        // while an equal description and price under another barcode do not.
        const QByteArray cafe = R"([{"descricao":"Cafe","preco_venda":10,"codigo_barras":"7890000000017"}])";
        QTest::newRow("barcode: found whatever the description")
            << cafe << QByteArray(R"([{"id":4,"descricao":"Cafe Torrado","preco_venda":12,
                                      "codigo_barras":"7890000000017"}])")
            << QStringList{} << QList<int>{0} << QStringList{"4"};
        QTest::newRow("barcode: another barcode alike in all else")
            << cafe << QByteArray(R"([{"id":4,"descricao":"Cafe","preco_venda":10,
                                      "codigo_barras":"7890000000024"}])")
            << QStringList{} << QList<int>{} << QStringList{};

        // The row's blanks around the description are ignored, yet case is not ("sal grosso"
        // fails). A price of "4.00" as text equals 4, while 4.01 is a cent off and fails.
        const QByteArray sal = R"([{"descricao":" Sal Grosso ","preco_venda":4}])";
        QTest::newRow("description and price, the price as text")
            << sal << QByteArray(R"([{"id":9,"descricao":"Sal Grosso","preco_venda":"4.00"}])")
            << QStringList{} << QList<int>{0} << QStringList{"9"};
        QTest::newRow("a cent off") << sal
                                    << QByteArray(R"([{"id":9,"descricao":"Sal Grosso","preco_venda":4.01}])")
                                    << QStringList{} << QList<int>{} << QStringList{};
        QTest::newRow("another description")
            << sal << QByteArray(R"([{"id":9,"descricao":"sal grosso","preco_venda":4}])") << QStringList{}
            << QList<int>{} << QStringList{};
        QTest::newRow("known before the try")
            << sal << QByteArray(R"([{"id":9,"descricao":"Sal Grosso","preco_venda":4}])") << QStringList{"9"}
            << QList<int>{} << QStringList{};
        // Product 9 is set aside as known before, so the row is matched to the alike product 31
        // instead.
        QTest::newRow("one known, an alike one new")
            << sal << QByteArray(R"([{"id":9,"descricao":"Sal Grosso","preco_venda":4},
                              {"id":31,"descricao":"Sal Grosso","preco_venda":4}])")
            << QStringList{"9"} << QList<int>{0} << QStringList{"31"};

        const QByteArray doisSal =
            R"([{"descricao":"Sal","preco_venda":4},{"descricao":"Sal","preco_venda":4}])";
        // One product stands for one row at most, so the second alike row stays missing.
        QTest::newRow("two alike rows, one product")
            << doisSal << QByteArray(R"([{"id":9,"descricao":"Sal","preco_venda":4}])") << QStringList{}
            << QList<int>{0} << QStringList{"9"};
        QTest::newRow("two alike rows, two products")
            << doisSal
            << QByteArray(
                   R"([{"id":9,"descricao":"Sal","preco_venda":4},{"id":10,"descricao":"Sal","preco_venda":4}])")
            << QStringList{} << QList<int>{0, 1} << QStringList{"9", "10"};
        // Row 1 takes product 9 by its barcode, so row 0, though first and alike by description
        // and price, finds nothing.
        QTest::newRow("a product found by its barcode stands for no other row")
            << QByteArray(R"([{"descricao":"Sal","preco_venda":4},
                              {"descricao":"Sal","preco_venda":4,"codigo_barras":"7890000000017"}])")
            << QByteArray(R"([{"id":9,"descricao":"Sal","preco_venda":4,"codigo_barras":"7890000000017"}])")
            << QStringList{} << QList<int>{1} << QStringList{"9"};
        // Rows with no price, a price that is not a number, or no description are never matched,
        // even against products whose fields fit.
        QTest::newRow("rows that cannot be looked for")
            << QByteArray(
                   R"([{"descricao":"Sal"},{"descricao":"Sal","preco_venda":"abc"},{"preco_venda":0}])")
            << QByteArray(R"([{"id":9,"descricao":"Sal","preco_venda":0},{"id":10,"preco_venda":0}])")
            << QStringList{} << QList<int>{} << QStringList{};
    }

    void rowsFound() {
        QFETCH(QByteArray, linhas);
        QFETCH(QByteArray, produtos);
        QFETCH(QStringList, conhecidos);
        QFETCH(QList<int>, encontradas);
        QFETCH(QStringList, ids);
        const QList<QJsonObject> enviadas = objs(linhas);
        QVERIFY(!enviadas.isEmpty());
        const ApuracaoDaImportacao apurada = importacao_incerta::apurar(enviadas, objs(produtos), conhecidos);
        QCOMPARE(posicoes(apurada.encontradas), encontradas);
        QCOMPARE(apurada.ids, ids);
        // Every row sent is either found or missing, never both.
        QCOMPARE(apurada.encontradas.size() + apurada.faltantes.size(), enviadas.size());
        for (const qsizetype faltante : apurada.faltantes)
            QVERIFY(!apurada.encontradas.contains(faltante));
        // todas holds only when every row was found, and nenhuma only when none was.
        QCOMPARE(apurada.todas(), encontradas.size() == enviadas.size());
        QCOMPARE(apurada.nenhuma(), encontradas.isEmpty());
    }

    // A row refused among rows of the file sent on their own is named by its line in the whole file: the
    // server names it by its line in the part sent (the header line 1, the first row line 2).
    void lineInTheFile_data() {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QList<qsizetype>>("posicoes");
        QTest::addColumn<QString>("noArquivo");
        const QList<qsizetype> quinta{4};
        const QList<qsizetype> salteadas{1, 2, 4};
        QTest::newRow("the one row sent again, the fifth of the file") << "2" << quinta << "6";
        QTest::newRow("the first of three") << "2" << salteadas << "3";
        QTest::newRow("the last of three") << "4" << salteadas << "6";
        QTest::newRow("blanks around it") << " 3 " << salteadas << "4";
        QTest::newRow("the whole file: as the server wrote it") << "4" << QList<qsizetype>{0, 1, 2, 3} << "4";
        QTest::newRow("the header's line: as written") << "1" << salteadas << "1";
        QTest::newRow("past the rows sent: as written") << "5" << salteadas << "5";
        QTest::newRow("not a whole number: as written") << "2.0" << salteadas << "2.0";
        QTest::newRow("a text of its own: as written") << "Fuba" << salteadas << "Fuba";
        QTest::newRow("empty: as written") << "" << salteadas << "";
        // Numbers at the edges of 64-bit range come back untouched, with no overflow from the
        // conversion.
        QTest::newRow("negative: as written")
            << "-9223372036854775807" << salteadas << "-9223372036854775807";
        QTest::newRow("the largest number: as written")
            << "9223372036854775807" << salteadas << "9223372036854775807";
    }
    void lineInTheFile() {
        QFETCH(QString, linha);
        QFETCH(QList<qsizetype>, posicoes);
        QFETCH(QString, noArquivo);
        QCOMPARE(importacao_incerta::linhaNoArquivo(linha, posicoes), noArquivo);
    }

    void bodyKeepsTheRows() {
        const QList<QJsonObject> linhas =
            objs(R"([{"descricao":"Sal","preco_venda":4},{"descricao":"Cafe"}])");
        // The row that has no price also survives corpo and linhas unchanged.
        QCOMPARE(importacao_incerta::linhas(importacao_incerta::corpo(linhas)), linhas);
    }
};

TAREVO_TEST_APPLESS_MAIN(TestImportacaoIncerta)

} // namespace tst_importacao_incerta

#include "tst_importacao_incerta.moc"
