#pragma once

#include <cstdint>
#include <optional>

#include "Metadata/Pictures/PictureBytes.h"

namespace nuvra::pictures {

struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The size a JPEG or PNG picture's header gives, read from the picture's first bytes: for a JPEG every segment
// up to its first scan, well formed, with a frame header of a width and height above zero; for a PNG the IHDR
// chunk right after the signature, its CRC right and both sides within 1 to 2^31 - 1. Nothing when the bytes
// hold no such header (a signature followed by anything else).
std::optional<PictureSize> jpegSize(Bytes head);
std::optional<PictureSize> pngSize(Bytes head);

}  // namespace nuvra::pictures
