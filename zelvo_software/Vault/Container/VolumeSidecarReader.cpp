/*
 * Reads the descriptive entries stored beside the files in a decrypted archive and checks the
 * manifest's claims. The manifest is mandatory and its limits are tested before anything else
 * relies on it; metadata and notes are optional, and a failure to read them leaves them empty.
 * Full validation repeats the manifest steps and then hands over to FileService to verify the
 * archive against it.
 */
#include "Vault/Container/VolumeSidecarReader.h"

#include <QStringDecoder>

#include "Core/CancellationToken.h"
#include "Core/JsonBoundedDocument.h"
#include "Core/JsonCodec.h"
#include "FileService/ArchiveLimits.h"
#include "FileService/FileService.h"
#include "FileService/Zip/ArchiveEntryReader.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

QString sidecarName(const char* name) { return QString::fromLatin1(name); }

}  // namespace

// Two bounds apply: one on the bytes read from the entry and one on the number of values decoded
// from them. Failures reach the caller, unlike those of the optional entries.
ArchiveManifest VolumeSidecarReader::readManifest(const QString& archivePath) {
    const QByteArray json = ArchiveEntryReader::readArchiveEntry(sidecarName(VaultSidecarNames::manifestFileName),
                                                                 archivePath, maximumManifestLength);
    return json::decodeBoundedDocument<ArchiveManifest>(json, ArchiveLimits::maximumDocumentValues);
}

VolumeSidecars VolumeSidecarReader::decodeSidecars(const QString& archivePath) {
    VolumeSidecars sidecars;
    sidecars.manifest = readManifest(archivePath);
    validateManifestLimits(sidecars.manifest);
    try {
        sidecars.metadata = json::decodeBoundedDocument<ArchiveMetadata>(
            ArchiveEntryReader::readArchiveEntry(sidecarName(VaultSidecarNames::metadataFileName), archivePath,
                                                 maximumMetadataLength),
            ArchiveLimits::maximumDocumentValues);
    } catch (const TaskCancelled&) {
        // Stands before the general handler so that a cancelled read is not mistaken for absent
        // metadata.
        throw;
    } catch (const std::exception&) {
        sidecars.metadata.reset();
    }
    try {
        const QByteArray notes = ArchiveEntryReader::readArchiveEntry(sidecarName(VaultSidecarNames::notesFileName),
                                                                      archivePath, maximumNotesLength);
        // Stateless decoding treats a sequence cut off at the end as an error instead of keeping
        // it for a next call, so notes ending in a lone byte C3 are rejected.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(notes);
        // Notes with any invalid sequence are dropped whole rather than shown with replacement
        // characters.
        if (!decoder.hasError()) sidecars.secureNotes = std::move(text);
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
    }
    return sidecars;
}

VerifiedArchiveFigures VolumeSidecarReader::validateDecryptedArchive(const QString& archivePath) {
    throwIfCancelled();
    const ArchiveManifest manifest = readManifest(archivePath);
    // Runs ahead of the verification, so a manifest beyond the limits is refused before the
    // archive is checked against it.
    validateManifestLimits(manifest);
    return FileService::verifyArchive(archivePath, manifest, sidecarName(VaultSidecarNames::metadataFileName),
                                      sidecarName(VaultSidecarNames::manifestFileName),
                                      sidecarName(VaultSidecarNames::notesFileName));
}

void VolumeSidecarReader::validateManifestLimits(const ArchiveManifest& manifest) {
    // The count is tested before the path list is reserved, so an excessive manifest does not
    // cause a second large allocation.
    if (qint64(manifest.entries.size()) > FileService::kMaximumFileCount)
        throw ArchiveError(ArchiveError::extractionLimitExceeded);
    QStringList paths;
    paths.reserve(qsizetype(manifest.entries.size()));
    for (const ArchiveEntryManifest& entry : manifest.entries) paths.append(entry.path);
    FileService::validateUniquePaths(paths);

    qint64 total = 0;
    for (const ArchiveEntryManifest& entry : manifest.entries) {
        // The normalized path is discarded; the call is there for the exception it raises on a
        // path it refuses.
        FileService::normalizedArchivePath(entry.path);
        // Placed before the directory test, so a negative size is refused for directories too.
        if (entry.size < 0) throw ArchiveError(ArchiveError::invalidArchiveState);
        // Directories add nothing to the total: sizes 3, 10 (a directory) and 5 sum to 8.
        if (entry.isDirectory) continue;
        if (entry.size > FileService::kMaximumFileSize) throw ArchiveError(ArchiveError::extractionLimitExceeded);
        // The total is judged after each file, so the loop stops at the first entry that exceeds
        // it; the overflow test keeps a wrapped sum from passing as a small one.
        if (__builtin_add_overflow(total, entry.size, &total) || total > FileService::kMaximumTotalSize)
            throw ArchiveError(ArchiveError::extractionLimitExceeded);
    }
}

}  // namespace nuvra
