#pragma once

#include <QString>
#include <QStringList>

namespace nuvra {

// Finding labels of an office package (docx, xlsx, pptx), in the current language; empty when none or
// unreadable. Reads the central directory only and writes nothing. Never throws (but cancellation).
QStringList officeMetadataTags(const QString& filePath, bool includeThumbnails);

// Writes a copy of an office package without its properties parts (and thumbnails when aggressive) at
// destinationPath and returns true; false and nothing written for any other extension. On failure nothing
// is left at destinationPath: the ZIP reader's and writer's errors pass unchanged, an unusable package or a
// copy that still shows a removed part is ArchiveError::metadataSanitizationFailed.
bool sanitizeOfficeDocument(const QString& sourcePath, const QString& destinationPath, bool aggressive);

}  // namespace nuvra
