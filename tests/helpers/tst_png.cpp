/*
 * Encodes each test image with Png::codificar and checks that the output opens with the standard
 * eight-byte PNG signature. It then decodes the output with Qt's own PNG reader and requires the
 * same size and identical pixels. The four rows cover a single translucent pixel, a premultiplied
 * antialiased drawing, an image whose every channel varies, and an opaque RGB32 image.
 */
#include <QImage>
#include <QPainter>
#include <QTest>

#include "helpers/png.h"

// Pictures written as PNG by our own encoder read back pixel for pixel.
class TestPng : public QObject {
    Q_OBJECT

private slots:
    void readsBackWhole_data() {
        QTest::addColumn<QImage>("imagem");
        QImage ponto(1, 1, QImage::Format_ARGB32);
        ponto.fill(QColor(10, 20, 30, 40));
        QTest::newRow("one pixel, partly transparent") << ponto;

        // The style sheet's arrow: antialiased edges over a transparent ground, premultiplied as drawn.
        QImage seta(20, 12, QImage::Format_ARGB32_Premultiplied);
        seta.fill(Qt::transparent);
        QPainter pintor(&seta);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(QColor(0x8b, 0x94, 0x9e));
        pintor.drawPolygon(QPolygonF{QPointF(1, 1), QPointF(19, 1), QPointF(10, 11)});
        pintor.end();
        QTest::newRow("arrow") << seta;

        QImage gradiente(37, 5, QImage::Format_ARGB32);
        // Every channel is derived from x and y; pixel (3, 1), for instance, gets red 21, green
        // 50, blue 252 and alpha (39 + 1) % 256 = 40.
        for (int y = 0; y < gradiente.height(); ++y)
            for (int x = 0; x < gradiente.width(); ++x)
                gradiente.setPixel(x, y, qRgba(x * 7, y * 50, 255 - x, (x * 13 + y) % 256));
        QTest::newRow("every channel varying, odd width") << gradiente;

        QImage opaca(64, 64, QImage::Format_RGB32);
        opaca.fill(QColor(0x22, 0xc5, 0x5e));
        QTest::newRow("opaque") << opaca;
    }

    void readsBackWhole() {
        QFETCH(QImage, imagem);
        const QByteArray png = Png::codificar(imagem);
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage lida = QImage::fromData(png, "PNG");
        QVERIFY(!lida.isNull());
        QCOMPARE(lida.size(), imagem.size());
        // Both sides go to RGBA8888 so the source format drops out: the RGB32 image compares as
        // fully opaque, and the premultiplied arrow compares by its unpremultiplied values.
        const QImage esperada = imagem.convertToFormat(QImage::Format_RGBA8888);
        QCOMPARE(lida.convertToFormat(QImage::Format_RGBA8888), esperada);
    }
};

QTEST_GUILESS_MAIN(TestPng)
#include "tst_png.moc"
