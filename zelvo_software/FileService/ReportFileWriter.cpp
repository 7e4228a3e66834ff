#include "FileService/ReportFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>

#include "Core/SystemError.h"
#include "FileService/FileService.h"
#include "FileService/UniqueFd.h"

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

// Overwrites the old file's bytes so that nothing of the previous report survives in free space once the
// rename drops it. Only a single-link regular file: another link would still show the content.
void overwriteOldFile(const QString& destination) noexcept {
    try {
        const FileStatus status = FileService::linkStatus(destination);
        if (status.type != FileStatus::Type::regularFile || status.linkCount != 1) return;
        FileService::overwriteFileContents(destination, status);
    } catch (...) {
        // Nothing there, or not writable: the rename replaces it all the same.
    }
}

void synchronizeFolder(const QString& destination) noexcept {
    const UniqueFd folder(
        ::open(encoded(QFileInfo(destination).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::fsync(folder.get());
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
    before(Step::overwriteOldFile);
    overwriteOldFile(destination);
    before(Step::replaceDestination);
    if (::rename(encoded(guard.path).constData(), encoded(destination).constData()) != 0)
        throw SystemError::fromErrno(errno, QStringLiteral("rename"));
    guard.armed = false;
    synchronizeFolder(destination);
}

}  // namespace nuvra
