#pragma once

#include <QString>
#include <QStringList>

#include "Metadata/MetadataFindings.h"

namespace nuvra {

// Finding labels of a picture (jpg, jpeg, png, heic, tiff), in the current language; empty when the
// file has none or cannot be read as a picture. The ICC profile counts only when asked. Never throws.
QStringList imageMetadataTags(const QString& filePath, bool includeIccProfile);

// The same labels for a mode, the ICC profile counted in the aggressive one; or unreadable for a picture
// whose structure cannot be read (a truncated HEIF file), and in the aggressive mode also for an animated
// PNG whose frames the re-encode cannot read. Nothing for another extension. Never throws.
MetadataFindings imageMetadataFindings(const QString& filePath, bool aggressive);

// Writes a copy of a picture without its metadata at destinationPath (which must not exist) and returns
// true; returns false and writes nothing for any other extension. The source is only read. Throws
// ArchiveError::metadataSanitizationFailed when no clean copy can be made.
bool sanitizeImage(const QString& sourcePath, const QString& destinationPath, bool aggressive);

// Whether sanitizeImage() would make its copy of the picture: its roads run on it as a trial (the lossless
// copy made in the temporary root and removed, a re-encode only decoded). False for any other extension
// and for a picture that cannot be read. Never throws.
bool imageCanBeCleaned(const QString& filePath, bool aggressive);

}  // namespace nuvra
