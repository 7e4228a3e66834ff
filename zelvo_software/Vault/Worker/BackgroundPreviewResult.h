#pragma once

#include <QString>
#include <optional>

#include "Models/ArchiveManifest.h"
#include "Models/ArchiveMetadata.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// What opening a vault on a worker hands to the engine.
struct BackgroundPreviewResult {
    std::optional<QString> hint;  // of the located (outer) header
    ArchiveManifest manifest;
    std::optional<ArchiveMetadata> metadata;  // absent when the decrypted archive carries none
    QString secureNotes;                      // empty when there are none
    int formatVersion = 0;
    CompressionLevel compression = CompressionLevel::normal;
    bool isHiddenVolume = false;
    // The decrypted ZIP, when opening had to decrypt; it belongs to the caller from now on.
    std::optional<QString> decryptedArchiveURL;
};

}  // namespace nuvra
