#include <QBuffer>
#include <QTest>

#include "services/image_decode.h"
#include "test_main.h"

namespace tst_image_decode {

// A picture of the given size, green around its centre and red elsewhere, as PNG bytes.
QByteArray picture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    const int side = std::min(size.width(), size.height());
    for (int y = (size.height() - side) / 2; y < (size.height() + side) / 2; ++y)
        for (int x = (size.width() - side) / 2; x < (size.width() + side) / 2; ++x)
            image.setPixel(x, y, qRgb(0, 255, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The same PNG with its first data chunk claiming about 2 GB: the system's PNG reader would allocate all
// of it before finding that the file is a few hundred bytes long.
QByteArray pngClaimingGigabytes() {
    QByteArray bytes = picture(QSize(7, 3));
    const qsizetype idat = bytes.indexOf("IDAT") - 4;
    bytes[idat] = '\x7e';
    bytes[idat + 1] = '\0';
    bytes[idat + 2] = '\0';
    bytes[idat + 3] = '\0';
    return bytes;
}

// Pictures decoded from the server's bytes: the grid's square thumbnails.
class TestImageDecode : public QObject {
    Q_OBJECT

private slots:
    // The thumbnail is the picture's centred square; a long strip is cropped before it is scaled, so it
    // never grows to millions of pixels along its length (and is never an empty picture).
    void thumbnailIsTheCentredSquare_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("lado");
        QTest::newRow("square") << QSize(120, 120) << 50;
        QTest::newRow("landscape photo") << QSize(640, 480) << 50;
        QTest::newRow("portrait, decoded reduced") << QSize(480, 900) << 40;
        QTest::newRow("tall strip") << QSize(1, 100000) << 64;
        QTest::newRow("wide strip") << QSize(100000, 1) << 64;
        QTest::newRow("smaller than the square") << QSize(10, 30) << 64;
    }
    void thumbnailIsTheCentredSquare() {
        QFETCH(QSize, size);
        QFETCH(int, lado);
        const std::optional<QImage> miniatura = imagens::miniaturaQuadrada(picture(size), lado);
        QVERIFY(miniatura);
        QCOMPARE(miniatura->size(), QSize(lado, lado));
        const QColor centre = miniatura->pixelColor(lado / 2, lado / 2);
        QVERIFY2(centre.green() > 200 && centre.red() < 50, qPrintable(centre.name()));
        // (Near the corner: where the decoder scales, the square's edge is blended with what lies beyond.)
        const QColor corner = miniatura->pixelColor(lado / 10, lado / 10);
        QVERIFY2(corner.green() > 200 && corner.red() < 50, qPrintable(corner.name()));
    }

    void noPictureNoThumbnail() {
        QVERIFY(!imagens::miniaturaQuadrada(QByteArray("<html>404</html>"), 50));
        QVERIFY(!imagens::miniaturaQuadrada(QByteArray(), 50));
        QVERIFY(!imagens::miniaturaQuadrada(picture(QSize(10, 10)), 0));
        QVERIFY(!imagens::decodificar(QByteArray("\x89PNG\r\n\x1a\n", 8)));
        QCOMPARE(imagens::decodificar(picture(QSize(7, 3)))->size(), QSize(7, 3));
    }

    // A chunk longer than the file is refused before any decoder sees it; whole pictures, other formats
    // and a PNG cut short after a whole chunk are left to the decoders.
    void pngClaimingMoreThanItHoldsIsRefused() {
        const QByteArray corrupt = pngClaimingGigabytes();
        QVERIFY(!imagens::pngIntegro(corrupt));
        QVERIFY(!imagens::decodificar(corrupt));
        QVERIFY(!imagens::miniaturaQuadrada(corrupt, 50));

        const QByteArray whole = picture(QSize(7, 3));
        QVERIFY(imagens::pngIntegro(whole));
        QVERIFY(imagens::pngIntegro(whole.left(whole.indexOf("IEND") - 4)));
        QVERIFY(imagens::pngIntegro(QByteArray("<html>404</html>")));
        QVERIFY(imagens::pngIntegro(QByteArray()));
    }
};

TAREVO_TEST_MAIN(TestImageDecode)

} // namespace tst_image_decode

#include "tst_image_decode.moc"
