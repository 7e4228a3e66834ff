#pragma once

#include <cstdint>
#include <optional>

#include "Metadata/Pictures/PictureBytes.h"

namespace nuvra::pictures {

// Where the last byte that a HEIF still picture's structure names ends: its ftyp and meta boxes and the
// data of every item in the file. Nothing when the file holds a track (its samples are not items) or its
// boxes cannot be read as an item list (libheif's reading decides about such a file).
std::optional<uint64_t> heifStructureEnd(Bytes file);

}  // namespace nuvra::pictures
