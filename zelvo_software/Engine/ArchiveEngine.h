#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "Core/SecureBytes.h"
#include "Engine/Desktop/HistoryNotice.h"
#include "Engine/EnginePreferences.h"
#include "Engine/EngineState.h"
#include "Engine/FlowStamp.h"
#include "Engine/Operations/ForegroundOperationKind.h"
#include "Engine/Operations/FailedOperation.h"
#include "Engine/Operations/OperationOutcome.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Creation/PackagingCompletionMessage.h"
#include "Engine/Creation/PackagingVerificationPlan.h"
#include "Engine/Recovery/RecoveryJobQueue.h"
#include "Engine/TaskHandle.h"
#include "Engine/TemporaryStorageCleanupOutcome.h"
#include "FileService/FileService.h"
#include "FileService/Temporary/TemporaryStorageUsage.h"
#include "Models/OperationHistoryEntry.h"
#include "Models/OperationSummary.h"
#include "Models/RecoveryJobRecord.h"
#include "Platform/DeviceOwnerAnswer.h"
#include "Platform/DeviceOwnerRequest.h"
#include "Platform/WorkspaceServices.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "Vault/Crypto/CryptoService.h"

namespace nuvra {

class DesktopFolderController;
class DeviceOwnerAuthenticator;
class HealthController;
class HistoryController;
class OpenVaultController;
class OperationController;
class RecoveryController;
class NotificationController;
class SessionController;

class SettingsStore;
class SleepSource;
class CreationController;

// Property types whose spelling holds a comma or a class of its own, named once for the property list.

// The application's one model object, on the GUI thread: the state every window observes, the engine's
// own settings, the operation framework, failure reporting, and closing and locking the open vault.
// Views read its properties (each with a change signal) and call its operations; nothing else writes
// them. Heavy work goes to the four serial workers; a flow awaits a worker and applies its result here.
class ArchiveEngine : public QObject {
    Q_OBJECT
    friend struct ArchiveEngineTestPeer;

    // Temporary storage.
    NUVRA_ENGINE_STATE(nuvra::TemporaryStorageUsage, temporaryStorageUsage, setTemporaryStorageUsage);
    NUVRA_ENGINE_STATE(bool, isTemporaryStorageCleanupRunning, setIsTemporaryStorageCleanupRunning);
    NUVRA_ENGINE_STATE(std::optional<QString>, temporaryStorageCleanupMessage, setTemporaryStorageCleanupMessage);

public:
    // With `startServices` false, or inside a test process (kTestHostVariable), construction starts no
    // desktop service, sweeps nothing and only measures the temporary root.
    ArchiveEngine(SettingsStore& defaults, bool startServices, QObject* parent = nullptr);
    ~ArchiveEngine() override;

    // --- Preferences and the verification plan (ArchiveEngine.cpp) ---

    void setArgon2idSecurityMode(Argon2idSecurityMode mode);
    bool autoVerifyAfterPackaging() const { return m_preferences.autoVerifyAfterPackaging(); }
    PackagingVerificationPlan verificationPlan(bool autoVerify, std::optional<qint64> inputBytes,
                                               std::optional<qint64> outputBytes) const {
        return m_preferences.verificationPlan(autoVerify, inputBytes, outputBytes);
    }
    const EnginePreferences& preferences() const { return m_preferences; }

    // --- The operation framework (Operations/OperationController.h) ---
    // Texts are Turkish keys of the string table, looked up when published. A flow begins and ends its
    // foreground operation through the runner; the publishing steps below serve the rest.

    OperationController& operations() { return *m_operations; }
    const OperationController& operations() const { return *m_operations; }
    // The foreground operation's life: its task, the open vault's generation, its begin and its end.
    OperationRunner& runner() { return *m_runner; }
    const OperationRunner& runner() const { return *m_runner; }

    void beginProcessing(const QString& title, const std::optional<QString>& detail = std::nullopt,
                         std::optional<double> progress = std::nullopt,
                         ForegroundOperationKind kind = ForegroundOperationKind::other);
    // Changes only what is given; a progress value is clamped to [0, 1] (NaN reads 0).
    void updateProgress(const std::optional<QString>& title, const std::optional<QString>& detail = std::nullopt,
                        std::optional<double> progress = std::nullopt);
    void finishProcessing(const QString& status);
    void presentAlert(const QString& title, const QString& message);
    static QString packagingCompletionMessage(const PackagingCompletion& completion) {
        return nuvra::packagingCompletionMessage(completion);
    }

    // Logs the failure (context in clear, error text only hashed) and publishes its alert.
    void presentFailure(const QString& title, const QString& context, const std::exception_ptr& error);
    static QString userMessage(const std::exception_ptr& error, const QString& context);

    using FailedOperation = nuvra::FailedOperation;
    // The failure's history entry, its alert and, when it has one, its recovery job.
    void reportOperationFailure(const FailedOperation& operation, const std::exception_ptr& error);

    // Whether recording a history entry also announces it as a completion notification.
    using HistoryNotice = nuvra::HistoryNotice;
    // The history's entry point (Desktop/HistoryController.h); a foreground operation's entry is the runner's.
    void recordHistory(OperationSummary::Kind kind, OperationHistoryEntry::Status status, const QString& title,
                       const QString& message, const std::optional<QString>& path,
                       std::optional<qint64> itemCount = std::nullopt, std::optional<qint64> totalSize = std::nullopt,
                       HistoryNotice notice = HistoryNotice::announce);

    // Hands a failed job to the recovery queue, whose intake de-duplicates it by target, notices a retry
    // that failed again, persists the queue and deletes the secrets of a record it drops.
    void enqueueRecoveryJob(const RecoveryJobRecord& record) { m_recoveryQueue.enqueueRecoveryJob(record); }
    // The queue every flow's recovery job and secrets go to; the recovery controller runs it.
    RecoveryJobQueue& recoveryQueue() { return m_recoveryQueue; }

    // --- Operation history and recent vaults (Desktop/HistoryController.h) ---

    HistoryController& history() { return *m_history; }
    const HistoryController& history() const { return *m_history; }

    // --- Access checks (ArchiveEngineAccess.cpp) ---

    // The rules a new vault's passwords must pass; throws ArchiveError::passwordRequired or
    // ArchiveError::invalidPasswordConfiguration. Passwords are UTF-8.
    static void validatePasswordConfiguration(const SecureBytes& password, const SecureBytes& hiddenPassword,
                                              const std::optional<QString>& keyfilePath);
    // Asks the system to confirm the device's owner for `request` (which vault, and why); `reply` runs
    // exactly once, later, on this thread, and is told refused whenever the check cannot be made,
    // cancelled when the person dismissed the prompt.
    void evaluateDeviceOwnerAuthentication(const DeviceOwnerRequest& request,
                                           std::function<void(DeviceOwnerAnswer)> reply);
    // The same, answered yes or no.
    void evaluateDeviceOwnerAuthentication(const DeviceOwnerRequest& request, std::function<void(bool)> reply);
    QCoro::Task<DeviceOwnerAnswer> authenticateWithBiometrics(DeviceOwnerRequest request);
    // Answers the device-owner confirmation in place of the system's (the application's own prompt,
    // tests); empty restores the system's. A check that answers yes or no never reports a cancel.
    using DeviceOwnerCheck = std::function<void(const DeviceOwnerRequest&, std::function<void(DeviceOwnerAnswer)>)>;
    using YesNoDeviceOwnerCheck = std::function<void(std::function<void(bool)>)>;
    void setDeviceOwnerCheck(DeviceOwnerCheck check) { m_deviceOwnerCheck = std::move(check); }
    void setDeviceOwnerCheck(YesNoDeviceOwnerCheck check);

    // --- Closing, locking and cancelling (ArchiveEngineClosing.cpp) ---

    // Returns at once; the open vault's working files are removed on the general worker.
    void lockVault();
    void discardActiveTemporaryFiles();
    void refreshRecoveryArtifacts();
    void subscribeToSleepNotifications(SleepSource& source);
    void handleSystemSleep();
    void handleAppBackgrounded();
    void cancelCurrentOperation();
    void cancelAllTasks();
    // The quit sequence: cancel the foreground operation and every background verification, discard the
    // open vault's files, then empty the temporary root entirely and measure it again.
    void prepareForQuit();

    // --- Temporary storage (ArchiveEngineTemporaryStorage.cpp) ---

    // Empties the temporary root off the GUI thread; refused while anything may still own an item in it.
    void cleanTemporaryStorage();
    // Removes items that ended instances left and this one's own left for more than 12 hours, off the GUI
    // thread.
    void sweepStaleTemporaryItems();

    // --- The settings window's view of temporary storage (ArchiveEngineSettingsState.cpp) ---
    // What the last clean-up message reports; `none` while there is no message.
    NUVRA_ENGINE_STATE(nuvra::TemporaryStorageCleanupOutcome, temporaryStorageCleanupOutcome,
                       setTemporaryStorageCleanupOutcome);

public:
    // Whether anything may still own an item of the temporary root (an open vault, a foreground
    // operation, a content search, a text-index build, a background verification, the recovery queue,
    // the open vault's working files); a requested clean-up is refused meanwhile.
    bool isTemporaryStorageInUse() const;
    Q_SIGNAL void temporaryStorageInUseChanged();
    // Measures the temporary root on the general worker; temporaryStorageUsage changes when it is done.
    void remeasureTemporaryStorage();

    // --- The desktop around the engine (Desktop/DesktopServices.cpp) ---

    // The file manager, the default applications and the clipboard. Tests put their own in place; the
    // engine does not own what is set here.
    void setWorkspaceServices(WorkspaceServices* workspace) { m_workspace = workspace; }
    WorkspaceServices& workspaceServices();

    // --- The open vault's reveal and copy-path actions (Desktop/DesktopServices.cpp) ---

    void openOrRevealInFinder(const QString& path);
    void revealActiveVaultInFinder();
    void copyActiveVaultPath();

    // --- The inactivity lock, open requests and the window's vault actions (Session/SessionController.h) ---

    SessionController& session() { return *m_session; }
    const SessionController& session() const { return *m_session; }

    // --- Local notifications (Desktop/NotificationController.h) ---

    NotificationController& notifications() { return *m_notificationController; }
    const NotificationController& notifications() const { return *m_notificationController; }

    // --- The Desktop folder (Desktop/DesktopFolderController.h) ---

    DesktopFolderController& desktopFolder() { return *m_desktopFolder; }
    const DesktopFolderController& desktopFolder() const { return *m_desktopFolder; }

    // --- Staging, the settings of new vaults and their packaging (Creation/CreationController.h) ---

    CreationController& creation() { return *m_creation; }
    const CreationController& creation() const { return *m_creation; }

    // --- The open vault's health, comparison and reports (Health/HealthController.h) ---

    HealthController& health() { return *m_health; }
    const HealthController& health() const { return *m_health; }

    // --- The open vault, its browser and its search (OpenVault/OpenVaultController.h) ---

    OpenVaultController& openVault() { return *m_openVault; }
    const OpenVaultController& openVault() const { return *m_openVault; }

    // --- The recovery queue as the windows see it (Recovery/RecoveryController.h) ---

    RecoveryController& recovery() { return *m_recovery; }
    const RecoveryController& recovery() const { return *m_recovery; }

public:
    // --- Flow plumbing for the packaging, opening, search, health and recovery flows ---

    ArchiveBackgroundWorker& backgroundWorker() { return *m_backgroundWorker; }
    ArchiveBackgroundWorker& packagingWorker() { return *m_packagingWorker; }
    ArchiveBackgroundWorker& backgroundVerificationWorker() { return *m_backgroundVerificationWorker; }
    ArchiveBackgroundWorker& searchWorker() { return *m_searchWorker; }

    // The recovery queue's monitor; the foreground task is the runner's.
    TaskHandle startRecoveryQueueMonitor() {
        TaskHandle task = m_recoveryQueueMonitorTask.replace();
        noteTemporaryStorageOwners();
        return task;
    }
    void finishRecoveryQueueMonitor(const TaskHandle& task) {
        m_recoveryQueueMonitorTask.finish(task);
        noteTemporaryStorageOwners();
    }

    // What a flow carries across an await: its task and the open vault it began with.
    using FlowStamp = nuvra::FlowStamp;

    // Awaits a worker's result on the GUI thread. When the flow is no longer wanted by then, the
    // temporary items that `ownedItems` names in the result are removed securely and nothing is
    // returned; the worker's failure is thrown either way.
    template <typename R>
    QCoro::Task<std::optional<R>> adoptWorkerResult(QFuture<R> future, FlowStamp stamp,
                                                    std::function<QStringList(const R&)> ownedItems);

    const CryptoService& cryptoService() const { return m_cryptoService; }
    const FileService& fileService() const { return m_fileService; }

    // Removes securely on the general worker, after what is queued there, so the GUI thread never waits
    // on it; the recovery artifacts and the temporary root's usage follow when it is done.
    void removeSecurely(const QStringList& paths);
    QCoro::Task<> removeSecurelyInBackground(QStringList paths);
    // Publishes the temporary root's usage that a flow measured on its worker.
    void publishTemporaryStorageUsage(const TemporaryStorageUsage& usage) { setTemporaryStorageUsage(usage); }
    // An owner of temporary items began or ended (temporaryStorageInUseChanged fires on a real change).
    void noteTemporaryStorageOwners();

private:
    void loadPreferences();
    void startDesktopServices();
    int m_pendingRemovals = 0;  // removals queued and not yet reported back
    // Lets go of the open vault's working files and names them, for their owner to remove.
    QStringList releaseActiveTemporaryFiles();
    // Follows every owner of temporary items so that temporaryStorageInUseChanged fires on a real change.
    void watchTemporaryStorageOwners();
    void applyCleanup(const TemporaryCleanupResult& result, const TemporaryStorageUsage& usage, bool requested);
    void publishCleanupMessage(const std::optional<QString>& message, TemporaryStorageCleanupOutcome outcome);

    // Plain properties.
    SettingsStore& m_defaults;
    EnginePreferences m_preferences;
    std::unique_ptr<OperationController> m_operations;
    std::unique_ptr<HistoryController> m_history;
    RecoveryJobQueue m_recoveryQueue;
    // The open vault, its browser and its search.
    std::unique_ptr<OpenVaultController> m_openVault;
    // Made on first use: it connects to the system bus.
    std::unique_ptr<DeviceOwnerAuthenticator> m_deviceOwnerAuthenticator;
    std::unique_ptr<OperationRunner> m_runner;
    TaskSlot m_recoveryQueueMonitorTask;
    bool m_temporaryStorageWasInUse = false;
    DeviceOwnerCheck m_deviceOwnerCheck;
    QList<QPointer<SleepSource>> m_sleepSources;
    WorkspaceServices* m_workspace = nullptr;
    std::unique_ptr<WorkspaceServices> m_ownedWorkspace;
    std::unique_ptr<NotificationController> m_notificationController;
    std::unique_ptr<DesktopFolderController> m_desktopFolder;
    std::unique_ptr<CreationController> m_creation;
    std::unique_ptr<HealthController> m_health;
    std::unique_ptr<RecoveryController> m_recovery;
    std::unique_ptr<SessionController> m_session;
    std::unique_ptr<SleepSource> m_systemSleepSource;
    // Whether construction started the desktop's services (and so the real file manager may serve).
    bool m_servicesStarted = false;
    CryptoService m_cryptoService;
    FileService m_fileService;
    std::unique_ptr<ArchiveBackgroundWorker> m_backgroundWorker;
    std::unique_ptr<ArchiveBackgroundWorker> m_packagingWorker;
    std::unique_ptr<ArchiveBackgroundWorker> m_backgroundVerificationWorker;
    std::unique_ptr<ArchiveBackgroundWorker> m_searchWorker;
};

template <typename R>
QCoro::Task<std::optional<R>> ArchiveEngine::adoptWorkerResult(QFuture<R> future, FlowStamp flow,
                                                               std::function<QStringList(const R&)> ownedItems) {
    QPointer<ArchiveEngine> guard(this);
    R result = co_await future;
    if (!guard) {
        // The engine went away meanwhile: nobody will own these.
        if (ownedItems)
            for (const QString& path : ownedItems(result)) FileService::securelyRemoveItem(path);
        co_return std::nullopt;
    }
    if (!m_runner->isStillWanted(flow)) {
        if (ownedItems) removeSecurely(ownedItems(result));
        co_return std::nullopt;
    }
    co_return std::optional<R>(std::move(result));
}

}  // namespace nuvra
