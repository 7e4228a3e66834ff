#include "Vault/Packaging/FinishedFileMover.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "Core/SystemError.h"
#include "FileService/Extraction/InFlightPartialJournal.h"
#include "FileService/Files/UniqueFd.h"
#include "Vault/Reading/FileContentCopy.h"

namespace nuvra {

namespace {

constexpr int kMaximumAttempts = 64;

void reach(const FinishedFileMover::Options& options, FinishedFileMover::Phase phase) {
    if (options.reached) options.reached(phase);
}

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// Copies all of `in` (from its start) into `out` and makes it durable.
void copyAndSync(int in, int out) {
    if (::lseek(in, 0, SEEK_SET) != 0) throw SystemError::fromErrno(errno, QStringLiteral("lseek"));
    copyFileContent(in, out, kFileCopyPieceSize);
    if (::fsync(out) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fsync"));
}

// Gives the unnamed file open at `fd` the name `path`; never replaces an existing item. 0 or an errno.
int linkUnnamed(int fd, const QByteArray& path) {
    if (::linkat(fd, "", AT_FDCWD, path.constData(), AT_EMPTY_PATH) == 0) return 0;
    const int error = errno;
    if (error != ENOENT && error != EPERM) return error;
    // AT_EMPTY_PATH needs CAP_DAC_READ_SEARCH; the descriptor's /proc entry does the same for anyone.
    const QByteArray viaProc = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, viaProc.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

bool lacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }
// ENOENT too: without CAP_DAC_READ_SEARCH and without /proc there is no way to name the file. Should the
// folder itself have gone, the journalled route reports that.
bool lacksLinking(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS || error == ENOENT;
}

}  // namespace

QString FinishedFileMover::move(const QString& source, const QString& destination, const NextName& nextName,
                                const Options& options) {
    reach(options, Phase::placing);
    QString target = destination;
    for (int attempt = 0; attempt < kMaximumAttempts; ++attempt) {
        switch (placeWithoutReplacing(source, target)) {
            case Outcome::placed:
                synchronizeFolder(QFileInfo(target).absolutePath());
                return target;
            case Outcome::taken:
                target = nextName(target);
                break;
            case Outcome::crossDevice:
                return moveAcross(source, target, nextName, options);
        }
    }
    throw SystemError::fromErrno(EEXIST, QStringLiteral("rename"));
}

QString FinishedFileMover::moveAcross(const QString& source, const QString& destination, const NextName& nextName,
                                      const Options& options) {
    const UniqueFd in(::open(encoded(source).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!in) throw SystemError::fromErrno(errno, QStringLiteral("open"));
    const QString folder = QFileInfo(destination).absolutePath();
    std::optional<QString> placed;
    if (options.unnamedStaging) placed = moveThroughUnnamedFile(in.get(), folder, destination, nextName, options);
    if (!placed) placed = moveThroughJournalledPartial(in.get(), folder, destination, nextName, options);
    ::unlink(encoded(source).constData());
    synchronizeFolder(QFileInfo(*placed).absolutePath());
    return *placed;
}

std::optional<QString> FinishedFileMover::moveThroughUnnamedFile(int in, const QString& folder,
                                                                 const QString& destination, const NextName& nextName,
                                                                 const Options& options) {
    const UniqueFd out(::open(encoded(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!out) {
        if (lacksUnnamedFiles(errno)) return std::nullopt;
        throw SystemError::fromErrno(errno, QStringLiteral("open"));
    }
    copyAndSync(in, out.get());
    reach(options, Phase::staged);
    QString target = destination;
    for (int attempt = 0; attempt < kMaximumAttempts; ++attempt) {
        const int error = linkUnnamed(out.get(), encoded(target));
        if (error == 0) return target;
        if (error == EEXIST) {
            target = nextName(target);
            continue;
        }
        if (lacksLinking(error)) return std::nullopt;  // the copy goes with the descriptor
        throw SystemError::fromErrno(error, QStringLiteral("link"));
    }
    throw SystemError::fromErrno(EEXIST, QStringLiteral("link"));
}

QString FinishedFileMover::moveThroughJournalledPartial(int in, const QString& folder, const QString& destination,
                                                        const NextName& nextName, const Options& options) {
    const QString partialName = InFlightPartialJournal::partialName(QFileInfo(destination).fileName());
    const QString partial = folder + u'/' + partialName;
    // Recorded before it exists, and the record goes only once the partial has its final name or is gone.
    const InFlightPartialJournal::Entry record = InFlightPartialJournal::record(folder, partialName);
    const int out = ::open(encoded(partial).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) throw SystemError::fromErrno(errno, QStringLiteral("open"));
    try {
        try {
            copyAndSync(in, out);
        } catch (...) {
            ::close(out);
            throw;
        }
        // close() can report a write-back failure (network file systems); it matters for what we publish.
        if (::close(out) != 0 && errno != EINTR) throw SystemError::fromErrno(errno, QStringLiteral("close"));
        reach(options, Phase::staged);
        QString target = destination;
        for (int attempt = 0; attempt < kMaximumAttempts; ++attempt) {
            switch (placeWithoutReplacing(partial, target)) {
                case Outcome::placed:
                    return target;
                case Outcome::taken:
                    target = nextName(target);
                    break;
                case Outcome::crossDevice:
                    throw SystemError::fromErrno(EXDEV, QStringLiteral("rename"));
            }
        }
        throw SystemError::fromErrno(EEXIST, QStringLiteral("rename"));
    } catch (...) {
        ::unlink(encoded(partial).constData());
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
            if (::lstat(to.constData(), &status) == 0) return Outcome::taken;
            if (::rename(from.constData(), to.constData()) == 0) return Outcome::placed;
            error = errno;
        }
    }
    if (error == EEXIST) return Outcome::taken;
    if (error == EXDEV) return Outcome::crossDevice;
    throw SystemError::fromErrno(error, QStringLiteral("rename"));
}

void FinishedFileMover::synchronizeFolder(const QString& path) noexcept {
    // Makes the new name durable; the file's own bytes were synced before the move.
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace nuvra
