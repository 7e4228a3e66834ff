// Closing and locking the open vault, its working files, sleep, cancelling.

#include "Engine/Session/VaultClosing.h"

#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/SleepSource.h"
#include "Engine/EngineLog.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"
#include "FileService/FileService.h"
#include "FileService/Temporary/SecureRemover.h"
#include "Metadata/Isolation/ReadingChildPool.h"

namespace nuvra {

VaultClosing::VaultClosing(Context context, QObject* parent) : QObject(parent), m_context(context) {
    connect(&m_context.creation, &CreationController::newVaultWritten, this, &VaultClosing::closeVault);
}

void VaultClosing::lockVault() {
    emit vaultLocked();
    cancelCurrentOperation();
    closeVault();
}

void VaultClosing::abandonVault() {
    cancelCurrentOperation();
    close(SecureRemover::abandonedOverwriteDeadline());
}

void VaultClosing::closeVault() { close(std::nullopt); }

void VaultClosing::close(AbandonedUntil abandonedUntil) {
    m_context.openVault.stopWorkOnClosingVault();
    // A flow that began with this vault and resumes later drops what its worker returned (a finished
    // export stays the user's), and an export still writing stops and removes what it wrote.
    m_context.runner.endVaultGeneration();

    m_context.operations.dismissOperationSummary();
    m_context.openVault.leavePreviewMode();
    emit vaultClosing();
    // The gallery's child held the items it drew (its windows closed with the preview mode just now).
    ReadingChildPool::sharedForPreviews()->endChildren();
    m_context.openVault.leaveClosedVault();
    m_context.creation.forgetClosedVault();
    m_context.health.forgetClosedVault();
    // The staged items stay staged: the browser lists them again rather than the closed vault's nothing.
    m_context.openVault.refreshFilteredItems();

    m_context.operations.showStatus(localized("Bekleniyor..."));
    m_context.operations.clearProgress();
    m_context.openVault.discardWorkingFiles(abandonedUntil);
    emit vaultClosed();
    qCInfo(lcArchiveEngine, "vault closed");
}

void VaultClosing::discardActiveTemporaryFiles() { m_context.openVault.discardWorkingFiles(); }

void VaultClosing::subscribeToSleepNotifications(SleepSource& source) {
    m_sleepSources.append(&source);
    connect(&source, &SleepSource::sleeping, this, &VaultClosing::handleSystemSleep);
}

void VaultClosing::handleSystemSleep() {
    // The system sleeps once this returns, so the working files go here, before the vault is closed.
    // (Never a wait on the worker: a job there may itself wait on what this thread does next.)
    m_context.openVault.removeWorkingFilesNow();
    lockVault();
}

void VaultClosing::cancelCurrentOperation() {
    m_context.runner.cancelTask();
    m_context.operations.showCancelling(QString::fromUtf8("İptal ediliyor..."),
                                        QString::fromUtf8("Aktif görev sonlandırılıyor"));
}

void VaultClosing::cancelAllTasks() {
    m_context.creation.cancelBackgroundVerifications();
    m_context.temporaryStorage.noteTemporaryStorageOwners();
}

bool VaultClosing::quittingCutsWorkShort() const {
    return m_context.runner.isBusy() || m_context.creation.hasBackgroundVerifications();
}

void VaultClosing::prepareForQuit() {
    cancelCurrentOperation();
    cancelAllTasks();
    // An export that runs until its vault closes stops too: the process waits for its worker's job.
    m_context.runner.endVaultGeneration();
    // The process ends next: what the working files held is nameless before this returns, and a large
    // copy's overwrite takes no longer than a cancelled job's.
    const auto until = SecureRemover::abandonedOverwriteDeadline();
    m_context.openVault.removeWorkingFilesNow(until);
    // What running jobs still hold there (an export's working copy, a packaging's scrubbed copies) goes as
    // a stop's too, under the same bound.
    FileService::cleanTemporaryStorage(std::nullopt, until);
    m_context.temporaryStorage.measureNow();
}

}  // namespace nuvra
