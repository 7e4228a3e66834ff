// What the settings window reads and assigns: who owns temporary items now, a fresh measurement of the
// temporary root, and the emptied recent-vault list and performance figures.

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/OpenVaultController.h"

namespace nuvra {

bool ArchiveEngine::isTemporaryStorageInUse() const {
    // Each of these may hold working files in the root (a search or an index build may decrypt the open
    // vault there); emptying the root under them would destroy what they are reading or writing.
    return openVault().isPreviewMode() || m_isProcessing || m_runningOperationKind.has_value() ||
           openVault().search().isContentSearchRunning() || openVault().search().isTextIndexBuilding() ||
           !m_backgroundVerificationTasks.isEmpty() || m_isRecoveryQueueRunning ||
           m_recoveryQueueMonitorTask.isRunning() || openVault().activeDecryptedArchiveURL().has_value() ||
           openVault().activeExtractionURL().has_value();
}

void ArchiveEngine::watchTemporaryStorageOwners() {
    const auto note = [this] { noteTemporaryStorageOwners(); };
    connect(&openVault(), &OpenVaultController::isPreviewModeChanged, this, note);
    connect(this, &ArchiveEngine::isProcessingChanged, this, note);
    connect(this, &ArchiveEngine::runningOperationKindChanged, this, note);
    connect(&openVault().search(), &SearchController::isContentSearchRunningChanged, this, note);
    connect(&openVault().search(), &SearchController::isTextIndexBuildingChanged, this, note);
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

void ArchiveEngine::forgetRecentVaults() {
    setRecentVaults({});
    m_defaults.remove(QString::fromLatin1(EnginePreferences::recentsKey));
}

void ArchiveEngine::clearRecentPerformanceMetrics() { setRecentPerformanceMetrics({}); }

}  // namespace nuvra
