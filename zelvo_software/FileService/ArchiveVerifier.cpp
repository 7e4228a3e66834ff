// Verifying a decrypted vault ZIP against its manifest: paths, kinds, sizes, CRC-32 and SHA-256.

#include "FileService/ArchiveVerifier.h"

#include <QHash>
#include <QSet>

#include "Core/CancellationToken.h"
#include "FileService/ArchiveLimits.h"
#include "FileService/ArchivePaths.h"
#include "FileService/ArchiveProgress.h"
#include "FileService/FileHandle.h"
#include "FileService/ListedManifest.h"
#include "FileService/Sha256Hasher.h"
#include "FileService/ZIPArchiveIndexCacheStore.h"
#include "FileService/ZipEntryDataReader.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

constexpr qsizetype kBlockSize = 256 * 1024;

[[noreturn]] void fail(ArchiveError::Code code) { throw ArchiveError(code); }

// Streams one entry's data through its CRC-32 check (and the hasher, when given), counting progress.
void verifyEntryData(const ZIPArchiveEntry& entry, FileHandle& archive, Sha256Hasher* hasher,
                     ArchiveProgress& progress) {
    ZipEntryDataReader::stream(entry, archive, kBlockSize, kBlockSize, [&](QByteArrayView block) {
        if (hasher) hasher->update(block);
        progress.advance(quint64(block.size()));
    });
}

}  // namespace

// Works from cheap checks to costly ones: manifest rules, then the sizes the archive's index
// declares, and only then the data, so an oversized or mismatched archive fails before any content
// is read. Every mismatch throws; a normal return hands back the figures taken from the manifest.
VerifiedArchiveFigures ArchiveVerifier::verify(const QString& archivePath, const ArchiveManifest& manifest,
                                               const QString& metadataFileName, const QString& manifestFileName,
                                               const std::optional<QString>& notesFileName,
                                               const ProgressCallback& progressCallback) {
    throwIfCancelled();

    // Manifest pass: every limit and name rule is settled before the archive is looked at.
    ListedManifest listed = ListedManifest::read(manifest, metadataFileName, manifestFileName, notesFileName);
    const QString& metadataName = listed.metadataName;
    const QString& manifestName = listed.manifestName;
    const std::optional<QString>& notesName = listed.notesName;
    // Taken as a mutable reference because the data pass erases each entry it meets; what remains
    // at the end is missing from the archive.
    QHash<QString, const ArchiveEntryManifest*>& expected = listed.expected;
    const VerifiedArchiveFigures figures = listed.figures;

    const ZIPArchiveIndex index = ZIPArchiveIndexCacheStore::shared().index(archivePath);
    if (!index.entry(metadataName) || !index.entry(manifestName)) fail(ArchiveError::invalidArchiveState);

    struct KeptEntry {
        // Points into `index.entries`, so `index` has to stay alive and unchanged while `kept` is
        // in use.
        const ZIPArchiveEntry* entry;
        QString path;
    };
    std::vector<KeptEntry> kept;
    kept.reserve(size_t(index.entries.size()));
    for (const ZIPArchiveEntry& entry : index.entries) {
        QString path = ArchivePaths::normalized(entry.path);
        // An ignored entry drops out of both passes below: it needs no manifest entry and adds
        // nothing to the limits or the progress total.
        if (ArchivePaths::isIgnored(path)) continue;
        kept.push_back(KeptEntry{&entry, std::move(path)});
    }

    const auto isSidecar = [&](const QString& path) { return listed.isSidecar(path); };

    // Size pass: the user's files are held to the user's limits, the three sidecars to their own cap,
    // so the largest vault that planning allows also verifies.
    ArchiveLimitBudget archiveBudget(ArchiveError::extractionLimitExceeded);
    for (const KeptEntry& item : kept) {
        const ZIPArchiveEntry& entry = *item.entry;
        if (entry.isDirectory) continue;
        if (isSidecar(item.path)) {
            archiveBudget.addSidecar(entry.uncompressedSize);
            continue;
        }
        archiveBudget.addFile(entry.uncompressedSize);
        // A file the manifest does not list is only counted here; the data pass refuses it.
        if (const auto found = expected.constFind(item.path); found != expected.constEnd()) {
            // Within this block `listed` is one manifest entry and hides the ListedManifest of the
            // same name.
            const ArchiveEntryManifest& listed = **found;
            if (!listed.isDirectory && quint64(listed.size) != entry.uncompressedSize) {
                fail(ArchiveError::invalidArchiveState);
            }
        }
    }

    FileHandle archive = FileHandle::forReading(archivePath);
    ArchiveProgress progress;
    progress.report = progressCallback;
    // Files and sidecars both count, since both are read below. With 40 MiB of files and 1 MiB of
    // sidecars the total is 41 MiB, reported at 0, near 16 and 32 MiB, and at 41 MiB.
    progress.total = archiveBudget.totalBytes();
    if (progress.report) {
        progress.lastReported = 0;
        progress.report(0, progress.total);
    }

    QSet<QString> pendingSidecars{metadataName, manifestName};
    Sha256Hasher hasher;
    for (const KeptEntry& item : kept) {
        throwIfCancelled();
        const ZIPArchiveEntry& entry = *item.entry;
        if (pendingSidecars.contains(item.path)) {
            if (entry.isDirectory) fail(ArchiveError::invalidArchiveState);
            // Removed at the first match, so a second entry with this path falls through to the
            // manifest lookup and fails there unless listed.
            pendingSidecars.remove(item.path);
            // No hasher is passed because this branch has no manifest hash to compare with.
            verifyEntryData(entry, archive, nullptr, progress);
            continue;
        }
        if (notesName && item.path == *notesName) {
            if (entry.isDirectory) fail(ArchiveError::invalidArchiveState);
            verifyEntryData(entry, archive, nullptr, progress);
            continue;
        }
        const auto found = expected.find(item.path);
        if (found == expected.end()) fail(ArchiveError::invalidArchiveState);
        const ArchiveEntryManifest& listed = **found;
        // Erasing makes a repeated path fail: a second "a.txt" finds nothing above. `listed` stays
        // valid, as it refers to the manifest entry behind the stored pointer, not to the hash's
        // own node.
        expected.erase(found);
        if (listed.isDirectory) {
            if (!entry.isDirectory) fail(ArchiveError::invalidArchiveState);
            continue;
        }
        if (entry.isDirectory) fail(ArchiveError::invalidArchiveState);
        verifyEntryData(entry, archive, &hasher, progress);
        // One hasher serves all files in turn, so this relies on finalizeHex() leaving it ready
        // for the next one.
        if (hasher.finalizeHex() != listed.hash) fail(ArchiveError::invalidArchiveState);
    }
    // The loop catches entries that are extra; this catches those that never came, whether a
    // required sidecar, a file or a folder.
    if (!pendingSidecars.isEmpty() || !expected.isEmpty()) fail(ArchiveError::invalidArchiveState);

    if (progress.report) {
        progress.lastReported = progress.processed;
        // Sent unconditionally, so the caller gets a closing report even if no data was counted;
        // it may repeat the figures advance() has just reported.
        progress.report(progress.processed, progress.total);
    }
    return figures;
}

}  // namespace nuvra
