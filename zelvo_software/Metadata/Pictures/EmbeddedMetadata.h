#pragma once

#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PictureFindings.h"

namespace nuvra::pictures {

// Decoding of the metadata blocks that pictures embed, through exiv2's parsers only (nothing is written
// with exiv2). Every function takes bytes from an untrusted file and never throws.

// An Exif block starting at its TIFF header ("II*\0" or "MM\0*"): EXIF, GPS, maker notes, every text field of
// the first directory (Windows' UCS-2 ones too) and its other byte blocks. The orientation and the layout
// fields yield nothing; a block that names no field counts when its bytes are not all blank.
PictureFindings exifFindings(Bytes tiffBlock);

// The orientation (1 to 8) an Exif block records, or 1 when it has none or an invalid one.
int exifOrientation(Bytes tiffBlock);

// An IPTC-IIM block: IPTC when it holds at least one data set.
PictureFindings iptcFindings(Bytes iimBlock);

// An XMP packet: XMP when its tree holds at least one property; a packet that cannot be parsed counts
// when it is not blank.
PictureFindings xmpFindings(Bytes packet);

// Photoshop image resources ("8BIM" records): IPTC from the IPTC record, maker notes for any other.
PictureFindings photoshopFindings(Bytes resources);

}  // namespace nuvra::pictures
