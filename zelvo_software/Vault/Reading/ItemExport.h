#pragma once

#include <QString>
#include <optional>

#include "Models/ArchiveItem.h"
#include "Vault/Reading/ExportOutput.h"
#include "Vault/Worker/BackgroundItemExportResult.h"

namespace nuvra {

class VolumeDecrypting;
struct VaultAccessContext;

// Copying one item of the open volume next to a folder of the user's choice.
struct ItemExport {
    // The source is the item in `extractionRoot` (a folder only when `reuseExtractedFolders`; it is first
    // completed from the archive when one can be had), else the entries of `decryptedArchive` or of a new
    // decryption of `context`. The output is written under a hidden partial name in the destination,
    // recorded in the temporary root's journal, and renamed once complete to "<destination>/<name>" or the
    // next free sibling name, never replacing anything; on failure (a cancellation before the output is
    // complete included) the partial and the decrypted copy are removed. The volume's documents, "__MACOSX"
    // and ".DS_Store" are never written.
    // `written` is told once the output's content is all written (ExportOutput::contentWritten).
    // Throws ArchiveError::invalidArchiveState when no source can be had or the archive holds the item
    // as the other kind, pathTraversalDetected, and the decryption's, ZIP and file-system errors.
    static BackgroundItemExportResult exportItem(const ArchiveItem& item, const std::optional<QString>& extractionRoot,
                                                 bool reuseExtractedFolders,
                                                 const std::optional<QString>& decryptedArchive,
                                                 const VaultAccessContext* context, bool isHiddenVolume,
                                                 const QString& destinationFolder, VolumeDecrypting* decryptor,
                                                 const ExportOutput::WrittenObserver& written = {});
};

}  // namespace nuvra
