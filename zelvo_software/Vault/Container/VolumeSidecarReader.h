#pragma once

#include <QString>
#include <optional>

#include "FileService/Planning/VaultSidecarNames.h"
#include "FileService/Extraction/VerifiedArchiveFigures.h"
#include "Models/ArchiveManifest.h"
#include "Models/ArchiveMetadata.h"

namespace nuvra {

// The three documents of a decrypted volume.
struct VolumeSidecars {
    ArchiveManifest manifest;
    std::optional<ArchiveMetadata> metadata;  // absent when missing, too large or undecodable
    QString secureNotes;                      // empty when missing, too large or not UTF-8
};

// Reads the sidecar documents of a decrypted ZIP, validates a decrypted ZIP against its manifest, and
// holds the limits every manifest must respect before anything is built from it.
class VolumeSidecarReader {
public:
    // Caps of the documents read from the ZIP: the catalog's bound, which the writer also applies to the
    // manifest, so every volume the writer produces reads back.
    static constexpr qint64 maximumManifestLength = qint64(VaultSidecarNames::maximumSidecarSize);
    static constexpr qint64 maximumMetadataLength = qint64(VaultSidecarNames::maximumSidecarSize);
    static constexpr qint64 maximumNotesLength = qint64(VaultSidecarNames::maximumSidecarSize);

    // Throws the manifest's read errors (ZIP reader's missing entry, FileService.Archive 2002 over the cap),
    // its decoder's errors and the manifest limits.
    static VolumeSidecars decodeSidecars(const QString& archivePath);

    // Cancellation, the manifest as above, then FileService::verifyArchive with the three sidecar names.
    static VerifiedArchiveFigures validateDecryptedArchive(const QString& archivePath);

    // More than 25,000 entries, a file over 4 GiB or more than 32 GiB in total: extractionLimitExceeded;
    // a negative size: invalidArchiveState; duplicate or unacceptable paths: the path errors.
    static void validateManifestLimits(const ArchiveManifest& manifest);

private:
    static ArchiveManifest readManifest(const QString& archivePath);
};

}  // namespace nuvra
