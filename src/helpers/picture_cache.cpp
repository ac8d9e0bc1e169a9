/*
 * Finds a cache folder for drawn pictures, tells whether a kept file can be reused, and writes
 * files whole through QSaveFile.
 */
#include "helpers/picture_cache.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace PictureCache {

std::optional<QDir> folder(const QString &name) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty()) return std::nullopt;
    const QString path = cache + QLatin1Char('/') + name;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(path)) return std::nullopt;
    return QDir(path);
}

bool usable(const QString &path) {
    const QFileInfo file(path);
    return file.exists() && file.size() > 0;
}

void keep(const QByteArray &bytes, const QString &path) {
    QSaveFile file(path);
    // Without commit the temporary file is discarded, so the target keeps its earlier contents or
    // stays absent.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) file.commit();
}

} // namespace PictureCache
