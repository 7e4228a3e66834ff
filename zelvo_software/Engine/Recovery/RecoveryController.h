#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "Core/SecureBytes.h"
#include "Engine/EngineState.h"
#include "Engine/Operations/OperationOutcome.h"
#include "Models/OperationSummary.h"
#include "Models/RecoveryJob.h"
#include "Models/RecoveryJobRecord.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

class CreationController;
class HealthController;
class NotificationController;
class OpenVaultController;
class OperationController;
class OperationRunner;
class RecoveryJobQueue;
class RecoveryQueueDriver;
class SessionController;
class TaskHandle;
struct RecoveryControllerTestPeer;
struct RecoverySecrets;

// The recovery queue's jobs as the windows see them, in queue order.
using RecoveryJobList = QList<std::shared_ptr<const RecoveryJob>>;

// A comparison job's replay waiting for the second vault's password, which was never kept: the window asks
// for it, its prompt starting with the job's key file.
struct ComparisonPasswordRequest {
    QString jobID;
    QString vaultPath;
    std::optional<QString> keyfile;
    friend bool operator==(const ComparisonPasswordRequest&, const ComparisonPasswordRequest&) = default;
};

// The recovery queue as the windows see it and the replay of its jobs: the queued jobs, the open vault's
// working files left to recover, whether the queue runs and which job it runs; the queue driver's commands and
// the replays, which restart a failed operation under the operation runner. One lives on the GUI thread.
class RecoveryController : public QObject {
    Q_OBJECT

    NUVRA_ENGINE_STATE(nuvra::RecoveryJobList, recoveryJobs, setRecoveryJobs);
    NUVRA_ENGINE_STATE(QStringList, recoveryArtifacts, setRecoveryArtifacts);
    NUVRA_ENGINE_STATE(bool, isRecoveryQueueRunning, setIsRecoveryQueueRunning);
    NUVRA_ENGINE_STATE(std::optional<QString>, activeRecoveryJobID, setActiveRecoveryJobID);
    NUVRA_ENGINE_STATE(std::optional<nuvra::ComparisonPasswordRequest>, pendingComparisonPassword,
                       setPendingComparisonPassword);

public:
    struct Context {
        RecoveryJobQueue& queue;
        // The queue's driver waits while a foreground operation runs and announces a drained queue.
        OperationRunner& runner;
        NotificationController& notifications;
        OperationController& operations;
        // What the replays start again: opening, export, packaging, the health check, the comparison
        // and the report's save.
        OpenVaultController& openVault;
        CreationController& creation;
        HealthController& health;
        SessionController& session;
    };
    explicit RecoveryController(Context context, QObject* parent = nullptr);
    ~RecoveryController() override;

    // --- The queue's state ---

    // Reads the stored queue back; jobs and secrets older than 30 days go (the facade runs it once, at start).
    void loadRecoveryJobs();
    // The queue's running state as its driver publishes it.
    void publishRecoveryQueue(bool isRunning, const std::optional<QString>& activeJobID);
    bool activeRecoveryJobDidFail() const;
    // The queue's run lasts from its start to its end, between its jobs too; a paused run lasts until the job it
    // was running has ended.
    bool isRecoveryRunUnderway() const { return isRecoveryQueueRunning() || activeRecoveryJobID().has_value(); }
    void setActiveRecoveryJobDidFail(bool failed);

    // --- The recovery centre's and the sidebar's commands (RecoveryQueueDriver.h) ---

    // Pausing lets a running replay end.
    void runRecoveryQueue();
    void pauseRecoveryQueue();
    void retryRecoveryJob(const QString& id);
    void removeRecoveryJob(const QString& id);
    void clearRecoveryJobs();

    // --- The replays ---

    // Runs a job's action with every foreground operation it starts tagged with the job's id, once the
    // secrets it names are in memory: at once when they are, else when the keyring's thread has read them
    // (behind the writes queued before, so a deleted secret never comes back); a job no longer active by
    // then, or whose run was paused meanwhile, is not replayed. Exactly one recoveryOperationEnded follows for the job: during the call or later.
    QCoro::Task<> replayRecoveryJob(std::shared_ptr<const RecoveryJob> job);
    // Replays a queued record: restores its locations, secrets and settings, reopens its vault where
    // the operation needs it open, and starts the operation again; or refuses with an alert and marks
    // the running job failed. Returns once the operation has begun or the replay was refused.
    void runRecoveryJob(const RecoveryJobRecord& record);

    // The window's answer to pendingComparisonPassword: the comparison runs as the job's operation. Nothing
    // when no job waits for it any more.
    void answerComparisonPassword(SecureBytes password, const std::optional<QString>& keyfile);
    // The prompt was cancelled (or closed by a lock): the job stays as it was, unfailed, and the queue goes on
    // with the jobs behind it.
    void cancelComparisonPassword();

    // The open vault's working files that exist now become the artifacts a recovery job may need.
    void refreshRecoveryArtifacts();

signals:
    void recoveryOperationEnded(const QString& jobID, nuvra::OperationOutcome outcome);
    // The job's replay was put off by the user: neither run nor failed.
    void recoveryJobPostponed(const QString& jobID);

private:
    friend struct RecoveryControllerTestPeer;

    // The secrets of an account as memory holds them (the replay fetched them first); null without one.
    const RecoverySecrets* secretsOf(const std::optional<QString>& account) const;
    void replayNow(const RecoveryJob& job);
    // Runs `start` as the job's replay: the foreground operation it begins is the job's; when it begins none
    // (and waits for no answer), the replay ends refused.
    void runAsJob(const QString& jobID, const std::function<void()>& start);
    // True when the access payload's vault is the open one; otherwise refuses, or starts reopening it and
    // marks the job failed (the user runs the job again once it is open), and answers false.
    bool reopenRecoveryVaultIfNeeded(const RecoveryArchiveAccessPayload& access);
    // Marks the running job failed and shows the refusal's alert (Turkish keys).
    void refuseRecoveryJob(const char* title, const char* message);
    // What the runner tells of foreground tasks: a task begun while a job's action runs is tagged with the
    // job's id (a replay's earlier operation then ends as cancelled), and the tagged task's end is told
    // to its job.
    void noteOperationStarted(const TaskHandle& task);
    void noteOperationEnded(const TaskHandle& task, OperationOutcome outcome);
    void replaySinglePackaging(const SinglePackagingRecoveryPayload& payload);
    void replayBatchPackaging(const BatchPackagingRecoveryPayload& payload);
    void replayOpening(const RecoveryArchiveAccessPayload& payload);
    void replayExtraction(const ExtractionRecoveryPayload& payload);
    void replayComparison(const ComparisonRecoveryPayload& payload);
    void replayReportExport(const ReportExportRecoveryPayload& payload, const QString& dedupeKey);
    // Puts a packaging job's sources and settings in place of whatever is staged.
    void stagePackagingInputs(const QStringList& roots, const QStringList& hiddenRoots, const QString& notes,
                              CompressionLevel compression, const std::optional<RecoveryScopedURL>& carrierImage);

    struct RecoveryOperation {
        QUuid taskID;
        QString jobID;
    };

    Context m_context;
    std::optional<QString> m_replayingRecoveryJobID;  // set while a job's action runs
    bool m_replayStartedOperation = false;
    bool m_replayAwaitsAnswer = false;                     // the replay asked the window for a password
    std::optional<RecoveryOperation> m_recoveryOperation;  // the foreground task a replay started
    // Last member: it goes first and leaves no connection to a half-destroyed controller.
    std::unique_ptr<RecoveryQueueDriver> m_queueDriver;
};

}  // namespace nuvra
