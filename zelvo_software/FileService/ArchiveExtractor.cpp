// Extraction into a folder: everything refused before the first item is made, then written below
// the destination through open folder descriptors.

#include "FileService/ArchiveExtractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <cerrno>

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"
#include "FileService/ArchiveEntryReader.h"
#include "FileService/ArchiveLimits.h"
#include "FileService/ArchivePaths.h"
#include "FileService/ArchiveProgress.h"
#include "FileService/FileHandle.h"
#include "FileService/FilePermissions.h"
#include "FileService/SecureRemover.h"
#include "FileService/UniqueFd.h"
#include "FileService/ZIPArchiveIndexCacheStore.h"
#include "FileService/ZIPArchiveReaderError.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

constexpr qsizetype kBlockSize = 256 * 1024;

[[noreturn]] void fail(ArchiveError::Code code) { throw ArchiveError(code); }

// Opens (creating when missing) the folder `name` inside `parent`, never through a symbolic link, and
// restricts it to its owner.
UniqueFd openFolderAt(int parent, const QByteArray& name) {
    // The first pass may find the folder missing and make it; the second opens what was made. If
    // it vanishes again in between, the loop runs out and the ENOENT below is thrown.
    for (int attempt = 0; attempt < 2; ++attempt) {
        UniqueFd folder(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder) {
            ::fchmod(folder.get(), 0700);
            return folder;
        }
        // Saved at once, because the fstatat below may overwrite errno before the error is
        // reported.
        const int error = errno;
        if (error == ENOENT) {
            // EEXIST is no failure: something else made the name since the open, and the next pass
            // opens it under the same no-link rule.
            if (::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST) {
                throw SystemError::fromErrno(errno, QStringLiteral("mkdir"));
            }
            continue;
        }
        // The errno of the failed open does not settle whether a link was the cause, since a plain
        // file in the way can fail the same way. The name itself is examined, without following
        // it.
        struct stat st {};
        if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
            fail(ArchiveError::pathTraversalDetected);  // a link in the way would lead outside
        }
        throw SystemError::fromErrno(error, QStringLiteral("open"));
    }
    throw SystemError::fromErrno(ENOENT, QStringLiteral("mkdir"));
}

// The folders of one extraction, opened component by component below the destination. The last
// parent stays open, since archives list a folder's files together.
class DestinationTree {
public:
    explicit DestinationTree(UniqueFd root) : m_root(std::move(root)) {}
    int rootDescriptor() const noexcept { return m_root.get(); }

    // Returns a descriptor that the tree keeps owning: the caller must not close it, and must not
    // use it after a call for another folder, which replaces the cached one. If a component fails
    // to open, the cache is left as it was.
    int folder(const QStringList& components) {
        if (components.isEmpty()) return m_root.get();
        if (m_cached && components == m_cachedPath) return m_cached.get();
        UniqueFd current;
        int parent = m_root.get();
        for (const QString& component : components) {
            // Each component is opened relative to the descriptor of the one before, so a parent
            // swapped for a link meanwhile cannot redirect the walk. For "a/b", "a" is opened
            // below the root, then "b" below "a".
            current = openFolderAt(parent, QFile::encodeName(component));
            parent = current.get();
        }
        m_cachedPath = components;
        m_cached = std::move(current);
        return m_cached.get();
    }

private:
    UniqueFd m_root;
    QStringList m_cachedPath;
    UniqueFd m_cached;
};

}  // namespace

// Works in two passes. The first computes and checks every target without touching the disk; the
// second creates folders and writes files in the order of `entries`. A failure in the second pass
// removes the file being written, but files finished before it stay, and so do the folders made.
void ArchiveExtractor::extractEntries(const QList<ZIPArchiveEntry>& entries, const QString& archivePath,
                                      const QString& destination, const ProgressCallback& progressCallback,
                                      const QStringList& sidecarNames) {
    // Everything that can be refused is refused before the destination is created or written.
    ArchiveLimitBudget budget(ArchiveError::extractionLimitExceeded);
    // `paths` and `targets` run parallel to `entries`: index i means the same entry in all three,
    // so no entry may be skipped before both are appended.
    QStringList paths;
    paths.reserve(entries.size());
    std::vector<QStringList> targets;
    targets.reserve(size_t(entries.size()));
    for (const ZIPArchiveEntry& entry : entries) {
        const QString target = ArchivePaths::safeDestination(entry.path, destination);
        const std::optional<QString> relative = ArchivePaths::relativePath(target, destination);
        // An empty relative path would make the destination itself the target, which is refused
        // like one outside it.
        if (!relative || relative->isEmpty()) fail(ArchiveError::pathTraversalDetected);
        targets.push_back(relative->split(u'/', Qt::SkipEmptyParts));
        paths.append(*relative);
        if (entry.isDirectory) continue;
        // The whole relative path is compared, so a sidecar's name inside a subfolder counts as an
        // ordinary file.
        if (sidecarNames.contains(*relative)) {
            budget.addSidecar(entry.uncompressedSize);
        } else {
            budget.addFile(entry.uncompressedSize);
        }
    }
    ArchivePaths::validateUnique(paths);  // two entries must never write one target
    // Nor may a file stand where another entry needs a folder: writing it would silently remove what
    // was extracted below that folder, or fail half way.
    QSet<QString> fileKeys;
    // Gathered in full before the check below, so a conflict is found whichever of the two entries
    // the archive lists first.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!entries[i].isDirectory) fileKeys.insert(ArchivePaths::identityKey(paths[i]));
    }
    for (const QStringList& components : targets) {
        QString ancestor;
        // Stops before the last component, which is the entry itself: "a/b/c.txt" tests "a" and
        // "a/b". A file entry "a" therefore makes the extraction fail.
        for (qsizetype c = 0; c + 1 < components.size(); ++c) {
            if (c > 0) ancestor += u'/';
            ancestor += components[c];
            if (fileKeys.contains(ArchivePaths::identityKey(ancestor))) {
                fail(ArchiveError::duplicateEntryFailure);
            }
        }
    }

    if (!QDir().mkpath(destination)) {
        // mkpath reports only success or failure, so errno may be 0 here; EACCES then stands in,
        // to keep the error from reading as success.
        throw SystemError::fromErrno(errno ? errno : EACCES, QStringLiteral("mkdir"));
    }
    FilePermissions::restrictToOwner(destination);
    UniqueFd root(::open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root) throw SystemError::fromErrno(errno, QStringLiteral("open"));
    DestinationTree tree(std::move(root));

    ArchiveProgress progress;
    progress.report = progressCallback;
    progress.total = budget.totalBytes();
    if (progress.report) progress.report(0, progress.total);

    FileHandle archive = FileHandle::forReading(archivePath);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ZIPArchiveEntry& entry = entries[i];
        QStringList components = targets[size_t(i)];
        if (entry.isDirectory) {
            // Called for its side effect: opening the folder creates it, so folders without files
            // appear too.
            tree.folder(components);
            continue;
        }
        // takeLast also shortens `components` to the parent folders. "a/b.txt" leaves ["a"], and
        // "b.txt" leaves an empty list, which means the root.
        const QByteArray name = QFile::encodeName(components.takeLast());
        const int parent = tree.folder(components);

        struct stat existing {};
        // An item already standing at the target is replaced. It has to go first, because the
        // exclusive create below fails on any existing name, a link included.
        if (::fstatat(parent, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            SecureRemover::removeItem(destination + u'/' + paths[i]);
        }
        // O_EXCL guarantees a newly made file: if the name is taken again after the removal, the
        // extraction fails instead of writing into something it did not create.
        const int descriptor =
            ::openat(parent, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0) fail(ArchiveError::failedDeserialization);
        FileHandle output(descriptor);
        ::fchmod(descriptor, 0600);
        try {
            ArchiveEntryReader::writeEntryData(entry, archive, kBlockSize, kBlockSize, output, progress);
        } catch (...) {
            // A half-written file is of no use to anyone and may hold plaintext: take it away.
            output.closeQuietly();
            SecureRemover::removeItem(destination + u'/' + paths[i]);
            throw;
        }
        output.closeQuietly();
    }

    // One sync of the destination's file system makes every written file durable at once; a flush per
    // file would cost a journal commit each, minutes for 25,000 files.
    if (::syncfs(tree.rootDescriptor()) != 0) throw SystemError::fromErrno(errno, QStringLiteral("syncfs"));

    // Reported only after the sync, so a caller that sees the last figure knows the files have
    // reached the disk.
    if (progress.report) {
        progress.lastReported = progress.processed;
        progress.report(progress.processed, progress.total);
    }
}

// Exact matches come first, in the order requested, then entries found below requested folders, in
// index order. Each position is selected at most once, so asking for both "docs" and "docs/a.txt"
// does not trip the duplicate check in extractEntries.
QList<ZIPArchiveEntry> ArchiveExtractor::selectEntries(const ZIPArchiveIndex& index,
                                                       const std::optional<QStringList>& requestedPaths) {
    if (!requestedPaths || requestedPaths->isEmpty()) return index.entries;

    QList<ZIPArchiveEntry> selected;
    QSet<qsizetype> added;  // positions in the index
    struct Prefix {
        QString prefix;
        QString requestKey;
    };
    QList<Prefix> prefixes;
    QSet<QString> matched;
    for (const QString& requested : *requestedPaths) {
        const QString normalized = ArchivePaths::normalized(requested);
        const QString key = normalized.toLower();
        if (const ZIPArchiveEntry* entry = index.entry(normalized)) {
            // The distance from the start of the list is the position, which relies on entry()
            // pointing into index.entries itself.
            const qsizetype position = qsizetype(entry - index.entries.constData());
            if (!added.contains(position)) {
                added.insert(position);
                selected.append(*entry);
            }
            matched.insert(key);
            if (entry->isDirectory) prefixes.append(Prefix{normalized + u'/', key});
        } else {
            // An archive need not list its folders. A request without an entry of its own is tried
            // as a folder that exists only through the paths below it.
            prefixes.append(Prefix{normalized + u'/', key});
        }
    }
    if (!prefixes.isEmpty()) {
        for (qsizetype i = 0; i < index.entries.size(); ++i) {
            const ZIPArchiveEntry& entry = index.entries[i];
            for (const Prefix& prefix : prefixes) {
                // The "/" at the end of the prefix keeps "docs" from also taking "docs2/a.txt".
                if (!entry.path.startsWith(prefix.prefix)) continue;
                if (!added.contains(i)) {
                    added.insert(i);
                    selected.append(entry);
                }
                matched.insert(prefix.requestKey);
                break;
            }
        }
    }
    // One request that matched nothing fails the whole selection, so a caller never gets a partial
    // result without noticing.
    for (const QString& requested : *requestedPaths) {
        if (!matched.contains(ArchivePaths::normalized(requested).toLower())) {
            throw ZIPArchiveReaderError(ZIPArchiveReaderError::missingEntry);
        }
    }
    return selected;
}

void ArchiveExtractor::extractItem(const QStringList& paths, const QString& archivePath, const QString& destination) {
    for (const QString& path : paths) ArchivePaths::normalized(path);
    // Needed because selectEntries reads an empty list as a request for everything: without this
    // return, asking for no items would extract the whole archive.
    if (paths.isEmpty()) return;
    const ZIPArchiveIndex index = ZIPArchiveIndexCacheStore::shared().index(archivePath);
    extractEntries(selectEntries(index, paths), archivePath, destination, {}, {});
}

}  // namespace nuvra
