#pragma once

#include <QString>
#include <memory>

#include "Engine/FlowStamp.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/RecoveryQueue/ExtractionRecovery.h"
#include "Vault/VaultAccessContext.h"

namespace nuvra {

// What a failed or cancelled export (one item, or the whole vault) ends with.
struct OpenVaultController::FailedExport {
    FlowStamp flow;            // the export's task and the vault it began with
    const char* historyTitle;  // Turkish key of its history entry
    const char* context;       // Turkish key: what was being done, for the failure's texts
    QString destination;
    std::shared_ptr<const VaultAccessContext> access;  // the vault it began with; none: no recovery job
    ExtractionRecovery::Job job;                       // its recovery job
};

}  // namespace nuvra
