/*
 * Builds the engine's parts from the bottom up, connects them, loads their stored state and then,
 * when asked, starts the desktop services. Where a lower part needs a higher one that is not built
 * yet, it gets a callback or a signal connection through the engine instead of a reference.
 * Teardown runs the other way: the destructor waits for removals, silences outside events and
 * stops the workers, and only then are the members destroyed in reverse order.
 */
#include "Engine/ArchiveEngine.h"

#include <utility>

#include "Core/CancellationToken.h"
#include "Core/SettingsStore.h"
#include "Engine/Desktop/SleepSource.h"
#include "Engine/Desktop/SystemSleepSource.h"
#include "Engine/EngineEnvironment.h"
#include "Platform/DesktopWorkspace.h"

namespace nuvra {

// Several callbacks below name members declared later, such as m_recovery and m_operations.
// Capturing `this` early is fine, but a part must not call its callback from its own constructor,
// when those members do not exist yet. `hooks` is moved from piece by piece, each part taking a
// different member, so no part sees an emptied one.
ArchiveEngine::ArchiveEngine(SettingsStore& defaults, bool startServices,
                             RecoveryJobQueue::SecretKeeping recoverySecrets, Hooks hooks, QObject* parent)
    : QObject(parent),
      m_preferences(defaults),
      m_temporaryStorage({m_workers.background(), [this] { return m_temporaryStorageOwners.anyActive(); },
                          [this] { m_recovery.refreshRecoveryArtifacts(); }}),
      // Every job's action replays its own record here (the queue lives and dies with the engine).
      m_recoveryQueue(
          defaults, [this](const RecoveryJobRecord& record) { m_recovery.runRecoveryJob(record); }, &Date::now,
          recoverySecrets),
      m_notifications({m_preferences, m_workspace, m_recoveryQueue, std::move(hooks.notifications)}),
      m_history({defaults, m_preferences, m_notifications, m_recoveryQueue, m_workspace, m_workers.background()}),
      m_desktopFolder(
          defaults, [this] { return m_preferences.showDesktopFiles(); },
          DesktopFolderController::Reporting{
              [this](const QString& title, const QString& message) { m_operations.presentAlert(title, message); },
              [this](const QString& title, const QString& context, const std::exception_ptr& error) {
                  m_operations.presentFailure(title, context, error);
              }}),
      m_runner(m_operations, m_history, m_recoveryQueue),
      m_creation({m_runner, m_operations, m_workers, m_preferences, m_temporaryStorage, m_history, m_recoveryQueue,
                  m_workspace, m_notifications, std::move(hooks.creation)}),
      m_openVault({m_runner, m_operations, m_workers.background(), m_workers.search(), m_preferences,
                   m_temporaryStorage, m_history, m_recoveryQueue, m_deviceOwner, m_workspace, m_creation,
                   std::move(hooks.openVault)}),
      m_health({m_runner, m_operations, m_workers.background(), m_workers.verification(), m_openVault, m_creation,
                m_temporaryStorage, m_recoveryQueue, m_workspace, std::move(hooks.health)}),
      m_closing({m_runner, m_operations, m_openVault, m_creation, m_health, m_temporaryStorage}),
      m_session({m_operations, m_runner, m_openVault, m_closing, m_deviceOwner, m_workspace, m_preferences}),
      m_recovery(
          {m_recoveryQueue, m_runner, m_notifications, m_operations, m_openVault, m_creation, m_health, m_session}),
      m_temporaryStorageOwners({m_operations, m_openVault, m_creation, m_recovery}) {
    // What the desktop's parts ask of the parts above them.
    connect(&m_history, &HistoryController::openRequested, &m_session,
            [this](const QString& path) { m_session.requestOpenURL(path); });
    // With m_session as the context, the connection ends when the session is destroyed, which
    // happens before m_notifications, declared earlier, goes.
    connect(&m_notifications, &NotificationController::openRequested, &m_session,
            [this](const QString& path) { m_session.requestOpenURL(path); });
    connect(&m_history, &HistoryController::alertRequested, &m_operations, &OperationController::presentAlert);
    connect(&m_notifications, &NotificationController::alertRequested, &m_operations,
            &OperationController::presentAlert);
    connect(&m_temporaryStorage, &TemporaryStorageController::alertRequested, &m_operations,
            &OperationController::presentAlert);
    // Whether the root is in use is published on a real change only.
    m_temporaryStorageOwners.watch(this, [this] { m_temporaryStorage.noteTemporaryStorageOwners(); });

    // Loading follows the connections and the watch, so that whatever it signals already finds its
    // receiver.
    loadPreferences();
    m_history.loadRecentVaults();
    m_history.loadOperationHistory();
    m_recovery.loadRecoveryJobs();
    removeStaleCacheFolders();

    if (!startServices) {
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
    // Stopped while every part still exists: m_workers is the first member and so the last
    // destroyed, and a job still running by then could reach parts already gone.
    m_workers.stop();
}

void ArchiveEngine::loadPreferences() {
    // load() also returns the settings that other parts keep a copy of, and these are passed on
    // here.
    const EnginePreferences::Mirrored mirrored = m_preferences.load();
    m_creation.chooseCompressionLevel(mirrored.compressionLevel);
    m_creation.chooseArgon2idSecurityMode(mirrored.argon2idSecurityMode);
    m_openVault.search().restorePreviewSearchScope(mirrored.previewSearchScope);
}

// The mode has two holders: the creation part, which uses it from now on, and the preferences,
// from which loadPreferences() restores it.
void ArchiveEngine::setArgon2idSecurityMode(Argon2idSecurityMode mode) {
    m_creation.chooseArgon2idSecurityMode(mode);
    m_preferences.storeArgon2idSecurityMode(mode);
}

void ArchiveEngine::startDesktopServices() {
    // The parts were handed m_workspace itself during construction, so the real desktop is put
    // inside it here instead of being passed to each.
    m_workspace.own(std::make_unique<DesktopWorkspace>());
    // Subscribed before start(), so that no early notification goes unheard. The member then keeps
    // the source alive beyond this function and, being declared last, is destroyed before
    // m_closing, which listens to it.
    auto sleepSource = std::make_unique<SystemSleepSource>();
    m_closing.subscribeToSleepNotifications(*sleepSource);
    sleepSource->start();
    m_systemSleepSource = std::move(sleepSource);
    m_desktopFolder.refreshDesktopAccessIfEnabled();
    m_notifications.startDesktopNotifications();
}

}  // namespace nuvra
