/*
 * Creates, discards and verifies the file a scrubber writes. A copy that fails its check is
 * removed before the exception leaves, so the caller finds no unproven output at the path.
 */
#include "Metadata/WorkingCopyFile.h"

#include <fcntl.h>

#include <QFile>

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"
#include "FileService/Temporary/SecureRemover.h"
#include "Models/ArchiveError.h"

namespace nuvra {

FileHandle WorkingCopyFile::create(const QString& path) {
    // O_EXCL refuses an existing name, so the old file has to go first; if it could not be
    // removed, the open fails and throws.
    SecureRemover::removeItem(path);
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) throw SystemError::fromErrno(errno, QStringLiteral("open"));
    return FileHandle(descriptor);
}

void WorkingCopyFile::discard(const QString& path) noexcept { SecureRemover::removeItem(path); }

void WorkingCopyFile::requireClean(const QString& path, const std::function<bool()>& isClean) {
    bool clean = false;
    try {
        clean = isClean();
    } catch (const TaskCancelled&) {
        discard(path);
        throw;
    } catch (const std::exception&) {
        clean = false;
    }
    if (!clean) {
        discard(path);
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    }
}

}  // namespace nuvra
