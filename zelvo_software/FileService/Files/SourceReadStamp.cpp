/*
 * Takes a file's identity and state before it is read and compares them afterwards, through the
 * open descriptor or by path. A difference ends in one of two errors about the item: the source is
 * gone, or it changed. The stamp has to be taken before the first read, or an earlier change goes
 * unseen.
 */
#include "FileService/Files/SourceReadStamp.h"

#include <sys/stat.h>

#include <QFile>
#include <cerrno>

#include "Core/FailedItem.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// Nothing is left at `path` (a file renamed away or deleted; not a folder on the way that cannot be read).
bool nothingAt(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT;
}

// The open file has lost its last name.
bool unlinked(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && status.st_nlink == 0;
}

}  // namespace

SourceReadStamp SourceReadStamp::ofDescriptor(int descriptor) {
    return SourceReadStamp(ArchiveFileIdentity::ofDescriptor(descriptor));
}

SourceReadStamp SourceReadStamp::ofPath(const QString& path) {
    return SourceReadStamp(ArchiveFileIdentity::ofFile(path));
}

void SourceReadStamp::requireUnchanged(int descriptor, const QString& path) const {
    const std::optional<ArchiveFileIdentity> now = ArchiveFileIdentity::ofDescriptor(descriptor);
    // A stamp that could not be taken matches nothing, not even a second failed look, so the check
    // then throws.
    if (m_before && now == m_before) return;
    // A file replaced by another of the same name still has something at its path; the lost last
    // link of the open file shows that it was removed.
    require(now, unlinked(descriptor) || nothingAt(path), path);
}

void SourceReadStamp::requireUnchangedAt(const QString& path) const {
    const std::optional<ArchiveFileIdentity> now = ArchiveFileIdentity::ofFile(path);
    if (m_before && now == m_before) return;
    require(now, nothingAt(path), path);
}

void SourceReadStamp::changedWhileRead(const QString& path) {
    throwAboutItem(ArchiveError(ArchiveError::zipWriterInvariantFailed), path);
}

void SourceReadStamp::removedWhileRead(const QString& path) {
    throwAboutItem(ArchiveError(ArchiveError::missingSourceFile), path);
}

// Returns only when the states match. Removal is tested first because a missing file would
// otherwise be reported as changed; both helpers throw.
void SourceReadStamp::require(const std::optional<ArchiveFileIdentity>& now, bool removed, const QString& path) const {
    if (m_before && now == m_before) return;
    if (removed) removedWhileRead(path);
    changedWhileRead(path);
}

}  // namespace nuvra
