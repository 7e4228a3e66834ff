#pragma once

#include <functional>
#include <optional>

#include "Metadata/Pictures/PictureBytes.h"

namespace nuvra::pictures {

// One marker segment of a JPEG stream. `bytes` spans the whole segment from its 0xFF marker byte:
// for SOS also the entropy-coded data after it, for SOI/EOI/RSTn/TEM just the two marker bytes.
struct JpegSegment {
    uint8_t marker = 0;
    Bytes bytes;
    Bytes payload;  // the segment's data after its length field (empty for markers without one)
};

// The marker that starts a scan, the compressed image data, and the one that ends the image.
inline constexpr uint8_t kJpegStartOfScan = 0xDA;
inline constexpr uint8_t kJpegEndOfImage = 0xD9;

enum class JpegWalkExtent { whole, header };

// Walks a JPEG stream segment by segment until EOI (or, for `header`, until the first scan starts, without
// visiting it), checking every length against the bytes left. Stray bytes between segments are skipped
// (and left out of the segments' bytes), as decoders skip them. Returns false when the data is no well-formed
// JPEG (no SOI, a length past the end, no EOI); the visitor has then seen the segments before the fault.
// Bytes after EOI are not visited.
bool walkJpegSegments(Bytes file, const std::function<void(const JpegSegment&)>& visit,
                      JpegWalkExtent extent = JpegWalkExtent::whole);

// Signatures that open APPn payloads.
inline constexpr std::string_view kJfifSignature{"JFIF\0", 5};
inline constexpr std::string_view kExifSignature{"Exif\0\0", 6};
inline constexpr std::string_view kXmpSignature{"http://ns.adobe.com/xap/1.0/\0", 29};
inline constexpr std::string_view kExtendedXmpSignature{"http://ns.adobe.com/xmp/extension/\0", 35};
inline constexpr std::string_view kIccSignature{"ICC_PROFILE\0", 12};
inline constexpr std::string_view kPhotoshopSignature{"Photoshop 3.0\0", 14};
inline constexpr std::string_view kAdobeSignature{"Adobe", 5};

}  // namespace nuvra::pictures
