/*
 * Moves a finished file by trying candidate names in a loop, where each try reports the file as
 * placed, the name as taken or the two paths as lying on different file systems. A taken name
 * leads to the next candidate; a file system boundary leads to one synced copy beside the target,
 * which later rounds rename instead of the source. The source loses its name only when its content
 * gets the final one, so an earlier failure costs at most the copy.
 */
#include "Vault/FinishedFileMover.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>

#include "Core/SystemError.h"
#include "Vault/FileContentCopy.h"

namespace nuvra {

namespace {

// Bounds rounds, not names: the round that makes the cross-device copy uses one up, so a move that
// begins with it has 63 left for names.
constexpr int kMaximumAttempts = 64;
constexpr qint64 kCopyPiece = 4 * 1024 * 1024;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const noexcept { return m_fd; }
    // close() can report a write-back failure; it matters for the copy we are about to publish.
    void closeChecked(const char* operation) {
        // The member is cleared first so the destructor can't close the same number again, which
        // might by then belong to another open file. EINTR passes because Linux has already
        // released the descriptor.
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR) throw SystemError::fromErrno(errno, operation);
    }

private:
    int m_fd;
};

}  // namespace

QString FinishedFileMover::move(const QString& source, const QString& destination, const NextName& nextName) {
    QString target = destination;
    QString staged;  // the synced copy beside the destination when the source lives on another file system
    auto discardStaged = [&] {
        if (!staged.isEmpty()) ::unlink(encoded(staged).constData());
    };
    try {
        for (int attempt = 0; attempt < kMaximumAttempts; ++attempt) {
            const QString& from = staged.isEmpty() ? source : staged;
            switch (placeWithoutReplacing(from, target)) {
                case Outcome::placed:
                    if (!staged.isEmpty()) ::unlink(encoded(source).constData());
                    synchronizeFolder(QFileInfo(target).absolutePath());
                    return target;
                case Outcome::taken:
                    target = nextName(target);
                    break;
                case Outcome::crossDevice: {
                    // The copy was made in the target's folder, so a second EXDEV can't be cured
                    // by copying again.
                    if (!staged.isEmpty()) throw SystemError::fromErrno(EXDEV, QStringLiteral("rename"));
                    const QFileInfo info(target);
                    // For "/v/a.bin" this gives "/v/.a.bin.<UUID>.partial", 46 bytes longer than
                    // the plain name; the same folder lets the later rename stay on one file
                    // system.
                    staged = info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1Char('.') +
                             QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1String(".partial");
                    Descriptor in(::open(encoded(source).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
                    if (in.get() < 0) throw SystemError::fromErrno(errno, QStringLiteral("open"));
                    Descriptor out(::open(encoded(staged).constData(),
                                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
                    if (out.get() < 0) {
                        const int error = errno;
                        // O_EXCL may have failed because the name exists; forgetting it keeps
                        // discardStaged from unlinking an item this call didn't create. errno is
                        // saved first, as clear() may change it.
                        staged.clear();
                        throw SystemError::fromErrno(error, QStringLiteral("open"));
                    }
                    copyFileContent(in.get(), out.get(), kCopyPiece);
                    // Must precede the rename, or a crash could leave the final name on incomplete
                    // content.
                    if (::fsync(out.get()) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fsync"));
                    out.closeChecked("close");
                    break;  // retry the same name, now from the staged copy
                }
            }
        }
        throw SystemError::fromErrno(EEXIST, QStringLiteral("rename"));
    } catch (...) {
        discardStaged();
        throw;
    }
}

FinishedFileMover::Outcome FinishedFileMover::placeWithoutReplacing(const QString& source, const QString& destination) {
    const QByteArray from = encoded(source);
    const QByteArray to = encoded(destination);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return Outcome::placed;
    int error = errno;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
        // No RENAME_NOREPLACE here: a hard link is just as exclusive.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return Outcome::placed;
        }
        error = errno;
        if (error == EPERM || error == ENOTSUP || error == EMLINK) {
            // Neither is supported (FAT, some network shares): the best that remains is a checked rename.
            struct stat status;
            // lstat doesn't follow links, so even a dangling symlink counts as taken.
            if (::lstat(to.constData(), &status) == 0) return Outcome::taken;
            if (::rename(from.constData(), to.constData()) == 0) return Outcome::placed;
            error = errno;
        }
    }
    // `error` holds the errno of the last call that failed, so EEXIST or EXDEV from link() is
    // sorted here like one from renameat2().
    if (error == EEXIST) return Outcome::taken;
    if (error == EXDEV) return Outcome::crossDevice;
    throw SystemError::fromErrno(error, QStringLiteral("rename"));
}

// Failures are ignored because the file already has its new name and the old one is gone; an error
// now would wrongly report a failed move.
void FinishedFileMover::synchronizeFolder(const QString& path) noexcept {
    // Makes the new name durable; the file's own bytes were synced before the move.
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace nuvra
