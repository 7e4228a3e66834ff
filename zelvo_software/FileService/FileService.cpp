// The facade's delegations to its parts (the temporary root, removal and item questions have their own
// FileService*.cpp files).

#include "FileService/FileService.h"

#include "FileService/Extraction/ArchiveExtractor.h"
#include "FileService/Extraction/ArchiveVerifier.h"
#include "FileService/Extraction/ExtractedTreeVerifier.h"
#include "FileService/Extraction/ManifestCheckedExtractor.h"
#include "FileService/Files/ArchivePaths.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Planning/FolderArchiver.h"
#include "FileService/Planning/PassThroughMetadataSanitizer.h"
#include "FileService/Zip/VaultZipStreamWriter.h"

namespace nuvra {

// --- Archive paths and file handles ---

QString FileService::normalizedArchivePath(const QString& path) { return ArchivePaths::normalized(path); }

// Returns nothing: a list without a clash simply comes back, and the first offending path ends the
// call with an exception.
void FileService::validateUniquePaths(const QStringList& paths) { ArchivePaths::validateUnique(paths); }

std::optional<QString> FileService::relativePath(const QString& item, const QString& base) {
    return ArchivePaths::relativePath(item, base);
}

QString FileService::safeDestinationURL(const QString& path, const QString& base) {
    return ArchivePaths::safeDestination(path, base);
}

bool FileService::isIgnoredArchivePath(const QString& normalizedPath) {
    return ArchivePaths::isIgnored(normalizedPath);
}

// Works on a bare descriptor rather than a FileHandle, and the two arguments change places on the
// way.
void FileService::writeAll(QByteArrayView data, int descriptor) { FileHandle::writeAll(descriptor, data); }

quint64 FileService::copy(const QString& sourcePath, FileHandle& output, qsizetype chunkSize) {
    return FileHandle::copyFile(sourcePath, output, chunkSize);
}

// --- Planning ---

void FileService::setMetadataSanitizer(std::shared_ptr<const MetadataSanitizing> sanitizer) {
    // Replaces the earlier sanitizer, and a null pointer brings back the pass-through one. A
    // reference obtained from metadataSanitizer() before this call is valid only while something
    // else still owns that object.
    m_metadataSanitizer = std::move(sanitizer);
}

const MetadataSanitizing& FileService::metadataSanitizer() const {
    // One function-local static serves all services without a sanitizer. It is built on first use,
    // which C++ makes thread-safe, and lives until the program ends, so the returned reference
    // does not depend on this service's lifetime.
    static const PassThroughMetadataSanitizer passThrough;
    return m_metadataSanitizer ? *m_metadataSanitizer : passThrough;
}

void FileService::validatePackagingRequest(const ArchivePlanRequest& request) {
    ArchivePlanner::validateRequest(request);
}

PreparedArchivePlan FileService::prepareArchivePlan(const ArchivePlanRequest& request, Volume volume,
                                                    const QString& vaultFileName) const {
    // A new planner is built for each call around the sanitizer set at that moment, so a sanitizer
    // set later affects only later plans.
    return planner().prepare(request, volume, vaultFileName);
}

PreparedArchivePlan FileService::collectSources(const QString& itemPath, const QString& archivePath, bool stripMetadata,
                                                bool aggressiveMetadataProtection, SidecarLookupCache& cache,
                                                QStringList& temporaryArtifacts) const {
    // Just the two stripping choices come from the caller. Name reservation is always switched on
    // here, and any other option keeps its default.
    ArchivePlanner::CollectOptions options;
    options.stripMetadata = stripMetadata;
    options.aggressiveMetadataProtection = aggressiveMetadataProtection;
    options.reserveDroppedNames = true;
    // The cache and the artifact list belong to the caller and are passed by reference, so one
    // pair can serve a walk over several items. Copies listed before an exception are still in the
    // list afterwards, and the caller has to remove them.
    return planner().collect(itemPath, archivePath, options, cache, temporaryArtifacts);
}

void FileService::validateSourceItem(const QString& itemPath) { ArchivePlanner::validateSourceItem(itemPath); }

// Despite the plural name, this answers yes or no for one file. The cache is filled by reference,
// so pass the same one for neighbouring files.
bool FileService::metadataSidecarFiles(const QString& filePath, SidecarLookupCache& cache) {
    return ItemNames::isMetadataSidecar(filePath, cache);
}

// Uniqueness reaches only as far as the set: use one set for all items of a folder and a fresh one
// for the next folder. With the same set, asking for "a.txt" three times gives "a.txt", "a
// (2).txt" and "a (3).txt".
QString FileService::uniqueItemName(const QString& name, QSet<QString>& usedNames) {
    return ItemNames::unique(name, usedNames);
}

// --- Vault ZIP stream, extraction, verification, folder ZIP ---

ArchivePreviewCatalog FileService::writeArchive(const PreparedArchivePlan& plan, const QString& metadataFileName,
                                                const QString& manifestFileName,
                                                const std::optional<QString>& notesFileName, qsizetype chunkSize,
                                                const ZipConsumer& consumer) {
    // The sources are read during this call, so the scrubbed copies named in the plan must exist
    // until it returns.
    return VaultZipStreamWriter::write(plan, metadataFileName, manifestFileName, notesFileName, chunkSize, consumer);
}

// Callers that leave sidecarNames empty have the vault's own documents counted like user files.
void FileService::extractEntries(const QList<ZIPArchiveEntry>& entries, const QString& archivePath,
                                 const QString& destination, const ArchiveProgressCallback& progress,
                                 const QStringList& sidecarNames) {
    ArchiveExtractor::extractEntries(entries, archivePath, destination, progress, sidecarNames);
}

// The result can go straight to extractEntries. Asking for both "docs" and "docs/a.txt" still
// yields "docs/a.txt" once.
QList<ZIPArchiveEntry> FileService::selectEntries(const ZIPArchiveIndex& index,
                                                  const std::optional<QStringList>& requestedPaths) {
    return ArchiveExtractor::selectEntries(index, requestedPaths);
}

void FileService::extractItem(const QStringList& paths, const QString& archivePath, const QString& destination) {
    ArchiveExtractor::extractItem(paths, archivePath, destination);
}

// Hands back no figures in spite of its name: the tree either passes or the call throws.
void FileService::directoryStatistics(const QString& folder, const QStringList& sidecarNames) {
    ExtractedTreeVerifier::directoryStatistics(folder, sidecarNames);
}

// Checks files already on disk, so it reads them again after extraction. extractVerifiedArchive
// does both in a single pass.
void FileService::verifyExtraction(const QString& folder, const std::vector<ArchiveEntryManifest>& entries,
                                   const QString& metadataFileName, const QString& manifestFileName,
                                   const std::optional<QString>& notesFileName) {
    ExtractedTreeVerifier::verifyExtraction(folder, entries, metadataFileName, manifestFileName, notesFileName);
}

std::optional<QString> FileService::sha256Hex(const QString& filePath) {
    // An unreadable file gives an empty optional, not an exception, so callers must test for it
    // before comparing digests.
    return ExtractedTreeVerifier::sha256Hex(filePath);
}

VerifiedArchiveFigures FileService::verifyArchive(const QString& archivePath, const ArchiveManifest& manifest,
                                                  const QString& metadataFileName, const QString& manifestFileName,
                                                  const std::optional<QString>& notesFileName,
                                                  const ArchiveProgressCallback& progress) {
    // Takes no destination, as the check is made on the archive itself, unlike verifyExtraction,
    // which looks at an extracted folder.
    return ArchiveVerifier::verify(archivePath, manifest, metadataFileName, manifestFileName, notesFileName, progress);
}

VerifiedArchiveFigures FileService::extractVerifiedArchive(const QString& archivePath, const ArchiveManifest& manifest,
                                                           const QString& destination, const QString& metadataFileName,
                                                           const QString& manifestFileName,
                                                           const std::optional<QString>& notesFileName,
                                                           const ArchiveProgressCallback& progress,
                                                           ExtractionTimings* timings) {
    // Picks the overload that takes a path. Both callback aliases name the same std::function
    // type, so progress is passed on without a wrapper, and a null timings means no times are
    // wanted.
    return ManifestCheckedExtractor::extract(archivePath, manifest, destination, metadataFileName, manifestFileName,
                                             notesFileName, progress, timings);
}

FolderZipEntries FileService::zipEntries(const QString& folder, CompressionLevel compressionLevel) const {
    // The planner is a named local and so outlives the FolderArchiver made from it. Both are gone
    // once the entries are returned.
    const ArchivePlanner folderPlanner = planner();
    return FolderArchiver(folderPlanner).zipEntries(folder, compressionLevel);
}

void FileService::zipDirectory(const QString& folder, const QString& outputPath,
                               CompressionLevel compressionLevel) const {
    // Set up as in zipEntries, so both folder ZIP calls plan with this service's sanitizer.
    const ArchivePlanner folderPlanner = planner();
    FolderArchiver(folderPlanner).zipDirectory(folder, outputPath, compressionLevel);
}

// Needs no planner, so it is static and works without regard to the sanitizer.
void FileService::copyDirectoryContents(const QString& source, const QString& destination) {
    FolderArchiver::copyDirectoryContents(source, destination);
}

}  // namespace nuvra
