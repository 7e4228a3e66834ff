#pragma once

#include <QString>
#include <cstdint>

namespace nuvra {

class ArchiveInput;
class FileHandle;

// One entry of a central directory, with its sizes and offsets resolved (zip64 included).
struct ZIPArchiveEntry {
    QString path;  // normalised archive path, without a folder's trailing "/"
    bool isDirectory = false;
    uint32_t crc32 = 0;
    uint16_t compressionMethod = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint64_t localHeaderOffset = 0;
    // Where the next entry's local header begins, as the index found it: the entry's data must end there.
    // The largest value for the last entry and when unknown (an entry not taken from an index).
    uint64_t dataLimit = UINT64_MAX;

    // Absolute offset of the entry's data, read from its local header (name and extra lengths only).
    // Throws ZIPArchiveReaderError::invalidLocalHeader or the file system's error.
    uint64_t dataOffset(ArchiveInput& archive) const;
    uint64_t dataOffset(FileHandle& archive) const;

    friend bool operator==(const ZIPArchiveEntry&, const ZIPArchiveEntry&) = default;
};

}  // namespace nuvra
