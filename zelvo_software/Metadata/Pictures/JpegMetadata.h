#pragma once

#include <QByteArray>
#include <optional>

#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PictureCopy.h"
#include "Metadata/Pictures/PictureFindings.h"

namespace nuvra::pictures {

// What a JPEG stream's marker segments carry, and unreadable when it breaks off before its first scan.
// Never throws.
PictureFindings jpegFindings(Bytes file);

// The orientation a JPEG's Exif block records, 1 when none.
int jpegOrientation(Bytes file);

// The same JPEG without metadata, its compressed image data copied byte for byte: only the segments that
// decoding needs stay (frame, tables, scans, JFIF, Adobe, and the ICC profile when `keepIccProfile`), an
// orientation other than 1 is kept in a new Exif block of that one field, and bytes after EOI are dropped.
// Nothing when the stream is malformed.
std::optional<PictureCopy> filterJpeg(Bytes file, bool keepIccProfile);

}  // namespace nuvra::pictures
