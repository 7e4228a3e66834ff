/*
 * Keeps the inactivity lock over the open vault and hands the actual work to the controllers in
 * its context. Signals from opening and closing a vault clear the lock, and one handler on the
 * lock's change signal updates the status, the preview processes and a change counter. That
 * counter ties an owner confirmation to the lock it was asked under. Other requests are checked
 * here first, then passed on to the vault closing or the workspace services.
 */
#include "Engine/Session/SessionController.h"

#include <QPointer>

#include "Core/Localization.h"
#include "Engine/Desktop/DeviceOwnerConfirmation.h"
#include "Engine/Desktop/Workspace.h"
#include "Engine/EnginePreferences.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpenVault/SearchController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Session/VaultClosing.h"
#include "Engine/VaultPathRules.h"
#include "Metadata/Isolation/ReadingChildPool.h"

namespace nuvra {

SessionController::SessionController(Context context, QObject* parent) : QObject(parent), m_context(context) {
    // Opening a vault and closing one both lift the inactivity lock; the closing is told on.
    connect(&m_context.openVault, &OpenVaultController::vaultOpened, this, &SessionController::clearInactivityLock);
    // Comes early in the closing, so the status restored by lifting the lock is later replaced by
    // the closing's own.
    connect(&m_context.closing, &VaultClosing::vaultClosing, this, &SessionController::clearInactivityLock);
    connect(&m_context.closing, &VaultClosing::vaultClosed, this, &SessionController::vaultClosed);
    connect(this, &SessionController::isLockedByInactivityChanged, this, [this] {
        // Counts locking and unlocking alike, so a lock that was lifted and set again never
        // matches an earlier count.
        ++m_lockChanges;
        if (!m_isLockedByInactivity) m_context.operations.restoreStatusAfterLock();
        // The gallery's child held the items it drew: under the lock it holds nothing.
        if (m_isLockedByInactivity) ReadingChildPool::sharedForPreviews()->endChildren();
    });
}

void SessionController::lockByInactivity() {
    setIsLockedByInactivity(true);
    m_context.operations.showLockedStatus();
    m_context.operations.dismissOperationSummary();
}

void SessionController::clearInactivityLock() { setIsLockedByInactivity(false); }

void SessionController::lockVault() { m_context.closing.lockVault(); }

void SessionController::discardActiveTemporaryFiles() {
    if (m_context.runner.refuseWhileBusy(QStringLiteral("Geçici Dosyaları Temizle"))) return;
    const SearchController& search = m_context.openVault.search();
    // Returns without a message: these readers may still need the working files.
    if (search.isContentSearchRunning() || search.isTextIndexBuilding()) return;
    m_context.closing.discardActiveTemporaryFiles();
}

void SessionController::handleAppBackgrounded() {
    // Without an open preview there is nothing to cover, whatever the setting says.
    if (!m_context.openVault.isPreviewMode() || !m_context.preferences.lockWhenBackgrounded()) return;
    setIsLockedByInactivity(true);
    m_context.operations.showLockedStatus();
    m_context.operations.clearProgress();
    m_context.operations.dismissOperationSummary();
}

void SessionController::revealActiveVaultInFinder() {
    if (m_context.openVault.activeArchiveURL())
        workspaceServices().revealInFileManager({*m_context.openVault.activeArchiveURL()});
}

void SessionController::copyActiveVaultPath() {
    if (!m_context.openVault.activeArchiveURL()) return;
    workspaceServices().copyPathToClipboard(*m_context.openVault.activeArchiveURL());
    m_context.operations.showStatus(localized("Arşiv yolu panoya kopyalandı."));
}

void SessionController::evaluateDeviceOwnerAuthentication(std::function<void(bool)> reply) {
    // Asked from the open vault's lock cover: the prompt names the vault behind it.
    const std::optional<QString> url = m_context.openVault.activeArchiveURL();
    // The answer may come after this controller is gone; the pointer is then null and the reply is
    // false.
    const QPointer<SessionController> self(this);
    const quint64 askedUnder = m_lockChanges;
    m_context.deviceOwner.evaluate(
        {DeviceOwnerPurpose::returnToLockedVault, url ? VaultPathRules::lastPathComponent(*url) : QString()},
        [self, askedUnder, reply = std::move(reply)](bool confirmed) {
            // self is tested before its members are read. If asked at count 1, then unlocked (2)
            // and locked again (3), the lock flag is true but 3 differs from 1, so the late
            // confirmation is answered false.
            reply(confirmed && self && self->m_lockChanges == askedUnder && self->m_isLockedByInactivity);
        });
}

WorkspaceServices& SessionController::workspaceServices() { return m_context.workspace.services(); }

}  // namespace nuvra
