// Closing and locking the open vault, its working files, sleep and leaving the foreground, cancelling.

#include <QFileInfo>

#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Session/SessionController.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/EngineLog.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {

void ArchiveEngine::lockVault() {
    cancelCurrentOperation();
    m_openVault->search().cancelRunning();
    // No list computed for the closed vault may be published afterwards.
    m_openVault->cancelFilter();
    // A flow that began with this vault and resumes later drops what its worker returned (a finished
    // export stays the user's), and an export still writing stops and removes what it wrote.
    m_runner->endVaultGeneration();

    m_operations->dismissOperationSummary();
    openVault().setIsPreviewMode(false);
    m_session->clearInactivityLock();
    openVault().setPreviewItems({});
    openVault().setGalleryItems({});
    openVault().setFilteredPreviewItems({});
    openVault().setArchiveTree({});
    openVault().setCurrentFolderPath(std::nullopt);
    openVault().setLoadedSecurityHint(std::nullopt);
    openVault().setArchiveMetadata(std::nullopt);
    openVault().setIsArchiveEncrypted(false);
    openVault().setArchiveWarningMessage(std::nullopt);
    openVault().setActiveArchiveURL(std::nullopt);
    openVault().setActiveArchiveRecoveryContext(std::nullopt);  // the password kept for later operations goes with it
    openVault().setDetectedCompressionLevel(std::nullopt);
    creation().setCarrierImageURL(std::nullopt);
    creation().setSecureNotes(QString());
    openVault().setIsHiddenVolumeActive(false);
    openVault().search().setContentSearchMatches({});
    openVault().search().setIsContentSearchRunning(false);
    openVault().search().setActiveTextIndexSnapshot(std::nullopt);
    openVault().search().setIsTextIndexBuilding(false);
    m_health->setLatestComparisonResult(std::nullopt);
    m_health->setLastHealthReport(std::nullopt);
    m_health->setShowVaultHealthPanel(false);
    creation().setLatestMetadataAuditReport(std::nullopt);
    openVault().setLoadedArchiveName(QString());
    openVault().search().setSearchText(QString());
    // The staged items stay staged: the browser lists them again rather than the closed vault's nothing.
    openVault().refreshFilteredItems();

    m_operations->showStatus(localized("Bekleniyor..."));
    m_operations->clearProgress();
    discardActiveTemporaryFiles();
    emit m_session->vaultClosed();
    qCInfo(lcArchiveEngine, "vault closed");
}

void ArchiveEngine::discardActiveTemporaryFiles() {
    // The working copy of a large vault takes seconds to overwrite: the engine lets go of it at once and
    // the general worker removes it.
    const QStringList released = releaseActiveTemporaryFiles();
    refreshRecoveryArtifacts();
    removeSecurely(released);
}

QStringList ArchiveEngine::releaseActiveTemporaryFiles() { return openVault().releaseWorkingFiles(); }

void ArchiveEngine::refreshRecoveryArtifacts() { m_recovery->setRecoveryArtifacts(openVault().existingWorkingFiles()); }

void ArchiveEngine::handleSystemSleep() {
    // The system sleeps once this returns, so the working files go here, before the vault is closed.
    // (Never a wait on the worker: a job there may itself wait on what this thread does next.)
    for (const QString& path : releaseActiveTemporaryFiles()) FileService::securelyRemoveItem(path);
    refreshRecoveryArtifacts();
    lockVault();
}

void ArchiveEngine::handleAppBackgrounded() {
    if (!openVault().isPreviewMode() || !m_preferences.lockWhenBackgrounded()) return;
    m_session->setIsLockedByInactivity(true);
    m_operations->showLockedStatus();
    m_operations->clearProgress();
    m_operations->dismissOperationSummary();
}

void ArchiveEngine::cancelCurrentOperation() {
    m_runner->cancelTask();
    m_operations->showStatus(localized("İptal ediliyor..."));
    m_operations->showProgressDetail(localized("Aktif görev sonlandırılıyor"));
}

void ArchiveEngine::cancelAllTasks() {
    m_creation->m_backgroundVerificationTasks.cancelAll();
    noteTemporaryStorageOwners();
}

void ArchiveEngine::prepareForQuit() {
    cancelCurrentOperation();
    cancelAllTasks();
    // The process ends next: what the working files held is removed before this returns.
    for (const QString& path : releaseActiveTemporaryFiles()) FileService::securelyRemoveItem(path);
    refreshRecoveryArtifacts();
    FileService::cleanTemporaryStorage(std::nullopt);
    setTemporaryStorageUsage(FileService::temporaryStorageUsage());
}

}  // namespace nuvra
