#include "Engine/ArchiveEngine.h"

#include "Core/CancellationToken.h"
#include "Core/SettingsStore.h"
#include "Engine/Desktop/SleepSource.h"
#include "Engine/Desktop/SystemSleepSource.h"
#include "Engine/EngineEnvironment.h"
#include "Platform/DesktopWorkspace.h"

namespace nuvra {

ArchiveEngine::ArchiveEngine(SettingsStore& defaults, bool startServices, QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_preferences(defaults),
      m_operations(*this),
      m_history(*this, defaults, m_preferences),
      // Every job's action replays its own record here (the queue lives and dies with the engine).
      m_recoveryQueue(defaults, [this](const RecoveryJobRecord& record) { m_recovery.runRecoveryJob(record); }),
      m_temporaryStorage({m_workers.background(), [this] { return temporaryStorageOwnersActive(); },
                          [this] { m_closing.refreshRecoveryArtifacts(); }}),
      m_openVault(*this, m_preferences),
      m_runner(m_operations, m_history, m_recoveryQueue, m_recovery),
      m_notifications(*this),
      m_desktopFolder(defaults, [this] { return m_preferences.showDesktopFiles(); },
                      DesktopFolderController::Reporting{
                          [this](const QString& title, const QString& message) {
                              m_operations.presentAlert(title, message);
                          },
                          [this](const QString& title, const QString& context, const std::exception_ptr& error) {
                              m_operations.presentFailure(title, context, error);
                          }}),
      m_creation(*this),
      m_health(*this),
      m_recovery(*this, m_recoveryQueue),
      m_session({m_operations, m_openVault, m_closing, m_deviceOwner, m_workspace, m_preferences}),
      m_closing({m_runner, m_operations, m_openVault, m_session, m_creation, m_health, m_recovery,
                 m_temporaryStorage}) {
    watchTemporaryStorageOwners();

    loadPreferences();
    m_history.loadRecentVaults();
    m_history.loadOperationHistory();
    m_recovery.loadRecoveryJobs();
    removeStaleCacheFolders();

    if (!startServices || isRunningUnderTestHost()) {
        m_temporaryStorage.measureNow();
        return;
    }
    startDesktopServices();
    m_temporaryStorage.measureNow();
    m_temporaryStorage.sweepStaleTemporaryItems();
}

ArchiveEngine::~ArchiveEngine() {
    // Plaintext queued for removal is removed before the worker that holds the job goes away.
    m_temporaryStorage.waitForRemovals();
    // The watch and the notification server's signals must not reach a half-destroyed engine.
    m_desktopFolder.stopDesktopAccess(false);
    m_notifications.releaseServerResponses();
    m_workers.stop();
}

void ArchiveEngine::loadPreferences() {
    const EnginePreferences::Mirrored mirrored = m_preferences.load();
    m_creation.setCompressionLevel(mirrored.compressionLevel);
    m_creation.setArgon2idSecurityModeState(mirrored.argon2idSecurityMode);
    m_openVault.search().setPreviewSearchScopeState(mirrored.previewSearchScope);
}

void ArchiveEngine::setArgon2idSecurityMode(Argon2idSecurityMode mode) {
    m_creation.setArgon2idSecurityModeState(mode);
    m_preferences.storeArgon2idSecurityMode(mode);
}

void ArchiveEngine::startDesktopServices() {
    m_servicesStarted = true;
    m_workspace.own(std::make_unique<DesktopWorkspace>());
    auto sleepSource = std::make_unique<SystemSleepSource>();
    m_closing.subscribeToSleepNotifications(*sleepSource);
    sleepSource->start();
    m_systemSleepSource = std::move(sleepSource);
    m_desktopFolder.refreshDesktopAccessIfEnabled();
    m_notifications.startDesktopNotifications();
}

bool ArchiveEngine::temporaryStorageOwnersActive() const {
    // Each of these may hold working files in the root (a search or an index build may decrypt the open
    // vault there); emptying the root under them would destroy what they are reading or writing.
    return m_openVault.isPreviewMode() || m_operations.isProcessing() ||
           m_operations.runningOperationKind().has_value() || m_openVault.search().isContentSearchRunning() ||
           m_openVault.search().isTextIndexBuilding() || m_creation.hasBackgroundVerifications() ||
           m_recovery.isRecoveryQueueRunning() || m_recoveryQueueMonitorTask.isRunning() ||
           m_openVault.activeDecryptedArchiveURL().has_value() || m_openVault.activeExtractionURL().has_value();
}

void ArchiveEngine::watchTemporaryStorageOwners() {
    const auto note = [this] { m_temporaryStorage.noteTemporaryStorageOwners(); };
    for (auto signal : {&OperationController::isProcessingChanged, &OperationController::runningOperationKindChanged})
        connect(&m_operations, signal, this, note);
    connect(&m_openVault, &OpenVaultController::isPreviewModeChanged, this, note);
    for (auto signal : {&SearchController::isContentSearchRunningChanged,
                        &SearchController::isTextIndexBuildingChanged})
        connect(&m_openVault.search(), signal, this, note);
    for (auto signal : {&RecoveryController::isRecoveryQueueRunningChanged,
                        &RecoveryController::recoveryArtifactsChanged})
        connect(&m_recovery, signal, this, note);
}

}  // namespace nuvra
