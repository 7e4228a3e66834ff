#pragma once

#include <QString>
#include <QStringList>

#include "Metadata/MetadataFindings.h"

namespace nuvra {

// Finding labels of an office package (docx, xlsx, pptx), in the current language; empty when none or
// unreadable. Reads the central directory and the local headers (OfficePackageDirectory) and writes nothing.
// Never throws (but cancellation).
QStringList officeMetadataTags(const QString& filePath, bool includeThumbnails);

// The same labels, or unreadable for a package whose directory cannot be read or passes the reader's
// limits (a damaged directory, a part name twice, an absolute name, too many entries), or that a reader
// streaming it sees otherwise (a part the directory does not list or names otherwise). Nothing for another
// extension. Never throws (but cancellation).
MetadataFindings officeMetadataFindings(const QString& filePath, bool includeThumbnails);

// Writes a copy of an office package without its properties parts (and thumbnails when aggressive) at
// destinationPath and returns true; false and nothing written for any other extension. On failure nothing
// is left at destinationPath: the ZIP reader's and writer's errors pass unchanged, an unusable package or a
// copy that still shows a removed part is ArchiveError::metadataSanitizationFailed.
bool sanitizeOfficeDocument(const QString& sourcePath, const QString& destinationPath, bool aggressive);

// Whether sanitizeOfficeDocument() would make its copy: the package's kept entries are read and checked as
// the rewrite reads them, and nothing is written. False for any other extension and for a package that
// cannot be read. Never throws (but cancellation).
bool officeDocumentCanBeCleaned(const QString& filePath, bool aggressive);

}  // namespace nuvra
