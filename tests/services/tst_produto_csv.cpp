/*
 * Table-driven QTest cases pin down ProdutoCsv. parseCSVLine splits one line into cells, and
 * valorDaCelula turns a cell into a typed JSON value chosen by its key. ler decodes whole file
 * bytes into a Leitura holding a situation and the product objects. textoDaPrevia renders a value
 * for display, and modelo gives the template bytes. Each *_data slot fills rows that the slot of
 * the same name fetches, so column names and types must match between the two. The last test feeds
 * modelo back through ler, which ties the template and the reader together.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringEncoder>
#include <QTest>

#include "helpers/format_exception.h"
#include "services/produto_csv.h"
#include "test_main.h"

// Lets Situacao be used as a QTest data column and fetched with QFETCH; without it the addColumn
// call in files_data would not compile.
Q_DECLARE_METATYPE(ProdutoCsv::Situacao)

namespace tst_produto_csv {

// Malformed JSON gives a null document whose object() is empty, so a typo in an expected literal
// shows up as a mismatch rather than an error.
QJsonObject obj(const char *json) {
    return QJsonDocument::fromJson(json).object();
}

// Produces the list shape of Leitura::produtos; any element that is not an object becomes an empty
// object through toObject.
QList<QJsonObject> objs(const char *json) {
    QList<QJsonObject> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(json).array())
        out << v.toObject();
    return out;
}

// Accented letters become single bytes that are not valid UTF-8, which is how the refusal test
// imitates a spreadsheet export.
QByteArray latin1(const QString &text) {
    QStringEncoder encoder(QStringEncoder::Latin1);
    return encoder(text);
}

// The product list reader: the file's own line and cell rules, the strict UTF-8 decoding, the value types
// per key, and the template that reads back as the product it shows.
class TestProdutoCsv : public QObject {
    Q_OBJECT

private slots:
    // A quote toggles quoted mode wherever it appears, and a doubled quote inside quotes yields
    // one literal quote. For example, ab"c;d"e;f gives abc;de and f, because the semicolon between
    // the quotes is not a separator.
    void cells_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("semicolons") << "a;b;c"
                                    << ";" << QStringList{"a", "b", "c"};
        QTest::newRow("commas") << "a,b"
                                << "," << QStringList{"a", "b"};
        QTest::newRow("cells are not trimmed") << " a ; b "
                                               << ";" << QStringList{" a ", " b "};
        QTest::newRow("empty cells") << ";;x;"
                                     << ";" << QStringList{"", "", "x", ""};
        QTest::newRow("separator inside quotes") << "\"a;b\",c"
                                                 << "," << QStringList{"a;b", "c"};
        QTest::newRow("other separator kept") << "x,\"1;2\""
                                              << "," << QStringList{"x", "1;2"};
        QTest::newRow("doubled quotes inside quotes") << "\"Caixa, 12 \"\"un\"\"\";5"
                                                      << ";" << QStringList{"Caixa, 12 \"un\"", "5"};
        QTest::newRow("quotes toggle in the middle") << "ab\"c;d\"e;f"
                                                     << ";" << QStringList{"abc;de", "f"};
        // Outside quotes a pair of quotes opens and at once closes quoted mode, so both vanish and
        // a""b reads as ab.
        QTest::newRow("doubled quotes outside quotes open and close") << "a\"\"b;c"
                                                                      << ";" << QStringList{"ab", "c"};
        QTest::newRow("unclosed quote runs to the end") << "\"a;b"
                                                        << ";" << QStringList{"a;b"};
        // An empty line still yields one cell, not zero, so callers see a lone empty cell for a
        // blank line.
        QTest::newRow("one empty line is one empty cell") << ""
                                                          << ";" << QStringList{""};
    }

    void cells() {
        QFETCH(QString, line);
        QFETCH(QString, separator);
        QFETCH(QStringList, cells);
        // The parser takes a single QChar, so every row must give a one-character separator.
        QCOMPARE(ProdutoCsv::parseCSVLine(line, separator.at(0)), cells);
    }

    // preco_* keys accept a decimal with comma or point and become doubles. Stock, id and
    // wholesale-minimum keys accept only signed or unsigned whole numbers and become integers.
    // Anything that fails stays as the original text, including thousands separators, currency
    // signs, inf, NaN, hex and oversized digits. Keys match with case, so Preco_Venda gets no
    // conversion.
    void values_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("price with comma") << "preco_venda"
                                          << "29,90" << QJsonValue(29.9);
        QTest::newRow("price with point") << "preco_custo"
                                          << "15.00" << QJsonValue(15.0);
        QTest::newRow("whole price") << "preco_atacado"
                                     << "30" << QJsonValue(30.0);
        // With both a point and a comma present the cell is not guessed as 1234.56; it is kept
        // verbatim.
        QTest::newRow("thousands stay text") << "preco_venda"
                                             << "1.234,56" << QJsonValue("1.234,56");
        QTest::newRow("currency sign stays text") << "preco_venda"
                                                  << "R$ 5" << QJsonValue("R$ 5");
        QTest::newRow("no infinity") << "preco_venda"
                                     << "inf" << QJsonValue("inf");
        QTest::newRow("no nan") << "preco_venda"
                                << "NaN" << QJsonValue("NaN");
        QTest::newRow("whole stock") << "estoque_atual"
                                     << "10" << QJsonValue(10);
        QTest::newRow("negative stock") << "estoque_atual"
                                        << "-3" << QJsonValue(-3);
        // A fraction in a whole-number key is not truncated to 2; the cell stays text.
        QTest::newRow("fraction with comma stays text") << "estoque_atual"
                                                        << "2,5" << QJsonValue("2,5");
        QTest::newRow("fraction with point stays text") << "estoque_minimo"
                                                        << "2.5" << QJsonValue("2.5");
        QTest::newRow("thousands point stays text") << "estoque_minimo"
                                                    << "1.000" << QJsonValue("1.000");
        QTest::newRow("category id") << "categoria_id"
                                     << "3" << QJsonValue(3);
        QTest::newRow("supplier id") << "fornecedor_id"
                                     << "+7" << QJsonValue(7);
        QTest::newRow("wholesale minimum") << "qtd_minima_atacado"
                                           << "12" << QJsonValue(12);
        QTest::newRow("hex is no number") << "categoria_id"
                                          << "0x10" << QJsonValue("0x10");
        // Twenty digits exceed what the integer conversion accepts, so the text is kept instead of
        // a clipped number.
        QTest::newRow("too big stays text") << "estoque_atual"
                                            << "99999999999999999999" << QJsonValue("99999999999999999999");
        // codigo_barras has no numeric rule, so a long digit string keeps its exact text.
        QTest::newRow("barcode stays text") << "codigo_barras"
                                            << "7890123456789" << QJsonValue("7890123456789");
        QTest::newRow("keys compare with case") << "Preco_Venda"
                                                << "29,90" << QJsonValue("29,90");
    }

    void values() {
        QFETCH(QString, key);
        QFETCH(QString, cell);
        QFETCH(QJsonValue, value);
        // QJsonValue reports Double for both whole and real numbers, so the type check separates
        // numbers from text. The compact serialisation below then compares how the number is
        // printed.
        const QJsonValue got = ProdutoCsv::valorDaCelula(key, cell);
        QCOMPARE(got.type(), value.type());
        QCOMPARE(got, value);
        if (value.isDouble()) // whole counts go as JSON integers
            QCOMPARE(QJsonDocument(QJsonArray{got}).toJson(QJsonDocument::Compact),
                     QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    }

    // ler is expected to strip a leading BOM, accept LF or CR LF, and skip blank lines and lines
    // whose cells are all empty. It trims cells and header keys, and works out from the file
    // whether the separator is a comma or a semicolon. No data lines gives SemDados; data lines
    // that yield no key give NenhumProduto.
    void files_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ProdutoCsv::Situacao>("situacao");
        QTest::addColumn<QList<QJsonObject>>("produtos");
        const auto ok = ProdutoCsv::Situacao::Ok;
        const QList<QJsonObject> arroz =
            objs(R"([{"descricao":"Arroz","preco_venda":29.9,"estoque_atual":10}])");
        QTest::newRow("LF") << QByteArray("descricao;preco_venda;estoque_atual\nArroz;29,90;10\n") << ok
                            << arroz;
        QTest::newRow("BOM, CR LF and blank lines")
            << QByteArray("\xEF\xBB\xBF"
                          "descricao;preco_venda;estoque_atual\r\n\r\n  Arroz ; 29,90 ;10\r\n\r\n")
            << ok << arroz;
        QTest::newRow("commas") << QByteArray("descricao,preco_venda,estoque_atual\nArroz,\"29,90\",10") << ok
                                << arroz;
        QTest::newRow("a semicolon inside a comma file")
            << QByteArray("descricao,detalhes\nSabao,\"po; 1kg\"\n") << ok
            << objs(R"([{"descricao":"Sabao","detalhes":"po; 1kg"}])");
        QTest::newRow("accents in UTF-8")
            << QString("descricao;detalhes\nAçúcar;Não perecível\n").toUtf8() << ok
            << objs(R"([{"descricao":"Açúcar","detalhes":"Não perecível"}])");
        // The short second line leaves its missing keys absent. The empty preco_venda cell adds no
        // key rather than an empty string, and cells beyond the header's width are dropped.
        QTest::newRow("empty cells add no key, extra cells are ignored")
            << QByteArray("descricao;preco_venda;unidade\nSal;;kg;sobra;mais\nOleo;5\n") << ok
            << objs(R"([{"descricao":"Sal","unidade":"kg"},{"descricao":"Oleo","preco_venda":5}])");
        // Cells are applied in column order, so the later duplicate overwrites. When the later
        // cell is empty the earlier value survives, as the C row shows.
        QTest::newRow("a later cell with the same key wins")
            << QByteArray("descricao;descricao\nA;B\nC;\n") << ok
            << objs(R"([{"descricao":"B"},{"descricao":"C"}])");
        QTest::newRow("lines with only separators are dropped")
            << QByteArray("descricao;preco_venda\n;;\nSal;2\n ; \n") << ok
            << objs(R"([{"descricao":"Sal","preco_venda":2}])");
        // Header keys are trimmed but keep their case, so Preco_Venda misses the price rule and
        // 29,90 stays text.
        QTest::newRow("header keys as written") << QByteArray("Preco_Venda; descricao \n29,90;Cafe\n") << ok
                                                << objs(R"([{"Preco_Venda":"29,90","descricao":"Cafe"}])");
        // Lines are split before quotes are considered, so a quoted value cannot span lines. The
        // part after the line feed becomes a second product whose first cell fills descricao.
        QTest::newRow("a line feed inside quotes still ends the line")
            << QByteArray("descricao;detalhes\nCafe;\"linha 1\nlinha 2\"\n") << ok
            << objs(R"([{"descricao":"Cafe","detalhes":"linha 1"},{"descricao":"linha 2"}])");
        QTest::newRow("header only") << QByteArray("descricao;preco_venda\r\n\r\n")
                                     << ProdutoCsv::Situacao::SemDados << QList<QJsonObject>{};
        QTest::newRow("empty file") << QByteArray() << ProdutoCsv::Situacao::SemDados << QList<QJsonObject>{};
        QTest::newRow("BOM alone") << QByteArray("\xEF\xBB\xBF") << ProdutoCsv::Situacao::SemDados
                                   << QList<QJsonObject>{};
        // The line of quoted empty cells is not blank text yet yields no key, so the result is
        // NenhumProduto rather than SemDados.
        QTest::newRow("data lines without values")
            << QByteArray("descricao;preco_venda\n;\n\"\";\"\"\n") << ProdutoCsv::Situacao::NenhumProduto
            << QList<QJsonObject>{};
    }

    void files() {
        QFETCH(QByteArray, bytes);
        QFETCH(ProdutoCsv::Situacao, situacao);
        QFETCH(QList<QJsonObject>, produtos);
        // Both fields are compared, so a correct situation with wrong products fails, and so does
        // the reverse.
        const ProdutoCsv::Leitura leitura = ProdutoCsv::ler(bytes);
        QCOMPARE(leitura.situacao, situacao);
        QCOMPARE(leitura.produtos, produtos);
    }

    // Each row breaks UTF-8 differently: Latin-1 accented bytes, a multi-byte sequence cut at the
    // end, an overlong form and an encoded surrogate. The reader must refuse each one instead of
    // reading on.
    void notUtf8IsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a spreadsheet's Windows-1252 export")
            << latin1(QStringLiteral("descricao;preco_venda\nAçúcar Refinado;4,50\nPão de Mel;2\n"));
        QTest::newRow("a cut sequence at the end") << QByteArray("descricao\nCaf\xC3");
        QTest::newRow("an overlong encoding") << QByteArray("descricao\n\xC0\xAF");
        QTest::newRow("an encoded surrogate") << QByteArray("descricao\n\xED\xA0\x80");
    }

    void notUtf8IsRefused() {
        QFETCH(QByteArray, bytes);
        // QFAIL runs only if ler returns; an exception of any other type escapes the catch and
        // fails the test, so only a FormatException naming UTF-8 passes.
        try {
            ProdutoCsv::ler(bytes);
            QFAIL("read a file that is not UTF-8");
        } catch (const FormatException &e) {
            QVERIFY(e.message().contains(QStringLiteral("UTF-8")));
        }
    }

    // Doubles are printed with at least one decimal, so 30.0 shows as 30.0 and not 30. Text passes
    // through unchanged, and an undefined value, as from a missing key, gives an empty string.
    void previewText_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole price") << QJsonValue(30.0) << "30.0";
        QTest::newRow("price") << QJsonValue(29.9) << "29.9";
        QTest::newRow("text") << QJsonValue("1.234,56") << "1.234,56";
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "";
    }

    void previewText() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(ProdutoCsv::textoDaPrevia(value), text);
    }

    // The comparison is byte-exact: a BOM, the semicolon header with every key, then one sample
    // row with point decimals and an empty tributacao. Changing a column or sample value means
    // updating this test and the read-back test together.
    void templateBytes() {
        const QByteArray expected =
            "\xEF\xBB\xBF"
            "descricao;preco_venda;preco_custo;preco_atacado;qtd_minima_atacado;"
            "codigo_barras;codigo_interno;unidade;estoque_atual;estoque_minimo;ncm_code;"
            "tributacao;detalhes\n"
            "Produto Exemplo;29.90;15.00;25.00;10;7890123456789;PROD001;un;50;10;"
            "6109.10.00;;Observacoes aqui\n";
        QCOMPARE(ProdutoCsv::modelo(), expected);
        QCOMPARE(ProdutoCsv::nomeDoModelo, QStringLiteral("modelo_produtos.csv"));
    }

    // The sample row must decode. 29.90 becomes the double 29.9, 15.00 and 25.00 become numbers,
    // the empty tributacao cell leaves no key, and the barcode stays a string.
    void templateReadsBackAsItsProduct() {
        const ProdutoCsv::Leitura leitura = ProdutoCsv::ler(ProdutoCsv::modelo());
        QCOMPARE(leitura.situacao, ProdutoCsv::Situacao::Ok);
        QCOMPARE(leitura.produtos.size(), 1);
        const QJsonObject produto = leitura.produtos.first();
        QCOMPARE(produto, obj(R"({"descricao":"Produto Exemplo","preco_venda":29.9,"preco_custo":15,
            "preco_atacado":25,"qtd_minima_atacado":10,"codigo_barras":"7890123456789",
            "codigo_interno":"PROD001","unidade":"un","estoque_atual":50,"estoque_minimo":10,
            "ncm_code":"6109.10.00","detalhes":"Observacoes aqui"})"));
        QVERIFY(!produto.contains(QStringLiteral("tributacao")));
        QVERIFY(produto.value(QStringLiteral("codigo_barras")).isString());
    }
};

TAREVO_TEST_GUILESS_MAIN(TestProdutoCsv)

} // namespace tst_produto_csv

#include "tst_produto_csv.moc"
