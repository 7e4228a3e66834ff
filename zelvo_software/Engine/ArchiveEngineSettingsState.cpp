// What the settings window reads and assigns: who owns temporary items now, a fresh measurement of the
// temporary root, and the emptied recent-vault list and performance figures.

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {

bool ArchiveEngine::isTemporaryStorageInUse() const {
    // Each of these may hold working files in the root (a search or an index build may decrypt the open
    // vault there); emptying the root under them would destroy what they are reading or writing.
    return m_isPreviewMode || m_isProcessing || m_runningOperationKind.has_value() || m_isContentSearchRunning ||
           m_isTextIndexBuilding || !m_backgroundVerificationTasks.isEmpty() || m_recovery->isRecoveryQueueRunning() ||
           m_recoveryQueueMonitorTask.isRunning() || m_activeDecryptedArchiveURL.has_value() ||
           m_activeExtractionURL.has_value();
}

void ArchiveEngine::watchTemporaryStorageOwners() {
    const auto note = [this] { noteTemporaryStorageOwners(); };
    connect(this, &ArchiveEngine::isPreviewModeChanged, this, note);
    connect(this, &ArchiveEngine::isProcessingChanged, this, note);
    connect(this, &ArchiveEngine::runningOperationKindChanged, this, note);
    connect(this, &ArchiveEngine::isContentSearchRunningChanged, this, note);
    connect(this, &ArchiveEngine::isTextIndexBuildingChanged, this, note);
    connect(m_recovery.get(), &RecoveryController::isRecoveryQueueRunningChanged, this, note);
    connect(m_recovery.get(), &RecoveryController::recoveryArtifactsChanged, this, note);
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
