#include "widgets/icons.h"

#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QResource>

#include <algorithm>
#include <optional>

#include "helpers/picture_cache.h"
#include "helpers/raw_image.h"

// Outside any namespace, as the resource initialiser must be.
static void initIconFontResource() {
    Q_INIT_RESOURCE(icon_font);
}

namespace {

const QString kFontPath = QStringLiteral(":/fonts/MaterialIcons-Regular.ttf");

QString family() {
    static const QString loaded = [] {
        initIconFontResource();
        const int id = QFontDatabase::addApplicationFont(kFontPath);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return loaded;
}

// Where drawn icons are kept between starts: loading the icon font and shaping its ligatures costs the first
// screen several milliseconds, reading a kept picture a few microseconds. The folder's name follows the
// embedded font (its size and date) and the way icons are drawn, so a new font never meets old pictures.
const std::optional<QDir> &keptIcons() {
    static const std::optional<QDir> folder = [] {
        initIconFontResource();
        const QResource font(kFontPath);
        return PictureCache::folder(QStringLiteral("icones-1-%1-%2")
                                        .arg(font.uncompressedSize())
                                        .arg(font.lastModified().toSecsSinceEpoch()));
    }();
    return folder;
}

// Icon names are the font's ligatures (lower-case letters, digits and underscores), and so safe in a file
// name.
bool isLigature(const QString &name) {
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
    });
}

QImage draw(const QString &name, const QColor &color, int size, qreal ratio) {
    QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(Icons::font(size));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    painter.end();
    return image;
}

// The icon as drawn before, or drawn now and kept.
QImage kept(const QString &name, const QColor &color, int size, qreal ratio) {
    const std::optional<QDir> &folder = keptIcons();
    if (!folder || size <= 0 || !isLigature(name)) return draw(name, color, size, ratio);
    const QString path = folder->filePath(QStringLiteral("%1-%2-%3@%4.px")
                                              .arg(name)
                                              .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                                              .arg(size)
                                              .arg(qRound(ratio * 100)));
    if (PictureCache::usable(path)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QImage image = RawImage::decode(file.readAll());
            if (image.size() == QSize(size, size) * ratio) {
                image.setDevicePixelRatio(ratio);
                return image;
            }
        }
    }
    QImage image = draw(name, color, size, ratio);
    PictureCache::keep(RawImage::encode(image), path);
    return image;
}

} // namespace

namespace Icons {

QFont font(int pixelSize) {
    QFont f(family());
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QPixmap pixmap(const QString &name, const QColor &color, int size) {
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Lists draw the same few glyphs in every row.
    const QString chave =
        QStringLiteral("icone:%1:%2:%3:%4").arg(name, color.name(QColor::HexArgb)).arg(size).arg(ratio);
    QPixmap pm;
    if (QPixmapCache::find(chave, &pm)) return pm;
    pm = QPixmap::fromImage(kept(name, color, size, ratio));
    QPixmapCache::insert(chave, pm);
    return pm;
}

QIcon icon(const QString &name, const QColor &color, int size) {
    QIcon result;
    result.addPixmap(pixmap(name, color, size), QIcon::Normal);
    QColor disabled = color;
    disabled.setAlphaF(0.4f);
    result.addPixmap(pixmap(name, disabled, size), QIcon::Disabled);
    return result;
}

} // namespace Icons
