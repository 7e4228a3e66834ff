#pragma once

// The file service as the layers above call it: a thin facade over parts with one concern each.
//   ArchivePaths (path rules), ZIPArchiveIndex (reading; ArchiveEntryReader reads single entries and is
//   called directly), ArchivePlanner and
//   ItemNames (planning), VaultZipStreamWriter and StreamingZIPWriter (writing), ArchiveExtractor,
//   ExtractedTreeVerifier, ArchiveVerifier and ManifestCheckedExtractor (extraction and verification,
//   one ArchiveLimitBudget),
//   FolderArchiver (folder ZIP and merge), TemporaryRoot and SecureRemover.
// Its only state is the metadata sanitizer, set before the service is shared between threads.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Core/Date.h"
#include "FileService/ArchiveLimits.h"
#include "FileService/Planning/ArchivePlanRequest.h"
#include "FileService/Planning/ArchivePlanner.h"
#include "FileService/ArchiveProgress.h"
#include "FileService/Extraction/ExtractionTimings.h"
#include "FileService/Files/FileStatus.h"
#include "FileService/Zip/FolderZipEntries.h"
#include "FileService/Files/ItemNames.h"
#include "FileService/Planning/MetadataSanitizing.h"
#include "FileService/Planning/PreparedArchivePlan.h"
#include "FileService/Temporary/SecureRemovalResult.h"
#include "FileService/Planning/SidecarLookupCache.h"
#include "FileService/Zip/StreamingZIPWriter.h"
#include "FileService/Temporary/TemporaryCleanupResult.h"
#include "FileService/Temporary/TemporaryStorageUsage.h"
#include "FileService/Extraction/VerifiedArchiveFigures.h"
#include "FileService/Zip/ZIPArchiveEntry.h"
#include "FileService/Zip/ZIPArchiveIndex.h"
#include "Models/ArchiveManifest.h"
#include "Models/ArchivePreviewCatalog.h"

namespace nuvra {

class FileHandle;
struct ArchiveItem;
struct ZIPArchiveEntry;

class FileService {
public:
    // Archive paths (ArchivePaths).
    // The canonical form of an archive path; ArchiveError::invalidArchiveEntry or pathTraversalDetected.
    static QString normalizedArchivePath(const QString& path);
    // Throws on the first path that fails normalisation or repeats an earlier one (duplicateEntryFailure).
    static void validateUniquePaths(const QStringList& paths);
    // The item's path below `base` ("" for the base itself), or none when it lies outside.
    static std::optional<QString> relativePath(const QString& item, const QString& base);
    // The location of an archive-relative path inside `base`; ArchiveError::pathTraversalDetected
    // for anything that could leave it. Touches no file.
    static QString safeDestinationURL(const QString& path, const QString& base);

    // File-handle helpers (FileHandle).
    // Writes every byte to a descriptor, retrying interrupted writes; SystemError (POSIX errno) else.
    static void writeAll(QByteArrayView data, int descriptor);
    // Appends a whole file to `output` in pieces of `chunkSize`; returns the bytes copied.
    static quint64 copy(const QString& sourcePath, FileHandle& output, qsizetype chunkSize);

    // --- Temporary root, secure removal, shared helpers (FileServiceTemporary.cpp, FileServiceHelpers.cpp) ---
    // Paths are file-system paths; a relative one is taken against the working folder. Working items
    // live in the private root "<base>/Nuvra" (see TemporaryRoot); no call here follows a final symbolic link.

    // The root, created (base included) when missing. Throws SystemError, EPERM when the base or the root
    // is not a real folder owned by this user with mode 0700.
    static QString temporaryRoot();
    // A new, empty folder (mode 0700) "<prefix>-<UUID>" in the root. Throws SystemError.
    static QString makeTemporaryDirectory(const QString& prefix);
    // The path for a new file "<prefix>-<UUID>[.<extension>]" in the root; the file is not created, its
    // writer creates it (O_CREAT | O_EXCL). Throws SystemError when the root cannot be made.
    static QString temporaryFileURL(const QString& prefix, const QString& pathExtension = QString());
    // Letters, numbers, "-" and "_" of `text`, at most 32 characters; "artifact" when nothing is left.
    static QString sanitizedArtifactName(const QString& text);

    // What the root holds of our items; zero when there is no private root. Never creates the root.
    static TemporaryStorageUsage temporaryStorageUsage() noexcept;
    // Files, folders and regular-file bytes of an item and everything below it, links never followed.
    static TemporaryStorageUsage storageUsage(const QString& path, bool countingItself) noexcept;
    // Our items in the root named as a bare UUID folder or a "<UUID>.zip" file, in listing order.
    static QStringList strayTemporaryItems() noexcept;
    static bool isStrayTemporaryItem(const QString& path) noexcept;
    // Securely removes our items in the root; with `olderThanSeconds`, this process's own items only once
    // last modified longer ago than that (those of ended instances go whatever their age, while others run
    // too). Another running instance's items are left alone. The root exists afterwards. With `abandonedUntil` (a stop:
    // the process ends next) the items are abandoned together instead (AbandonedFiles): every name goes first,
    // and the overwrite ends at that bound.
    static TemporaryCleanupResult cleanTemporaryStorage(
        std::optional<double> olderThanSeconds,
        std::optional<std::chrono::steady_clock::time_point> abandonedUntil = std::nullopt) noexcept;
    // The sweep when a program starts: what ended instances left, and this process's own items after 12 hours.
    static constexpr double launchSweepAgeSeconds = 43'200;
    // That sweep: the items, and the partials the journal names, are abandoned together with a bound that
    // has come already, so their names go at once and their whole overwrite is handed to
    // nuvra-finish-overwrite (OverwriteHandOff.h).
    static TemporaryCleanupResult sweepAtLaunch() noexcept;

    // True when the volume holding `path` (the home folder when absent) has more free bytes than asked,
    // or when that cannot be told. The vault writer fails with ArchiveError::insufficientDiskSpace on false.
    static bool ensureFreeSpace(qint64 bytes, const std::optional<QString>& path = std::nullopt) noexcept;
    // The standardized path, or its nearest existing ancestor, else the home folder.
    static QString nearestExistingPath(const QString& path);

    // Removes a file, link, special file or folder tree; single-link regular files are overwritten with
    // random bytes and zeros first, their names kept meanwhile. Not for decrypted data: that goes through
    // AbandonedFiles::discard(), so its overwrite outlives any end of this process. Never throws.
    static SecureRemovalResult securelyRemoveItem(const QString& path) noexcept;
    // Removes an item that a stop abandons (a cancelled job's, the working files at quitting): a file loses
    // its name at once and is overwritten until `until` (SecureRemover::abandonedOverwriteDeadline()), the
    // rest left unoverwritten and nameless, so a stop ends soon whatever the size. Never throws.
    static SecureRemovalResult abandonItem(const QString& path, std::chrono::steady_clock::time_point until) noexcept;
    // Mode 0700 for a folder, 0600 for anything else; a symbolic link and every failure are left alone.
    static void restrictPermissions(const QString& path) noexcept;
    // The lstat status. Throws SystemError (errno).
    static FileStatus linkStatus(const QString& path);
    // The steps of a file's removal, for callers that hold a status already: overwrite in place (returns the
    // opened file's status) and unlink while the path still names the expected file. Both throw SystemError,
    // or ArchiveError::invalidArchiveState when the path names another file.
    static FileStatus overwriteFileContents(const QString& path, const FileStatus& expected);
    static void unlinkIfUnchanged(const QString& path, const FileStatus& expected);
    // Unlinks a link or removes an empty folder; true when nothing is at the path afterwards.
    static bool removeLinkOrEmptyFolder(const QString& path) noexcept;

    // Questions about an item, answered without following a final link; none fails.
    static bool isDirectory(const QString& path) noexcept;       // false when unreadable
    static qint64 fileSize(const QString& path) noexcept;        // regular files only, else 0
    static Date creationDate(const QString& path) noexcept;      // now when unknown
    static Date modificationDate(const QString& path) noexcept;  // creationDate when unknown
    // A file's size, or the sum of the regular files in a folder tree, hidden items included.
    static qint64 recursiveSize(const QString& path) noexcept;

    // --- Planning, vault ZIP stream, extraction, folder ZIP, verification ---

    // Content limits of a volume, a folder ZIP, an extraction and a verification (see ArchiveLimits).
    static constexpr qint64 kMaximumFileSize = ArchiveLimits::maximumFileSize;
    static constexpr qint64 kMaximumFileCount = ArchiveLimits::maximumFileCount;
    static constexpr qint64 kMaximumTotalSize = ArchiveLimits::maximumTotalSize;
    static constexpr qint64 kMaximumNumberedVariant = ItemNames::maximumNumberedVariant;

    using Volume = ArchiveVolume;
    using ArchiveProgressCallback = std::function<void(quint64 processed, quint64 total)>;

    // Who audits and scrubs metadata while planning; by default nothing is found or cleaned. Set before
    // the service is used from more than one thread.
    void setMetadataSanitizer(std::shared_ptr<const MetadataSanitizing> sanitizer);
    const MetadataSanitizing& metadataSanitizer() const;

    // Fails with missingSourceFile when nothing at all is staged (no roots, hidden roots or notes).
    static void validatePackagingRequest(const ArchivePlanRequest& request);

    // Plans one volume of `request`: sources in packing order with unique names, sidecars left out
    // or scrubbed as asked, the notes (kept in memory) last, limits checked, metadata filled in.
    // `vaultFileName` is the last component of the vault being written. A failure removes the
    // scrubbed copies made so far; on success the caller owns `temporaryArtifacts`.
    PreparedArchivePlan prepareArchivePlan(const ArchivePlanRequest& request, Volume volume,
                                           const QString& vaultFileName) const;

    // The walk of one staged item into a subtree plan (placeholder metadata). Scrubbed copies are
    // appended to the caller's `temporaryArtifacts` as soon as they exist (the subtree plan's own list
    // stays empty: copying the growing list at every item would cost quadratic time).
    PreparedArchivePlan collectSources(const QString& itemPath, const QString& archivePath, bool stripMetadata,
                                       bool aggressiveMetadataProtection, SidecarLookupCache& cache,
                                       QStringList& temporaryArtifacts) const;

    // Passes a regular file or a folder (not a symbolic link) this process can read; otherwise throws
    // about the item (failedItemPath): what packing would refuse, found before anything is staged.
    static void validateSourceItem(const QString& itemPath);

    // True when the file is an .xmp/.aae/.thm sidecar of a picture or video with the same base name
    // beside it (letter case kept). Never throws.
    static bool metadataSidecarFiles(const QString& filePath, SidecarLookupCache& cache);

    // The name to use for `name` in a folder whose used names (NFC, lower-cased keys) are `usedNames`;
    // records the choice. "a.txt" becomes "a (2).txt", then "a (3).txt".
    static QString uniqueItemName(const QString& name, QSet<QString>& usedNames);

    // Streams a plan as one vault ZIP: every source in plan order (each file read once, its SHA-256
    // taken on the way), then the metadata and manifest documents, then the central directory. The
    // source named `notesFileName` is packed but left out of the manifest; its text becomes the
    // catalog's notes when it is valid UTF-8. Every caller passes a `chunkSize` of 4 MiB.
    static ArchivePreviewCatalog writeArchive(const PreparedArchivePlan& plan, const QString& metadataFileName,
                                              const QString& manifestFileName,
                                              const std::optional<QString>& notesFileName, qsizetype chunkSize,
                                              const ZipConsumer& consumer);

    // Writes `entries` of the ZIP at `archivePath` into `destination` (created 0700, files 0600), never
    // outside it and never through a symbolic link. Every limit, path and duplicate is checked before
    // anything is created. Entries named exactly like one of `sidecarNames` are the vault's own
    // documents: each at most 16 MiB and not counted against the user's 25,000 files and 32 GiB.
    static void extractEntries(const QList<ZIPArchiveEntry>& entries, const QString& archivePath,
                               const QString& destination, const ArchiveProgressCallback& progress = {},
                               const QStringList& sidecarNames = {});
    // Passes a tree of regular files and folders within the limits (sidecars counted apart, as above).
    static void directoryStatistics(const QString& folder, const QStringList& sidecarNames = {});
    // Passes a folder holding exactly the manifest's items (kind, size, SHA-256) and the two documents;
    // the notes file may be there or not. Throws ArchiveError::invalidArchiveState otherwise.
    static void verifyExtraction(const QString& folder, const std::vector<ArchiveEntryManifest>& entries,
                                 const QString& metadataFileName, const QString& manifestFileName,
                                 const std::optional<QString>& notesFileName);
    // SHA-256 of a file's content in lower-case hexadecimal, or nothing when it cannot be read.
    static std::optional<QString> sha256Hex(const QString& filePath);
    // The entries for item paths: exact matches in request order, then everything below requested
    // folders in index order, each once; all entries without a request. missingEntry when one matches nothing.
    static QList<ZIPArchiveEntry> selectEntries(const ZIPArchiveIndex& index,
                                                const std::optional<QStringList>& requestedPaths);
    // Extracts the requested items (files or whole folders); an empty list does nothing.
    static void extractItem(const QStringList& paths, const QString& archivePath, const QString& destination);

    // The folder's visible content as ZIP entries (the folder itself gets none). FileService.Zip 1001
    // when there is nothing to pack.
    FolderZipEntries zipEntries(const QString& folder, CompressionLevel compressionLevel) const;
    // Writes the folder's content as a ZIP file. The output is replaced only by a finished file.
    void zipDirectory(const QString& folder, const QString& outputPath,
                      CompressionLevel compressionLevel = CompressionLevel::normal) const;
    // Merges the visible content of `source` into the existing `destination`; files it has are replaced.
    static void copyDirectoryContents(const QString& source, const QString& destination);

    // Checks a decrypted vault ZIP against its manifest: the same paths and kinds, sizes, CRC-32 and
    // SHA-256, the two documents present, nothing unlisted. Returns the manifest's file figures.
    static VerifiedArchiveFigures verifyArchive(const QString& archivePath, const ArchiveManifest& manifest,
                                                const QString& metadataFileName, const QString& manifestFileName,
                                                const std::optional<QString>& notesFileName,
                                                const ArchiveProgressCallback& progress = {});
    // Extraction and verification in one pass: the user's items of a decrypted vault ZIP written into
    // `destination` (rules of extractEntries) while each file's CRC-32 and SHA-256 are checked against the
    // manifest, whose paths, kinds and sizes are matched with the archive before anything is written.
    // Independent entries are written in parallel on the compute pool. On any failure or cancellation
    // nothing this call wrote remains. Returns the manifest's file figures.
    static VerifiedArchiveFigures extractVerifiedArchive(const QString& archivePath, const ArchiveManifest& manifest,
                                                         const QString& destination, const QString& metadataFileName,
                                                         const QString& manifestFileName,
                                                         const std::optional<QString>& notesFileName,
                                                         const ArchiveProgressCallback& progress = {},
                                                         ExtractionTimings* timings = nullptr);
    // ".DS_Store" at any depth, and "__MACOSX" at the root with everything inside it (exact letter case).
    static bool isIgnoredArchivePath(const QString& normalizedPath);

private:
    ArchivePlanner planner() const { return ArchivePlanner(metadataSanitizer()); }

    std::shared_ptr<const MetadataSanitizing> m_metadataSanitizer;
};

}  // namespace nuvra
