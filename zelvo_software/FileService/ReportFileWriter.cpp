#include "FileService/ReportFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdio>

#include "Core/SystemError.h"
#include "FileService/FileService.h"
#include "FileService/Files/UniqueFd.h"

namespace nuvra {

namespace {

constexpr int kCreationAttempts = 8;
constexpr qsizetype kNameStem = 48;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// A new file beside `destination`, created exclusively and never through a link; returns its path.
UniqueFd createTemporary(const QString& destination, QString& temporaryPath) {
    const QFileInfo info(destination);
    for (int attempt = 0; attempt < kCreationAttempts; ++attempt) {
        // A short stem: the destination's own name may already be as long as the file system allows.
        temporaryPath = info.absolutePath() + QStringLiteral("/.") + info.fileName().left(kNameStem) +
                        QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp");
        UniqueFd fd(::open(encoded(temporaryPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           S_IRUSR | S_IWUSR));
        if (fd) return fd;
        if (errno != EEXIST) throw SystemError::fromErrno(errno, QStringLiteral("open"));
    }
    throw SystemError::fromErrno(EEXIST, QStringLiteral("open"));
}

void writeAll(int fd, QByteArrayView contents) { FileService::writeAll(contents, fd); }

// Removes the temporary file unless the rename took it.
struct TemporaryGuard {
    QString path;
    bool armed = true;
    ~TemporaryGuard() {
        if (armed && !path.isEmpty()) ::unlink(encoded(path).constData());
    }
};

// Overwrites the replaced report's bytes, now at the temporary name, so that nothing of it survives in free
// space, then drops the name. Only a single-link regular file: another link would still show the content.
void dropOldFile(const QString& oldPath, const ReportFileWriter::FaultInjection& faults) noexcept {
    try {
        if (faults) faults(ReportFileWriter::Step::overwriteOldFile);
        const FileStatus status = FileService::linkStatus(oldPath);
        if (status.type == FileStatus::Type::regularFile && status.linkCount == 1)
            FileService::overwriteFileContents(oldPath, status);
    } catch (...) {
        // The new report is in place; the old one goes all the same.
    }
    ::unlink(encoded(oldPath).constData());
}

void synchronizeFolder(const QString& destination) {
    const UniqueFd folder(
        ::open(encoded(QFileInfo(destination).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) throw SystemError::fromErrno(errno, QStringLiteral("open folder"));
    if (::fsync(folder.get()) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fsync folder"));
}

enum class Replacement { exchanged, created, replaced };

// Swaps the new file and the old one in a single step, so that the old one keeps its bytes, under the
// temporary name, until the swap is on disk. A plain rename when there is no old file (or a folder, which
// it refuses) or the file system cannot swap.
Replacement replace(const QString& temporaryPath, const QString& destination) {
    const QByteArray from = encoded(temporaryPath);
    const QByteArray to = encoded(destination);
    struct stat old {};
    const bool hasOld = ::lstat(to.constData(), &old) == 0 && !S_ISDIR(old.st_mode);
    if (hasOld) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
            return Replacement::exchanged;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            throw SystemError::fromErrno(errno, QStringLiteral("rename"));
    }
    if (::rename(from.constData(), to.constData()) != 0) throw SystemError::fromErrno(errno, QStringLiteral("rename"));
    return hasOld ? Replacement::replaced : Replacement::created;
}

}  // namespace

void ReportFileWriter::write(QByteArrayView contents, const QString& destination, const FaultInjection& faults) {
    const auto before = [&](Step step) {
        if (faults) faults(step);
    };
    TemporaryGuard guard;
    before(Step::createTemporary);
    UniqueFd fd = createTemporary(destination, guard.path);
    if (::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fchmod"));
    before(Step::writeContents);
    writeAll(fd.get(), contents);
    before(Step::synchronizeContents);
    if (::fsync(fd.get()) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fsync"));
    fd.reset();
    before(Step::replaceDestination);
    const Replacement replacement = replace(guard.path, destination);
    try {
        before(Step::synchronizeFolder);
        synchronizeFolder(destination);
    } catch (...) {
        // Not known to be on disk: put the old file back, or take the new one away, and report the failure.
        // A plain rename over an old file cannot be undone; the new report stays then.
        if (replacement == Replacement::exchanged) {
            // Should the swap back fail, the temporary name holds the old file: it must stay.
            if (::renameat2(AT_FDCWD, encoded(guard.path).constData(), AT_FDCWD, encoded(destination).constData(),
                            RENAME_EXCHANGE) != 0)
                guard.armed = false;
        } else if (replacement == Replacement::created) {
            guard.path = destination;
        } else {
            guard.armed = false;
        }
        throw;
    }
    guard.armed = false;
    if (replacement == Replacement::exchanged) dropOldFile(guard.path, faults);
}

}  // namespace nuvra
