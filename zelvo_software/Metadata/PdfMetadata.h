#pragma once

#include <QString>
#include <QStringList>

namespace nuvra {

// Finding labels of a PDF, in the current language; empty when none or unreadable. Never throws.
QStringList pdfMetadataTags(const QString& filePath, bool includeTechnicalFields);

// Writes a copy of a PDF without its document metadata at destinationPath and returns true; false and
// nothing written for any other extension. Throws ArchiveError::metadataSanitizationFailed on failure.
bool sanitizePdf(const QString& sourcePath, const QString& destinationPath);

}  // namespace nuvra
