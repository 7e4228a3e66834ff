/*
 * Creates, fills and names the items of an export without replacing existing ones. Single items
 * get a free sibling name, chosen first and then claimed by an exclusive create or a placing step
 * that can refuse; losing that race leads to another name. Tree copies keep their names and fail
 * on a collision instead. Nothing here removes what was made before a failure, so that stays with
 * the caller.
 */
#include "Vault/Reading/ExportOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/Files/DestinationFolder.h"
#include "FileService/Files/DirectoryListing.h"
#include "FileService/Files/UniqueFd.h"
#include "Models/ArchiveError.h"
#include "Vault/Reading/FileContentCopy.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

namespace {

// Bounds both naming loops; if other writers keep taking the chosen names, the call ends with
// EEXIST instead of running on.
constexpr int kCreateAttempts = 64;

}  // namespace

UniqueFd ExportOutput::openDestination(const QString& folder) {
    UniqueFd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) {
        // Saved at once, since later calls may change errno before the error is built.
        const int error = errno;
        // Nothing there, or something in the way (a file, a link to nothing, a loop of links): said as every
        // destination says it, naming the item in the way.
        if (error == ENOENT || error == ENOTDIR || error == ELOOP) DestinationFolder::requireExisting(folder);
        throwAboutItem(SystemError::fromErrno(error, QStringLiteral("open")), folder);
    }
    // Asked through the open descriptor, so the answer is about the very folder that was opened.
    // Creating entries needs both write and search permission, here tested for the effective user.
    if (::faccessat(fd.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        throwAboutItem(SystemError::fromErrno(errno, QStringLiteral("access")), folder);
    return fd;
}

void ExportOutput::contentWritten(const QString& path, const WrittenObserver& observer) {
    // Told before the cancellation test, so a cancellation made while the observer runs still
    // stops the export.
    if (observer) observer(path);
    throwIfCancelled();
}

ExportOutput::Created ExportOutput::createExclusively(const QString& preferredPath, bool isFolder) {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const QString candidate = ArchiveBackgroundWorker::uniqueSiblingURL(preferredPath);
        const QByteArray encoded = QFile::encodeName(candidate);
        if (isFolder) {
            // The umask can take bits away from the requested mode; the chmod after it sets
            // exactly 0700. The file branch does the same with 0600.
            if (::mkdir(encoded.constData(), 0700) == 0) {
                ::chmod(encoded.constData(), 0700);
                return {candidate, FileHandle()};
            }
        } else {
            const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                ::fchmod(fd, 0600);
                return {candidate, FileHandle(fd)};
            }
        }
        // Only a taken name is worth another attempt. Other errors, such as a missing permission,
        // would meet the next name as well.
        if (errno != EEXIST)
            throw SystemError::fromErrno(errno, isFolder ? QStringLiteral("mkdir") : QStringLiteral("open"));
    }
    throw SystemError::fromErrno(EEXIST, isFolder ? QStringLiteral("mkdir") : QStringLiteral("open"));
}

QString ExportOutput::placeUnderFreeName(ExtractionRun::Partial& partial, const QString& preferredPath) {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const QString candidate = ArchiveBackgroundWorker::uniqueSiblingURL(preferredPath);
        // Only the file name is passed, as the partial already lies in the target folder. A
        // refusal means the name was taken since it was chosen, so the next round asks for a new
        // one.
        if (partial.placeIfFree(QFile::encodeName(QFileInfo(candidate).fileName()))) return candidate;
    }
    throw SystemError::fromErrno(EEXIST, QStringLiteral("rename"));
}

void ExportOutput::copyFile(const QString& source, FileHandle& output) {
    UniqueFd from(::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!from) {
        // With O_NOFOLLOW, a link as the last path component fails with ELOOP, which is reported
        // as an invalid entry rather than a system error.
        if (errno == ELOOP) throw ArchiveError(ArchiveError::invalidArchiveEntry);
        throw SystemError::fromErrno(errno, QStringLiteral("open"));
    }
    struct stat status {};
    // The type is read from the open descriptor, so the file checked is the one copied even if the
    // path is changed meanwhile.
    if (::fstat(from.get(), &status) != 0) throw SystemError::fromErrno(errno, QStringLiteral("stat"));
    if (!S_ISREG(status.st_mode)) throw ArchiveError(ArchiveError::invalidArchiveEntry);
    copyFileContent(from.get(), output.descriptor(), kFileCopyPieceSize);
}

void ExportOutput::copyTree(const QString& source, const QString& destination) {
    for (const QString& name : DirectoryListing::children(source, true)) {
        throwIfCancelled();
        if (name == QLatin1String(".DS_Store")) continue;
        const QString from = source + u'/' + name;
        const QString to = destination + u'/' + name;
        struct stat status {};
        // Uses lstat so that a link is seen as itself and refused below; stat would follow it and
        // copy what it points to, possibly outside the source.
        if (::lstat(QFile::encodeName(from).constData(), &status) != 0) {
            throw SystemError::fromErrno(errno, QStringLiteral("lstat"));
        }
        const QByteArray target = QFile::encodeName(to);
        if (S_ISDIR(status.st_mode)) {
            // An existing target is an error here, even a folder: trees are not merged.
            if (::mkdir(target.constData(), 0700) != 0) throw SystemError::fromErrno(errno, QStringLiteral("mkdir"));
            copyTree(from, to);
        } else if (S_ISREG(status.st_mode)) {
            const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) throw SystemError::fromErrno(errno, QStringLiteral("open"));
            FileHandle output(fd);
            copyFile(from, output);
        } else {
            throw ArchiveError(ArchiveError::invalidArchiveEntry);
        }
    }
}

}  // namespace nuvra
