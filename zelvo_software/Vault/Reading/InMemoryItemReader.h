#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "Models/ArchiveItem.h"

namespace nuvra {

class ArchiveBackgroundWorker;
struct VaultAccessContext;

// One file of the open volume read into memory for a preview, bounded by `maxBytes`. Sources in order:
// the file in `extractionRoot` when it is there whole, `decryptedArchive`, else the vault itself: its
// main volume is proved by the MAC walk and only the records that hold the central directory and the
// item are decrypted, in memory; no plaintext file is written and no working archive is made.
struct InMemoryItemReader {
    // Throws ArchiveError::extractionLimitExceeded (checked before anything is decrypted when the item's
    // size is known), invalidArchiveState (no source, a folder, missing or damaged item, wrong key), and
    // the header's, derivation's and file system's errors.
    static QByteArray read(const ArchiveItem& item, const std::optional<QString>& extractionRoot,
                           const std::optional<QString>& decryptedArchive, const VaultAccessContext* context,
                           bool isHiddenVolume, qint64 maxBytes, ArchiveBackgroundWorker& worker);
};

}  // namespace nuvra
