#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <functional>

namespace nuvra {

class ArchiveInput;
class FileHandle;
struct ZIPArchiveEntry;

// Reads the data of ZIP entries: stored or raw deflate, bounded by the sizes of the central
// directory and checked against its CRC-32. The extraction, the in-memory reads and the archive
// verification all go through here.
class ZipEntryDataReader {
public:
    static constexpr qsizetype kReadChunk = 256 * 1024;
    static constexpr qsizetype kOutputChunk = 256 * 1024;

    // Receives each block of uncompressed bytes in order; the view is valid during the call only.
    using Sink = std::function<void(QByteArrayView)>;

    // Streams the uncompressed bytes of `entry` to `sink` (several calls of at most `outputChunk`
    // bytes for deflate, at most `readChunk` for stored entries) and then checks the CRC-32.
    // Seeks `archive` to the entry's data first. Tests cancellation before every block.
    // Throws: ZIPArchiveReaderError::invalidLocalHeader; ZIPArchiveReaderError::overlappingEntries, naming
    // the entry (data past its dataLimit); ArchiveError::unsupportedCompression (method
    // other than 0 and 8, stored sizes that differ); ArchiveError::failedDeserialization (inflate
    // cannot start); ArchiveError::invalidArchiveState (data beyond the end of the file, short data,
    // corrupt deflate data, more or fewer bytes than declared, CRC mismatch); SystemError;
    // TaskCancelled; whatever the sink throws. Its own ArchiveError and ZIPArchiveReaderError failures (and
    // the sink's) name the entry (throwAboutItem), unless they already name an item.
    static void stream(const ZIPArchiveEntry& entry, ArchiveInput& archive, qsizetype readChunk,
                       qsizetype outputChunk, const Sink& sink);
    static void stream(const ZIPArchiveEntry& entry, FileHandle& archive, qsizetype readChunk, qsizetype outputChunk,
                       const Sink& sink);

    // The raw-deflate loop on its own: inflates exactly `compressedSize` bytes read from the
    // archive's current position and hands every produced block to `sink`. The stream must end
    // exactly with the last compressed byte and produce exactly `uncompressedSize` bytes; it fails
    // with ArchiveError::invalidArchiveState as soon as the output would exceed that size, so a
    // hostile entry cannot fill memory or disk. Returns the CRC-32 of the output.
    static uint32_t inflate(ArchiveInput& archive, uint64_t compressedSize, uint64_t uncompressedSize,
                            qsizetype readChunk, qsizetype outputChunk, const Sink& sink);
    static uint32_t inflate(FileHandle& archive, uint64_t compressedSize, uint64_t uncompressedSize,
                            qsizetype readChunk, qsizetype outputChunk, const Sink& sink);

private:
    static void streamUnnamed(const ZIPArchiveEntry& entry, ArchiveInput& archive, qsizetype readChunk,
                              qsizetype outputChunk, const Sink& sink);
};

}  // namespace nuvra
