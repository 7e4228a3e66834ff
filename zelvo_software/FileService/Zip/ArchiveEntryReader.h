#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace nuvra {

class FileHandle;
struct ArchiveProgress;
struct ZIPArchiveEntry;

// Reads single entries of a ZIP file: into a file, into memory and for the preview.
struct ArchiveEntryReader {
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
};

}  // namespace nuvra
