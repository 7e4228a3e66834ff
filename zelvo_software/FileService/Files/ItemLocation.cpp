/*
 * Splits a path by its text alone, then opens the parent folder. "/a/b/../c" becomes the folder
 * "/a" and the name "c", without b being looked at.
 */
#include "FileService/Files/ItemLocation.h"

#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "Core/SystemError.h"

namespace nuvra {

QString ItemLocation::standardizedPath(const QString& path) {
    if (path.isEmpty()) return {};
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

ItemLocation ItemLocation::open(const QString& path) {
    const QString standardized = standardizedPath(path);
    const qsizetype slash = standardized.lastIndexOf(u'/');
    // A cleaned path ends in a slash only when it is the root, which has no last component to
    // name.
    if (standardized.isEmpty() || slash < 0 || slash == standardized.size() - 1)
        throw SystemError::fromErrno(EINVAL, QStringLiteral("locate %1").arg(path));

    // For "/a" the slash is at 0 and the text before it is empty, so the root has to be given by
    // name.
    const QString parent = slash == 0 ? QStringLiteral("/") : standardized.left(slash);
    ItemLocation location;
    location.name = QFile::encodeName(standardized.mid(slash + 1));
    location.folder.reset(::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!location.folder) throw SystemError::fromErrno(errno, QStringLiteral("open folder %1").arg(parent));
    return location;
}

}  // namespace nuvra
