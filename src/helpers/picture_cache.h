#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <optional>

// Small pictures the program draws once and keeps in the user's cache, where the next start finds them
// instead of drawing them again (the icons).
namespace PictureCache {

// The folder `name` in the user's cache, made when missing; none when there is no cache to write to. A
// folder's name changes with what its pictures are drawn from, so that a new drawing never meets an old file.
std::optional<QDir> folder(const QString &name);

// A picture kept by this program or an earlier start; an empty file (a write cut short elsewhere) is not.
bool usable(const QString &path);

// Whole or not at all: several programs may keep the same picture at once, and one stopped half-way must not
// leave a broken file for the next start. A failure only means drawing it again next time.
void keep(const QByteArray &bytes, const QString &path);

} // namespace PictureCache
