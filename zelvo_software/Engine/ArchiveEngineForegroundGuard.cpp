#include "Core/Localization.h"
#include "Core/UniqueLocations.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/OpenVaultController.h"

namespace nuvra {

namespace {
constexpr const char* kBusyMessage = NUVRA_TEXT("Devam eden işlem bitmeden yeni bir işlem başlatılamaz.");
}

bool ArchiveEngine::refuseWhileBusy(const QString& title) {
    if (!m_isProcessing) return false;
    // A second operation would take over the status, the progress and the cancel handle of the running
    // one, and its end would clear the cover while the first still works.
    presentAlert(title, QString::fromUtf8(kBusyMessage));
    return true;
}

void ArchiveEngine::restoreOperationStatusAfterLock() {
    if (m_isLockedByInactivity || !m_isProcessing || !m_currentProgressTitleForMetrics) return;
    setStatusMessage(*m_currentProgressTitleForMetrics);
}

void ArchiveEngine::lockByInactivity() {
    setIsLockedByInactivity(true);
    setStatusMessage(localized("Kasa kilitlendi."));
    setLastOperationSummary(std::nullopt);
}

void ArchiveEngine::clearInactivityLock() { setIsLockedByInactivity(false); }

void ArchiveEngine::chooseKeyfile(const std::optional<QString>& path) { setSelectedKeyfile(path); }

void ArchiveEngine::showSecurityHint(const std::optional<QString>& hint) { openVault().setLoadedSecurityHint(hint); }

bool ArchiveEngine::stageLocation(const QString& path) { return stageLocations({path}) > 0; }

qsizetype ArchiveEngine::stageLocations(const QStringList& paths) {
    int appended = 0;
    QStringList next = appendUniqueLocations(m_stagingURLs, paths, &appended);
    if (appended == 0) return 0;
    setStagingURLs(next);
    refreshStagingSizeSummary();
    refreshFilteredItems();
    return appended;
}

bool ArchiveEngine::unstageLocation(const QString& path) {
    QStringList remaining = m_stagingURLs;
    if (remaining.removeAll(path) == 0) return false;
    setStagingURLs(remaining);
    refreshStagingSizeSummary();
    refreshFilteredItems();
    return true;
}

void ArchiveEngine::requestOpenURL(const QString& path) { setPendingOpenURL(path); }

void ArchiveEngine::clearOpenRequest() { setPendingOpenURL(std::nullopt); }

void ArchiveEngine::dismissAlert() { setAppAlert(std::nullopt); }

}  // namespace nuvra
