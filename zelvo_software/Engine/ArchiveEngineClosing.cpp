// Closing and locking the open vault, its working files, sleep and leaving the foreground, cancelling.

#include <QFileInfo>

#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Health/HealthController.h"
#include "Engine/EngineLog.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {

void ArchiveEngine::lockVault() {
    cancelCurrentOperation();
    m_searchTask.cancel();
    m_textIndexTask.cancel();
    // No list computed for the closed vault may be published afterwards.
    m_filterTask.cancel();
    ++m_filterRevision;
    // A flow that began with this vault and resumes later drops what its worker returned (a finished
    // export stays the user's), and an export still writing stops and removes what it wrote.
    endVaultGeneration();

    setLastOperationSummary(std::nullopt);
    setIsPreviewMode(false);
    setIsLockedByInactivity(false);
    m_previewItems.clear();
    m_galleryItems.clear();
    setFilteredPreviewItems({});
    setArchiveTree({});
    setCurrentFolderPath(std::nullopt);
    setLoadedSecurityHint(std::nullopt);
    setArchiveMetadata(std::nullopt);
    setIsArchiveEncrypted(false);
    setArchiveWarningMessage(std::nullopt);
    setActiveArchiveURL(std::nullopt);
    m_activeArchiveRecoveryContext.reset();  // the password kept for later operations goes with it
    setDetectedCompressionLevel(std::nullopt);
    setSelectedKeyfile(std::nullopt);
    setCarrierImageURL(std::nullopt);
    setSecureNotes(QString());
    setIsHiddenVolumeActive(false);
    setContentSearchMatches({});
    setIsContentSearchRunning(false);
    setActiveTextIndexSnapshot(std::nullopt);
    setIsTextIndexBuilding(false);
    m_health->setLatestComparisonResult(std::nullopt);
    m_health->setLastHealthReport(std::nullopt);
    m_health->setShowVaultHealthPanel(false);
    setLatestMetadataAuditReport(std::nullopt);
    setLoadedArchiveName(QString());
    setSearchText(QString());

    setStatusMessage(localized("Bekleniyor..."));
    setProgressValue(std::nullopt);
    setProgressDetail(std::nullopt);
    discardActiveTemporaryFiles();
    qCInfo(lcArchiveEngine, "vault closed");
}

void ArchiveEngine::discardActiveTemporaryFiles() {
    // The working copy of a large vault takes seconds to overwrite: the engine lets go of it at once and
    // the general worker removes it.
    const QStringList released = releaseActiveTemporaryFiles();
    refreshRecoveryArtifacts();
    removeSecurely(released);
}

QStringList ArchiveEngine::releaseActiveTemporaryFiles() {
    QStringList released;
    for (std::optional<QString>* path : {&m_activeExtractionURL, &m_activeDecryptedArchiveURL})
        if (*path) released.append(*std::exchange(*path, std::nullopt));
    return released;
}

void ArchiveEngine::refreshRecoveryArtifacts() {
    QStringList artifacts;
    for (const std::optional<QString>* path : {&m_activeExtractionURL, &m_activeDecryptedArchiveURL}) {
        if (*path && QFileInfo(**path).exists()) artifacts.append(**path);
    }
    m_recovery->setRecoveryArtifacts(artifacts);
}

void ArchiveEngine::setActiveDecryptedArchive(const std::optional<QString>& path) {
    m_activeDecryptedArchiveURL = path;
    refreshRecoveryArtifacts();
}

void ArchiveEngine::setActiveExtractionFolder(const std::optional<QString>& path) {
    m_activeExtractionURL = path;
    refreshRecoveryArtifacts();
}

OpenVaultItemSource ArchiveEngine::openVaultItemSource() const {
    OpenVaultItemSource source{m_activeExtractionURL, m_activeDecryptedArchiveURL, nullptr, m_isHiddenVolumeActive};
    if (m_activeArchiveRecoveryContext)
        source.context = std::make_shared<const VaultAccessContext>(m_activeArchiveRecoveryContext->copy());
    return source;
}

void ArchiveEngine::handleSystemSleep() {
    // The system sleeps once this returns, so the working files go here, before the vault is closed.
    // (Never a wait on the worker: a job there may itself wait on what this thread does next.)
    for (const QString& path : releaseActiveTemporaryFiles()) FileService::securelyRemoveItem(path);
    refreshRecoveryArtifacts();
    lockVault();
}

void ArchiveEngine::handleAppBackgrounded() {
    if (!m_isPreviewMode || !m_preferences.lockWhenBackgrounded()) return;
    setIsLockedByInactivity(true);
    setStatusMessage(localized("Kasa kilitlendi."));
    setProgressValue(std::nullopt);
    setProgressDetail(std::nullopt);
    setLastOperationSummary(std::nullopt);
}

void ArchiveEngine::cancelCurrentOperation() {
    m_currentTask.cancel();
    setStatusMessage(localized("İptal ediliyor..."));
    setProgressDetail(localized("Aktif görev sonlandırılıyor"));
}

void ArchiveEngine::cancelAllTasks() {
    m_backgroundVerificationTasks.cancelAll();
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
