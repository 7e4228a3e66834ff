// Extraction into a folder, the check of an extracted tree and its comparison with a manifest.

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
#include "FileService/ArchiveProgress.h"
#include "FileService/DirectoryWalker.h"
#include "FileService/FileHandle.h"
#include "FileService/FileService.h"
#include "FileService/Sha256Hasher.h"
#include "FileService/UniqueFd.h"
#include "FileService/VaultSidecarNames.h"
#include "FileService/ZIPArchiveIndexCacheStore.h"
#include "FileService/ZIPArchiveReaderError.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// writeEntryData takes two size arguments, and both get this value.
constexpr qsizetype kBlockSize = 256 * 1024;
// Size of the one buffer that a whole verification reuses. A 10 MiB file needs at least three
// reads with data, then one that returns 0.
constexpr qsizetype kHashChunk = 4 * 1024 * 1024;

[[noreturn]] void fail(ArchiveError::Code code) { throw ArchiveError(code); }

// Opens (creating when missing) the folder `name` inside `parent`, never through a symbolic link, and
// restricts it to its owner.
UniqueFd openFolderAt(int parent, const QByteArray& name) {
    // Two rounds cover the missing folder: the first open reports ENOENT and the folder is
    // created, the second opens it. EEXIST from mkdirat is accepted, because somebody else may
    // have created the folder between the two calls; the second open then decides whether it is
    // usable.
    for (int attempt = 0; attempt < 2; ++attempt) {
        UniqueFd folder(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // The mode is set on the open descriptor, for a folder that already stood there as well as
        // for a new one.
        if (folder) {
            ::fchmod(folder.get(), 0700);
            return folder;
        }
        // Saved at once, because the fstatat below may overwrite errno before the original error
        // is thrown.
        const int error = errno;
        if (error == ENOENT) {
            if (::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST) {
                throw SystemError::fromErrno(errno, QStringLiteral("mkdir"));
            }
            continue;
        }
        // The open error alone does not tell a link from a plain file in the way, so the item
        // itself is looked at without following it.
        struct stat st {};
        if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
            fail(ArchiveError::pathTraversalDetected);  // a link in the way would lead outside
        }
        throw SystemError::fromErrno(error, QStringLiteral("open"));
    }
    // Reached only when both rounds saw ENOENT, which means the folder disappeared again after it
    // was created.
    throw SystemError::fromErrno(ENOENT, QStringLiteral("mkdir"));
}

// The folders of one extraction, opened component by component below the destination. The last
// parent stays open, since archives list a folder's files together.
class DestinationTree {
public:
    explicit DestinationTree(UniqueFd root) : m_root(std::move(root)) {}
    int rootDescriptor() const noexcept { return m_root.get(); }

    // Returns a descriptor that the tree keeps: the caller must not close it, and a call with
    // another non-empty path replaces it. An empty list means the destination itself. Only the
    // last path is remembered, so going from a/b to a/c opens a again from the root.
    int folder(const QStringList& components) {
        if (components.isEmpty()) return m_root.get();
        if (m_cached && components == m_cachedPath) return m_cached.get();
        UniqueFd current;
        int parent = m_root.get();
        for (const QString& component : components) {
            // The right side runs before the assignment, so the descriptor of the parent is still
            // open while its child is opened. For a/b that means a below the root, then b below a.
            current = openFolderAt(parent, QFile::encodeName(component));
            parent = current.get();
        }
        // Stored only after every component was opened. If one fails, the previous path and its
        // descriptor stay together as a valid pair.
        m_cachedPath = components;
        m_cached = std::move(current);
        return m_cached.get();
    }

private:
    UniqueFd m_root;
    QStringList m_cachedPath;
    UniqueFd m_cached;
};

// Hashes from the descriptor's current position to the end and leaves the descriptor open. The
// buffer must not be empty: a read of zero bytes returns 0, which counts as the end. A read error
// gives no value, so it cannot be confused with the hash of an empty file.
std::optional<QString> sha256OfDescriptor(int descriptor, QByteArray& buffer) {
    Sha256Hasher hasher;
    for (;;) {
        const ssize_t n = ::read(descriptor, buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        hasher.update(QByteArrayView(buffer.constData(), qsizetype(n)));
    }
    return hasher.finalizeHex();
}

bool isIgnoredName(const QString& name) {
    return name == QLatin1String("__MACOSX") || name == QLatin1String(".DS_Store");
}

}  // namespace

// Works in three stages: check every entry, create the destination, then write entry by entry and
// sync once. The lists targets and paths run parallel to entries, so one index addresses all
// three; skipping an entry without appending to both would send data to the wrong name.
void FileService::extractEntries(const QList<ZIPArchiveEntry>& entries, const QString& archivePath,
                                 const QString& destination, const ArchiveProgressCallback& progressCallback,
                                 const QStringList& sidecarNames) {
    // Everything that can be refused is refused before the destination is created or written.
    qint64 fileCount = 0;
    // Unsigned and compared after each addition. Each size was held to kMaximumFileSize first, so
    // the sum is refused long before it could wrap round.
    quint64 total = 0;
    quint64 sidecarTotal = 0;
    QStringList paths;
    paths.reserve(entries.size());
    std::vector<QStringList> targets;
    targets.reserve(size_t(entries.size()));
    for (const ZIPArchiveEntry& entry : entries) {
        // The computed target is turned back into a path relative to the destination. No result
        // means it lies outside; an empty one means the entry names the destination itself. Both
        // are refused.
        const QString target = safeDestinationURL(entry.path, destination);
        const std::optional<QString> relative = relativePath(target, destination);
        if (!relative || relative->isEmpty()) fail(ArchiveError::pathTraversalDetected);
        targets.push_back(relative->split(u'/', Qt::SkipEmptyParts));
        paths.append(*relative);
        // A folder entry counts towards no limit, but its path is already recorded for the
        // collision checks below.
        if (entry.isDirectory) continue;
        if (sidecarNames.contains(*relative)) {
            // The vault's own documents are bounded apart from the user's files.
            if (entry.uncompressedSize > VaultSidecarNames::maximumSidecarSize) {
                fail(ArchiveError::extractionLimitExceeded);
            }
            sidecarTotal += entry.uncompressedSize;
            continue;
        }
        if (entry.uncompressedSize > quint64(kMaximumFileSize)) fail(ArchiveError::extractionLimitExceeded);
        // Counts before comparing: exactly kMaximumFileCount files pass, the next one fails.
        if (++fileCount > kMaximumFileCount) fail(ArchiveError::extractionLimitExceeded);
        total += entry.uncompressedSize;
        if (total > quint64(kMaximumTotalSize)) fail(ArchiveError::extractionLimitExceeded);
    }
    validateUniquePaths(paths);  // two entries must never write one target
    // Nor may a file stand where another entry needs a folder: writing it would silently remove what
    // was extracted below that folder, or fail half way.
    QSet<QString> fileKeys;
    // Keys are lower-cased and composed, so names that differ only in case or Unicode form
    // collide. A file "Docs" and an entry "docs/a.txt" are refused together.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!entries[i].isDirectory) fileKeys.insert(paths[i].toLower().normalized(QString::NormalizationForm_C));
    }
    for (const QStringList& components : targets) {
        QString ancestor;
        // Stops before the last component, which is the entry itself: for a/b/c.txt the keys
        // tested are "a" and "a/b". Equal full paths were already handled by validateUniquePaths.
        for (qsizetype c = 0; c + 1 < components.size(); ++c) {
            if (c > 0) ancestor += u'/';
            ancestor += components[c];
            if (fileKeys.contains(ancestor.toLower().normalized(QString::NormalizationForm_C))) {
                fail(ArchiveError::duplicateEntryFailure);
            }
        }
    }

    if (!QDir().mkpath(destination)) {
        throw SystemError::fromErrno(errno ? errno : EACCES, QStringLiteral("mkdir"));
    }
    // Narrowed before the first file is written, so no content is ever put into a folder with the
    // wider mode.
    restrictPermissions(destination);
    // Folders and output files are opened relative to this descriptor instead of by full path.
    UniqueFd root(::open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root) throw SystemError::fromErrno(errno, QStringLiteral("open"));
    DestinationTree tree(std::move(root));

    ArchiveProgress progress;
    progress.report = progressCallback;
    // The sidecars were bounded apart, but their bytes are written too, so they belong in the
    // total that progress is measured against.
    progress.total = total + sidecarTotal;
    if (progress.report) progress.report(0, progress.total);

    FileHandle archive = FileHandle::forReading(archivePath);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ZIPArchiveEntry& entry = entries[i];
        QStringList components = targets[size_t(i)];
        if (entry.isDirectory) {
            // Creates the folder even when no file follows in it, so empty folders survive the
            // extraction.
            tree.folder(components);
            continue;
        }
        // Taking the last component off leaves the parent path. For a file at the top the list is
        // then empty, and folder() answers with the root.
        const QByteArray name = QFile::encodeName(components.takeLast());
        const int parent = tree.folder(components);

        // Looks at the item itself, so even a dangling link is found. It has to go first, because
        // O_EXCL below refuses a name that exists.
        struct stat existing {};
        if (::fstatat(parent, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            securelyRemoveItem(destination + u'/' + paths[i]);
        }
        const int descriptor =
            ::openat(parent, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0) fail(ArchiveError::failedDeserialization);
        FileHandle output(descriptor);
        ::fchmod(descriptor, 0600);
        // Only the entry under way is removed when writing fails; entries finished before it stay
        // in the destination. The output is closed before the removal, and the original exception
        // goes on to the caller.
        try {
            writeEntryData(entry, archive, kBlockSize, kBlockSize, output, progress);
        } catch (...) {
            // A half-written file is of no use to anyone and may hold plaintext: take it away.
            output.closeQuietly();
            securelyRemoveItem(destination + u'/' + paths[i]);
            throw;
        }
        output.closeQuietly();
    }

    // One sync of the destination's file system makes every written file durable at once; a flush per
    // file would cost a journal commit each, minutes for 25,000 files.
    if (::syncfs(tree.rootDescriptor()) != 0) throw SystemError::fromErrno(errno, QStringLiteral("syncfs"));

    // A closing report of the bytes processed, whatever was last reported while the entries were
    // written.
    if (progress.report) {
        progress.lastReported = progress.processed;
        progress.report(progress.processed, progress.total);
    }
}

// Returns nothing: coming back without an exception means the tree is within the limits. Items
// that are neither folder nor regular file are refused. Sidecars, recognised by their path
// relative to the folder, have their own size limit and add nothing to the count or the total.
void FileService::directoryStatistics(const QString& folder, const QStringList& sidecarNames) {
    qint64 fileCount = 0;
    qint64 total = 0;
    const bool walked = DirectoryWalker::walk(folder, [&](const DirectoryWalker::Item& item) {
        if (item.status.isDirectory()) return true;
        if (!item.status.isRegularFile()) fail(ArchiveError::invalidArchiveEntry);
        const qint64 size = item.status.size;
        if (sidecarNames.contains(item.relativePath)) {
            if (quint64(size) > VaultSidecarNames::maximumSidecarSize) fail(ArchiveError::extractionLimitExceeded);
            return true;
        }
        if (size > kMaximumFileSize) fail(ArchiveError::extractionLimitExceeded);
        ++fileCount;
        total += size;
        if (fileCount > kMaximumFileCount || total > kMaximumTotalSize) fail(ArchiveError::extractionLimitExceeded);
        return true;
    });
    if (!walked) fail(ArchiveError::invalidArchiveState);
}

// Compares in both directions. Each item met on disk is struck off expected and byPath, so an item
// that is not listed fails at once and a listed one that is missing is left over at the end. The
// metadata and manifest files must exist, but their content is not compared here; the notes file
// may be present or absent.
void FileService::verifyExtraction(const QString& folder, const std::vector<ArchiveEntryManifest>& entries,
                                   const QString& metadataFileName, const QString& manifestFileName,
                                   const std::optional<QString>& notesFileName) {
    QStringList manifestPaths;
    manifestPaths.reserve(qsizetype(entries.size()));
    for (const ArchiveEntryManifest& entry : entries) manifestPaths.append(entry.path);
    validateUniquePaths(manifestPaths);

    // Holds pointers into entries, which must not change while the walk runs.
    QHash<QString, const ArchiveEntryManifest*> byPath;
    byPath.reserve(qsizetype(entries.size()));
    for (const ArchiveEntryManifest& entry : entries) byPath.insert(entry.path, &entry);
    QSet<QString> expected(manifestPaths.cbegin(), manifestPaths.cend());
    expected.insert(metadataFileName);
    expected.insert(manifestFileName);

    QByteArray buffer(kHashChunk, Qt::Uninitialized);
    const QString macFolder = QStringLiteral("__MACOSX");
    DirectoryWalker::walk(folder, [&](const DirectoryWalker::Item& item) {
        if (isIgnoredName(item.name)) return true;  // what lies inside is still met
        if (!item.status.isDirectory() && !item.status.isRegularFile()) fail(ArchiveError::invalidArchiveState);
        const QString norm = normalizedArchivePath(item.relativePath);
        // The test above sees only an item's own name. This one covers what lies deeper:
        // "__MACOSX/a/b" has the name "b" and is skipped by its path.
        if (norm == macFolder || norm.startsWith(macFolder + u'/') || norm == QLatin1String(".DS_Store")) return true;
        if (notesFileName && norm == *notesFileName) return true;
        // Removing is also the test: it fails for a path that was not expected and for a second
        // item whose normalized path was already struck off.
        if (!expected.remove(norm)) fail(ArchiveError::invalidArchiveState);
        // Returns before byPath is touched. A manifest that lists one of these two files therefore
        // fails at the end, since its entry is never erased.
        if (norm == metadataFileName || norm == manifestFileName) return true;
        const auto found = byPath.find(norm);
        if (found == byPath.end()) fail(ArchiveError::invalidArchiveState);
        const ArchiveEntryManifest& listed = **found;
        byPath.erase(found);
        if (listed.isDirectory != item.status.isDirectory()) fail(ArchiveError::invalidArchiveState);
        if (listed.isDirectory) return true;
        // The cheap comparison comes first, so a file of the wrong size is never read.
        if (item.status.size != listed.size) fail(ArchiveError::invalidArchiveState);
        // Hash what was looked at: open relative to the parent, refusing a link swapped in meanwhile.
        UniqueFd file(::openat(item.parentDescriptor, item.encodedName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!file) fail(ArchiveError::invalidArchiveState);
        const std::optional<QString> hash = sha256OfDescriptor(file.get(), buffer);
        // An empty hash is refused on its own, so a manifest entry without a hash cannot match.
        if (!hash || hash->isEmpty() || *hash != listed.hash) fail(ArchiveError::invalidArchiveState);
        return true;
    });
    // With three entries listed and one absent from the disk, that one remains in both containers
    // and fails the check.
    if (!expected.isEmpty() || !byPath.isEmpty()) fail(ArchiveError::invalidArchiveState);
}

// A file that cannot be opened or read gives no value instead of an exception.
std::optional<QString> FileService::sha256Hex(const QString& filePath) {
    try {
        FileHandle file = FileHandle::forReading(filePath);
        QByteArray buffer(kHashChunk, Qt::Uninitialized);
        return sha256OfDescriptor(file.descriptor(), buffer);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Exact matches come first, in the order of the request; whatever lies below a requested folder
// follows in index order. An entry reached twice is added once, because added remembers its
// position.
QList<ZIPArchiveEntry> FileService::selectEntries(const ZIPArchiveIndex& index,
                                                  const std::optional<QStringList>& requestedPaths) {
    // No request and an empty request both mean the whole archive.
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
        const QString normalized = normalizedArchivePath(requested);
        const QString key = normalized.toLower();
        if (const ZIPArchiveEntry* entry = index.entry(normalized)) {
            // The pointer must point into index.entries, as its distance from the start is the
            // position that the loop over the index uses as well.
            const qsizetype position = qsizetype(entry - index.entries.constData());
            if (!added.contains(position)) {
                added.insert(position);
                selected.append(*entry);
            }
            matched.insert(key);
            // The closing slash keeps neighbours apart: a request for "doc" takes "doc/a.txt" but
            // not "docs/a.txt".
            if (entry->isDirectory) prefixes.append(Prefix{normalized + u'/', key});
        } else {
            // Archives need not list their folders, so an unknown path may still be the parent of
            // some entries. The loop over the index settles it.
            prefixes.append(Prefix{normalized + u'/', key});
        }
    }
    if (!prefixes.isEmpty()) {
        for (qsizetype i = 0; i < index.entries.size(); ++i) {
            const ZIPArchiveEntry& entry = index.entries[i];
            for (const Prefix& prefix : prefixes) {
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
    // One request left unmatched fails the whole call, so no partial selection is returned.
    for (const QString& requested : *requestedPaths) {
        if (!matched.contains(normalizedArchivePath(requested).toLower())) {
            throw ZIPArchiveReaderError(ZIPArchiveReaderError::missingEntry);
        }
    }
    return selected;
}

void FileService::extractItem(const QStringList& paths, const QString& archivePath, const QString& destination) {
    // The results are dropped: the pass matters only for a path that makes the call throw, which
    // then happens before the archive's index is fetched.
    for (const QString& path : paths) normalizedArchivePath(path);
    // Must stand before selectEntries, which would take an empty list as a request for everything.
    if (paths.isEmpty()) return;
    const ZIPArchiveIndex index = ZIPArchiveIndexCacheStore::shared().index(archivePath);
    extractEntries(selectEntries(index, paths), archivePath, destination);
}

}  // namespace nuvra
