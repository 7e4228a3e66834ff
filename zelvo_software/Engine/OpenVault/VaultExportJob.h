#pragma once

#include <QString>
#include <optional>

#include "Models/ArchiveManifest.h"
#include "Vault/Reading/ExportOutput.h"
#include "Vault/VaultAccessContext.h"

namespace nuvra {

class ArchiveBackgroundWorker;

// The worker's half of the whole-vault export, run on the general worker's thread.
struct VaultExportJob {
    // Where the content comes from, as the open vault held it when the export began.
    struct Source {
        std::optional<QString> extractionFolder;
        std::optional<QString> decryptedArchive;
    };

    // Whether the export reads the extraction folder: there is no working archive and the folder holds
    // every item; a partly filled folder is never copied.
    static bool usesExtractionFolder(const Source& source, const ArchiveManifest& manifest);

    // The open volume decrypted into a new "preview-materialized" ZIP (0600) in the temporary root; the
    // hidden volume without the key file. On failure nothing of it remains.
    static QString decryptVolume(ArchiveBackgroundWorker& worker, const VaultAccessContext& context, bool hidden);

    // Creates the export folder exclusively at `candidate` or its first free numbered name, fills it from
    // the extraction folder or the archive and verifies it against the manifest (kind, size, SHA-256,
    // nothing more). Returns the folder made. On failure, and on a cancellation that comes before the
    // folder is complete, it removes securely the folder it made, and only that one. A stop (a cancellation)
    // abandons that folder, the partials being written and `workingCopy` (the decrypted archive made for this
    // export, still the caller's otherwise) together: every name goes before any of them is overwritten, and
    // the overwrite is bounded as a stop's (AbandonedFiles). `written` is told once the folder is complete
    // (ExportOutput::contentWritten).
    static QString exportInto(const QString& candidate, const std::optional<QString>& archive,
                              const std::optional<QString>& extractionFolder, const ArchiveManifest& manifest,
                              const std::optional<QString>& workingCopy = std::nullopt,
                              const ExportOutput::WrittenObserver& written = {});
};

}  // namespace nuvra
