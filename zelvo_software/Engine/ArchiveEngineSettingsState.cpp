// What the settings window reads and assigns: who owns temporary items now, a fresh measurement of the
// temporary root.

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Operations/OperationController.h"

namespace nuvra {

bool ArchiveEngine::isTemporaryStorageInUse() const {
    // Each of these may hold working files in the root (a search or an index build may decrypt the open
    // vault there); emptying the root under them would destroy what they are reading or writing.
    return m_isPreviewMode || m_operations->isProcessing() || m_operations->runningOperationKind().has_value() ||
           m_isContentSearchRunning || m_isTextIndexBuilding || !m_backgroundVerificationTasks.isEmpty() ||
           m_isRecoveryQueueRunning || m_recoveryQueueMonitorTask.isRunning() ||
           m_activeDecryptedArchiveURL.has_value() || m_activeExtractionURL.has_value();
}

void ArchiveEngine::watchTemporaryStorageOwners() {
    const auto note = [this] { noteTemporaryStorageOwners(); };
    connect(this, &ArchiveEngine::isPreviewModeChanged, this, note);
    connect(m_operations.get(), &OperationController::isProcessingChanged, this, note);
    connect(m_operations.get(), &OperationController::runningOperationKindChanged, this, note);
    connect(this, &ArchiveEngine::isContentSearchRunningChanged, this, note);
    connect(this, &ArchiveEngine::isTextIndexBuildingChanged, this, note);
    connect(this, &ArchiveEngine::isRecoveryQueueRunningChanged, this, note);
    connect(this, &ArchiveEngine::recoveryArtifactsChanged, this, note);
}

void ArchiveEngine::noteTemporaryStorageOwners() {
    const bool inUse = isTemporaryStorageInUse();
    if (inUse == m_temporaryStorageWasInUse) return;
    m_temporaryStorageWasInUse = inUse;
    emit temporaryStorageInUseChanged();
}

void ArchiveEngine::remeasureTemporaryStorage() { setTemporaryStorageUsage(m_fileService.temporaryStorageUsage()); }

}  // namespace nuvra
