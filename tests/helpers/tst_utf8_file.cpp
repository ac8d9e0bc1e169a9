/*
 * Checks Utf8::primeiroErro, Utf8::decodificar and Utf8::lerArquivo. One data table pairs byte
 * strings with the offset of the first invalid byte. From that table the same test requires
 * decodificar to accept exactly the rows without an error and to give back the original bytes. The
 * file test writes real files into a temporary directory, then compares the returned text and the
 * messages carried by Utf8::Falha for a Latin-1 file and for a file that does not exist.
 */
#include <QTemporaryDir>
#include <QTest>

#include "helpers/utf8_file.h"
#include "test_main.h"

namespace tst_utf8_file {

// Files read whole as text, refused when they are not valid UTF-8.
class TestUtf8File : public QObject {
    Q_OBJECT

private slots:
    void decodesOnlyWellFormedBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The offset of the first bad byte; -1 when the bytes are valid.
        QTest::addColumn<int>("erro");
        QTest::newRow("empty") << QByteArray() << -1;
        QTest::newRow("ascii") << QByteArray("<nfeProc versao=\"4.00\">") << -1;
        QTest::newRow("accents") << QByteArray("Caf\xC3\xA9 P\xC3\xA3o") << -1;
        QTest::newRow("euro sign") << QByteArray("\xE2\x82\xAC") << -1;
        QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << -1;
        QTest::newRow("last code point") << QByteArray("\xF4\x8F\xBF\xBF") << -1;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF<a/>") << -1;
        QTest::newRow("nul byte") << QByteArray("a\0b", 3) << -1;
        // "Caf" takes three bytes, so the lone Latin-1 byte sits at offset 3.
        QTest::newRow("latin-1 accent") << QByteArray("Caf\xE9") << 3;
        QTest::newRow("stray continuation") << QByteArray("ab\x80") << 2;
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << 0;
        // The leading "x" moves the overlong sequence's lead byte to offset 1.
        QTest::newRow("overlong three bytes") << QByteArray("x\xE0\x80\xAF") << 1;
        QTest::newRow("overlong four bytes") << QByteArray("\xF0\x8F\xBF\xBF") << 0;
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << 0;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 0;
        QTest::newRow("lead byte F5") << QByteArray("\xF5\x80\x80\x80") << 0;
        // A sequence cut off at the end is reported at its lead byte, 2, not at the end of the
        // data.
        QTest::newRow("cut short at the end") << QByteArray("ok\xE2\x82") << 2;
        // The bad byte is at offset 1, yet the offset reported is 0, where the broken sequence
        // starts.
        QTest::newRow("continuation missing inside") << QByteArray("\xE2\x28\xA1") << 0;
    }
    void decodesOnlyWellFormedBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, erro);
        // A row with -1 expects an empty optional; any other row expects its offset wrapped as
        // optional<qsizetype>.
        QCOMPARE(Utf8::primeiroErro(bytes), erro < 0 ? std::nullopt : std::optional<qsizetype>(erro));
        const std::optional<QString> texto = Utf8::decodificar(bytes);
        QCOMPARE(texto.has_value(), erro < 0);
        // What is accepted goes out again exactly as the file held it, the byte-order mark included.
        if (texto) QCOMPARE(texto->toUtf8(), bytes);
    }

    void readsAFileWholeOrSaysWhyNot() {
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        const QString valido = pasta.filePath(QStringLiteral("nota.xml"));
        QFile arquivo(valido);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        // The literal is split because a hex escape would otherwise swallow the following
        // hex-digit letters; the CRLF ending must come back unchanged.
        const QByteArray conteudo("<xProd>A\xC3\xA7\xC3\xBA"
                                  "car</xProd>\r\n");
        arquivo.write(conteudo);
        arquivo.close();
        QCOMPARE(Utf8::lerArquivo(valido), QString::fromUtf8(conteudo));

        const QString latin1 = pasta.filePath(QStringLiteral("latin1.xml"));
        QFile outro(latin1);
        QVERIFY(outro.open(QIODevice::WriteOnly));
        // Split for the same reason as above: "\xFA" followed directly by "ca" would read as one
        // longer escape.
        outro.write("<xProd>A\xE7\xFA"
                    "car</xProd>");
        outro.close();
        try {
            Utf8::lerArquivo(latin1);
            QFAIL("a Latin-1 file was accepted");
        } catch (const Utf8::Falha &falha) {
            // Eight bytes of "<xProd>A" come before the first Latin-1 byte, so the 9 in the
            // message counts from one, unlike the offsets from primeiroErro.
            QCOMPARE(QString::fromUtf8(falha.what()),
                     QStringLiteral("o arquivo nao esta em UTF-8 valido (byte 9)"));
        }

        try {
            Utf8::lerArquivo(pasta.filePath(QStringLiteral("sumiu.xml")));
            QFAIL("a missing file was read");
        } catch (const Utf8::Falha &falha) {
            // Only the file name appears in the message, not the temporary directory's path.
            QCOMPARE(QString::fromUtf8(falha.what()),
                     QStringLiteral("nao foi possivel abrir o arquivo sumiu.xml"));
        }
    }
};

TAREVO_TEST_GUILESS_MAIN(TestUtf8File)

} // namespace tst_utf8_file

#include "tst_utf8_file.moc"
