// Verifying a decrypted vault ZIP against its manifest: paths, kinds, sizes, CRC-32 and SHA-256.

#include "FileService/Extraction/ArchiveVerifier.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "FileService/ArchiveLimits.h"
#include "FileService/Files/ArchivePaths.h"
#include "FileService/ArchiveProgress.h"
#include "FileService/Extraction/ExtractionDestination.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Planning/ListedManifest.h"
#include "FileService/Planning/Sha256Hasher.h"
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

constexpr qsizetype kVerificationBlockSize = 256 * 1024;

// Content that disagrees with the manifest, named by its path: what decrypted is damaged, the password
// was right.
[[noreturn]] void fail(ArchiveError::Code code, const QString& path) { throwAboutItem(ArchiveError(code), path); }

// Streams one entry's data through its CRC-32 check (and the hasher, when given), counting progress.
void verifyEntryData(const ZIPArchiveEntry& entry, const QString& path, FileHandle& archive, Sha256Hasher* hasher,
                     ArchiveProgress& progress) {
    try {
        ZipEntryDataReader::stream(entry, archive, kVerificationBlockSize, kVerificationBlockSize, [&](QByteArrayView block) {
            if (hasher) hasher->update(block);
            progress.advance(quint64(block.size()));
        });
    } catch (const ArchiveError& error) {
        throwAboutItem(error, path);  // a lying size, a bad CRC, more data than declared
    }
}

// The first listed path the archive lacks, in a stable order.
QString firstMissing(const QHash<QString, const ArchiveEntryManifest*>& expected) {
    QStringList paths = expected.keys();
    std::sort(paths.begin(), paths.end());
    return paths.first();
}

}  // namespace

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
    QHash<QString, const ArchiveEntryManifest*>& expected = listed.expected;
    const VerifiedArchiveFigures figures = listed.figures;

    const ZIPArchiveIndex index = ZIPArchiveIndexCacheStore::shared().index(archivePath);
    if (!index.entry(metadataName)) fail(ArchiveError::invalidArchiveState, metadataName);
    if (!index.entry(manifestName)) fail(ArchiveError::invalidArchiveState, manifestName);

    struct KeptEntry {
        const ZIPArchiveEntry* entry;
        QString path;
    };
    std::vector<KeptEntry> kept;
    kept.reserve(size_t(index.entries.size()));
    for (const ZIPArchiveEntry& entry : index.entries) {
        QString path = ArchivePaths::normalized(entry.path);
        if (ArchivePaths::isIgnored(path)) continue;
        kept.push_back(KeptEntry{&entry, std::move(path)});
    }

    const auto isSidecar = [&](const QString& path) { return listed.isSidecar(path); };

    // What the check passes, extraction must be able to write: the same entry checks, the same refusals.
    {
        QList<ZIPArchiveEntry> entries;
        entries.reserve(qsizetype(kept.size()));
        for (const KeptEntry& item : kept) entries.append(*item.entry);
        QStringList sidecarNames{metadataName, manifestName};
        if (notesName) sidecarNames.append(*notesName);
        ExtractionTargets::check(entries, sidecarNames);
    }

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
        if (const auto found = expected.constFind(item.path); found != expected.constEnd()) {
            const ArchiveEntryManifest& listed = **found;
            if (!listed.isDirectory && quint64(listed.size) != entry.uncompressedSize) {
                fail(ArchiveError::invalidArchiveState, item.path);
            }
        }
    }

    FileHandle archive = FileHandle::forReading(archivePath);
    ArchiveProgress progress;
    progress.report = progressCallback;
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
            if (entry.isDirectory) fail(ArchiveError::invalidArchiveState, item.path);
            pendingSidecars.remove(item.path);
            verifyEntryData(entry, item.path, archive, nullptr, progress);
            continue;
        }
        if (notesName && item.path == *notesName) {
            if (entry.isDirectory) fail(ArchiveError::invalidArchiveState, item.path);
            verifyEntryData(entry, item.path, archive, nullptr, progress);
            continue;
        }
        const auto found = expected.find(item.path);
        if (found == expected.end()) fail(ArchiveError::invalidArchiveState, item.path);  // unlisted or repeated
        const ArchiveEntryManifest& listed = **found;
        expected.erase(found);
        if (listed.isDirectory) {
            if (!entry.isDirectory) fail(ArchiveError::invalidArchiveState, item.path);
            continue;
        }
        if (entry.isDirectory) fail(ArchiveError::invalidArchiveState, item.path);
        verifyEntryData(entry, item.path, archive, &hasher, progress);
        if (hasher.finalizeHex() != listed.hash) fail(ArchiveError::invalidArchiveState, item.path);
    }
    if (!pendingSidecars.isEmpty()) fail(ArchiveError::invalidArchiveState, *pendingSidecars.cbegin());
    if (!expected.isEmpty()) fail(ArchiveError::invalidArchiveState, firstMissing(expected));

    if (progress.report) {
        progress.lastReported = progress.processed;
        progress.report(progress.processed, progress.total);
    }
    return figures;
}

}  // namespace nuvra
