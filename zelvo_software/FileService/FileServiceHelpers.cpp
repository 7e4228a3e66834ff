// Questions about a file-system item, answered with fallbacks instead of failures.

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>

#include "FileService/FileService.h"
#include "FileService/Files/FolderNames.h"
#include "FileService/Files/ItemLocation.h"
#include "FileService/Temporary/SecureRemover.h"

namespace nuvra {

namespace {

constexpr int kMaxSizeDepth = SecureRemover::kMaxDepth;

// Describes a link itself, not its target. No value means an empty path or a failed statx; the
// callers turn that into their fallback.
std::optional<struct statx> itemStatus(const QString& path, unsigned int mask) {
    const QString standardized = ItemLocation::standardizedPath(path);
    if (standardized.isEmpty()) return std::nullopt;
    struct statx status {};
    if (::statx(AT_FDCWD, QFile::encodeName(standardized).constData(), AT_SYMLINK_NOFOLLOW, mask, &status) != 0)
        return std::nullopt;
    return status;
}

// 10 s and 500,000,000 ns give 10.5.
Date dateOf(const struct statx_timestamp& time) {
    return Date::fromUnixSeconds(double(time.tv_sec) + double(time.tv_nsec) * 1e-9);
}

// Regular files below the open folder, hidden ones included: they are packed like any other.
qint64 bytesBelow(int folderFd, int depth) {
    qint64 total = 0;
    // A folder that cannot be listed counts as empty, and an item that fstatat cannot describe
    // adds nothing.
    for (const QByteArray& name : listFolderNames(folderFd).value_or(std::vector<QByteArray>{})) {
        struct stat status {};
        if (::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(status.st_mode)) {
            total += status.st_size > 0 ? qint64(status.st_size) : 0;
        } else if (S_ISDIR(status.st_mode) && depth + 1 < kMaxSizeDepth) {
            // The starting folder has depth 0, so the deepest one listed has depth kMaxSizeDepth -
            // 1. Each level keeps a descriptor open during the recursion, and the limit bounds
            // that too.
            const UniqueFd child(::openat(folderFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (child) total += bytesBelow(child.get(), depth + 1);
        }
    }
    return total;
}

}  // namespace

bool FileService::isDirectory(const QString& path) noexcept {
    try {
        const std::optional<struct statx> status = itemStatus(path, STATX_TYPE);
        return status && S_ISDIR(status->stx_mode);
    } catch (...) {
        return false;
    }
}

qint64 FileService::fileSize(const QString& path) noexcept {
    try {
        const std::optional<struct statx> status = itemStatus(path, STATX_TYPE | STATX_SIZE);
        // A folder, a link and a missing item all give 0, the same as an empty file.
        return status && S_ISREG(status->stx_mode) ? qint64(status->stx_size) : 0;
    } catch (...) {
        return 0;
    }
}

Date FileService::creationDate(const QString& path) noexcept {
    try {
        const std::optional<struct statx> status = itemStatus(path, STATX_BTIME);
        // Not every file system records a creation time. stx_mask tells whether the field was
        // filled in; otherwise the current time is returned.
        if (status && (status->stx_mask & STATX_BTIME)) return dateOf(status->stx_btime);
    } catch (...) {
    }
    return Date::now();
}

Date FileService::modificationDate(const QString& path) noexcept {
    try {
        const std::optional<struct statx> status = itemStatus(path, STATX_MTIME);
        if (status && (status->stx_mask & STATX_MTIME)) return dateOf(status->stx_mtime);
    } catch (...) {
    }
    // The fallback continues from the creation date to the current time.
    return creationDate(path);
}

qint64 FileService::recursiveSize(const QString& path) noexcept {
    try {
        if (!isDirectory(path)) return fileSize(path);
        const ItemLocation location = ItemLocation::open(path);
        // Opened again without following links: if a link has replaced the folder since
        // isDirectory looked, the open fails and the size is 0.
        const UniqueFd folder(::openat(location.folder.get(), location.name.constData(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        return folder ? bytesBelow(folder.get(), 0) : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace nuvra
