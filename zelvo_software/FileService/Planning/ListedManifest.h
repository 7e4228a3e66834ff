#pragma once

#include <QHash>
#include <QString>
#include <optional>

#include "FileService/Extraction/VerifiedArchiveFigures.h"
#include "Models/ArchiveManifest.h"

namespace nuvra {

// A vault manifest checked on its own, before any archive entry is looked at: unique canonical paths,
// none named like a sidecar, and the listed files within the limits. Verification and the checked
// extraction both start from it.
struct ListedManifest {
    QString metadataName;
    QString manifestName;
    std::optional<QString> notesName;
    QHash<QString, const ArchiveEntryManifest*> expected;  // by path; points into the manifest
    VerifiedArchiveFigures figures;                        // the listed files' count and bytes

    // Throws ArchiveError (invalidArchiveState, extractionLimitExceeded, the path rules' errors).
    static ListedManifest read(const ArchiveManifest& manifest, const QString& metadataFileName,
                               const QString& manifestFileName, const std::optional<QString>& notesFileName);

    bool isSidecar(const QString& path) const {
        return path == metadataName || path == manifestName || (notesName && path == *notesName);
    }
};

}  // namespace nuvra
