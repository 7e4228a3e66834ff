#pragma once

#include <QString>
#include <QStringList>

#include "Metadata/MetadataFindings.h"

namespace nuvra {

// Finding labels of a PDF, in the current language; empty when none or unreadable. Never throws.
QStringList pdfMetadataTags(const QString& filePath, bool includeTechnicalFields);

// The same labels, or unreadable for a PDF that cannot be read or that holds a stream inflating past what
// the document can plausibly need. Nothing for another extension. Never throws.
MetadataFindings pdfMetadataFindings(const QString& filePath, bool includeTechnicalFields);

// Writes a copy of a PDF without its document metadata at destinationPath and returns true; false and
// nothing written for any other extension. Throws ArchiveError::metadataSanitizationFailed on failure.
bool sanitizePdf(const QString& sourcePath, const QString& destinationPath);

}  // namespace nuvra
