#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "Core/Date.h"
#include "Core/SecureBytes.h"
#include "Engine/Creation/NewVaultVerification.h"
#include "Engine/Creation/PackagedVaultVerificationTarget.h"
#include "Engine/Creation/PackagingRequests.h"
#include "Engine/EngineState.h"
#include "Engine/PackagingVerificationPlan.h"
#include "Engine/TaskHandle.h"
#include "FileService/FileService.h"
#include "Models/ArchiveItem.h"
#include "Models/Argon2idParameters.h"
#include "Models/Argon2idSecurityMode.h"
#include "Models/MetadataAuditReport.h"
#include "Models/OperationHistoryEntry.h"
#include "Models/OperationSummary.h"
#include "Models/PackagingSettings.h"
#include "Models/SettingsEnums.h"
#include "Models/StagingSizeSummary.h"
#include "Models/VaultHealthReport.h"
#include "Vault/Container/LocatedHeader.h"

namespace nuvra {

class CancellationToken;
class EnginePreferences;
class EngineWorkers;
class HistoryController;
class NotificationController;
class OperationController;
class OperationRunner;
class RecoveryJobQueue;
class TemporaryStorageController;
class Workspace;
namespace testing {
struct CreationControllerTestPeer;
}

// Making new vaults: what is staged, the settings the next vault gets, the sizes of the staged items,
// the metadata audit before packing, and the packaging flows with their background verification. On the
// GUI thread; the windows read its state and call its operations, which run under the operation runner.
class CreationController : public QObject {
    Q_OBJECT

    NUVRA_ENGINE_STATE(QStringList, stagingURLs, setStagingURLs);
    NUVRA_ENGINE_STATE(QStringList, hiddenStagingURLs, setHiddenStagingURLs);
    NUVRA_ENGINE_STATE(nuvra::CompressionLevel, compressionLevel, setCompressionLevel);
    NUVRA_ENGINE_STATE(nuvra::Argon2idSecurityMode, argon2idSecurityMode, setArgon2idSecurityModeState);
    NUVRA_ENGINE_STATE(std::optional<QString>, carrierImageURL, setCarrierImageURL);
    NUVRA_ENGINE_STATE(QString, secureNotes, setSecureNotes);
    // The packaging sheet opens in this mode next (none: the wizard decides).
    NUVRA_ENGINE_STATE(std::optional<nuvra::PackagingMode>, serviceSuggestedPackagingMode,
                       setServiceSuggestedPackagingMode);
    NUVRA_ENGINE_STATE(std::optional<nuvra::MetadataAuditReport>, latestMetadataAuditReport,
                       setLatestMetadataAuditReport);
    NUVRA_ENGINE_STATE(nuvra::StagingSizeSummary, stagingSizeSummary, setStagingSizeSummary);

public:
    using SizeMeasure = std::function<qint64(const QString& path)>;
    using MetadataAuditGate = std::function<void(const CancellationToken&)>;
    // Where a caller of the engine holds, fails or measures the creation flows; the defaults are the
    // application's own behaviour.
    struct Hooks {
        // Called on the workers at each step of a creation job.
        CreationCheckpoint checkpoint;
        // Called on the worker before the audit reads anything.
        MetadataAuditGate metadataAuditGate;
        // How a staged item's size is measured, off the GUI thread.
        SizeMeasure stagingSizeMeasure = &FileService::recursiveSize;
        // The Argon2id cost of the vaults made, in place of the chosen mode's.
        std::optional<Argon2idParameters> argon2idParameters;
    };
    struct Context {
        OperationRunner& runner;
        OperationController& operations;
        EngineWorkers& workers;
        const EnginePreferences& preferences;
        TemporaryStorageController& temporaryStorage;
        HistoryController& history;
        RecoveryJobQueue& recoveryQueue;
        Workspace& workspace;
        NotificationController& notifications;
        Hooks hooks;
    };
    explicit CreationController(Context context, QObject* parent = nullptr);
    ~CreationController() override;

    // --- The staging lists and the next vault's choices (StagingChoices.cpp) ---

    // Appends a location to the main staging list unless it is there; false when it was.
    bool stageLocation(const QString& path);
    // The same for many at once (a drop): one change of the list, one size and one list refresh, linear
    // in the sizes. Returns how many were appended.
    qsizetype stageLocations(const QStringList& paths);
    // Removes every entry of the main staging list equal to `path`, the others keeping their order, then
    // refreshes sizes and the list; false when none was there.
    bool unstageLocation(const QString& path);
    // The sidebar's: appends an item unless an equal one is there, then recomputes the sizes and the
    // browser's list. False when it was staged already (then nothing is recomputed).
    bool addStagingItem(const QString& path);
    // Empties the main staging list, then refreshes sizes and the list.
    void clearStaging();
    // Appends locations to the hidden staging list unless there, then refreshes sizes; how many were appended.
    qsizetype stageHiddenLocations(const QStringList& paths);
    // Removes every equal entry of the hidden staging list, then refreshes sizes; false when none was there.
    bool unstageHiddenLocation(const QString& path);
    // The packaging sheet opens in this mode next (none: the wizard decides).
    void suggestPackagingMode(const std::optional<PackagingMode>& mode);
    // The compression and carrier picture of the next vault; the notes sealed into it.
    void chooseCompressionLevel(CompressionLevel level);
    void chooseCarrierImage(const std::optional<QString>& path);
    void editSecureNotes(const QString& notes);
    void dismissMetadataAuditReport();
    // The Argon2id cost of the next vault, as the preferences hold it.
    void chooseArgon2idSecurityMode(Argon2idSecurityMode mode);
    // A packaging job's replay: its sources and choices as they were when it began, sizes refreshed.
    void restorePackagingInputs(const QStringList& roots, const QStringList& hiddenRoots, const QString& notes,
                                CompressionLevel compression, const std::optional<QString>& carrierImage);

    // --- Staging sizes and the file manager's hand-over (Staging.cpp) ---

    // Recomputes the staging lists' byte totals 150 ms after the last change, off the GUI thread.
    void refreshStagingSizeSummary();
    // Sums both lists in order; stops walking a list once `token` is cancelled. Any thread.
    static StagingSizeSummary makeStagingSizeSummary(const QStringList& main, const QStringList& hidden,
                                                     const CancellationToken& token, const SizeMeasure& measure);
    // The staged items as the browser lists them without a vault.
    QList<ArchiveItem> makeStagedItems() const;
    // Files handed over by the file manager (a later launch with --stage): staged once each.
    void stageFinderServiceItems(const QStringList& paths);
    // The hand-over as it arrives from outside: each item is first checked off the GUI thread against
    // what packing would refuse (missing, not a file or folder, unreadable); the rest are staged as
    // above and the refused ones are named in one alert.
    void stageHandedOverItems(const QStringList& paths);

    // --- Creating vaults (SinglePackaging.cpp, BatchPackaging.cpp) ---

    // One vault of the staging lists, packed with the request's secrets, key file and settings and the
    // controller's carrier picture and Argon2id cost, verified as the settings say. Returns once the
    // operation has begun or was refused; the task ends with the operation and may be dropped.
    QCoro::Task<> startSinglePackaging(SinglePackagingRequest request);
    // One vault per main staged item, the same way.
    QCoro::Task<> startBatchPackaging(BatchPackagingRequest request);

    // --- The metadata audit before a new vault is packed (MetadataAudit.cpp) ---

    enum class MetadataAuditOutcome { clean, findings, cancelled, failed, refused };
    // Audits the staged items (main and hidden) under `mode` on the general worker as the foreground
    // operation; with findings, latestMetadataAuditReport holds them. A failure is presented here; while
    // another operation runs, the audit is refused as every operation is.
    QCoro::Task<MetadataAuditOutcome> auditStagedMetadata(MetadataProtectionMode mode);
    // Cancels a running audit; nothing otherwise.
    void cancelMetadataAudit();

    // --- Verifying new vaults after their operation (BackgroundVerification.cpp) ---

    // A single vault's check, with what its packaging knew for the texts of a failure.
    struct BackgroundVerificationRequest {
        QString vaultPath;
        SecureBytes password;
        std::optional<QString> keyfilePath;
        SecureBytes hiddenPassword;  // the trimmed one the vault was packed with; empty: none
        qint64 itemCount = 0;
        std::optional<qint64> totalInputSize;
        std::optional<qint64> outputSize;
        CompressionLevel compression = CompressionLevel::normal;
        bool hiddenVolumeMade = false;
        bool notesGiven = false;
    };
    // Registers and starts the check under "single:" and the vault's path, cancelling the one it replaces.
    void scheduleBackgroundVerification(BackgroundVerificationRequest request);
    // Under "batch:" and the folder's path; nothing for an empty list.
    void scheduleBatchBackgroundVerification(QList<PackagedVaultVerificationTarget> targets, SecureBytes password,
                                             std::optional<QString> keyfilePath, QString outputDirectory);
    // Registers a check under `key`, cancelling the one it replaces; the temporary root counts it as an owner.
    TaskHandle startBackgroundVerification(const QString& key);
    // Removes the key only while `task` is still the one registered under it.
    void finishBackgroundVerification(const QString& key, const TaskHandle& task);
    bool hasBackgroundVerifications() const { return !m_backgroundVerificationTasks.isEmpty(); }
    // Quitting or cancelling everything: no background check goes on.
    void cancelBackgroundVerifications() { m_backgroundVerificationTasks.cancelAll(); }
    // The vault closed: its carrier picture, notes and audit report go. No key file is kept here: each
    // packaging request carries its own, and the wizard's draft drops the one chosen there when the
    // session announces the closing (vaultClosed).
    void forgetClosedVault();

signals:
    // The main staging list changed: the browser lists the staged items again.
    void stagedItemsChanged();
    // A new vault was written: the vault open until now closes (its operation goes on).
    void newVaultWritten(const QString& path);
    // The report of a new vault, and the same vault's report once its background check ended.
    void newVaultReported(const nuvra::VaultHealthReport& report);
    void newVaultVerified(const nuvra::VaultHealthReport& report);

private:
    friend struct testing::CreationControllerTestPeer;

    // The creation flows' runs and endings, defined with the flows.
    struct PackagingRunSettings;
    struct SinglePackagingRun;
    struct BatchPackagingRun;
    struct PackagingFailure;
    PackagingRunSettings capturePackagingSettings(PackagingSettings settings, std::optional<QString> keyfile) const;
    // Presents the refusal and says true when the passwords and key file fail the rules; `context` names
    // the step.
    bool refusePasswordConfiguration(const SecureBytes& password, const SecureBytes& hiddenPassword,
                                     const std::optional<QString>& keyfile, const QString& context);
    // Each ends the creation's foreground operation `task`.
    void completeSinglePackaging(const SinglePackagingRun& run, PackagingVerificationPlan plan, const QString& vault,
                                 qint64 vaultSize, const std::optional<VaultHealthCheckResult>& result,
                                 const TaskHandle& task);
    void completeBatchPackaging(BatchPackagingRun& run, const TaskHandle& task);
    void recordPackagingFailure(PackagingFailure failure, const std::exception_ptr& error, const TaskHandle& task);
    // A finished creation's history entry is recorded silently and announced by this one notification:
    // recording it with its own notice as well would tell the user twice.
    void announceCreation(OperationSummary::Kind kind, OperationHistoryEntry::Status status, const QString& title,
                          const QString& message, const QString& path);
    QCoro::Task<> runSingleBackgroundVerification(QString key, TaskHandle task,
                                                  std::shared_ptr<const BackgroundVerificationRequest> request);
    QCoro::Task<> runBatchBackgroundVerification(QString key, TaskHandle task,
                                                 QList<PackagedVaultVerificationTarget> targets,
                                                 std::shared_ptr<const NewVaultCheck> check, QString outputDirectory);
    void applySingleVerification(const BackgroundVerificationRequest& request, const VaultHealthCheckResult& result);
    void applySingleVerificationFailure(const BackgroundVerificationRequest& request, const std::exception_ptr& error);
    // `paths` without what lies in the temporary root; each refused item's text goes to
    // `refusals`, or, without that list, into one alert here.
    QStringList stageableLocations(const QStringList& paths, QStringList* refusals = nullptr);
    void applyStagingSizeSummary(const TaskHandle& task, const QStringList& main, const QStringList& hidden,
                                 const StagingSizeSummary& summary);

    Context m_context;
    TaskSlot m_stagingSizeSummaryTask;
    KeyedTaskSlots m_backgroundVerificationTasks;
    std::optional<TaskHandle> m_metadataAuditTask;
};

}  // namespace nuvra
