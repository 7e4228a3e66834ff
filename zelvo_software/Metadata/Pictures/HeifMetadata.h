#pragma once

#include <optional>

#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PictureCopy.h"
#include "Metadata/Pictures/PictureFindings.h"

namespace nuvra::pictures {

// What the images of a HEIF file carry: their Exif and XMP items, other metadata items, and colour
// profiles. Never throws; bytes that libheif cannot read (a truncated file) are unreadable.
PictureFindings heicFindings(Bytes file);

// The HEIF file without its Exif, XMP and any other item that is no image, every image's coded data and
// properties (its colour profile too) copied unchanged; nothing when the file uses a layout this copy does
// not take over (the caller then re-encodes).
std::optional<PictureCopy> filterHeic(Bytes file);

}  // namespace nuvra::pictures
