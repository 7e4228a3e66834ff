#pragma once

#include <QObject>
#include <memory>

#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/DesktopFolderController.h"
#include "Engine/Desktop/DeviceOwnerConfirmation.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Desktop/NotificationController.h"
#include "Engine/Desktop/Workspace.h"
#include "Engine/EnginePreferences.h"
#include "Engine/EngineWorkers.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Engine/Session/SessionController.h"
#include "Engine/Session/VaultClosing.h"
#include "Engine/TaskHandle.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"
#include "Engine/TemporaryStorageOwners.h"
#include "FileService/FileService.h"

namespace nuvra {

class SettingsStore;
class SleepSource;

// The application's one model object, on the GUI thread: it makes the engine's parts, hands each the
// few others it works with, and exposes them to the windows. Heavy work goes to the four serial workers;
// a flow awaits a worker and applies its result on this thread.
class ArchiveEngine : public QObject {
    Q_OBJECT

public:
    // Where a caller holds, fails or measures the flows; the application leaves every one at its default.
    struct Hooks {
        CreationController::Hooks creation;
        HealthController::Hooks health;
        NotificationController::Hooks notifications;
        OpenVaultController::Hooks openVault;
    };
    // With `startServices` false (tests and benchmarks; the application never), construction starts no
    // desktop service, sweeps nothing and only measures the temporary root. `recoverySecrets` says where
    // the recovery queue keeps its secrets (RecoveryJobQueue::SecretKeeping).
    ArchiveEngine(SettingsStore& defaults, bool startServices,
                  RecoveryJobQueue::SecretKeeping recoverySecrets = RecoveryJobQueue::SecretKeeping::keyring,
                  Hooks hooks = {}, QObject* parent = nullptr);
    ~ArchiveEngine() override;

    // --- Preferences ---

    void setArgon2idSecurityMode(Argon2idSecurityMode mode);
    const EnginePreferences& preferences() const { return m_preferences; }

    // --- The operation framework (Operations/), the recovery queue and the workers ---

    OperationController& operations() { return m_operations; }
    const OperationController& operations() const { return m_operations; }
    // The foreground operation's life: its task, the open vault's generation, its begin and its end.
    OperationRunner& runner() { return m_runner; }
    const OperationRunner& runner() const { return m_runner; }
    // The queue every flow's recovery job and secrets go to; the recovery controller runs it.
    RecoveryJobQueue& recoveryQueue() { return m_recoveryQueue; }
    // The four serial workers every flow runs its file work on.
    EngineWorkers& workers() { return m_workers; }

    // --- The engine's parts, each on the GUI thread ---

    HistoryController& history() { return m_history; }
    const HistoryController& history() const { return m_history; }
    TemporaryStorageController& temporaryStorage() { return m_temporaryStorage; }
    const TemporaryStorageController& temporaryStorage() const { return m_temporaryStorage; }
    // Closing and locking the open vault, sleep, cancelling and quitting.
    VaultClosing& closing() { return m_closing; }
    DeviceOwnerConfirmation& deviceOwner() { return m_deviceOwner; }
    // The file manager, the default applications and the clipboard. Tests put their own in place; the
    // engine does not own what is set there.
    Workspace& workspace() { return m_workspace; }
    SessionController& session() { return m_session; }
    const SessionController& session() const { return m_session; }
    NotificationController& notifications() { return m_notifications; }
    const NotificationController& notifications() const { return m_notifications; }
    DesktopFolderController& desktopFolder() { return m_desktopFolder; }
    const DesktopFolderController& desktopFolder() const { return m_desktopFolder; }
    CreationController& creation() { return m_creation; }
    const CreationController& creation() const { return m_creation; }
    HealthController& health() { return m_health; }
    const HealthController& health() const { return m_health; }
    OpenVaultController& openVault() { return m_openVault; }
    const OpenVaultController& openVault() const { return m_openVault; }
    RecoveryController& recovery() { return m_recovery; }
    const RecoveryController& recovery() const { return m_recovery; }

private:
    void loadPreferences();
    void startDesktopServices();

    // First made, so every part can be handed them; stopped first in the destructor.
    // Built from the bottom up (Engine/THREADING.md, "Who may call whom"): each part is handed only parts
    // built before it, and the parts above go first when the engine goes.
    EngineWorkers m_workers;
    EnginePreferences m_preferences;
    Workspace m_workspace;
    DeviceOwnerConfirmation m_deviceOwner;
    TemporaryStorageController m_temporaryStorage;
    RecoveryJobQueue m_recoveryQueue;
    NotificationController m_notifications;
    HistoryController m_history;
    DesktopFolderController m_desktopFolder;
    OperationController m_operations;
    OperationRunner m_runner;
    CreationController m_creation;
    OpenVaultController m_openVault;
    HealthController m_health;
    VaultClosing m_closing;
    SessionController m_session;
    RecoveryController m_recovery;
    TemporaryStorageOwners m_temporaryStorageOwners;
    std::unique_ptr<SleepSource> m_systemSleepSource;
};

}  // namespace nuvra
