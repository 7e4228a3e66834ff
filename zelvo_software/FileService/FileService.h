#pragma once

// The stateless file service: ZIP writing and reading, planning, extraction, verification, the
// temporary root, secure removal and the shared file-system helpers. One class, its methods
// implemented in one source file per concern (FileServiceZip.cpp, FileServiceTemporary.cpp, ...).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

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

    // --- Planning, vault ZIP stream, extraction, folder ZIP, verification (FileServicePlanning.cpp, ...) ---

    // --- Metadata audit and scrubbing (Metadata layer) ---
};

}  // namespace nuvra
