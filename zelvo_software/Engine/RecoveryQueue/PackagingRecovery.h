#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "Models/PackagingSettings.h"
#include "Models/RecoveryJobRecord.h"

namespace nuvra {

// What a failed or cancelled vault creation leaves in the recovery queue: the locations as kept
// locations (path and bookmark), the settings, and the account under which its secrets were stored.
// The passwords themselves never enter a record.
struct PackagingRecoveryRequest {
    QStringList roots;
    QStringList hiddenRoots;  // single vault only
    QString destination;      // the requested vault file (single) or the output folder (batch)
    PackagingSettings settings;
    std::optional<QString> keyfilePath;
    std::optional<QString> carrierImagePath;
    QString secretAccount;
    // The file the job's list shows by name: the vault left in place when one was written and then
    // failed, else the destination.
    std::optional<QString> writtenVault;
};

namespace PackagingRecovery {

// "Kasa oluşturmayı yeniden dene", deduplicated by "single-pack:" and the requested destination.
RecoveryJobRecord singlePackagingRecord(const PackagingRecoveryRequest& request);
// "Toplu kasa işlemini yeniden dene", deduplicated by "batch-pack:" and the output folder.
RecoveryJobRecord batchPackagingRecord(const PackagingRecoveryRequest& request);

}  // namespace PackagingRecovery

}  // namespace nuvra
