/*
 * Joins a file name onto the seed folder path fixed at build time.
 */
#include "seed_files.h"

#include <QDir>

QString devSeedFile(const QString &name) {
    return QDir(QStringLiteral(TAREVO_DEVSERVER_SEED_DIR)).filePath(name);
}
