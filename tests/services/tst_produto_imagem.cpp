/*
 * Tests for ProdutoImagemService draw small pictures in memory with QPainter and encode them with
 * QImageWriter, in some cases splicing an EXIF orientation into a JPEG. The bytes go through
 * comprimir, and the result is decoded again to check size, colours and format. The expectations:
 * each output checked is JPEG, no wider than 300 pixels, turned upright, transparency flattened to
 * white, quality near 75. Data that is no picture must throw FormatoNaoSuportado, and recognised
 * but broken data must throw FalhaProcessamento. lerArquivo, base64 and tamanhoTexto cover file
 * reading, upload text and the size caption.
 */
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "services/produto_imagem_service.h"
#include "test_main.h"

namespace tst_produto_imagem {

// A picture whose left half is red and right half blue, encoded in `format`.
QByteArray encoded(const QSize &size, const char *format, bool transparentRight = false) {
    // The image starts fully transparent, so with transparentRight the right half keeps alpha
    // zero.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The red part is width/2 rounded down and the blue part takes the remainder, so odd widths
    // leave no gap: 1001 gives 500 red and 501 blue.
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    if (!transparentRight)
        painter.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()),
                         Qt::blue);
    // Ending the painter finishes painting before the image is handed to the writer.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    // qFatal stops the whole run when a format cannot be written, such as a missing WebP plugin,
    // instead of letting a row run with empty input.
    if (!writer.write(image)) qFatal("cannot encode %s: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

// The same JPEG with an EXIF block that says how to turn it upright (6: a quarter turn clockwise).
QByteArray withExifOrientation(const QByteArray &jpeg, quint16 orientation) {
    // char(orientation) keeps only the low byte, so only orientation values up to 255 can be
    // written.
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008"   // big-endian TIFF, first IFD at 8
                                          "0001"               // one entry
                                          "011200030000000100" // Orientation, SHORT, count 1
                                          ) +
                      QByteArray(1, char(orientation)) +
                      QByteArray::fromHex("0000"
                                          "00000000");
    // The explicit length of 6 is needed; without it the constructor would stop at the first zero
    // byte.
    QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment length counts its own two length bytes but not the marker, hence the +2; the
    // next lines write it high byte first.
    const int length = app1.size() + 2;
    QByteArray segment = QByteArray::fromHex("ffe1");
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(app1);
    // The segment goes right after the two-byte start-of-image marker, ahead of every segment the
    // encoder wrote.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The format is detected from the content. On failure the image is null with size 0x0, which then
// fails any size comparison.
QImage decoded(const QByteArray &bytes) {
    QImage image;
    image.loadFromData(bytes);
    return image;
}

// A tolerance of 40 per channel absorbs JPEG colour shifts and edge blur; alpha is not compared.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// The product picture pipeline: decoded by content, upright, at most 300 wide, JPEG 75.
class TestProdutoImagem : public QObject {
    Q_OBJECT

private slots:
    // Wider pictures are narrowed to 300 with the height scaled and rounded. 1200x800 becomes
    // 300x200, and 1001x333 gives 99.8, so 100. The EXIF 6 photo is turned first, so 3000 wide
    // becomes 300x400. The 2000x1 line scales to 0.15 yet 1 is expected, so the height never drops
    // below one pixel.
    void sizes_data() {
        QTest::addColumn<QByteArray>("arquivo");
        QTest::addColumn<QSize>("esperado");
        QTest::newRow("wide PNG narrowed") << encoded({1200, 800}, "png") << QSize(300, 200);
        QTest::newRow("narrow JPEG kept") << encoded({300, 500}, "jpeg") << QSize(300, 500);
        QTest::newRow("small WebP kept") << encoded({120, 90}, "webp") << QSize(120, 90);
        QTest::newRow("height rounded to the nearest pixel")
            << encoded({1001, 333}, "png") << QSize(300, 100);
        QTest::newRow("12 megapixel photo") << encoded({4000, 3000}, "jpeg") << QSize(300, 225);
        QTest::newRow("photo taken upright (EXIF 6)")
            << withExifOrientation(encoded({4000, 3000}, "jpeg"), 6) << QSize(300, 400);
        QTest::newRow("a line") << encoded({2000, 1}, "png") << QSize(300, 1);
        // The reader announces the 3 x 3 frame, the decoder gives the 2051 x 3 canvas around it.
        QTest::newRow("GIF canvas wider than its frame")
            << QByteArray::fromHex("47494638396103080300f000ff00ff0100012c2c0000000003000300000300f0")
            << QSize(300, 1);
    }

    void sizes() {
        QFETCH(QByteArray, arquivo);
        QFETCH(QSize, esperado);
        const QByteArray jpeg = ProdutoImagemService::comprimir(arquivo);
        QBuffer buffer;
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        // imageFormat sniffs the buffer content, so this proves the output is JPEG whatever the
        // input was. The GIF row scales from its 2051x3 canvas: 3*300/2051 is about 0.44, held at
        // 1.
        QCOMPARE(QImageReader::imageFormat(&buffer), QByteArray("jpeg"));
        QCOMPARE(decoded(jpeg).size(), esperado);
    }

    void exifOrientationTurnsThePictureUpright() {
        // Stored 80x40, red on the left: a quarter turn clockwise puts the red half on top.
        const QImage image =
            decoded(ProdutoImagemService::comprimir(withExifOrientation(encoded({80, 40}, "jpeg"), 6)));
        QCOMPARE(image.size(), QSize(40, 80));
        QVERIFY(near(image.pixelColor(20, 10), Qt::red));
        QVERIFY(near(image.pixelColor(20, 70), Qt::blue));
    }

    // 600x200 halves to 300x100, and the transparent right half must come out white; x=250 samples
    // inside that half.
    void transparencyBecomesWhite() {
        const QImage image = decoded(ProdutoImagemService::comprimir(encoded({600, 200}, "png", true)));
        QCOMPARE(image.size(), QSize(300, 100));
        QVERIFY(near(image.pixelColor(50, 50), Qt::red));
        QVERIFY(near(image.pixelColor(250, 50), Qt::white));
    }

    void qualityIsSeventyFive() {
        // Re-encoding the output at 75 gives back about the same number of bytes; at 95 many more.
        const QByteArray jpeg = ProdutoImagemService::comprimir(encoded({300, 300}, "png"));
        const QImage image = decoded(jpeg);
        const auto sizeAt = [&image](int quality) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(quality);
            // Converting to RGB32 gives the writer an opaque image; the size must land within a
            // fifth of comprimir's output.
            writer.write(image.convertToFormat(QImage::Format_RGB32));
            return bytes.size();
        };
        QVERIFY(std::abs(sizeAt(75) - jpeg.size()) < jpeg.size() / 5);
    }

    // None of these carries an image signature, so each must be refused as unsupported rather than
    // fail during decoding.
    void notAPicture_data() {
        QTest::addColumn<QByteArray>("arquivo");
        QTest::newRow("text named .png") << QByteArray("isto nao e uma imagem\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("PDF") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    }

    void notAPicture() {
        QFETCH(QByteArray, arquivo);
        QVERIFY_THROWS_EXCEPTION(ProdutoImagemService::FormatoNaoSuportado,
                                 ProdutoImagemService::comprimir(arquivo));
    }

    void brokenPictureFailsWithItsReason() {
        // Recognised as a JPEG by its first bytes, but nothing after them decodes.
        const QByteArray broken = encoded({64, 64}, "jpeg").left(20);
        try {
            ProdutoImagemService::comprimir(broken);
            QFAIL("a broken JPEG was accepted");
        } catch (const ProdutoImagemService::FalhaProcessamento &e) {
            QVERIFY(qstrlen(e.what()) > 0);
        }
    }

    // A PNG whose data chunk claims about 2 GB fails at once instead of taking that memory.
    void pngClaimingMoreThanItHoldsFails() {
        QByteArray corrupt = encoded({64, 64}, "png");
        // A PNG chunk's four length bytes precede its type tag. Setting the top byte to 0x7e makes
        // the declared length huge while the data stays small.
        const qsizetype idat = corrupt.indexOf("IDAT") - 4;
        corrupt[idat] = '\x7e';
        QVERIFY_THROWS_EXCEPTION(ProdutoImagemService::FalhaProcessamento,
                                 ProdutoImagemService::comprimir(corrupt));
    }

    // A .webp name over PNG bytes: lerArquivo must return the bytes unchanged and comprimir must
    // decode them by content. A missing file must throw FalhaProcessamento.
    void fileReadOnce() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("foto.webp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = encoded({10, 10}, "png"); // the extension lies; the content decides
        file.write(bytes);
        file.close();
        QCOMPARE(ProdutoImagemService::lerArquivo(file.fileName()), bytes);
        QCOMPARE(decoded(ProdutoImagemService::comprimir(bytes)).size(), QSize(10, 10));
        QVERIFY_THROWS_EXCEPTION(ProdutoImagemService::FalhaProcessamento,
                                 ProdutoImagemService::lerArquivo(dir.filePath(QStringLiteral("nada.png"))));
    }

    // base64 must be a single line with no data: prefix and must decode back to the same bytes.
    // The caption shows whole kilobytes, so 500 bytes reads 0 KB.
    void uploadTextAndCaption() {
        const QByteArray jpeg(3000, '\xff');
        const QString base64 = ProdutoImagemService::base64(jpeg);
        QVERIFY(!base64.contains(QLatin1Char('\n')));
        QVERIFY(!base64.startsWith(QLatin1String("data:")));
        QCOMPARE(QByteArray::fromBase64(base64.toLatin1()), jpeg);
        QCOMPARE(ProdutoImagemService::tamanhoTexto(3000), QStringLiteral("3 KB"));
        QCOMPARE(ProdutoImagemService::tamanhoTexto(1500), QStringLiteral("1 KB"));
        QCOMPARE(ProdutoImagemService::tamanhoTexto(500), QStringLiteral("0 KB"));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestProdutoImagem)

} // namespace tst_produto_imagem

#include "tst_produto_imagem.moc"
