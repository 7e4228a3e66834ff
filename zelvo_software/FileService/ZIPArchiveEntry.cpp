/*
 * Finds where an entry's stored bytes begin by reading the local header its offset points at,
 * checking it and stepping over it, which moves the archive's read position.
 */
#include "FileService/ZIPArchiveEntry.h"

#include "FileService/FileHandle.h"
#include "FileService/LittleEndian.h"
#include "FileService/ZIPArchiveReaderError.h"

namespace nuvra {

uint64_t ZIPArchiveEntry::dataOffset(FileHandle& archive) const {
    archive.seek(localHeaderOffset);
    char header[30];
    const qsizetype n = archive.read(header, sizeof header);
    const QByteArrayView view(header, n);
    const auto signature = uint32LE(view, 0);
    const auto nameLength = uint16LE(view, 26);
    const auto extraLength = uint16LE(view, 28);
    if (n < 30 || signature != 0x04034b50u || !nameLength || !extraLength)
        throw ZIPArchiveReaderError(ZIPArchiveReaderError::invalidLocalHeader);
    // localHeaderOffset comes from the file; keep the sum from wrapping.
    if (localHeaderOffset > UINT64_MAX - 30 - *nameLength - *extraLength)
        throw ZIPArchiveReaderError(ZIPArchiveReaderError::invalidLocalHeader);
    // Both lengths vary per entry: offset 100 with a 5-byte name and no extra block gives 135.
    return localHeaderOffset + 30 + *nameLength + *extraLength;
}

}  // namespace nuvra
