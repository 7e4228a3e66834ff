/*
 * Builds the byte images of the ZIP records that surround entry data. Each entry gets a local
 * header before its data and a descriptor after it, and the same record later yields its central
 * header. The end records close the archive, in the order zip64 end record, zip64 locator, end
 * record, the first two only where needsZip64End() asks for them. Fields are appended in sequence,
 * so the order of the calls is the layout.
 */
#include "FileService/Zip/ZipRecords.h"

#include <algorithm>

#include "FileService/Zip/LittleEndian.h"
#include "FileService/Zip/ZipFormat.h"

namespace nuvra {

using namespace zipformat;

// The header goes out before the data, so the CRC and final sizes are left to the descriptor. With
// zip64Size the extra block takes 4 + 16 = 20 bytes, so a 5-byte name gives 30 + 5 + 20 = 55
// bytes.
QByteArray ZipRecords::localHeader(const ZipCentralDirectoryRecord& record, bool zip64Size) {
    const uint16_t extraSize = zip64Size ? kExtraHeaderSize + kZip64LocalExtraDataSize : 0;
    QByteArray header;
    header.reserve(local::kSize + record.pathData.size() + extraSize);
    appendLE32(header, local::kSignature);
    appendLE16(header, zip64Size ? kVersionZip64 : kVersionDefault);
    appendLE16(header, record.flags);
    appendLE16(header, record.compressionMethod);
    appendLE16(header, record.dosTime);
    appendLE16(header, record.dosDate);
    appendLE32(header, 0);  // CRC-32: in the data descriptor
    appendLE32(header, zip64Size ? kZip64Marker32 : 0);
    appendLE32(header, zip64Size ? kZip64Marker32 : 0);
    // The length field has 16 bits, so a name must not exceed 65535 bytes or the stored length
    // would wrap.
    appendLE16(header, uint16_t(record.pathData.size()));
    appendLE16(header, extraSize);
    header.append(record.pathData);
    if (zip64Size) {
        appendLE16(header, kZip64ExtraId);
        appendLE16(header, kZip64LocalExtraDataSize);
        appendLE64(header, record.uncompressedSize);
        // The compressed size stays zero here; the descriptor carries the real one.
        appendLE64(header, 0);
    }
    return header;
}

// Takes 24 bytes with zip64 and 16 without. A reader infers the width from the entry's zip64 extra
// block, so `zip64` must agree with the local header; without it both sizes must fit 32 bits.
QByteArray ZipRecords::dataDescriptor(uint32_t crc, uint64_t compressedSize, uint64_t uncompressedSize, bool zip64) {
    QByteArray descriptor;
    descriptor.reserve(descriptor::kZip64Size);
    appendLE32(descriptor, descriptor::kSignature);
    appendLE32(descriptor, crc);
    if (zip64) {
        appendLE64(descriptor, compressedSize);
        appendLE64(descriptor, uncompressedSize);
    } else {
        appendLE32(descriptor, uint32_t(compressedSize));
        appendLE32(descriptor, uint32_t(uncompressedSize));
    }
    return descriptor;
}

void ZipRecords::appendCentralHeader(QByteArray& out, const ZipCentralDirectoryRecord& record) {
    // One flag moves both sizes and the offset to the extra block together, even if only one is
    // large, so its data is always 24 bytes.
    const bool zip64 = record.usesZip64;
    appendLE32(out, central::kSignature);
    appendLE16(out, record.versionNeeded);  // made by
    appendLE16(out, record.versionNeeded);
    appendLE16(out, record.flags);
    appendLE16(out, record.compressionMethod);
    appendLE16(out, record.dosTime);
    appendLE16(out, record.dosDate);
    appendLE32(out, record.crc32);
    appendLE32(out, zip64 ? kZip64Marker32 : uint32_t(record.compressedSize));
    appendLE32(out, zip64 ? kZip64Marker32 : uint32_t(record.uncompressedSize));
    appendLE16(out, uint16_t(record.pathData.size()));
    appendLE16(out, zip64 ? kExtraHeaderSize + kZip64CentralExtraDataSize : 0);
    appendLE16(out, 0);  // comment length
    appendLE16(out, 0);  // disk number
    appendLE16(out, 0);  // internal attributes
    appendLE32(out, record.isDirectory ? kDosDirectoryAttribute : 0);
    appendLE32(out, zip64 ? kZip64Marker32 : uint32_t(record.localHeaderOffset));
    out.append(record.pathData);
    if (zip64) {
        appendLE16(out, kZip64ExtraId);
        appendLE16(out, kZip64CentralExtraDataSize);
        // The format fixes this order, uncompressed size first, which is the reverse of the fixed
        // fields above.
        appendLE64(out, record.uncompressedSize);
        appendLE64(out, record.compressedSize);
        appendLE64(out, record.localHeaderOffset);
    }
}

bool ZipRecords::needsZip64End(uint64_t entryCount, uint64_t directorySize, uint64_t directoryStart, bool anyZip64) {
    // The comparison includes the marker itself: 65534 entries still fit the plain end record,
    // while 65535 would read as "see the zip64 record".
    return entryCount >= kZip64Marker16 || directorySize >= kZip64Marker32 || directoryStart >= kZip64Marker32 ||
           anyZip64;
}

QByteArray ZipRecords::zip64EndRecord(uint64_t entryCount, uint64_t directorySize, uint64_t directoryStart) {
    QByteArray record;
    record.reserve(zip64end::kSize);
    appendLE32(record, zip64end::kSignature);
    // Counts what follows this field: 56 - 12 = 44 bytes.
    appendLE64(record, zip64end::kRemainingSize);
    appendLE16(record, kVersionZip64);  // made by
    appendLE16(record, kVersionZip64);
    appendLE32(record, 0);  // this disk
    appendLE32(record, 0);  // the directory's disk
    // Entries on this disk, then in total; equal because the archive is a single disk.
    appendLE64(record, entryCount);
    appendLE64(record, entryCount);
    appendLE64(record, directorySize);
    appendLE64(record, directoryStart);
    return record;
}

// The offset is where the zip64 end record starts, not the directory. The locator directly
// precedes the end record, which is how readers find it.
QByteArray ZipRecords::zip64Locator(uint64_t zip64EndOffset) {
    QByteArray locator;
    locator.reserve(zip64locator::kSize);
    appendLE32(locator, zip64locator::kSignature);
    appendLE32(locator, 0);  // the zip64 end record's disk
    appendLE64(locator, zip64EndOffset);
    appendLE32(locator, zip64locator::kSingleDisk);
    return locator;
}

QByteArray ZipRecords::endRecord(uint64_t entryCount, uint64_t directorySize, uint64_t directoryStart) {
    // Clamping yields the marker instead of a wrapped number: 70000 entries are stored as 65535,
    // not 4464, and the true count stands in the zip64 end record.
    const uint16_t count = uint16_t(std::min<uint64_t>(entryCount, kZip64Marker16));
    QByteArray end;
    end.reserve(end::kSize);
    appendLE32(end, end::kSignature);
    appendLE16(end, 0);  // this disk
    appendLE16(end, 0);  // the directory's disk
    appendLE16(end, count);
    appendLE16(end, count);
    appendLE32(end, uint32_t(std::min<uint64_t>(directorySize, kZip64Marker32)));
    appendLE32(end, uint32_t(std::min<uint64_t>(directoryStart, kZip64Marker32)));
    appendLE16(end, 0);  // comment length
    return end;
}

}  // namespace nuvra
