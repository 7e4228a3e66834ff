/*
 * Reads a picture's width and height from its header bytes without decoding it. The JPEG path lets
 * the segment walker find the frame header, while the PNG path checks the fixed layout of the IHDR
 * chunk itself.
 */
#include "Metadata/Pictures/PictureSize.h"

#include <zlib.h>

#include "Metadata/Pictures/JpegSegments.h"
#include "Metadata/Pictures/PngChunks.h"

namespace nuvra::pictures {

namespace {

// Reads a big-endian number of up to four bytes, so 01 2C gives 300. It checks no bounds: the
// caller must know that offset + width lies within the bytes.
uint32_t headerField(Bytes bytes, size_t offset, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) value = value << 8 | bytes[offset + i];
    return value;
}

// SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
bool isFrameHeader(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

constexpr size_t kIhdrLength = 13;
constexpr uint32_t kLargestPngSide = 0x7FFFFFFF;

}  // namespace

std::optional<PictureSize> jpegSize(Bytes head) {
    std::optional<PictureSize> size;
    const bool wellFormed = walkJpegSegments(
        head,
        [&size](const JpegSegment& segment) {
            // precision (1), height (2), width (2), components (1)
            if (size || !isFrameHeader(segment.marker) || segment.payload.size() < 6) return;
            // A frame header stores the height before the width, hence offset 3 for the width and
            // 1 for the height.
            const PictureSize found{headerField(segment.payload, 3, 2), headerField(segment.payload, 1, 2)};
            if (found.width > 0 && found.height > 0) size = found;
        },
        JpegWalkExtent::header);
    // A size found before a malformed segment is discarded.
    return wellFormed ? size : std::nullopt;
}

std::optional<PictureSize> pngSize(Bytes head) {
    // signature, length, "IHDR", its data, CRC
    const size_t start = kPngSignature.size();
    // 8 signature bytes, 8 of length and type, 13 of data and 4 of CRC: with fewer than 33 bytes
    // the reads below would run past the end.
    if (!startsWith(head, kPngSignature) || head.size() < start + 8 + kIhdrLength + 4) return std::nullopt;
    if (headerField(head, start, 4) != kIhdrLength || !startsWith(head.subspan(start + 4), "IHDR")) return std::nullopt;
    // The CRC covers the type and the data, 17 bytes here, but not the length field.
    const Bytes typeAndData = head.subspan(start + 4, 4 + kIhdrLength);
    const uLong crc = crc32(crc32(0, nullptr, 0), typeAndData.data(), uInt(typeAndData.size()));
    if (headerField(head, start + 8 + kIhdrLength, 4) != uint32_t(crc)) return std::nullopt;
    const PictureSize size{headerField(head, start + 8, 4), headerField(head, start + 12, 4)};
    if (size.width == 0 || size.height == 0 || size.width > kLargestPngSide || size.height > kLargestPngSide)
        return std::nullopt;
    return size;
}

}  // namespace nuvra::pictures
