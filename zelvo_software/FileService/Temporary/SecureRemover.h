#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "FileService/Files/FileStatus.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Temporary/RandomKeystream.h"
#include "FileService/Temporary/SecureRemovalResult.h"

namespace nuvra {

// Removes files and folder trees without ever following a symbolic link. A regular file with a single
// hard link is overwritten in place with random bytes and then zeros, synced once, and unlinked only
// while its name still leads to the file that was overwritten; links, pipes, sockets and devices are
// unlinked; folders are emptied depth first, never across a mount point, at most kMaxDepth levels deep.
// Everything works relative to open folder descriptors. One remover keeps its two blocks and its
// keystream for all files of one removal, the blocks no larger than its largest file.
class SecureRemover {
public:
    static constexpr qint64 kBlockSize = 1 << 20;
    static constexpr int kMaxDepth = 256;
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    // How long what a stop abandons (a cancelled job's partial or decrypted working copy, the working files
    // at quitting) is overwritten once its name is gone: a stop ends within about a second, whatever the sizes.
    static constexpr std::chrono::milliseconds cancelledOverwriteTime{500};
    // When that overwrite ends: cancelledOverwriteTime after the cancellation of the job running on this
    // thread, else after now.
    static std::chrono::steady_clock::time_point abandonedOverwriteDeadline();

    SecureRemover();
    ~SecureRemover();
    SecureRemover(const SecureRemover&) = delete;
    SecureRemover& operator=(const SecureRemover&) = delete;

    // Never throws; the outcome says what went.
    SecureRemovalResult remove(const QString& path) noexcept;
    // One removal with a remover of its own; also never throws.
    static SecureRemovalResult removeItem(const QString& path) noexcept;
    SecureRemovalResult removeAt(int folderFd, const QByteArray& name) noexcept;

    // The lstat status of `name` in the folder. Throws SystemError (errno).
    static FileStatus statusAt(int folderFd, const char* name);

    // Overwrites the file in place and syncs it (unless the caller syncs a batch itself); returns the
    // status of the opened file. Throws SystemError for a failed system call or random source,
    // ArchiveError::invalidArchiveState when the opened file is not the expected single-link regular file.
    enum class Sync { now, byCaller };
    FileStatus overwriteAt(int folderFd, const char* name, const FileStatus& expected, Sync sync = Sync::now);

    // What a bounded overwrite writes between two syncs: what is written before the bound comes stays.
    static constexpr qint64 kBoundedSyncBytes = 16 * kBlockSize;
    // Whether a bounded overwrite waits until its bytes are on the disk. A file that stays open afterwards
    // (handed over, or synced before it is let go of: syncWritten()) need not: behind a disk still busy with
    // the plaintext's own writeback, that wait alone can outlast the bound several times over.
    enum class Writeback { waited, leftToHolder };
    // Overwrites bytes [begin, end) of the open file once with random bytes, written out piece by piece, until
    // `until` comes (one block past it at most); returns where it stopped. Throws SystemError.
    qint64 overwriteOnceUntil(int fd, qint64 begin, qint64 end, std::chrono::steady_clock::time_point until,
                              Writeback writeback = Writeback::waited);
    // Writes out bytes [0, end) of the open file and waits for them: what an overwrite left to its holder
    // reaches the disk before the file is closed (an unlinked file's unsynced pages are dropped then).
    static void syncWritten(int fd, qint64 end);
    // Opens `name` for writing as the single-link regular file `expected`, its status into `opened`; throws
    // as overwriteAt() does.
    static UniqueFd openToOverwrite(int folderFd, const char* name, const FileStatus& expected, FileStatus& opened);

    // Unlinks `name` while it still names the expected file; an already missing name is no failure.
    // Throws ArchiveError::invalidArchiveState when another file has taken the name, else SystemError.
    static void unlinkIfUnchangedAt(int folderFd, const char* name, const FileStatus& expected);

    // The last resort after a failed step: a link is unlinked, an empty folder removed, anything else
    // (a regular file above all) left alone. True when nothing is at the name afterwards.
    static bool removeLinkOrEmptyFolderAt(int folderFd, const char* name) noexcept;

private:
    // A file nameless before it is overwritten is decrypted data's road alone, where nuvra-finish-overwrite holds
    // it first (AbandonedFiles): nobody else unlinks a file to overwrite it afterwards.
    friend class AbandonedFiles;

    // Removes `name` as removeAt() does, but a regular file loses its name first and is overwritten afterwards
    // through a descriptor, so nothing is ever found under the name half overwritten. With a deadline the
    // overwrite (of a folder's files too) stops when it comes: what is left goes unoverwritten, as a plain
    // removal leaves it. Never throws.
    SecureRemovalResult discardAt(int folderFd, const QByteArray& name, Deadline deadline) noexcept;

    // Opens `name` as overwriteAt() does and unlinks it while the name still leads to it: the file, nameless,
    // open for writing, its status into `opened`. Throws as overwriteAt() does.
    static UniqueFd unlinkOpenedAt(int folderFd, const char* name, const FileStatus& expected, FileStatus& opened);

    // Small files of one folder that are overwritten but not yet unlinked. One sync of the file system
    // makes all their overwrites durable before any of their names goes: one device flush for many
    // files instead of one each.
    struct PendingFile {
        QByteArray name;
        FileStatus expected;
        qint64 size = 0;
    };
    static constexpr qint64 kMaxBatchedFileSize = kBlockSize;
    static constexpr std::size_t kMaxPendingFiles = 256;

    SecureRemovalResult removeAt(int folderFd, const char* name, int depth) noexcept;
    SecureRemovalResult removeItem(int folderFd, const char* name, const FileStatus& status, int depth) noexcept;
    SecureRemovalResult removeFolder(int parentFd, const char* name, const FileStatus& status, int depth);
    SecureRemovalResult removeFile(int parentFd, const char* name, const FileStatus& status);
    static SecureRemovalResult unlinkPending(int folderFd, std::vector<PendingFile>& pending) noexcept;
    static SecureRemovalResult fallback(int folderFd, const char* name) noexcept;
    // Overwrites the open file of `size` bytes: random bytes, then zeros, synced unless the caller syncs. Under
    // a deadline one pass of random bytes, synced piece by piece, until the deadline.
    void overwriteOpened(int fd, qint64 size, Sync sync);
    bool pastDeadline() const noexcept;
    // The blocks and keystream the overwrites write from, grown to what the largest one needs.
    void prepareBlocks(qint64 needed);

    std::unique_ptr<char[]> m_zeroBlock;
    std::unique_ptr<char[]> m_randomBlock;
    qint64 m_blockBytes = 0;  // the size of both blocks
    std::optional<RandomKeystream> m_keystream;
    Deadline m_deadline;
};

}  // namespace nuvra
