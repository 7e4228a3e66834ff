/*
 * Sets and lifts the inactivity lock, and keeps the file and hint choices and the pending open
 * request that windows hand over. Restoring the running status does nothing while the lock is set,
 * so the lock has to be cleared first.
 */
#include "Core/Localization.h"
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

void ArchiveEngine::requestOpenURL(const QString& path) { setPendingOpenURL(path); }

void ArchiveEngine::clearOpenRequest() { setPendingOpenURL(std::nullopt); }

}  // namespace nuvra
