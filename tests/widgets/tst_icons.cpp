#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "helpers/raw_image.h"
#include "test_main.h"
#include "widgets/icons.h"

namespace tst_icons {

// The user's cache of this run: a folder of its own, made before anything asks where the cache is.
QTemporaryDir *cacheHome() {
    static QTemporaryDir dir;
    return &dir;
}

QStringList keptFiles() {
    QStringList files;
    for (QDirIterator it(cacheHome()->path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    files.sort();
    return files;
}

QImage solid(int size, QRgb color) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

void overwrite(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class TestIcons : public QObject {
    Q_OBJECT

public:
    // Before the application: Qt reads the cache's place once.
    static void initMain() { qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome()->path())); }

private slots:
    void initTestCase() {
        QVERIFY(cacheHome()->isValid());
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), cacheHome()->path());
    }

    void init() { QPixmapCache::clear(); }

    // Encoded pictures read back the same; anything but one whole picture reads as none.
    void rawPicturesReadBackWhole_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whole");
        const QByteArray good = RawImage::encode(solid(3, qRgba(10, 20, 30, 255)));
        QTest::newRow("whole") << good << true;
        QTest::newRow("one byte short") << good.chopped(1) << false;
        QTest::newRow("one byte more") << good + '\0' << false;
        QTest::newRow("header only") << good.left(8) << false;
        QTest::newRow("another tag") << QByteArray(good).replace(0, 4, "PNG1") << false;
        QTest::newRow("no width") << QByteArray(good).replace(4, 2, QByteArray(2, '\0')) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void rawPicturesReadBackWhole() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        const QImage image = RawImage::decode(bytes);
        QCOMPARE(!image.isNull(), whole);
        if (whole) {
            QCOMPARE(image, solid(3, qRgba(10, 20, 30, 255)));
            QCOMPARE(RawImage::encode(image), bytes);
        }
    }

    // An icon is drawn once and kept; a later start (an empty memory cache) takes the kept picture as it is.
    void aDrawnIconIsKeptForTheNextStart() {
        const QImage drawn = Icons::pixmap(QStringLiteral("lock"), Qt::black, 24).toImage();
        QVERIFY(!drawn.isNull());
        const QStringList files = keptFiles();
        QCOMPARE(files.size(), 1);
        QFile file(files.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(RawImage::decode(file.readAll()),
                 drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        file.close();

        // Whatever the kept file holds is what the next start shows.
        overwrite(files.first(), RawImage::encode(solid(24, qRgba(200, 0, 0, 255))));
        QPixmapCache::clear();
        QCOMPARE(Icons::pixmap(QStringLiteral("lock"), Qt::black, 24).toImage().pixel(12, 12),
                 qRgba(200, 0, 0, 255));
        // Another colour or size is another picture.
        Icons::pixmap(QStringLiteral("lock"), Qt::white, 24);
        Icons::pixmap(QStringLiteral("lock"), Qt::black, 18);
        QCOMPARE(keptFiles().size(), 3);
    }

    // A kept file that is not one whole picture of the icon's size is drawn and kept again.
    void aBrokenKeptIconIsDrawnAgain_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << RawImage::encode(solid(20, qRgba(200, 0, 0, 255))).chopped(7);
        QTest::newRow("another size") << RawImage::encode(solid(16, qRgba(200, 0, 0, 255)));
        QTest::newRow("not a picture") << QByteArray("\x89PNG\r\n\x1a\n not ours");
    }
    void aBrokenKeptIconIsDrawnAgain() {
        QFETCH(QByteArray, bytes);
        const QString name = QStringLiteral("refresh");
        const QImage drawn = Icons::pixmap(name, Qt::blue, 20).toImage();
        QString path;
        for (const QString &file : keptFiles())
            if (QFileInfo(file).fileName().startsWith(name + QLatin1Char('-'))) path = file;
        QVERIFY(!path.isEmpty());

        overwrite(path, bytes);
        QPixmapCache::clear();
        QCOMPARE(Icons::pixmap(name, Qt::blue, 20).toImage(), drawn);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(RawImage::decode(file.readAll()),
                 drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // A name that is not one of the font's ligatures is drawn but never becomes a file name.
    void onlyLigatureNamesAreKept() {
        const QStringList before = keptFiles();
        for (const QString &name :
             {QStringLiteral("../../fora"), QStringLiteral("Lock"), QStringLiteral("a b")})
            QVERIFY(!Icons::pixmap(name, Qt::black, 24).isNull());
        QCOMPARE(keptFiles(), before);
    }
};

TAREVO_TEST_MAIN(TestIcons)

} // namespace tst_icons

#include "tst_icons.moc"
