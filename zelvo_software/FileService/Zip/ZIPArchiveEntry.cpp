/*
 * Finds where an entry's data begins in the archive. The central directory gives only the local
 * header's position, and that header's own name and extra lengths decide how far behind it the
 * data starts.
 */
#include "FileService/Zip/ZIPArchiveEntry.h"

#include "FileService/Planning/ArchiveInput.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Zip/LittleEndian.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "FileService/Zip/ZipFormat.h"

namespace nuvra {

uint64_t ZIPArchiveEntry::dataOffset(FileHandle& archive) const {
    FileArchiveInput input(archive);
    return dataOffset(input);
}

uint64_t ZIPArchiveEntry::dataOffset(ArchiveInput& archive) const {
    namespace local = zipformat::local;
    // Moves the archive's read position, so a caller in the middle of a sequential read must seek
    // again afterwards.
    archive.seek(localHeaderOffset);
    char header[local::kSize];
    const qsizetype n = archive.read(header, sizeof header);
    const QByteArrayView view(header, n);
    const auto signature = uint32LE(view, 0);
    const auto nameLength = uint16LE(view, local::kNameLengthOffset);
    const auto extraLength = uint16LE(view, local::kExtraLengthOffset);
    if (n < local::kSize || signature != local::kSignature || !nameLength || !extraLength)
        throw ZIPArchiveReaderError(ZIPArchiveReaderError::invalidLocalHeader);
    // localHeaderOffset comes from the file; keep the sum from wrapping.
    if (localHeaderOffset > UINT64_MAX - local::kSize - *nameLength - *extraLength)
        throw ZIPArchiveReaderError(ZIPArchiveReaderError::invalidLocalHeader);
    // With ZIP's 30-byte fixed header at offset 100, a 5-byte name and 4 extra bytes, the data
    // starts at 139.
    return localHeaderOffset + local::kSize + *nameLength + *extraLength;
}

}  // namespace nuvra
