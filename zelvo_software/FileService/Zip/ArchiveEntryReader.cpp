/*
 * Reads the content of single ZIP entries through ZipEntryDataReader::stream(), which hands each
 * uncompressed block to a callback that writes it to a file or appends it to memory. The preview
 * path is layered: readEntryForPreview() tries an extracted copy, then readArchiveEntry(), which
 * finds the entry in the cached index and calls loadEntryData(), which checks the limits and opens
 * the archive. Errors are thrown up to readEntryForPreview(), which turns them into an empty
 * result. Buffers given up on the way are wiped, since they may hold plaintext; a returned buffer
 * is the caller's.
 */
#include "FileService/Zip/ArchiveEntryReader.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "Core/Wiping.h"
#include "FileService/ArchiveProgress.h"
#include "FileService/Files/ArchivePaths.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Zip/ZIPArchiveEntry.h"
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "Models/ArchiveError.h"

namespace nuvra {

void ArchiveEntryReader::writeEntryData(const ZIPArchiveEntry& entry, FileHandle& archive, qsizetype readChunk,
                                        qsizetype outputChunk, FileHandle& output, ArchiveProgress& progress) {
    ZipEntryDataReader::stream(entry, archive, readChunk, outputChunk, [&](QByteArrayView block) {
        // The write comes first, so a block whose write throws is not counted as progress.
        output.write(block);
        progress.advance(quint64(block.size()));
    });
}

void ArchiveEntryReader::appendEntryData(const ZIPArchiveEntry& entry, FileHandle& archive, qsizetype readChunk,
                                         qsizetype outputChunk, QByteArray& buffer) {
    ZipEntryDataReader::stream(entry, archive, readChunk, outputChunk,
                               [&](QByteArrayView block) { buffer.append(block); });
}

QByteArray ArchiveEntryReader::loadEntryData(const ZIPArchiveEntry& entry, const QString& archivePath,
                                             qint64 maxBytes) {
    if (entry.isDirectory) throw ArchiveError(ArchiveError::invalidArchiveEntry);
    // The sign is tested before the cast: as quint64, a cap of -1 would become the largest value
    // and let every size pass.
    if (maxBytes < 0 || entry.uncompressedSize > quint64(maxBytes)) throw ArchiveError(ArchiveError::previewTooLarge);
    // The cap bounds the reservation, and the reader never produces more than the declared size.
    if (entry.uncompressedSize > quint64(std::numeric_limits<qsizetype>::max() / 2))
        throw ArchiveError(ArchiveError::previewTooLarge);
    FileHandle archive = FileHandle::forReading(archivePath);
    QByteArray buffer;
    // Reserving the full size up front keeps append() from moving the data to a larger block,
    // which would leave plaintext behind in the old one where wipeInPlace() cannot reach it.
    buffer.reserve(qsizetype(entry.uncompressedSize));
    try {
        appendEntryData(entry, archive, ZipEntryDataReader::kReadChunk, ZipEntryDataReader::kOutputChunk, buffer);
    } catch (...) {
        wipeInPlace(buffer);  // a vault's plaintext, read for a preview
        throw;
    }
    return buffer;
}

QByteArray ArchiveEntryReader::readArchiveEntry(const QString& path, const QString& archivePath, qint64 maxBytes) {
    const QString normalized = ArchivePaths::normalized(path);
    // Held in a local until the entry is read, because `entry` is a pointer obtained from it.
    const ZIPArchiveIndex index = ZIPArchiveIndexCacheStore::shared().index(archivePath);
    const ZIPArchiveEntry* entry = index.entry(normalized);
    if (!entry) throw ZIPArchiveReaderError(ZIPArchiveReaderError::missingEntry);
    try {
        return loadEntryData(*entry, archivePath, maxBytes);
    } catch (const ArchiveError& error) {
        // Only the size refusal gets a message for the user; other archive errors, such as a
        // folder entry, go on unchanged.
        if (error.code() != ArchiveError::previewTooLarge) throw;
        throw SystemError(QStringLiteral("FileService.Archive"), 2002, localized("Önizleme için dosya çok büyük."));
    }
}

std::optional<QByteArray> ArchiveEntryReader::readEntryForPreview(const QString& itemPath, bool isDirectory,
                                                                  const std::optional<QString>& extractionFolder,
                                                                  const std::optional<QString>& archivePath,
                                                                  qint64 maxBytes) {
    if (isDirectory) return std::nullopt;
    if (extractionFolder) {
        try {
            // A path that safeDestination() refuses by throwing ends in the catch below, so the
            // archive is tried instead.
            const QString extracted = ArchivePaths::safeDestination(itemPath, *extractionFolder);
            const QFileInfo info(extracted);
            if (info.isFile() && info.size() <= maxBytes) {
                QFile file(extracted);
                // Unbuffered: the device's own buffer would keep a copy of the plaintext.
                if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
                    // Read at most one byte past the cap, in case the file grew since its size was read.
                    QByteArray bytes = file.read(maxBytes + 1);
                    // With a cap of 100, a file that has grown to 150 bytes gives 101 here, so the
                    // bytes are wiped and the archive is tried.
                    if (file.error() == QFileDevice::NoError && bytes.size() <= maxBytes) return bytes;
                    wipeInPlace(bytes);
                }
            }
        } catch (...) {
            // Falls through to the archive.
        }
    }
    if (!archivePath) return std::nullopt;
    try {
        return readArchiveEntry(itemPath, *archivePath, maxBytes);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace nuvra
