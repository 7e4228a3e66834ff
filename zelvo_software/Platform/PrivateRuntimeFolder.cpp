/*
 * Finds or makes a private folder inside a runtime folder, checking the parent before creating
 * anything and the folder itself afterwards.
 */
#include "Platform/PrivateRuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>

namespace nuvra {

namespace {

// A real folder of ours that no one else may enter or write.
bool isPrivateFolder(const QByteArray& path) {
    struct stat status {};
    // lstat looks at a link itself, so a link to a good folder fails S_ISDIR. Mode 0750 fails too:
    // masked with 077 it leaves 050.
    if (::lstat(path.constData(), &status) != 0) return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

std::optional<QString> PrivateRuntimeFolder::ensure(const QString& name, const QString& base) {
    const QString root = base.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : base;
    if (root.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || !QDir::isAbsolutePath(root))
        return std::nullopt;
    if (!isPrivateFolder(QFile::encodeName(root))) return std::nullopt;

    const QString folder = QDir(root).filePath(name);
    const QByteArray encoded = QFile::encodeName(folder);
    // A folder that already exists is no error here, but it must pass the same check as a new one.
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    if (!isPrivateFolder(encoded)) return std::nullopt;
    return folder;
}

}  // namespace nuvra
