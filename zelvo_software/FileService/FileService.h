#pragma once

// The stateless file service: ZIP writing and reading, planning, extraction, verification, the
// temporary root, secure removal and the shared file-system helpers. One class, its methods
// implemented in one source file per concern (FileServiceZip.cpp, FileServiceTemporary.cpp, ...).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

#include "Core/Date.h"
#include "FileService/FileStatus.h"
#include "FileService/SecureRemovalResult.h"
#include "FileService/TemporaryCleanupResult.h"
#include "FileService/TemporaryStorageUsage.h"
#include "FileService/ArchiveProgress.h"

namespace nuvra {

class FileHandle;
struct ZIPArchiveEntry;

class FileService {
public:
    // --- ZIP entry reading (FileServiceZip.cpp) ---

    // Writes the uncompressed bytes of an entry to `output`, checked against the directory's sizes
    // and CRC-32 (all bytes are written before a CRC mismatch is reported). Both handles stay open.
    static void writeEntryData(const ZIPArchiveEntry& entry, FileHandle& archive, qsizetype readChunk,
                               qsizetype outputChunk, FileHandle& output, ArchiveProgress& progress);
    // The same, appending to `buffer` without progress reports.
    static void appendEntryData(const ZIPArchiveEntry& entry, FileHandle& archive, qsizetype readChunk,
                                qsizetype outputChunk, QByteArray& buffer);
    // One file entry into memory, refused with ArchiveError::previewTooLarge above `maxBytes`
    // (compared with the declared size before anything is read) and invalidArchiveEntry for a folder.
    static QByteArray loadEntryData(const ZIPArchiveEntry& entry, const QString& archivePath, qint64 maxBytes);
    // An item by path (letter case ignored) through the index cache. Too large: SystemError
    // "FileService.Archive" 2002; not present: ZIPArchiveReaderError::missingEntry.
    static QByteArray readArchiveEntry(const QString& path, const QString& archivePath, qint64 maxBytes);
    // An item's bytes for the in-memory preview: from the extraction folder when the file is there
    // and within the cap, else from the archive; never throws.
    static std::optional<QByteArray> readEntryForPreview(const QString& itemPath, bool isDirectory,
                                                         const std::optional<QString>& extractionFolder,
                                                         const std::optional<QString>& archivePath, qint64 maxBytes);

    // Archive paths (FileServiceArchivePaths.cpp).
    // The canonical form of an archive path; ArchiveError::invalidArchiveEntry or pathTraversalDetected.
    static QString normalizedArchivePath(const QString& path);
    // Throws on the first path that fails normalisation or repeats an earlier one (duplicateEntryFailure).
    static void validateUniquePaths(const QStringList& paths);
    // The item's path below `base` ("" for the base itself), or none when it lies outside.
    static std::optional<QString> relativePath(const QString& item, const QString& base);
    // The location of an archive-relative path inside `base`; ArchiveError::pathTraversalDetected
    // for anything that could leave it. Touches no file.
    static QString safeDestinationURL(const QString& path, const QString& base);

    // File-handle helpers (FileServiceFileHandles.cpp).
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
    // Securely removes our items in the root, or only those last modified more than `olderThanSeconds`
    // ago. Does nothing while another running instance uses the root. The root exists afterwards.
    static TemporaryCleanupResult cleanTemporaryStorage(std::optional<double> olderThanSeconds) noexcept;

    // True when the volume holding `path` (the home folder when absent) has more free bytes than asked,
    // or when that cannot be told. The vault writer fails with ArchiveError::insufficientDiskSpace on false.
    static bool ensureFreeSpace(qint64 bytes, const std::optional<QString>& path = std::nullopt) noexcept;
    // The standardized path, or its nearest existing ancestor, else the home folder.
    static QString nearestExistingPath(const QString& path);

    // Removes a file, link, special file or folder tree; single-link regular files are overwritten with
    // random bytes and zeros first. Never throws.
    static SecureRemovalResult securelyRemoveItem(const QString& path) noexcept;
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
    // A file's size, or the sum of the regular files in a folder tree, hidden items skipped.
    static qint64 recursiveSize(const QString& path) noexcept;

    // --- Planning, vault ZIP stream, extraction, folder ZIP, verification (FileServicePlanning.cpp, ...) ---

    // --- Metadata audit and scrubbing (Metadata layer) ---
};

}  // namespace nuvra
