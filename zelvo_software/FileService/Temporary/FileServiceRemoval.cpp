// Secure removal and owner-only permissions.

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <cerrno>

#include "Core/SystemError.h"
#include "FileService/FileService.h"
#include "FileService/Files/FilePermissions.h"
#include "FileService/Files/ItemLocation.h"
#include "FileService/Temporary/AbandonedFiles.h"
#include "FileService/Temporary/SecureRemover.h"

namespace nuvra {

SecureRemovalResult FileService::securelyRemoveItem(const QString& path) noexcept {
    return SecureRemover::removeItem(path);
}

// Makes a collection of its own, so the item does not join one gathering on this thread, as
// discard() would have it do. The bound is the caller's.
SecureRemovalResult FileService::abandonItem(const QString& path,
                                             std::chrono::steady_clock::time_point until) noexcept {
    try {
        AbandonedFiles abandoned(until);
        abandoned.take(path);
        // Called here although the destructor would do it too, since the destructor drops the
        // result.
        return abandoned.finish();
    } catch (...) {
        return SecureRemovalResult{false, true, 0};
    }
}

void FileService::restrictPermissions(const QString& path) noexcept { FilePermissions::restrictToOwner(path); }

FileStatus FileService::linkStatus(const QString& path) {
    const QString standardized = ItemLocation::standardizedPath(path);
    struct stat status {};
    // An empty path is reported as a missing item, without asking the system.
    if (standardized.isEmpty()) throw SystemError::fromErrno(ENOENT, QStringLiteral("lstat"));
    // lstat, so a symbolic link is described itself and not its target.
    if (::lstat(QFile::encodeName(standardized).constData(), &status) != 0)
        throw SystemError::fromErrno(errno, QStringLiteral("lstat %1").arg(path));
    return FileStatus::from(status);
}

FileStatus FileService::overwriteFileContents(const QString& path, const FileStatus& expected) {
    // Must outlive the call below: it owns the folder descriptor that the name is resolved
    // against.
    const ItemLocation location = ItemLocation::open(path);
    SecureRemover remover;
    return remover.overwriteAt(location.folder.get(), location.name.constData(), expected);
}

void FileService::unlinkIfUnchanged(const QString& path, const FileStatus& expected) {
    const ItemLocation location = ItemLocation::open(path);
    SecureRemover::unlinkIfUnchangedAt(location.folder.get(), location.name.constData(), expected);
}

bool FileService::removeLinkOrEmptyFolder(const QString& path) noexcept {
    try {
        const ItemLocation location = ItemLocation::open(path);
        return SecureRemover::removeLinkOrEmptyFolderAt(location.folder.get(), location.name.constData());
    } catch (const SystemError& error) {
        // No such folder on the way means nothing is there to remove, which counts as done: for
        // /a/b/c, ENOENT if /a is missing, ENOTDIR if /a/b is a plain file.
        return error.code() == ENOENT || error.code() == ENOTDIR;
    } catch (...) {
        return false;
    }
}

}  // namespace nuvra
