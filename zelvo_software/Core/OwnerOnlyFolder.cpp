/*
 * Creates folders and files owner-only and narrows the mode of existing ones.
 * ensureOwnerOnlyFolder and restrictFileToOwner first build the path, then check and change the
 * target through one descriptor, so what was checked is what gets changed.
 */
#include "Core/OwnerOnlyFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace nuvra {

bool makeOwnerOnlyPath(const QString& path) {
    // An empty path names no place, and its parent is empty again.
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    if (info.isDir()) return true;
    if (info.exists()) return false;
    const QString parent = info.absolutePath();
    // The root is its own parent, which ends the recursion below.
    if (parent.isEmpty() || parent == info.absoluteFilePath()) return false;
    if (!makeOwnerOnlyPath(parent)) return false;
    const QByteArray native = QFile::encodeName(path);
    // EEXIST counts as success because the folder may have appeared since the check above.
    return ::mkdir(native.constData(), 0700) == 0 || errno == EEXIST;
}

bool ensureOwnerOnlyFolder(const QString& path) {
    if (!makeOwnerOnlyPath(path)) return false;
    const QByteArray native = QFile::encodeName(path);
    const int descriptor = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status {};
    // A folder that belongs to another user yields false and keeps its mode.
    bool closed = ::fstat(descriptor, &status) == 0 && status.st_uid == ::geteuid();
    if (closed && (status.st_mode & 077) != 0) closed = ::fchmod(descriptor, 0700) == 0;
    ::close(descriptor);
    return closed;
}

void restrictFileToOwner(const QString& path) {
    if (!makeOwnerOnlyPath(QFileInfo(path).absolutePath())) return;
    const QByteArray native = QFile::encodeName(path);
    const int descriptor = ::open(native.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) return;
    struct stat status {};
    // The mode given to open applies only to a file it creates, so an existing one at 0644 is
    // narrowed here.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
        (status.st_mode & 077) != 0)
        ::fchmod(descriptor, 0600);
    ::close(descriptor);
}

}  // namespace nuvra
