#pragma once

#include <cstdint>
#include <optional>

#include "Metadata/Pictures/PictureBytes.h"

namespace nuvra::pictures {

// Where the last byte that a TIFF file's structure names ends: its directories and their values, the
// sub-directories they point to (Exif, GPS, interoperability, SubIFDs), the strips or tiles and an embedded
// JPEG thumbnail. Nothing when the structure cannot be walked (libtiff's reading decides about such a file).
// Classic and BigTIFF, either byte order; the walk is bounded by the file's size and the picture limits.
std::optional<uint64_t> tiffStructureEnd(Bytes file);

}  // namespace nuvra::pictures
