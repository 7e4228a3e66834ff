#pragma once

#include <tiffio.h>

#include <optional>

#include "Metadata/Pictures/PixelBuffer.h"

namespace nuvra::pictures {

// The current page's samples as stored, at their own 8 or 16 bits, in stored row order, when the page is
// plain gray or RGB (unsigned samples, at most one extra sample, which is then the alpha channel).
// Nothing for any other page, which only libtiff's 8-bit RGBA reader can decode. Throws
// ArchiveError::metadataSanitizationFailed when a plain page cannot be read or is too large.
struct StoredSamples {
    PixelBuffer pixels;
    uint16_t extraKind = EXTRASAMPLE_UNSPECIFIED;  // the source's word on its extra sample, kept as it is
};
std::optional<StoredSamples> readStoredSamples(TIFF* tiff);

}  // namespace nuvra::pictures
