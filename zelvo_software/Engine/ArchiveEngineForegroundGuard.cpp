#include "Core/Localization.h"
#include "Core/UniqueLocations.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"

namespace nuvra {

void ArchiveEngine::restoreOperationStatusAfterLock() {
    if (m_isLockedByInactivity) return;
    m_operations->restoreRunningStatus();
}

void ArchiveEngine::lockByInactivity() {
    setIsLockedByInactivity(true);
    m_operations->showStatus(localized("Kasa kilitlendi."));
    m_operations->dismissOperationSummary();
}

void ArchiveEngine::clearInactivityLock() { setIsLockedByInactivity(false); }

void ArchiveEngine::chooseKeyfile(const std::optional<QString>& path) { creation().setSelectedKeyfile(path); }

void ArchiveEngine::showSecurityHint(const std::optional<QString>& hint) { openVault().setLoadedSecurityHint(hint); }

bool ArchiveEngine::stageLocation(const QString& path) { return stageLocations({path}) > 0; }

qsizetype ArchiveEngine::stageLocations(const QStringList& paths) {
    int appended = 0;
    QStringList next = appendUniqueLocations(creation().stagingURLs(), paths, &appended);
    if (appended == 0) return 0;
    creation().setStagingURLs(next);
    refreshStagingSizeSummary();
    refreshFilteredItems();
    return appended;
}

bool ArchiveEngine::unstageLocation(const QString& path) {
    QStringList remaining = creation().stagingURLs();
    if (remaining.removeAll(path) == 0) return false;
    creation().setStagingURLs(remaining);
    refreshStagingSizeSummary();
    refreshFilteredItems();
    return true;
}

void ArchiveEngine::requestOpenURL(const QString& path) { setPendingOpenURL(path); }

void ArchiveEngine::clearOpenRequest() { setPendingOpenURL(std::nullopt); }

}  // namespace nuvra
