#include "Engine/Session/SessionController.h"

#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/VaultPathRules.h"

namespace nuvra {

SessionController::SessionController(ArchiveEngine& engine, QObject* parent) : QObject(parent), m_engine(engine) {
    connect(this, &SessionController::isLockedByInactivityChanged, this, [this] {
        if (!m_isLockedByInactivity) m_engine.operations().restoreStatusAfterLock();
    });
}

void SessionController::lockByInactivity() {
    setIsLockedByInactivity(true);
    m_engine.operations().showLockedStatus();
    m_engine.operations().dismissOperationSummary();
}

void SessionController::clearInactivityLock() { setIsLockedByInactivity(false); }

void SessionController::showSecurityHint(const std::optional<QString>& hint) {
    m_engine.openVault().setLoadedSecurityHint(hint);
}

void SessionController::lockVault() { m_engine.lockVault(); }

void SessionController::discardActiveTemporaryFiles() { m_engine.discardActiveTemporaryFiles(); }

void SessionController::handleAppBackgrounded() { m_engine.handleAppBackgrounded(); }

void SessionController::revealActiveVaultInFinder() { m_engine.revealActiveVaultInFinder(); }

void SessionController::copyActiveVaultPath() { m_engine.copyActiveVaultPath(); }

void SessionController::evaluateDeviceOwnerAuthentication(std::function<void(bool)> reply) {
    // Asked from the open vault's lock cover: the prompt names the vault behind it.
    const std::optional<QString> url = m_engine.openVault().activeArchiveURL();
    m_engine.evaluateDeviceOwnerAuthentication(
        {DeviceOwnerPurpose::returnToLockedVault, url ? VaultPathRules::lastPathComponent(*url) : QString()},
        std::move(reply));
}

WorkspaceServices& SessionController::workspaceServices() { return m_engine.workspaceServices(); }

}  // namespace nuvra
