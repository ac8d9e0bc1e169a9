/*
 * Checks how bank statement CSV files become import items, step by step.
 * ExtratoImportService::readCsv splits the bytes into rows of cells. _autoDetectColumns picks the
 * description, amount and type columns from the header row. _parseItems turns the rows and those
 * columns into items with a tipo, an amount and a description. readFile chains these steps for a
 * file on disk and reports a status. The template functions write a sample file that must read
 * back through the same steps. The helpers below turn columns and items into short text, so each
 * table row states its expectation in one string.
 */
#include "services/extrato_import_service.h"
#include "test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace tst_extrato_import {

using Rows = QList<QStringList>;

// "1,2,-" gives the description in column 1, the amount in 2 and no type column.
CsvColumns columnsOf(const QString &spec) {
    // A missing part reads as an empty string and toInt gives 0, so "1,2" chooses column 0 for the
    // type rather than no type column.
    const QStringList parts = spec.split(u',');
    const auto at = [&](int i) -> std::optional<int> {
        if (parts.value(i) == u"-") return std::nullopt;
        return parts.value(i).toInt();
    };
    // Brace initialisation fills the first three members in declaration order; columnsText reads
    // them back as descricao, valor, tipo.
    return {at(0), at(1), at(2)};
}

// Items as "tipo valor descricao", the amount with two decimals.
QStringList describe(const QList<CsvItem> &items) {
    QStringList out;
    for (const CsvItem &item : items)
        out << QStringLiteral("%1 %2 %3").arg(item.tipo, QString::number(item.valor, 'f', 2), item.descricao);
    return out;
}

// The reverse of columnsOf: {1, 2, nullopt} gives "1,2,-", so detected columns compare as one
// string.
QString columnsText(const CsvColumns &c) {
    const auto one = [](const std::optional<int> &v) {
        return v ? QString::number(*v) : QStringLiteral("-");
    };
    return one(c.descricao) + u',' + one(c.valor) + u',' + one(c.tipo);
}

class TestExtratoImport : public QObject {
    Q_OBJECT

private slots:
    void parseItems_data();
    void parseItems();
    void autoDetectColumns_data();
    void autoDetectColumns();
    void readCsv_data();
    void readCsv();
    void readFile();
    void templateReadsBackAsItsAmounts();
    void saveTemplate_data();
    void saveTemplate();
    void saveTemplateFailure();
    void itemJson();
};

void TestExtratoImport::parseItems_data() {
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QStringList>("expected");

    // The first row is always taken as the header and skipped, which is why a header alone gives
    // no items.
    const QStringList header{"Data", "Historico", "Valor"};
    QTest::newRow("no rows") << Rows{} << "1,2,-" << QStringList{};
    QTest::newRow("header alone") << Rows{header} << "1,2,-" << QStringList{};
    // With no type column the sign decides: "-45,90" gives saida 45.90. In "1.234,56" the dot is a
    // thousands separator and the comma the decimal mark, giving 1234.56. A zero amount yields no
    // item.
    QTest::newRow("signs without type column")
        << Rows{header,
                {"01/03", "Mercado", "-45,90"},
                {"02/03", "Deposito", "1.234,56"},
                {"03/03", "Zero", "0,00"}}
        << "1,2,-" << QStringList{"saida 45.90 Mercado", "entrada 1234.56 Deposito"};
    // "R$" and the no-break space are stripped. "12.5" loses its dot as a thousands separator and
    // reads as 125.00. Text, an empty cell, "inf" and two commas give no number, so those rows are
    // dropped.
    QTest::newRow("amount forms") << Rows{header,
                                          {"", " Com simbolo ", "R$ 1.500,00"},
                                          {"", "Ponto decimal", "12.5"},
                                          {"", "Espaco rigido", QStringLiteral("R$\u00A01.500,00")},
                                          {"", "Negativo formatado", "R$ -5,00"},
                                          {"", "Texto", "abc"},
                                          {"", "Vazio", ""},
                                          {"", "Infinito", "inf"},
                                          {"", "Dois separadores", "1,2,3"}}
                                  << "1,2,-"
                                  << QStringList{
                                         "entrada 1500.00 Com simbolo", "entrada 125.00 Ponto decimal",
                                         "entrada 1500.00 Espaco rigido", "saida 5.00 Negativo formatado"};

    // Type words meaning outgoing, with or without accents, in any case and with spaces trimmed,
    // give saida. "estorno -" also gives saida. An empty type falls back to entrada.
    const Rows typed{{"desc", "valor", "tipo"},
                     {"a", "10", "Saida"},
                     {"b", "10", "D"},
                     {"c", "10", "debito"},
                     {"d", "10", "estorno -"},
                     {"e", "10", "C"},
                     {"f", "10", "Credito"},
                     {"g", "10", "entrada"},
                     {"h", "10", QStringLiteral("Saída")},
                     {"i", "10", QStringLiteral("Débito")},
                     {"j", "10", QStringLiteral("DÉBITO")},
                     {"k", "10", QStringLiteral("Crédito")},
                     {"l", "10", " d "},
                     {"m", "10", ""}};
    QTest::newRow("type texts") << typed << "0,1,2"
                                << QStringList{"saida 10.00 a",   "saida 10.00 b",   "saida 10.00 c",
                                               "saida 10.00 d",   "entrada 10.00 e", "entrada 10.00 f",
                                               "entrada 10.00 g", "saida 10.00 h",   "saida 10.00 i",
                                               "saida 10.00 j",   "entrada 10.00 k", "saida 10.00 l",
                                               "entrada 10.00 m"};
    // Once a type column is chosen, a negative amount drops the row whatever its type says.
    QTest::newRow("negative with a type column is left out")
        << Rows{{"desc", "valor", "tipo"}, {"a", "-10,00", "D"}, {"b", "-10,00", "C"}, {"c", "10,00", "D"}}
        << "0,1,2" << QStringList{"saida 10.00 c"};
    // The type cells are ignored when no type column is chosen, so "C" with "-10,00" still gives
    // saida.
    QTest::newRow("no type column chosen uses the sign")
        << Rows{{"desc", "valor", "tipo"}, {"a", "-10,00", "C"}, {"b", "10,00", "D"}} << "0,1,-"
        << QStringList{"saida 10.00 a", "entrada 10.00 b"};
    // When the row has no description cell, "Linha N" is used, where N is the row's position
    // counting the header as 1. A description that is present is trimmed, so " Luz " becomes
    // "Luz".
    QTest::newRow("row too short for the description")
        << Rows{{"data", "valor", "tipo", "descricao"}, {"01/03", "7,50", "C"}, {"02/03", "8", "D", " Luz "}}
        << "3,1,2" << QStringList{"entrada 7.50 Linha 2", "saida 8.00 Luz"};
    QTest::newRow("row too short for the type uses the sign")
        << Rows{{"desc", "valor", "tipo"}, {"a", "-3"}, {"b", "3"}} << "0,1,2"
        << QStringList{"saida 3.00 a", "entrada 3.00 b"};
    // A row without an amount cell gives no item; the next row is still read.
    QTest::newRow("row too short for the amount")
        << Rows{{"desc", "valor"}, {"a"}, {"b", "1"}} << "0,1,-" << QStringList{"entrada 1.00 b"};
    QTest::newRow("no description column") << Rows{{"valor"}, {"1"}, {"2"}} << "-,0,-"
                                           << QStringList{"entrada 1.00 Linha 2", "entrada 2.00 Linha 3"};
    QTest::newRow("no amount column") << Rows{{"desc"}, {"a"}} << "0,-,-" << QStringList{};
    // A description of blanks is trimmed to empty and kept; it is not replaced by "Linha N".
    QTest::newRow("empty description kept")
        << Rows{{"desc", "valor"}, {"  ", "1"}} << "0,1,-" << QStringList{"entrada 1.00 "};
}

void TestExtratoImport::parseItems() {
    QFETCH(Rows, rows);
    QFETCH(QString, columns);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(ExtratoImportService::_parseItems(rows, columnsOf(columns))), expected);
}

void TestExtratoImport::autoDetectColumns_data() {
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QString>("expected");
    // Matching is on the lower-cased header: "Historico" is taken as the description, "Valor" as
    // the amount, and nothing here names a type.
    QTest::newRow("statement") << QStringList{"Data", "Historico", "Valor"} << "1,2,-";
    QTest::newRow("template") << QStringList{"descricao", "valor", "tipo"} << "0,1,2";
    QTest::newRow("english") << QStringList{"Date", "Memo", "Amount", "D/C"} << "1,2,3";
    QTest::newRow("case") << QStringList{QStringLiteral("DESCRIÇÃO"), QStringLiteral("Histórico"), "Value",
                                         "Type"}
                          << "0,2,3";
    // Headers are only lower-cased: an accented "Histórico" is not a description header.
    QTest::newRow("accented historico")
        << QStringList{"Data", QStringLiteral("Histórico"), QStringLiteral("Válor"), "Valor"} << "-,3,-";
    // The first matching header wins in each role: "Historico" before "Descricao", "valor1" before
    // "valor2".
    QTest::newRow("first match wins") << QStringList{"Historico", "Descricao", "valor1", "valor2"} << "0,2,-";
    // One header can fill two roles: "tipo do valor" matches both the amount and the type.
    QTest::newRow("one header, two roles") << QStringList{"tipo do valor"} << "-,0,0";
    QTest::newRow("nothing") << QStringList{"a", "b"} << "-,-,-";
}

void TestExtratoImport::autoDetectColumns() {
    QFETCH(QStringList, headers);
    QFETCH(QString, expected);
    QCOMPARE(columnsText(ExtratoImportService::_autoDetectColumns(headers)), expected);
}

void TestExtratoImport::readCsv_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<Rows>("expected");
    const Rows two{{"a", "b"}, {"1", "2"}};
    // CR LF, LF and CR alone all end a row, and a missing final line end still closes the last
    // row.
    QTest::newRow("CR LF") << QByteArray("a,b\r\n1,2\r\n") << two;
    QTest::newRow("LF alone") << QByteArray("a,b\n1,2\n") << two;
    QTest::newRow("CR alone") << QByteArray("a,b\r1,2\r") << two;
    QTest::newRow("no final line end") << QByteArray("a,b\r\n1,2") << two;
    // Blank lines produce no rows, both between rows and at the end.
    QTest::newRow("blank lines") << QByteArray("a,b\r\n\r\n1,2\r\n\r\n") << two;
    // Only a UTF-8 byte order mark at the very start of the data is removed before the header.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "a,b\r\n1,2\r\n")
                                     << two;
    // Inside quotes a doubled quote becomes one quote and a comma stays part of the cell.
    QTest::newRow("quoted comma and quote")
        << QByteArray("d,v\r\n\"Loja \"\"A\"\", centro\",\"1.234,56\"\r\n")
        << Rows{{"d", "v"}, {"Loja \"A\", centro", "1.234,56"}};
    // A line break inside quotes is kept in the cell with its CR, and does not start a new row.
    QTest::newRow("line break inside quotes")
        << QByteArray("d,v\r\n\"linha 1\r\nlinha 2\",5\r\n") << Rows{{"d", "v"}, {"linha 1\r\nlinha 2", "5"}};
    // A line of commas alone is not blank: it gives a row of empty cells.
    QTest::newRow("empty fields") << QByteArray("a,,c\r\n,,\r\n") << Rows{{"a", "", "c"}, {"", "", ""}};
    QTest::newRow("utf-8 text") << QByteArray("Saída,Débito\r\n")
                                << Rows{{QStringLiteral("Saída"), QStringLiteral("Débito")}};
    // A quote inside an unquoted cell is an ordinary character.
    QTest::newRow("stray quote in a field keeps the rest")
        << QByteArray("d,v\r\nPolegada 5\",10\r\nOutro,20\r\n")
        << Rows{{"d", "v"}, {"Polegada 5\"", "10"}, {"Outro", "20"}};
    // The broken row is read as one text up to its line end; the rows after it stay intact.
    QTest::newRow("text after a closing quote keeps the rest")
        << QByteArray("d,v\r\n\"abc\"def,10\r\nOutro,20\r\n")
        << Rows{{"d", "v"}, {"abc\"def,10\r\n"}, {"Outro", "20"}};
    // An unclosed quote only swallows the rest of its own line, line end included; the next lines
    // read as normal rows.
    QTest::newRow("quote never closed keeps the lines after it")
        << QByteArray("d,v\r\n\"aberto,10\r\nOutro,20\r\nMais,30\r\n")
        << Rows{{"d", "v"}, {"aberto,10\r\n"}, {"Outro", "20"}, {"Mais", "30"}};
    // Only the file's own mark is dropped: a cell reads back exactly as written, whatever it begins with.
    QTest::newRow("byte order marks inside cells")
        << QByteArray("a,\xEF\xBB\xBF\xEF\xBB\xBF\r\n\"\xEF\xBB\xBFx\",y\r\n")
        << Rows{{"a", QStringLiteral("\uFEFF\uFEFF")}, {QStringLiteral("\uFEFFx"), "y"}};
    // Empty input and input of line ends only both give no rows at all.
    QTest::newRow("empty") << QByteArray() << Rows{};
    QTest::newRow("line ends only") << QByteArray("\r\n\r\n") << Rows{};
}

void TestExtratoImport::readCsv() {
    QFETCH(QByteArray, csv);
    QFETCH(Rows, expected);
    QCOMPARE(ExtratoImportService::readCsv(csv), expected);
}

void TestExtratoImport::readFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An empty path comes back when the file can't be created, which would make readFile report an
    // error.
    const auto write = [&](const QString &name, const QByteArray &content) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly)) return QString();
        f.write(content);
        return f.fileName();
    };

    // Header cells are trimmed, fileName keeps only the name without the folder, and the columns
    // come from auto-detection. The quoted "-45,90" keeps its comma, so it parses as saida 45.90.
    const CsvFile ok = ExtratoImportService::readFile(
        write("extrato.csv", " Data , Historico ,Valor\r\n01/03,Mercado,\"-45,90\"\r\n"));
    QVERIFY(ok.ok());
    QCOMPARE(ok.fileName, "extrato.csv");
    QCOMPARE(ok.headers, (QStringList{"Data", "Historico", "Valor"}));
    QCOMPARE(columnsText(ok.columns), "1,2,-");
    QCOMPARE(describe(ExtratoImportService::_parseItems(ok.rows, ok.columns)),
             QStringList{"saida 45.90 Mercado"});
    QVERIFY(ok.message().isEmpty());

    // An empty file gets its own Empty status with a fixed message, rather than Error.
    const CsvFile empty = ExtratoImportService::readFile(write("vazio.csv", ""));
    QCOMPARE(empty.status, CsvFile::Status::Empty);
    QCOMPARE(empty.message(), "Arquivo CSV vazio");

    // 0xED followed by plain letters is not valid UTF-8. The read fails with the error prefix plus
    // a reason, and the file is not read as Latin-1.
    const CsvFile latin1 = ExtratoImportService::readFile(write("latin1.csv", "descricao\r\nSa\xED"
                                                                              "da\r\n"));
    QCOMPARE(latin1.status, CsvFile::Status::Error);
    QVERIFY(latin1.message().startsWith("Erro ao ler arquivo: "));
    QVERIFY(latin1.message().size() > QString("Erro ao ler arquivo: ").size());

    const CsvFile missing = ExtratoImportService::readFile(dir.filePath("nao-existe.csv"));
    QCOMPARE(missing.status, CsvFile::Status::Error);
    QVERIFY(missing.message().startsWith("Erro ao ler arquivo: "));
}

void TestExtratoImport::templateReadsBackAsItsAmounts() {
    // The template is a header and four items, each ending in CR LF. Five CR LF pairs and five LF
    // bytes mean no bare LF occurs anywhere.
    const QByteArray csv = ExtratoImportService::templateCsv();
    QVERIFY(csv.startsWith("descricao,valor,tipo\r\n"));
    QVERIFY(csv.endsWith("\r\n"));
    QCOMPARE(csv.count("\r\n"), 5);
    QCOMPARE(csv.count('\n'), 5);

    const Rows rows = ExtratoImportService::readCsv(csv);
    // rows.first() is the header row, the same row _parseItems skips.
    const CsvColumns columns = ExtratoImportService::_autoDetectColumns(rows.first());
    QCOMPARE(columnsText(columns), "0,1,2");
    QCOMPARE(describe(ExtratoImportService::_parseItems(rows, columns)),
             (QStringList{"saida 150.00 Pagamento fornecedor", "entrada 250.00 Venda em dinheiro",
                          "saida 89.90 Conta de luz", "entrada 320.50 Recebimento cliente"}));
}

// ".csv" is appended unless the name already ends in lower-case ".csv". The check is case
// sensitive, so "modelo.CSV" becomes "modelo.CSV.csv".
void TestExtratoImport::saveTemplate_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("with .csv") << "modelo_importacao.csv"
                               << "modelo_importacao.csv";
    QTest::newRow("no ending") << "extrato"
                               << "extrato.csv";
    QTest::newRow("ending in capitals") << "modelo.CSV"
                                        << "modelo.CSV.csv";
}

void TestExtratoImport::saveTemplate() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(ExtratoImportService::templatePath(dir.filePath(chosen)), dir.filePath(written));

    // A 4096-byte file is left at the target first. The full-content comparison then proves the
    // save truncates the file instead of overwriting only its start.
    QFile old(dir.filePath(written));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4096, 'x'));
    old.close();

    QString error;
    QVERIFY(ExtratoImportService::saveTemplate(dir.filePath(chosen), &error));
    QFile f(dir.filePath(written));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), ExtratoImportService::templateCsv());
}

void TestExtratoImport::saveTemplateFailure() {
    QTemporaryDir dir;
    QString error;
    // Folders missing from the path are not created: the save fails and fills the error text.
    QVERIFY(!ExtratoImportService::saveTemplate(dir.filePath("sem/pasta/modelo"), &error));
    QVERIFY(!error.isEmpty());
}

void TestExtratoImport::itemJson() {
    const CsvItem item{"Conta de luz", 89.9, "saida"};
    QCOMPARE(item.toJson(), (QJsonObject{{"descricao", "Conta de luz"}, {"valor", 89.9}, {"tipo", "saida"}}));
}

TAREVO_TEST_GUILESS_MAIN(TestExtratoImport)

} // namespace tst_extrato_import

#include "tst_extrato_import.moc"
