// The checks of an extracted tree: its limits, and its comparison with a manifest.

#include "FileService/Extraction/ExtractedTreeVerifier.h"

#include <fcntl.h>

#include <QHash>
#include <QSet>
#include <algorithm>

#include "FileService/ArchiveLimits.h"
#include "FileService/Files/ArchivePaths.h"
#include "FileService/Files/DirectoryWalker.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Planning/Sha256Hasher.h"
#include "FileService/Files/UniqueFd.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// One buffer of this size, 4194304 bytes, serves every file of a verification, so memory use does
// not grow with the tree.
constexpr qsizetype kHashChunk = 4 * 1024 * 1024;

[[noreturn]] void fail(ArchiveError::Code code) { throw ArchiveError(code); }

// Matches a bare name at whatever depth it is found, unlike the path test in verifyExtraction,
// which covers only the top level.
bool isIgnoredName(const QString& name) {
    return name == QLatin1String("__MACOSX") || name == QLatin1String(".DS_Store");
}

}  // namespace

// Folders pass without touching the budget; whatever is neither a folder nor a regular file, such
// as a link or a socket, is refused before its size is read.
void ExtractedTreeVerifier::directoryStatistics(const QString& folder, const QStringList& sidecarNames) {
    ArchiveLimitBudget budget(ArchiveError::extractionLimitExceeded);
    const bool walked = DirectoryWalker::walk(folder, [&](const DirectoryWalker::Item& item) {
        if (item.status.isDirectory()) return true;
        if (!item.status.isRegularFile()) fail(ArchiveError::invalidArchiveEntry);
        // A negative size is raised to 0 before the cast; -1 would otherwise turn into the largest
        // quint64 and distort the budget.
        const quint64 size = quint64(std::max<qint64>(item.status.size, 0));
        // The whole relative path is compared, so for a sidecar name "x" the file "docs/x" still
        // counts as the user's.
        if (sidecarNames.contains(item.relativePath)) {
            budget.addSidecar(size);
        } else {
            budget.addFile(size);
        }
        return true;
    });
    // The callback returns true or throws, so false can only come from the walker itself, and a
    // tree it did not walk must not pass.
    if (!walked) fail(ArchiveError::invalidArchiveState);
}

void ExtractedTreeVerifier::verifyExtraction(const QString& folder, const std::vector<ArchiveEntryManifest>& entries,
                                             const QString& metadataFileName, const QString& manifestFileName,
                                             const std::optional<QString>& notesFileName) {
    QStringList manifestPaths;
    manifestPaths.reserve(qsizetype(entries.size()));
    for (const ArchiveEntryManifest& entry : entries) manifestPaths.append(entry.path);
    // Has to come before the hash and the set are filled, since both would silently merge two
    // entries with one path.
    ArchivePaths::validateUnique(manifestPaths);

    // The pointers lead into `entries`, which must stay unchanged during the walk. The two
    // documents go into `expected` only, so a manifest that lists one of them as an entry leaves
    // it behind here and fails at the end.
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
        const QString norm = ArchivePaths::normalized(item.relativePath);
        // Covers the contents of a top-level __MACOSX: "__MACOSX/a" is skipped, while
        // "docs/__MACOSX/a" must be listed like any other item.
        if (norm == macFolder || norm.startsWith(macFolder + u'/') || norm == QLatin1String(".DS_Store")) return true;
        if (notesFileName && norm == *notesFileName) return true;
        // Removal doubles as the test: an unlisted path, or a second item that normalizes to a
        // path already met, finds nothing to remove.
        if (!expected.remove(norm)) fail(ArchiveError::invalidArchiveState);
        if (norm == metadataFileName || norm == manifestFileName) return true;
        const auto found = byPath.find(norm);
        if (found == byPath.end()) fail(ArchiveError::invalidArchiveState);
        const ArchiveEntryManifest& listed = **found;
        byPath.erase(found);
        if (listed.isDirectory != item.status.isDirectory()) fail(ArchiveError::invalidArchiveState);
        if (listed.isDirectory) return true;
        // Comparing sizes first spares reading a file that cannot match.
        if (item.status.size != listed.size) fail(ArchiveError::invalidArchiveState);
        // Hash what was looked at: open relative to the parent, refusing a link swapped in meanwhile.
        UniqueFd file(::openat(item.parentDescriptor, item.encodedName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!file) fail(ArchiveError::invalidArchiveState);
        const std::optional<QString> hash = Sha256Hasher::hexOfDescriptor(file.get(), buffer);
        // An empty digest is refused by itself, so it cannot match an entry whose hash is empty
        // too.
        if (!hash || hash->isEmpty() || *hash != listed.hash) fail(ArchiveError::invalidArchiveState);
        return true;
    });
    // Leftovers are items the walk never met; as the two document names are always expected, an
    // empty folder fails here.
    if (!expected.isEmpty() || !byPath.isEmpty()) fail(ArchiveError::invalidArchiveState);
}

// A failure to open or read becomes an empty result, so callers need no handler but must test the
// value.
std::optional<QString> ExtractedTreeVerifier::sha256Hex(const QString& filePath) {
    try {
        FileHandle file = FileHandle::forReading(filePath);
        QByteArray buffer(kHashChunk, Qt::Uninitialized);
        return Sha256Hasher::hexOfDescriptor(file.descriptor(), buffer);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace nuvra
