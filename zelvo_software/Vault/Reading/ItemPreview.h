#pragma once

#include <QString>
#include <optional>

#include "Models/ArchiveItem.h"
#include "Vault/Worker/BackgroundPreviewItemResult.h"

namespace nuvra {

class VolumeDecrypting;
struct VaultAccessContext;

// The folder into which item previews were last extracted when the caller named none, with the
// decrypted archive whose items it holds. It is reused only for requests that read that same archive,
// so nothing of one vault is ever served while another is open.
struct RememberedPreviewFolder {
    std::optional<QString> root;
    std::optional<QString> sourceArchive;
};

// Making one item of the open volume available as a file or folder on disk.
struct ItemPreview {
    // Sources in order: the item already in `extractionRoot` (a file at once; a folder is first
    // completed from the archive when one can be had, since an earlier file preview may have made it
    // only in part), `decryptedArchive`, a new decryption of `context`. The folder to extract into is
    // `extractionRoot`, else the remembered folder of the same archive, else a new "preview-item"
    // folder. Only the entries the folder lacks are extracted. On failure nothing this request made in
    // the temporary root remains. Throws ArchiveError::invalidArchiveState when no source can be had or
    // the item is not there afterwards, pathTraversalDetected, and the decryption's and ZIP errors.
    static BackgroundPreviewItemResult preview(const ArchiveItem& item, const std::optional<QString>& extractionRoot,
                                               const std::optional<QString>& decryptedArchive,
                                               const VaultAccessContext* context, bool isHiddenVolume,
                                               RememberedPreviewFolder& remembered, VolumeDecrypting* decryptor);
};

}  // namespace nuvra
