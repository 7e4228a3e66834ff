#pragma once

#include <QByteArray>
#include <cstdint>

#include "FileService/Zip/ZipCentralDirectoryRecord.h"

namespace nuvra {

// Encodes the records of a streamed ZIP archive (layouts in ZipFormat.h). Zip64 fields appear only
// where a value needs them.
struct ZipRecords {
    // The local header of an entry whose sizes follow in a data descriptor. With `zip64Size` the
    // header carries a zip64 block holding that declared size (the compressed size is not known yet).
    static QByteArray localHeader(const ZipCentralDirectoryRecord& record, bool zip64Size);

    static QByteArray dataDescriptor(uint32_t crc, uint64_t compressedSize, uint64_t uncompressedSize, bool zip64);

    // Appends one central directory header for `record`.
    static void appendCentralHeader(QByteArray& out, const ZipCentralDirectoryRecord& record);

    // Whether the directory needs the zip64 end record and locator.
    static bool needsZip64End(uint64_t entryCount, uint64_t directorySize, uint64_t directoryStart, bool anyZip64);
    static QByteArray zip64EndRecord(uint64_t entryCount, uint64_t directorySize, uint64_t directoryStart);
    static QByteArray zip64Locator(uint64_t zip64EndOffset);
    // The end record; values too large for its fields hold the zip64 markers.
    static QByteArray endRecord(uint64_t entryCount, uint64_t directorySize, uint64_t directoryStart);
};

}  // namespace nuvra
