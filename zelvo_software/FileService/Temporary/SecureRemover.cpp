/*
 * Removes files and folder trees relative to open folder descriptors; the removal calls turn
 * errors into a result instead of throwing. removeAt() reads the lstat status and removeItem()
 * picks the road by type: a file with a single link is overwritten and then unlinked, a folder
 * recurses through removeFolder(). Small files of a folder are overwritten first and unlinked
 * together after one syncfs. discardAt() goes the other way round, unlinking a regular file before
 * overwriting it through its descriptor. The blocks, the keystream and m_deadline are shared by
 * the calls on one remover, so its removals must run one after another.
 */
#include "FileService/Temporary/SecureRemover.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Files/FolderNames.h"
#include "FileService/Files/ItemLocation.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// Neither counts bytes: a size is reported only on the roads that carry a regular file through to
// its unlink, so a link or an already missing item adds 0.
constexpr SecureRemovalResult kGone{true, false, 0};
constexpr SecureRemovalResult kStuck{false, true, 0};

QString nameText(const char* name) { return QString::fromLocal8Bit(name); }

// Writes all of `data` at `offset`; retries interrupted and partial writes.
void writeAllAt(int fd, const char* data, qint64 count, qint64 offset) {
    while (count > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(count), off_t(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            throw SystemError::fromErrno(errno, QStringLiteral("write"));
        }
        // Taken as an error, since `count` would not shrink and the loop would never end.
        if (written == 0) throw SystemError::fromErrno(EIO, QStringLiteral("write"));
        data += written;
        count -= written;
        offset += written;
    }
}

// The data is what matters; the file's length and blocks do not change, so fdatasync is enough.
void syncFile(int fd) {
    while (::fdatasync(fd) != 0) {
        if (errno != EINTR) throw SystemError::fromErrno(errno, QStringLiteral("fsync"));
    }
}

// Writes out and waits for the bytes from `begin` to `end` alone; returns `end`.
qint64 syncRange(int fd, qint64 begin, qint64 end) {
    // An empty range is skipped, so a caller may ask once more when everything is synced already.
    if (end > begin) FileHandle::writeOutAndWait(fd, begin, end - begin);
    return end;
}

}  // namespace

SecureRemover::SecureRemover() = default;
SecureRemover::~SecureRemover() = default;

FileStatus SecureRemover::statusAt(int folderFd, const char* name) {
    struct stat status {};
    if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        throw SystemError::fromErrno(errno, QStringLiteral("lstat %1").arg(nameText(name)));
    return FileStatus::from(status);
}

SecureRemovalResult SecureRemover::remove(const QString& path) noexcept {
    try {
        const ItemLocation location = ItemLocation::open(path);
        return removeAt(location.folder.get(), location.name.constData(), 0);
    } catch (const SystemError& error) {
        // A missing ancestor means the item is already gone; anything else leaves it unreachable.
        return error.code() == ENOENT || error.code() == ENOTDIR ? kGone : kStuck;
    } catch (...) {
        return kStuck;
    }
}

SecureRemovalResult SecureRemover::removeItem(const QString& path) noexcept {
    try {
        SecureRemover remover;
        return remover.remove(path);
    } catch (...) {
        return SecureRemovalResult{false, true, 0};
    }
}

SecureRemovalResult SecureRemover::removeAt(int folderFd, const QByteArray& name) noexcept {
    return removeAt(folderFd, name.constData(), 0);
}

SecureRemovalResult SecureRemover::removeAt(int folderFd, const char* name, int depth) noexcept {
    try {
        return removeItem(folderFd, name, statusAt(folderFd, name), depth);
    } catch (const SystemError& error) {
        // Only a vanished item counts as removed; one we cannot even look at is still there.
        return error.code() == ENOENT || error.code() == ENOTDIR ? kGone : kStuck;
    } catch (...) {
        return kStuck;
    }
}

// Whatever removeFolder() or removeFile() throws ends here and becomes the fallback's result. That
// keeps one failing child from stopping its siblings: removeFolder() sees a failed result and goes
// on to the next name.
SecureRemovalResult SecureRemover::removeItem(int folderFd, const char* name, const FileStatus& status,
                                              int depth) noexcept {
    try {
        switch (status.type) {
            case FileStatus::Type::directory:
                return removeFolder(folderFd, name, status, depth);
            case FileStatus::Type::regularFile:
                return removeFile(folderFd, name, status);
            case FileStatus::Type::symbolicLink:
            case FileStatus::Type::other:
                // Links and special files go as names; their targets and devices are never opened.
                return ::unlinkat(folderFd, name, 0) == 0 || errno == ENOENT ? kGone : kStuck;
        }
    } catch (...) {
    }
    return fallback(folderFd, name);
}

// Past the deadline the file is unlinked without an overwrite, and its bytes count as removed all
// the same. A failed overwrite throws before the unlink, so the file then keeps its name.
SecureRemovalResult SecureRemover::removeFile(int parentFd, const char* name, const FileStatus& status) {
    // With another hard link the contents stay reachable under that name, so they are left as they are.
    const FileStatus expected = status.linkCount < 2 && !pastDeadline() ? overwriteAt(parentFd, name, status) : status;
    // After an overwrite `expected` is the status of the file that was opened, not of the one
    // first looked at, so the name is checked against the file whose contents were replaced.
    unlinkIfUnchangedAt(parentFd, name, expected);
    return SecureRemovalResult{true, false, status.size};
}

// Empties the folder through its own descriptor, then removes its name from the parent. A child
// that fails is noted and the rest still go; the folder itself goes only if it ends up empty.
SecureRemovalResult SecureRemover::removeFolder(int parentFd, const char* name, const FileStatus& status, int depth) {
    struct stat parent {};
    if (depth >= kMaxDepth || ::fstat(parentFd, &parent) != 0 || quint64(parent.st_dev) != status.device)
        return fallback(parentFd, name);  // too deep, or a mount point: only an empty folder goes

    // The name may lead elsewhere since its status was read: O_NOFOLLOW refuses a link, and the
    // comparison with `status` refuses another folder put in its place.
    const UniqueFd folder(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (!folder || ::fstat(folder.get(), &opened) != 0 || !FileStatus::from(opened).isSameFile(status))
        return fallback(parentFd, name);

    const std::optional<std::vector<QByteArray>> names = listFolderNames(folder.get());
    if (!names) return fallback(parentFd, name);

    SecureRemovalResult result;
    bool childFailed = false;
    const auto account = [&](const SecureRemovalResult& child) {
        result.bytes += child.bytes;
        childFailed = childFailed || child.failed;
    };
    std::vector<PendingFile> pending;
    for (const QByteArray& child : *names) {
        FileStatus childStatus;
        try {
            childStatus = statusAt(folder.get(), child.constData());
        } catch (const SystemError& error) {
            account(error.code() == ENOENT ? kGone : kStuck);
            continue;
        }
        // Large files are synced and unlinked one by one. Small ones wait in `pending`: 600 of
        // them are unlinked in groups of 256, 256 and, after the loop, 88, at the cost of three
        // syncfs calls.
        const bool batched = childStatus.type == FileStatus::Type::regularFile && childStatus.linkCount < 2 &&
                             childStatus.size <= kMaxBatchedFileSize && !pastDeadline();
        if (!batched) {
            account(removeItem(folder.get(), child.constData(), childStatus, depth + 1));
            continue;
        }
        try {
            const FileStatus expected = overwriteAt(folder.get(), child.constData(), childStatus, Sync::byCaller);
            pending.push_back(PendingFile{child, expected, childStatus.size});
        } catch (...) {
            // The file was not fully overwritten, so it is not queued for the unlink. The fallback
            // leaves a regular file in place and reports it as failed, or as gone when the name
            // has vanished.
            account(fallback(folder.get(), child.constData()));
        }
        if (pending.size() >= kMaxPendingFiles) account(unlinkPending(folder.get(), pending));
    }
    // The last, incomplete group has to go before the folder is removed below, or its names would
    // keep the folder from being empty.
    account(unlinkPending(folder.get(), pending));

    // A child that stayed makes this fail with a non-empty folder. When the folder goes
    // nevertheless, childFailed still reports the failure met on the way.
    if (::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) {
        result.removed = true;
        result.failed = childFailed;
    } else {
        result.removed = false;
        result.failed = true;
    }
    return result;
}

// Syncs once for the whole group and only then unlinks, each name checked against its overwritten
// file. The vector is emptied on return, whatever the outcome, so that the caller can fill it
// again and no file is counted twice.
SecureRemovalResult SecureRemover::unlinkPending(int folderFd, std::vector<PendingFile>& pending) noexcept {
    SecureRemovalResult total{true, false, 0};
    if (pending.empty()) return total;
    int synced = -1;
    do {
        synced = ::syncfs(folderFd);
    } while (synced != 0 && errno == EINTR);
    for (const PendingFile& file : pending) {
        SecureRemovalResult one = kStuck;
        if (synced == 0) {
            try {
                unlinkIfUnchangedAt(folderFd, file.name.constData(), file.expected);
                // `size` is the one read before the file was opened, as removeFile() reports it
                // too.
                one = SecureRemovalResult{true, false, file.size};
            } catch (...) {
                one = fallback(folderFd, file.name.constData());
            }
        } else {
            one = fallback(folderFd, file.name.constData());  // not durable: the file stays, reported failed
        }
        total.bytes += one.bytes;
        total.failed = total.failed || one.failed;
    }
    pending.clear();
    return total;
}

UniqueFd SecureRemover::openToOverwrite(int folderFd, const char* name, const FileStatus& expected,
                                        FileStatus& opened) {
    // O_NONBLOCK keeps a pipe swapped in under the name from blocking the open; it is refused below.
    UniqueFd file(::openat(folderFd, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) throw SystemError::fromErrno(errno, QStringLiteral("open %1").arg(nameText(name)));

    // The checks run on the descriptor rather than the name, so they hold for the very file that
    // will be written to, whatever happens to the name afterwards. A second link that appeared
    // since `expected` was read is refused here, before a byte changes.
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        throw SystemError::fromErrno(errno, QStringLiteral("fstat %1").arg(nameText(name)));
    opened = FileStatus::from(status);
    if (opened.type != FileStatus::Type::regularFile || !opened.isSameFile(expected) || opened.linkCount > 1)
        throw ArchiveError(ArchiveError::invalidArchiveState);
    return file;
}

FileStatus SecureRemover::overwriteAt(int folderFd, const char* name, const FileStatus& expected, Sync sync) {
    FileStatus opened;
    const UniqueFd file = openToOverwrite(folderFd, name, expected, opened);
    // The size comes from the opened file, so a file that grew after its first status is covered
    // up to its length at the open.
    overwriteOpened(file.get(), opened.size, sync);
    return opened;
}

void SecureRemover::prepareBlocks(qint64 needed) {
    const qint64 blockSize = std::min(needed, kBlockSize);
    // As large as this removal's largest file needs, up to a block: removing one small file after another
    // (an audit's trial copies) must not fault in and zero a fresh mebibyte each time.
    if (m_blockBytes < blockSize) {
        m_zeroBlock = std::make_unique<char[]>(size_t(blockSize));
        // Left uninitialized, since the keystream fills each piece before it is written; the zero
        // block does need its zeros, both as cipher input and as the second pass.
        m_randomBlock = std::make_unique_for_overwrite<char[]>(size_t(blockSize));
        // Set last: if an allocation throws, the old size stays and the next call allocates again.
        m_blockBytes = blockSize;
    }
    if (!m_keystream) m_keystream.emplace();
}

void SecureRemover::overwriteOpened(int fd, qint64 size, Sync sync) {
    if (size <= 0) return;
    if (m_deadline) {
        overwriteOnceUntil(fd, 0, size, *m_deadline);
        return;
    }
    prepareBlocks(size);
    // A file of 100 bytes takes one write of 100; one of 2.5 MiB takes 1, 1 and 0.5 MiB in each
    // pass.
    const qint64 blockSize = std::min(size, kBlockSize);
    for (qint64 offset = 0; offset < size; offset += blockSize) {
        const qint64 count = std::min(size - offset, blockSize);
        m_keystream->fill(m_randomBlock.get(), m_zeroBlock.get(), size_t(count));
        writeAllAt(fd, m_randomBlock.get(), count, offset);
    }
    for (qint64 offset = 0; offset < size; offset += blockSize)
        writeAllAt(fd, m_zeroBlock.get(), std::min(size - offset, blockSize), offset);
    if (sync == Sync::now) syncFile(fd);
}

qint64 SecureRemover::overwriteOnceUntil(int fd, qint64 begin, qint64 end,
                                         std::chrono::steady_clock::time_point until, Writeback writeback) {
    // Written out piece by piece: an unlinked file's unsynced pages are dropped, never written, when it closes.
    // Only the overwritten range is written out: a sync of the whole file would first write the pages still
    // waiting behind it, plaintext that otherwise never reaches the disk, and miss the bound.
    prepareBlocks(end - begin);
    const bool waited = writeback == Writeback::waited;
    qint64 written = begin;
    qint64 synced = begin;
    // The time is checked between blocks, so a write already begun is finished. With no time left
    // nothing is written and `begin` is returned.
    while (written < end && std::chrono::steady_clock::now() < until) {
        const qint64 count = std::min(end - written, kBlockSize);
        m_keystream->fill(m_randomBlock.get(), m_zeroBlock.get(), size_t(count));
        writeAllAt(fd, m_randomBlock.get(), count, written);
        written += count;
        // For 20 MiB with `waited`, the first 16 MiB are synced here and the remaining 4 MiB after
        // the loop. That last sync also covers what was written when the time ran out.
        if (waited && written - synced >= kBoundedSyncBytes) synced = syncRange(fd, synced, written);
    }
    if (waited) syncRange(fd, synced, written);
    return written;
}

void SecureRemover::syncWritten(int fd, qint64 end) { syncRange(fd, 0, end); }

// Without a deadline this is false, so an ordinary removal overwrites in full.
bool SecureRemover::pastDeadline() const noexcept {
    return m_deadline && std::chrono::steady_clock::now() >= *m_deadline;
}

// Counted from the cancellation, not from this call: 200 ms after it, 300 ms are left. Later than
// 500 ms after it the result lies in the past, and the overwrite ends before its first block.
std::chrono::steady_clock::time_point SecureRemover::abandonedOverwriteDeadline() {
    const auto cancelled = CancellationToken::current().cancelledAt();
    return cancelled.value_or(std::chrono::steady_clock::now()) + cancelledOverwriteTime;
}

SecureRemovalResult SecureRemover::discardAt(int folderFd, const QByteArray& name, Deadline deadline) noexcept {
    // Kept in the member so that the files of a folder, reached through removeItem(), obey it as
    // well.
    m_deadline = deadline;
    const auto removal = [&]() -> SecureRemovalResult {
        try {
            const FileStatus status = statusAt(folderFd, name.constData());
            if (status.type != FileStatus::Type::regularFile || status.linkCount > 1)
                return removeItem(folderFd, name.constData(), status, 0);
            FileStatus opened;
            const UniqueFd file = unlinkOpenedAt(folderFd, name.constData(), status, opened);
            try {
                overwriteOpened(file.get(), opened.size, Sync::now);
            } catch (...) {
                // The name is gone; what could not be overwritten is left as a plain removal leaves it.
            }
            return SecureRemovalResult{true, false, opened.size};
        } catch (const SystemError& error) {
            if (error.code() == ENOENT || error.code() == ENOTDIR) return kGone;
        } catch (...) {
        }
        return fallback(folderFd, name.constData());
    };
    const SecureRemovalResult result = removal();
    // Cleared on the single way out, or the next removal with this remover would be cut short by
    // an old deadline.
    m_deadline.reset();
    return result;
}

UniqueFd SecureRemover::unlinkOpenedAt(int folderFd, const char* name, const FileStatus& expected, FileStatus& opened) {
    UniqueFd file = openToOverwrite(folderFd, name, expected, opened);
    // From here the returned descriptor is what the caller has left to reach the file by; closing
    // it ends the chance to overwrite.
    unlinkIfUnchangedAt(folderFd, name, opened);
    return file;
}

void SecureRemover::unlinkIfUnchangedAt(int folderFd, const char* name, const FileStatus& expected) {
    // Looked up afresh right before the unlink, as the name may have been given to another file
    // during the overwrite or the sync.
    if (!statusAt(folderFd, name).isSameFile(expected)) throw ArchiveError(ArchiveError::invalidArchiveState);
    if (::unlinkat(folderFd, name, 0) != 0 && errno != ENOENT)
        throw SystemError::fromErrno(errno, QStringLiteral("unlink %1").arg(nameText(name)));
}

bool SecureRemover::removeLinkOrEmptyFolderAt(int folderFd, const char* name) noexcept {
    struct stat status {};
    if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT || errno == ENOTDIR;
    if (S_ISLNK(status.st_mode)) return ::unlinkat(folderFd, name, 0) == 0 || errno == ENOENT;
    // AT_REMOVEDIR fails on a folder that still has entries, so nothing below it is lost here.
    if (S_ISDIR(status.st_mode)) return ::unlinkat(folderFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
    return false;
}

SecureRemovalResult SecureRemover::fallback(int folderFd, const char* name) noexcept {
    return removeLinkOrEmptyFolderAt(folderFd, name) ? kGone : kStuck;
}

}  // namespace nuvra
