#pragma once

#include <QtGlobal>
#include <optional>

#include "Core/Date.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// What a verification of both volumes found.
struct VaultHealthCheckResult {
    qint64 fileCount = 0;  // files of the main volume counted by the validation
    qint64 totalSize = 0;
    Date checkedAt;
    std::optional<qint64> archiveSize;  // the vault file's size, when the file system reports it
    std::optional<CompressionLevel> compression;
    qint64 hiddenFileCount = 0;  // 0 without a hidden volume
    qint64 hiddenTotalSize = 0;
    bool hiddenVolumeVerified = false;
};

}  // namespace nuvra
