#pragma once

#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PictureFindings.h"

namespace nuvra::pictures {

// What the images of a HEIF file carry: their Exif and XMP items, other metadata items, and colour
// profiles. Never throws; bytes that libheif cannot read (a truncated file) are unreadable.
PictureFindings heicFindings(Bytes file);

}  // namespace nuvra::pictures
