#include "widgets/icons.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

// Outside any namespace, as the resource initialiser must be.
static void initIconFontResource() {
    Q_INIT_RESOURCE(icon_font);
}

namespace {

QString family() {
    static const QString loaded = [] {
        initIconFontResource();
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return loaded;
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
    pm = QPixmap(QSize(size, size) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(size));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    painter.end();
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
