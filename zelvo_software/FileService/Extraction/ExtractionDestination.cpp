// The destination side shared by the extractions: path and limit checks first, then folders and
// files made below open folder descriptors.

#include "FileService/Extraction/ExtractionDestination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>
#include <climits>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/ArchiveLimits.h"
#include "FileService/Files/ArchivePaths.h"
#include "FileService/Files/DestinationFolder.h"
#include "FileService/Files/FilePermissions.h"
#include "Models/ArchiveError.h"

namespace nuvra {

UniqueFd openFolderAt(int parent, const QByteArray& name, bool* created) {
    if (created) *created = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        UniqueFd folder(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder) {
            ::fchmod(folder.get(), 0700);
            return folder;
        }
        const int error = errno;
        if (error == ENOENT) {
            if (::mkdirat(parent, name.constData(), 0700) == 0) {
                if (created) *created = true;
            } else if (errno != EEXIST) {
                throw SystemError::fromErrno(errno, QStringLiteral("mkdir"));
            }
            continue;
        }
        struct stat st {};
        if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
            throw ArchiveError(ArchiveError::pathTraversalDetected);  // a link in the way would lead outside
        }
        throw SystemError::fromErrno(error, QStringLiteral("open"));
    }
    throw SystemError::fromErrno(ENOENT, QStringLiteral("mkdir"));
}

int DestinationTree::folder(const QStringList& components) {
    if (components.isEmpty()) return m_root;
    if (m_cached && components == m_cachedPath) return m_cached.get();
    UniqueFd current;
    int parent = m_root;
    for (const QString& component : components) {
        current = openFolderAt(parent, QFile::encodeName(component));
        parent = current.get();
    }
    m_cachedPath = components;
    m_cached = std::move(current);
    return m_cached.get();
}

namespace {

// Whether every component of `components` fits one name on the destination's file system (bytes of
// the file-name encoding); a longer one would fail half way through the extraction.
bool fitsFileNames(const QStringList& components) {
    for (const QString& component : components) {
        if (QFile::encodeName(component).size() > NAME_MAX) return false;
    }
    return true;
}

}  // namespace

ExtractionTargets ExtractionTargets::plan(const QList<ZIPArchiveEntry>& entries, const QString& destination,
                                          const QStringList& sidecarNames) {
    ArchiveLimitBudget budget(ArchiveError::extractionLimitExceeded);
    ExtractionTargets targets;
    targets.paths.reserve(entries.size());
    targets.components.reserve(size_t(entries.size()));
    for (const ZIPArchiveEntry& entry : entries) {
        // Every refusal names the entry it is about.
        std::optional<QString> relative;
        try {
            const QString target = ArchivePaths::safeDestination(entry.path, destination);
            relative = ArchivePaths::relativePath(target, destination);
            if (!relative || relative->isEmpty()) throw ArchiveError(ArchiveError::pathTraversalDetected);
            ArchivePaths::normalized(*relative);
        } catch (const ArchiveError& refusal) {
            throwAboutItem(refusal, entry.path);
        }
        QStringList components = relative->split(u'/', Qt::SkipEmptyParts);
        if (!fitsFileNames(components)) throwAboutItem(ArchiveError(ArchiveError::invalidArchiveEntry), entry.path);
        targets.components.push_back(std::move(components));
        targets.paths.append(*relative);
        if (entry.isDirectory) continue;
        if (sidecarNames.contains(*relative)) {
            budget.addSidecar(entry.uncompressedSize);
        } else {
            budget.addFile(entry.uncompressedSize);
        }
    }
    // Two entries must never write one target.
    QSet<QString> keys;
    keys.reserve(targets.paths.size());
    for (const QString& path : std::as_const(targets.paths)) {
        QString key = ArchivePaths::identityKey(ArchivePaths::normalized(path));
        if (keys.contains(key)) throwAboutItem(ArchiveError(ArchiveError::duplicateEntryFailure), path);
        keys.insert(std::move(key));
    }
    // Nor may a file stand where another entry needs a folder: writing it would silently remove what
    // was extracted below that folder, or fail half way.
    QSet<QString> fileKeys;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!entries[i].isDirectory) fileKeys.insert(ArchivePaths::identityKey(targets.paths[i]));
    }
    for (const QStringList& components : targets.components) {
        QString ancestor;
        for (qsizetype c = 0; c + 1 < components.size(); ++c) {
            if (c > 0) ancestor += u'/';
            ancestor += components[c];
            if (fileKeys.contains(ArchivePaths::identityKey(ancestor))) {
                throwAboutItem(ArchiveError(ArchiveError::duplicateEntryFailure), ancestor);
            }
        }
    }
    targets.totalBytes = budget.totalBytes();
    return targets;
}

void ExtractionTargets::check(const QList<ZIPArchiveEntry>& entries, const QStringList& sidecarNames) {
    // Nothing is touched: the base only anchors the paths.
    plan(entries, QStringLiteral("/"), sidecarNames);
}

UniqueFd openDestinationRoot(const QString& destination, bool* created) {
    if (created) *created = false;
    struct stat status {};
    const bool nothingThere = ::lstat(QFile::encodeName(destination).constData(), &status) != 0 && errno == ENOENT;
    DestinationFolder::make(destination);
    if (created) *created = nothingThere;
    FilePermissions::restrictToOwner(destination);
    UniqueFd root(::open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root) throw SystemError::fromErrno(errno, QStringLiteral("open"));
    return root;
}

}  // namespace nuvra
