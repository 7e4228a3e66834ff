/*
 * Writes each extracted item under a temporary name and gives it its real name by a rename within
 * the same folder. A run first obtains its identifier and, where needed, its journal record, then
 * hands out partials that carry the parent descriptor, the name and, for files, an open
 * descriptor. A partial stays pending until one of the two placing methods succeeds, and its
 * destructor discards whatever is still pending. The parent descriptor is borrowed, so it must
 * stay open as long as the partial.
 */
#include "FileService/Extraction/ExtractionRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>  // renameat2

#include "Core/SystemError.h"
#include "FileService/Temporary/SecureRemover.h"
#include "FileService/Temporary/TemporaryRoot.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

bool isInsideTemporaryRoot(const QString& folder) {
    // The trailing slash on both sides keeps "/t/rootless" from passing as inside "/t/root", while
    // the root itself still counts as inside.
    const QString root = QDir::cleanPath(TemporaryRoot::rootPath()) + u'/';
    return (QDir::cleanPath(folder) + u'/').startsWith(root);
}

}  // namespace

ExtractionRun::ExtractionRun(const QString& destination) : m_run(InFlightPartialJournal::newExtractionRun()) {
    const QString folder = QFileInfo(destination).absoluteFilePath();
    if (!isInsideTemporaryRoot(folder)) m_record.emplace(InFlightPartialJournal::recordExtraction(folder, m_run));
}

ExtractionRun::Partial ExtractionRun::createPartial(int parent) {
    // The atomic counter gives each partial of the run its own number, so threads creating them at
    // once never share a name.
    QByteArray name = InFlightPartialJournal::extractionPartialName(m_run, m_next.fetch_add(1));
    // The umask may strip bits from the mode given here, which is why fchmod sets it again.
    UniqueFd fd(::openat(parent, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) throw SystemError::fromErrno(errno, QStringLiteral("open"));  // a read-only disk says so
    ::fchmod(fd.get(), 0600);
    return Partial(parent, std::move(name), std::move(fd));
}

ExtractionRun::Partial ExtractionRun::createPartialFolder(int parent) {
    QByteArray name = InFlightPartialJournal::extractionPartialName(m_run, m_next.fetch_add(1));
    if (::mkdirat(parent, name.constData(), 0700) != 0) throw SystemError::fromErrno(errno, QStringLiteral("mkdir"));
    ::fchmodat(parent, name.constData(), 0700, 0);
    // A folder partial carries no descriptor, so takeDescriptor() yields an empty one.
    return Partial(parent, std::move(name), UniqueFd());
}

// Clearing the source's pending flag leaves one owner; otherwise the moved-from destructor would
// discard the file too.
ExtractionRun::Partial::Partial(Partial&& other) noexcept
    : m_parent(other.m_parent),
      m_name(std::move(other.m_name)),
      m_fd(std::move(other.m_fd)),
      m_pending(std::exchange(other.m_pending, false)),
      m_abandoned(other.m_abandoned) {}

ExtractionRun::Partial::~Partial() {
    if (!m_pending) return;
    m_fd.reset();
    // It may hold plaintext: a failed run's goes as a stopped one's does, handed over before its name goes.
    if (m_abandoned)
        m_abandoned->takeAt(m_parent, m_name);
    else
        AbandonedFiles::discardAt(m_parent, m_name);
}

void ExtractionRun::Partial::place(const QByteArray& name, const QString& existingPath) {
    struct stat existing {};
    // The link itself is examined, not its target, so even a dangling link counts as something
    // standing there.
    if (!existingPath.isEmpty() && ::fstatat(m_parent, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        SecureRemover::removeItem(existingPath);
    if (::renameat(m_parent, m_name.constData(), m_parent, name.constData()) != 0)
        throw SystemError::fromErrno(errno, QStringLiteral("rename"));
    // Reached only after the rename; when that throws, the partial stays pending and its
    // destructor discards it.
    m_pending = false;
}

bool ExtractionRun::Partial::placeIfFree(const QByteArray& name) {
    if (::renameat2(m_parent, m_name.constData(), m_parent, name.constData(), RENAME_NOREPLACE) == 0) {
        m_pending = false;
        return true;
    }
    // Saved at once, since the calls below may overwrite errno.
    int error = errno;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
        // No RENAME_NOREPLACE on this file system: the best that remains is a checked rename.
        struct stat status {};
        if (::fstatat(m_parent, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0) return false;
        if (::renameat(m_parent, m_name.constData(), m_parent, name.constData()) == 0) {
            m_pending = false;
            return true;
        }
        error = errno;
    }
    // ENOTEMPTY can come from the plain rename, when a folder with contents took the name after
    // the check.
    if (error == EEXIST || error == ENOTEMPTY) return false;
    throw SystemError::fromErrno(error, QStringLiteral("rename"));
}

}  // namespace nuvra
