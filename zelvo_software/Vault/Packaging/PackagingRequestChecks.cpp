#include "Vault/Packaging/PackagingRequestChecks.h"

#include "FileService/Extraction/InFlightPartialJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <limits>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/FileService.h"
#include "FileService/Files/DestinationFolder.h"
#include "Models/ArchiveError.h"
#include "Vault/Container/HeaderCodec.h"
#include "Vault/Crypto/KeyDerivation.h"
#include "Vault/Packaging/CarrierPicture.h"

namespace nuvra {

namespace {

[[noreturn]] void failAbout(int error, const char* operation, const QString& path) {
    throwAboutItem(SystemError::fromErrno(error, QString::fromLatin1(operation)), path);
}

QByteArray encodedPath(const QString& path) { return QFile::encodeName(path); }

// A regular file this process may read (following links, as opening will); its size in `size`.
bool isReadableRegularFile(const QString& path, int* error, qint64* size = nullptr) {
    struct stat status {};
    if (::stat(encodedPath(path).constData(), &status) != 0) {
        *error = errno;
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (::faccessat(AT_FDCWD, encodedPath(path).constData(), R_OK, AT_EACCESS) != 0) {
        *error = errno;
        return false;
    }
    if (size) *size = qint64(status.st_size);
    return true;
}

void checkDestinationFolder(const QString& folder) {
    DestinationFolder::requireExisting(folder);
    if (::faccessat(AT_FDCWD, encodedPath(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        failAbout(errno, "access", folder);
}

qsizetype nameLimit(const QString& folder) {
    errno = 0;
    const long limit = ::pathconf(encodedPath(folder).constData(), _PC_NAME_MAX);
    if (limit < 0) return errno == 0 ? std::numeric_limits<qsizetype>::max() : NAME_MAX;  // no limit, or unknown
    return qsizetype(limit);
}

bool sameFileSystem(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    if (::stat(encodedPath(a).constData(), &first) != 0 || ::stat(encodedPath(b).constData(), &second) != 0) return false;
    return first.st_dev == second.st_dev;
}

}  // namespace

void PackagingRequestChecks::checkRequest(const SingleVaultPackagingRequest& request, const QString& finalPath) {
    if (request.roots.isEmpty() && request.hiddenRoots.isEmpty() && request.notes.isEmpty())
        throw ArchiveError(ArchiveError::missingSourceFile);

    // Keyed as given: bytes that are not UTF-8 are refused, never repaired into another password.
    KeyDerivation::requireUtf8(request.password);
    KeyDerivation::requireUtf8(request.hiddenPassword);
    const bool hasHiddenVolume = !request.hiddenPassword.isEmpty();
    // Opening tries the descriptor with the main password first: equal passwords would hide the main volume.
    if (hasHiddenVolume && request.hiddenPassword.view() == request.password.view())
        throw ArchiveError(ArchiveError::invalidPasswordConfiguration);
    if (request.password.isEmpty() && !request.keyfileURL) throw ArchiveError(ArchiveError::passwordRequired);
    if (!request.argon2idParameters.isValid()) throw ArchiveError(ArchiveError::invalidHeader);
    HeaderCodec::encodedHint(request.hint.isEmpty() ? std::nullopt : std::optional<QString>(request.hint));

    // A folder under the chosen name would only move the vault to a free sibling name beside it ("odir 2"),
    // with no extension: the name is refused instead.
    struct stat chosen {};
    if (::stat(encodedPath(request.destinationURL).constData(), &chosen) == 0 && S_ISDIR(chosen.st_mode))
        failAbout(EISDIR, "open", request.destinationURL);
    checkDestinationFolder(QFileInfo(finalPath).path());
    checkOutputNames(finalPath, FileService::temporaryRoot());

    int error = 0;
    qint64 keyfileSize = 0;
    // A folder, device or pipe is no key file; reading one would block or fail after the work began. An
    // empty one adds only the digest of nothing, which everybody knows: it guards no new vault (opening
    // still takes one, for the vaults made with it before).
    if (request.keyfileURL) {
        if (!isReadableRegularFile(*request.keyfileURL, &error, &keyfileSize))
            throwAboutItem(ArchiveError(ArchiveError::keyfileInvalid), *request.keyfileURL);
        if (keyfileSize == 0) throwAboutItem(KeyDerivation::emptyKeyfile(), *request.keyfileURL);
    }
    // The carrier's own check names a device, a pipe or a folder as no picture file.
    if (request.carrierImageURL) CarrierPicture::check(*request.carrierImageURL);
}

void PackagingRequestChecks::checkSourcesReadable(const PreparedArchivePlan& plan) {
    for (const PlannedArchiveSource& source : plan.sources) {
        if (source.isDirectory || source.content || source.sourceURL.isEmpty()) continue;
        if (::faccessat(AT_FDCWD, encodedPath(source.sourceURL).constData(), R_OK, AT_EACCESS) != 0)
            failAbout(errno, "open", source.sourceURL);
    }
}

void PackagingRequestChecks::checkOutputNames(const QString& finalPath, const QString& temporaryRoot) {
    const QFileInfo info(finalPath);
    const QString folder = info.path();
    const qsizetype limit = nameLimit(folder);
    const qsizetype nameBytes = encodedPath(info.fileName()).size();
    if (nameBytes > limit) failAbout(ENAMETOOLONG, "open", finalPath);
    if (nameBytes + InFlightPartialJournal::partialNameExtraBytes > limit && !sameFileSystem(folder, temporaryRoot))
        failAbout(ENAMETOOLONG, "open", finalPath);
}

}  // namespace nuvra
