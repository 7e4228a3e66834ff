#pragma once

#include <QString>
#include <optional>

#include "FileService/Extraction/ExtractionTimings.h"
#include "FileService/Extraction/ManifestCheckedExtractor.h"
#include "FileService/Extraction/VerifiedArchiveFigures.h"
#include "Models/ArchiveManifest.h"
#include "Vault/Container/OpenedMainKeys.h"
#include "Vault/VaultReadStatistics.h"

namespace nuvra {

// Extraction of the main volume straight from the vault file, with no decrypted copy of the volume on
// disk. One MAC walk proves the whole container and indexes its records before any record is opened;
// then the ZIP's entries are decrypted, inflated, checked against the manifest (ManifestCheckedExtractor)
// and written in parallel, each job decrypting the records its entries span. So no plaintext reaches
// the destination before the container is proved, and a record changed after the walk is refused.
struct VolumeStreamExtraction {
    // Extracts the user's items of the volume `mainKeys` opened into `destination`, the volume's documents
    // and notes checked, not written. None (nothing written, the walk done) when the volume has too many
    // records to index: the caller then decrypts it the sequential way. Throws the walk's errors
    // (invalidArchiveState for a wrong key or damage), then the extractor's; on any failure nothing this
    // call wrote remains. `timings` and `statistics`, when given, receive where the time went.
    static std::optional<VerifiedArchiveFigures> extract(
        const QString& vaultPath, const OpenedMainKeys& mainKeys, const ArchiveManifest& manifest,
        const QString& destination, const ManifestCheckedExtractor::ProgressCallback& progress = {},
        ExtractionTimings* timings = nullptr, VaultReadStatistics* statistics = nullptr);
};

}  // namespace nuvra
