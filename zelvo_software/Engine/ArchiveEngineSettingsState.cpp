// What the settings window reads and assigns: who owns temporary items now, a fresh measurement of the
// temporary root.

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {

bool ArchiveEngine::isTemporaryStorageInUse() const {
    // Each of these may hold working files in the root (a search or an index build may decrypt the open
    // vault there); emptying the root under them would destroy what they are reading or writing.
    return openVault().isPreviewMode() || m_operations->isProcessing() ||
           m_operations->runningOperationKind().has_value() || openVault().search().isContentSearchRunning() ||
           openVault().search().isTextIndexBuilding() || m_creation->hasBackgroundVerifications() ||
           m_recovery->isRecoveryQueueRunning() || m_recoveryQueueMonitorTask.isRunning() ||
           openVault().activeDecryptedArchiveURL().has_value() || openVault().activeExtractionURL().has_value();
}

void ArchiveEngine::watchTemporaryStorageOwners() {
    const auto note = [this] { noteTemporaryStorageOwners(); };
    for (auto signal : {&OperationController::isProcessingChanged, &OperationController::runningOperationKindChanged})
        connect(&operations(), signal, this, note);
    connect(&openVault(), &OpenVaultController::isPreviewModeChanged, this, note);
    for (auto signal : {&SearchController::isContentSearchRunningChanged,
                        &SearchController::isTextIndexBuildingChanged})
        connect(&openVault().search(), signal, this, note);
    for (auto signal : {&RecoveryController::isRecoveryQueueRunningChanged,
                        &RecoveryController::recoveryArtifactsChanged})
        connect(&recovery(), signal, this, note);
}

void ArchiveEngine::noteTemporaryStorageOwners() {
    const bool inUse = isTemporaryStorageInUse();
    if (inUse == m_temporaryStorageWasInUse) return;
    m_temporaryStorageWasInUse = inUse;
    emit temporaryStorageInUseChanged();
}

// Walking the temporary root reads the disk: the general worker measures it, behind any removal queued
// before, and the usage is published when it is done.
void ArchiveEngine::remeasureTemporaryStorage() { removeSecurely({}); }

}  // namespace nuvra
