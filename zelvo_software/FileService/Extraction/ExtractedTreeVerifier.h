#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "Models/ArchiveManifest.h"

namespace nuvra {

// Checks of a tree that an extraction produced, walked without following any symbolic link.
struct ExtractedTreeVerifier {
    // Passes a tree of regular files and folders within the limits (files named like one of
    // `sidecarNames` counted apart, as sidecars).
    static void directoryStatistics(const QString& folder, const QStringList& sidecarNames);
    // Passes a folder holding exactly the manifest's items (kind, size, SHA-256) and the two documents;
    // the notes file may be there or not. Throws ArchiveError::invalidArchiveState otherwise.
    static void verifyExtraction(const QString& folder, const std::vector<ArchiveEntryManifest>& entries,
                                 const QString& metadataFileName, const QString& manifestFileName,
                                 const std::optional<QString>& notesFileName);
    // SHA-256 of a file's content in lower-case hexadecimal, or nothing when it cannot be read.
    static std::optional<QString> sha256Hex(const QString& filePath);
};

}  // namespace nuvra
