#pragma once

// The ZIP record layouts this service writes and reads: signatures, fixed record sizes, field offsets
// and the marker values of the format, each named once.

#include <cstdint>

namespace nuvra::zipformat {

// Versions "needed to extract" and "made by".
constexpr uint16_t kVersionDefault = 20;  // deflate, folders
constexpr uint16_t kVersionZip64 = 45;

// General purpose flags.
constexpr uint16_t kFlagDataDescriptor = 0x0008;  // sizes and CRC follow the data
constexpr uint16_t kFlagUtf8Name = 0x0800;

// Compression methods.
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflate = 8;
// zlib settings of a raw deflate stream (no zlib header), as method 8 stores it.
constexpr int kRawDeflateWindowBits = -15;
constexpr int kDeflateMemoryLevel = 9;

// A 32-bit (16-bit) field holding this value points to the zip64 record or extra block instead.
constexpr uint32_t kZip64Marker32 = 0xFFFFFFFFu;
constexpr uint16_t kZip64Marker16 = 0xFFFF;
// Values above this take zip64 when written (the marker itself included).
constexpr uint64_t kZip64Threshold = 0xFFFFFFFEull;
constexpr uint32_t kMaximumNameLength = 0xFFFF;  // 16-bit length fields
constexpr uint32_t kMaximumCommentLength = 0xFFFF;

// The zip64 extended information extra block: id, data length, then 8-byte values.
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint16_t kExtraHeaderSize = 4;
constexpr uint16_t kZip64LocalExtraDataSize = 16;    // uncompressed and compressed size
constexpr uint16_t kZip64CentralExtraDataSize = 24;  // both sizes and the local header offset

// MS-DOS folder attribute in the external attributes.
constexpr uint32_t kDosDirectoryAttribute = 0x10;

namespace local {
constexpr uint32_t kSignature = 0x04034b50;
constexpr int kSize = 30;  // fixed part, before name and extra
constexpr int kFlagsOffset = 6;
constexpr int kMethodOffset = 8;
constexpr int kCompressedSizeOffset = 18;
constexpr int kUncompressedSizeOffset = 22;
constexpr int kNameLengthOffset = 26;
constexpr int kExtraLengthOffset = 28;
}  // namespace local

namespace descriptor {
constexpr uint32_t kSignature = 0x08074b50;
constexpr int kSize = 16;       // signature, CRC-32, 32-bit sizes
constexpr int kZip64Size = 24;  // signature, CRC-32, 64-bit sizes
}  // namespace descriptor

namespace central {
constexpr uint32_t kSignature = 0x02014b50;
constexpr int kSize = 46;  // fixed part, before name, extra and comment
constexpr int kMethodOffset = 10;
constexpr int kCrcOffset = 16;
constexpr int kCompressedSizeOffset = 20;
constexpr int kUncompressedSizeOffset = 24;
constexpr int kNameLengthOffset = 28;
constexpr int kExtraLengthOffset = 30;
constexpr int kCommentLengthOffset = 32;
constexpr int kExternalAttributesOffset = 38;
constexpr int kLocalHeaderOffsetOffset = 42;
}  // namespace central

namespace zip64end {
constexpr uint32_t kSignature = 0x06064b50;
constexpr int kSize = 56;
constexpr uint64_t kRemainingSize = kSize - 12;  // the record's own size field excludes its first 12 bytes
constexpr int kRemainingSizeOffset = 4;
constexpr int kDiskOffset = 16;
constexpr int kDirectoryDiskOffset = 20;
constexpr int kTotalEntriesOffset = 32;
constexpr int kDirectorySizeOffset = 40;
constexpr int kDirectoryOffsetOffset = 48;
}  // namespace zip64end

namespace zip64locator {
constexpr uint32_t kSignature = 0x07064b50;
constexpr int kSize = 20;
constexpr int kDiskOffset = 4;
constexpr int kRecordOffsetOffset = 8;
constexpr int kTotalDisksOffset = 16;
constexpr uint32_t kSingleDisk = 1;
}  // namespace zip64locator

namespace end {
constexpr uint32_t kSignature = 0x06054b50;
constexpr int kSize = 22;  // fixed part, before the comment
constexpr int kDiskOffset = 4;
constexpr int kDirectoryDiskOffset = 6;
constexpr int kEntriesOnDiskOffset = 8;
constexpr int kTotalEntriesOffset = 10;
constexpr int kDirectorySizeOffset = 12;
constexpr int kDirectoryOffsetOffset = 16;
constexpr int kCommentLengthOffset = 20;
}  // namespace end

}  // namespace nuvra::zipformat
