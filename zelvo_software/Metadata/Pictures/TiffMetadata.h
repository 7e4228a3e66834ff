#pragma once

#include <QString>

#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PictureFindings.h"

namespace nuvra::pictures {

// What the directories of a TIFF file carry (every page). Never throws; bytes that are no TIFF carry nothing.
PictureFindings tiffFindings(Bytes file);

// Writes the TIFF at `destination` (which must not exist) page by page with only the fields that describe
// the image (and its ICC profile when `keepIccProfile`), the compressed strips or tiles copied unchanged.
// False when the file uses a layout this copy does not take over (the caller then re-encodes); throws
// ArchiveError::metadataSanitizationFailed when the destination cannot be written.
bool copyTiffWithoutMetadata(Bytes file, const QString& destination, bool keepIccProfile);

}  // namespace nuvra::pictures
