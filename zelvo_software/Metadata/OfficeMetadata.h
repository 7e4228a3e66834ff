#pragma once

#include <QString>
#include <QStringList>

namespace nuvra {

// Finding labels of an office package (docx, xlsx, pptx), in the current language; empty when none or
// unreadable. Never throws.
QStringList officeMetadataTags(const QString& filePath, bool includeThumbnails);

// Writes a copy of an office package without its properties parts (and thumbnails when aggressive) at
// destinationPath and returns true; false and nothing written for any other extension. Throws
// ArchiveError::metadataSanitizationFailed on failure.
bool sanitizeOfficeDocument(const QString& sourcePath, const QString& destinationPath, bool aggressive);

}  // namespace nuvra
