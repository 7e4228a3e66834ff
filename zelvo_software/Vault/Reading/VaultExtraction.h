#pragma once

#include <QString>
#include <optional>

#include "Models/ArchiveManifest.h"

namespace nuvra {

// Writing the whole open volume into a folder of the user's choice.
struct VaultExtraction {
    // Creates `destination` (with its parents) and fills it with the volume's items, checked against
    // `manifest` on either road, so that a partial source is never reported as a complete export:
    // - from `extractionFolder` when it holds every item of the manifest (kind and size): each file is
    //   copied while its SHA-256 is compared with the manifest's;
    // - else from `decryptedArchive`, verified against the manifest before its entries are extracted
    //   (CRC-32 per entry) and the tree is checked for its limits.
    // The volume's documents, the secure notes, "__MACOSX" and ".DS_Store" are never written. Neither
    // road possible: ArchiveError::invalidArchiveState (the destination folder exists by then). Files
    // written before a failure stay; files already in the destination are replaced by the volume's.
    static void extractAll(const std::optional<QString>& decryptedArchive,
                           const std::optional<QString>& extractionFolder, const QString& destination,
                           const ArchiveManifest& manifest);

    // True when every item of the manifest lies in `folder` with its kind and size; links never count.
    static bool holdsEveryItem(const QString& folder, const ArchiveManifest& manifest);

    // Passes an export folder holding exactly the manifest's user items: kind, size and SHA-256 of every
    // file, no link, nothing more. Throws ArchiveError::invalidArchiveState otherwise.
    static void verifyExport(const QString& folder, const ArchiveManifest& manifest);

    // Removes the volume's documents, "__MACOSX" and ".DS_Store" directly inside `folder` (securely,
    // links unlinked, never followed). Nothing deeper is touched; never fails.
    static void removeInternalArtifacts(const QString& folder) noexcept;
};

}  // namespace nuvra
