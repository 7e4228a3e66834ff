/*
 * Restarts failed operations from their queued records and tells the queue how each restart ended.
 * A replay first waits for the job's secrets, then runs the job's action inside runAsJob, which
 * marks the job's id for as long as the action runs. An operation the runner reports as started
 * during that time is tied to the id, and its end is passed on as recoveryOperationEnded. The
 * replay functions resolve saved locations, look up secrets and then either hand a request to the
 * controller that does the work or refuse with an alert. The queue holds the jobs, the active id
 * and the failed flag; this object mirrors the first two for the windows.
 */
#include "Engine/Recovery/RecoveryController.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <utility>

#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/NotificationController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryQueueDriver.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Engine/Session/SessionController.h"

namespace nuvra {

namespace {

using Role = RecoveryJobQueue::LocationRole;

// The replays pass Role::destination for the file a job will write (a new vault, a report).
// Sources, key files and output folders keep the default role.
std::optional<QString> resolved(const std::optional<RecoveryScopedURL>& location, Role role = Role::existingItem) {
    return RecoveryJobQueue::resolveRecoveryURL(location, role);
}

// Every location resolved, in order; nothing when any of them no longer resolves.
std::optional<QStringList> resolvedAll(const std::vector<RecoveryScopedURL>& locations) {
    // An empty input gives an empty list, not nothing, so a job without hidden roots still passes
    // the callers' checks. With three locations of which the second does not resolve, the first
    // path is dropped, the third is not tried and the answer is nothing.
    QStringList paths;
    for (const RecoveryScopedURL& location : locations) {
        std::optional<QString> path = resolved(location);
        if (!path) return std::nullopt;
        paths.append(std::move(*path));
    }
    return paths;
}

// A member of the envelope as the operation takes it: absent reads as empty.
SecureBytes secretOf(const std::optional<SecureBytes>& member) {
    return member ? SecureBytes::copyOf(member->view()) : SecureBytes();
}

// Makes two spellings of one path comparable: "/data/x/../a" and "/data/a" both become "/data/a".
// Symbolic links are not followed, so a vault reached through a link differs from the same vault
// reached directly.
QString standardized(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

RecoveryController::RecoveryController(Context context, QObject* parent) : QObject(parent), m_context(context) {
    connect(&m_context.queue, &RecoveryJobQueue::recoveryJobsChanged, this,
            [this] { setRecoveryJobs(m_context.queue.recoveryJobs()); });
    connect(&m_context.queue, &RecoveryJobQueue::activeRecoveryJobIDChanged, this, [this] {
        // The mirrored id is updated first because the check below compares the prompt's job with
        // it. When no job is active the comparison is unequal too, so the prompt goes.
        setActiveRecoveryJobID(m_context.queue.activeRecoveryJobID());
        // A job removed or cleared while its prompt is up: nothing waits for the answer any more.
        if (pendingComparisonPassword() && pendingComparisonPassword()->jobID != activeRecoveryJobID())
            setPendingComparisonPassword(std::nullopt);
    });
    connect(&m_context.runner, &OperationRunner::operationStarted, this, &RecoveryController::noteOperationStarted);
    connect(&m_context.runner, &OperationRunner::operationEnded, this, &RecoveryController::noteOperationEnded);
    connect(&m_context.openVault, &OpenVaultController::workingFilesChanged, this,
            &RecoveryController::refreshRecoveryArtifacts);
    connect(&m_context.notifications, &NotificationController::retryRequested, this,
            &RecoveryController::retryRecoveryJob);
    // The driver receives a reference to this controller, so it is made once the context is stored
    // and the connections stand. The queue commands below use it without a null check; it has to
    // exist for as long as they can be called.
    m_queueDriver = std::make_unique<RecoveryQueueDriver>(
        RecoveryQueueDriver::Context{*this, m_context.queue, m_context.runner, m_context.notifications});
}

// Defined here because the header only declares RecoveryQueueDriver, and the unique_ptr needs the
// complete type to delete it.
RecoveryController::~RecoveryController() = default;

void RecoveryController::loadRecoveryJobs() {
    m_context.queue.loadRecoveryJobs();
    // Set directly, so the list is current when this returns, whether or not the load signals a
    // change.
    setRecoveryJobs(m_context.queue.recoveryJobs());
}

// The running flag is set here, but the active id goes to the queue and comes back through
// activeRecoveryJobIDChanged. The flag goes first, so that whoever reacts to the new id already
// sees the new running state.
void RecoveryController::publishRecoveryQueue(bool isRunning, const std::optional<QString>& activeJobID) {
    setIsRecoveryQueueRunning(isRunning);
    m_context.queue.setActiveRecoveryJobID(activeJobID);
}

bool RecoveryController::activeRecoveryJobDidFail() const { return m_context.queue.activeRecoveryJobDidFail(); }

void RecoveryController::setActiveRecoveryJobDidFail(bool failed) {
    m_context.queue.setActiveRecoveryJobDidFail(failed);
}

void RecoveryController::runRecoveryQueue() { m_queueDriver->run(); }

void RecoveryController::pauseRecoveryQueue() { m_queueDriver->pause(); }

void RecoveryController::retryRecoveryJob(const QString& id) { m_queueDriver->retry(id); }

void RecoveryController::removeRecoveryJob(const QString& id) { m_queueDriver->remove(id); }

void RecoveryController::clearRecoveryJobs() { m_queueDriver->clear(); }

// Which foreground operation a replay started, and how it ended, told to the queue's driver under the
// job's id.
void RecoveryController::noteOperationStarted(const TaskHandle& task) {
    if (m_recoveryOperation) {
        // A newer operation replaces (and so cancels) the one a replay started.
        const QString jobID = std::exchange(m_recoveryOperation, std::nullopt)->jobID;
        // The old tag is cleared before the signal, so a receiver that acts on the queue at once
        // does not meet an operation already reported as ended.
        emit recoveryOperationEnded(jobID, OperationOutcome::cancelled);
    }
    // The id is set only while runAsJob is inside the job's action, so an operation the user
    // starts at another time gets no tag. This relies on the runner announcing the start before
    // the starting call returns.
    if (m_replayingRecoveryJobID) {
        m_recoveryOperation = RecoveryOperation{task.id(), *m_replayingRecoveryJobID};
        m_replayStartedOperation = true;
    }
}

void RecoveryController::noteOperationEnded(const TaskHandle& task, OperationOutcome outcome) {
    // Only the tagged task may end the job. If operation A was replaced by B, A was already
    // reported as cancelled when B started; A's own end then finds no tag, or B's id, and is
    // ignored instead of being reported twice.
    if (!m_recoveryOperation || m_recoveryOperation->taskID != task.id()) return;
    const QString jobID = std::exchange(m_recoveryOperation, std::nullopt)->jobID;
    emit recoveryOperationEnded(jobID, outcome);
}

void RecoveryController::refreshRecoveryArtifacts() {
    setRecoveryArtifacts(m_context.openVault.existingWorkingFiles());
}

// The job is taken by value as a shared pointer, which keeps it alive in the coroutine's frame
// while the keyring is read, even if the queue drops it meanwhile.
QCoro::Task<> RecoveryController::replayRecoveryJob(std::shared_ptr<const RecoveryJob> job) {
    const QPointer<RecoveryController> self(this);
    // The keyring is read on its own thread; the replay goes on from the event loop once it answers (at
    // once when memory holds the secrets).
    QCoro::Task<bool> fetching =
        m_context.queue.fetchRecoverySecrets(RecoveryJobQueue::recoverySecretAccounts(job->record()));
    const bool fetched = co_await fetching;
    // The controller may have been destroyed during the wait, so `self` is tested before any
    // member is touched.
    if (!self || !fetched) co_return;
    // Removed or cleared meanwhile, or the run was paused before the job began: it is not started, and its
    // driver lets it go unfailed.
    if (m_context.queue.activeRecoveryJobID() != job->id() || !isRecoveryQueueRunning()) {
        emit recoveryOperationEnded(job->id(), OperationOutcome::refused);
        co_return;
    }
    replayNow(*job);
}

// The lambda may hold the job by reference because runAsJob calls it before returning and does not
// keep it.
void RecoveryController::replayNow(const RecoveryJob& job) {
    runAsJob(job.id(), [&job] { job.run(); });
}

// Three outcomes are possible once `start` returns. If an operation began, its end is reported by
// noteOperationEnded. If the replay asked for a password, the report waits for the answer. If
// neither happened, as after a refusal with an alert, the job is reported as refused here, since
// no later event would do it.
void RecoveryController::runAsJob(const QString& jobID, const std::function<void()>& start) {
    m_replayingRecoveryJobID = jobID;
    // A flag apart from m_recoveryOperation is needed: an operation that starts and ends within
    // `start` has already cleared that member and reported its end, and must not be reported as
    // refused as well.
    m_replayStartedOperation = false;
    m_replayAwaitsAnswer = false;
    start();
    // Cleared before the signal below, so that an operation begun by one of its receivers is not
    // tagged with this job.
    m_replayingRecoveryJobID.reset();
    // Read on its own line so that it is cleared in every case; inside the condition below, the &&
    // would skip it whenever an operation had started.
    const bool awaits = std::exchange(m_replayAwaitsAnswer, false);
    if (!std::exchange(m_replayStartedOperation, false) && !awaits)
        emit recoveryOperationEnded(jobID, OperationOutcome::refused);
}

// The request is copied and the prompt cleared first, so a second answer finds nothing to do. The
// key file used is the one in the answer, not the one the prompt began with.
void RecoveryController::answerComparisonPassword(SecureBytes password, const std::optional<QString>& keyfile) {
    const std::optional<ComparisonPasswordRequest> request = pendingComparisonPassword();
    if (!request) return;
    setPendingComparisonPassword(std::nullopt);
    if (m_context.queue.activeRecoveryJobID() != request->jobID) return;
    // The replay that asked has already returned, so the job's id is put up again for the
    // comparison to be tagged. The password is moved out of a reference capture, which works
    // because `start` is called exactly once, before runAsJob returns.
    runAsJob(request->jobID, [&] {
        m_context.health.compareVaults({request->vaultPath, std::move(password), keyfile});
    });
}

void RecoveryController::cancelComparisonPassword() {
    const std::optional<ComparisonPasswordRequest> request = pendingComparisonPassword();
    if (!request) return;
    setPendingComparisonPassword(std::nullopt);
    // The failed flag is left alone and recoveryJobPostponed is sent in place of
    // recoveryOperationEnded. A request whose job is no longer active is dropped without a signal.
    if (m_context.queue.activeRecoveryJobID() == request->jobID) emit recoveryJobPostponed(request->jobID);
}

// Replaying a queued recovery job: its locations, secrets and settings are put back, its vault reopened
// where the operation needs it open, and the same operation started again; or it is refused with an alert
// and the job is marked failed, so that the queue stops and keeps it.

void RecoveryController::runRecoveryJob(const RecoveryJobRecord& record) {
    const RecoveryJobPayload& payload = record.payload;
    // Each get<>() is dereferenced at once, so its type must match the case it stands under. A new
    // kind of payload needs its own case here: without one nothing starts, and runAsJob reports
    // the job as refused.
    switch (payload.payloadCase()) {
        case RecoveryJobPayload::Case::singlePackaging:
            replaySinglePackaging(*payload.get<SinglePackagingRecoveryPayload>());
            return;
        case RecoveryJobPayload::Case::batchPackaging:
            replayBatchPackaging(*payload.get<BatchPackagingRecoveryPayload>());
            return;
        case RecoveryJobPayload::Case::opening:
            replayOpening(*payload.get<RecoveryArchiveAccessPayload>());
            return;
        case RecoveryJobPayload::Case::extraction:
            replayExtraction(*payload.get<ExtractionRecoveryPayload>());
            return;
        case RecoveryJobPayload::Case::comparison:
            replayComparison(*payload.get<ComparisonRecoveryPayload>());
            return;
        case RecoveryJobPayload::Case::healthCheck:
            // When the vault has to be reopened first, no check starts in this run; the job's next
            // run finds the vault open and starts it.
            if (reopenRecoveryVaultIfNeeded(payload.get<HealthCheckRecoveryPayload>()->archiveContext))
                m_context.health.startHealthCheck();
            return;
        case RecoveryJobPayload::Case::reportExport:
            replayReportExport(*payload.get<ReportExportRecoveryPayload>(), record.dedupeKey);
            return;
    }
}

// The pointer is borrowed from the queue's memory. The replays use it before they return and copy
// what they pass on, and new callers should not keep it across an await.
const RecoverySecrets* RecoveryController::secretsOf(const std::optional<QString>& account) const {
    return account ? m_context.queue.transientRecoverySecrets(*account) : nullptr;
}

// Starts no operation, so runAsJob reports the job as refused afterwards. The flag is what tells
// this failure from a job that was removed or paused before it began, which ends as refused
// without it.
void RecoveryController::refuseRecoveryJob(const char* title, const char* message) {
    setActiveRecoveryJobDidFail(true);
    m_context.operations.presentAlert(QString::fromUtf8(title), QString::fromUtf8(message));
}

void RecoveryController::stagePackagingInputs(const QStringList& roots, const QStringList& hiddenRoots,
                                              const QString& notes, CompressionLevel compression,
                                              const std::optional<RecoveryScopedURL>& carrierImage) {
    m_context.creation.restorePackagingInputs(roots, hiddenRoots, notes, compression, resolved(carrierImage));
}

void RecoveryController::replaySinglePackaging(const SinglePackagingRecoveryPayload& payload) {
    const std::optional<QString> destination = resolved(payload.destinationURL, Role::destination);
    const RecoverySecrets* secrets = secretsOf(payload.secretAccount);
    if (!destination || !secrets) {
        refuseRecoveryJob(NUVRA_TEXT("Kurtarma Hazır"),
                          NUVRA_TEXT("Bu kasa işi için gerekli bilgiler eksik. İsterseniz işi kaldırıp yeniden "
                                     "başlatabilirsiniz."));
        return;
    }
    SecureBytes password = secretOf(secrets->primaryPassword);
    SecureBytes hiddenPassword = secretOf(secrets->secondaryPassword);
    const QString notes = secrets->secureNotes ? QString::fromUtf8(secrets->secureNotes->view()) : QString();
    const std::optional<QStringList> roots = resolvedAll(payload.roots);
    const std::optional<QStringList> hiddenRoots = resolvedAll(payload.hiddenRoots);
    // Both lists are resolved before anything is staged, so a refusal leaves the sources staged in
    // the window as they were.
    if (!roots || !hiddenRoots) {
        refuseRecoveryJob(NUVRA_TEXT("Kaynak Dosya Eksik"),
                          NUVRA_TEXT("Kurtarma kuyruğundaki kasa için bazı kaynak dosyalar artık bulunamıyor."));
        return;
    }
    // The request below names no source files, so they have to be staged before packaging starts.
    stagePackagingInputs(*roots, *hiddenRoots, notes, payload.settings.compression, payload.carrierImageURL);
    m_context.creation.startSinglePackaging(
        {*destination, std::move(password), std::move(hiddenPassword), resolved(payload.keyfileURL), payload.settings});
}

void RecoveryController::replayBatchPackaging(const BatchPackagingRecoveryPayload& payload) {
    const std::optional<QString> outputDirectory = resolved(payload.outputDirectory);
    const RecoverySecrets* secrets = secretsOf(payload.secretAccount);
    if (!outputDirectory || !secrets) {
        refuseRecoveryJob(NUVRA_TEXT("Kurtarma Hazır"),
                          NUVRA_TEXT("Bu toplu kasa işi için gerekli bilgiler eksik. İsterseniz işi kaldırıp "
                                     "yeniden başlatabilirsiniz."));
        return;
    }
    SecureBytes password = secretOf(secrets->primaryPassword);
    const std::optional<QStringList> roots = resolvedAll(payload.roots);
    if (!roots) {
        refuseRecoveryJob(NUVRA_TEXT("Kaynak Dosya Eksik"),
                          NUVRA_TEXT("Toplu kasa işi için bazı kaynaklar artık bulunamıyor."));
        return;
    }
    // Hidden roots and notes are passed empty on purpose: staging replaces what was there, so none
    // left from an earlier vault ends up in the batch.
    stagePackagingInputs(*roots, {}, QString(), payload.settings.compression, payload.carrierImageURL);
    m_context.creation.startBatchPackaging(
        {*outputDirectory, std::move(password), resolved(payload.keyfileURL), payload.settings});
}

void RecoveryController::replayOpening(const RecoveryArchiveAccessPayload& payload) {
    const std::optional<QString> vault = resolved(payload.archiveURL);
    // Only a missing account leads to the prompt. An account whose secrets are gone is refused
    // below, and so is a vault that no longer resolves, with or without an account.
    if (vault && !payload.secretAccount) {
        // No password was kept, since the one typed was never proven: the window's opening route asks for
        // it, with the job's key file in the prompt. Nothing starts here, so the queue stops at the job until
        // that opening succeeds.
        m_context.session.requestOpenURL(*vault, resolved(payload.keyfileURL));
        return;
    }
    const RecoverySecrets* secrets = secretsOf(payload.secretAccount);
    if (!vault || !secrets) {
        refuseRecoveryJob(NUVRA_TEXT("Kasa Yeniden Açılamadı"),
                          NUVRA_TEXT("Kasayı yeniden açmak için gereken gizli bilgi bulunamadı."));
        return;
    }
    // Not marked failed: an opening that succeeds completes the job.
    m_context.openVault.open({*vault, secretOf(secrets->primaryPassword), resolved(payload.keyfileURL)});
}

// A job that needs its vault open usually takes two runs. In the first the vault is closed: the
// opening starts, the job is marked failed and the caller stops at false. In the second the paths
// match, the answer is true and the caller goes on to the real operation.
bool RecoveryController::reopenRecoveryVaultIfNeeded(const RecoveryArchiveAccessPayload& access) {
    const std::optional<QString> vault = resolved(access.archiveURL);
    const RecoverySecrets* secrets = secretsOf(access.secretAccount);
    if (!vault || !secrets) {
        refuseRecoveryJob(NUVRA_TEXT("Kasa Yeniden Açılamadı"),
                          NUVRA_TEXT("Kurtarma işi için gereken kasa bilgisi eksik."));
        return false;
    }
    // The active path is tested for presence before it is dereferenced. Another vault being open
    // is not enough: both paths must be equal once standardized.
    if (m_context.openVault.isPreviewMode() && m_context.openVault.activeArchiveURL() &&
        standardized(*m_context.openVault.activeArchiveURL()) == standardized(*vault))
        return true;
    // The opening runs as the job's operation; the job is marked failed so that it stays queued, and the
    // user runs it again once its vault is open.
    m_context.openVault.open({*vault, secretOf(secrets->primaryPassword), resolved(access.keyfileURL)});
    setActiveRecoveryJobDidFail(true);
    m_context.operations.presentAlert(
        QStringLiteral("Kasa Yeniden Açılıyor"),
        QStringLiteral("Kasa tekrar açılmaya başladı. Açıldıktan sonra aynı kurtarma işini yeniden "
                       "çalıştırın."));
    return false;
}

void RecoveryController::replayExtraction(const ExtractionRecoveryPayload& payload) {
    // Refused before the vault is reopened for it: read-only mode would refuse the export afterwards anyway.
    if (m_context.openVault.refuseExportWhileReadOnly()) {
        // Only the flag is set here, with no alert of this function's own.
        setActiveRecoveryJobDidFail(true);
        return;
    }
    if (!reopenRecoveryVaultIfNeeded(payload.archiveContext)) return;
    const std::optional<QString> folder = resolved(payload.destinationDirectory);
    if (!folder) {
        refuseRecoveryJob(NUVRA_TEXT("Dışa Aktarma Hazır"), NUVRA_TEXT("Hedef klasör artık bulunamıyor."));
        return;
    }
    // A job without an item path was an export of the whole vault.
    if (!payload.itemPath) {
        m_context.openVault.exportAllContents(*folder);
        return;
    }
    // The record keeps only the item's path, so the item is looked up by exact match in the list
    // of the vault open now. Both iterators come from separate calls, so previewItems() must keep
    // returning a reference to one and the same list.
    const auto item =
        std::find_if(m_context.openVault.previewItems().cbegin(), m_context.openVault.previewItems().cend(),
                     [&](const ArchiveItem& candidate) { return candidate.path == *payload.itemPath; });
    if (item == m_context.openVault.previewItems().cend()) {
        refuseRecoveryJob(NUVRA_TEXT("Öğe Bulunamadı"),
                          NUVRA_TEXT("Kasa yeniden açıldı. Şimdi aynı işi tekrar deneyebilirsiniz."));
        return;
    }
    m_context.openVault.exportItem(*item, *folder);
}

void RecoveryController::replayComparison(const ComparisonRecoveryPayload& payload) {
    if (!reopenRecoveryVaultIfNeeded(payload.baseArchiveContext)) return;
    const std::optional<QString> compared = resolved(payload.comparedArchiveURL);
    // Checked before the password, so that nobody is asked for the password of a vault that cannot
    // be found.
    if (!compared) {
        refuseRecoveryJob(NUVRA_TEXT("Karşılaştırma Hazır"), NUVRA_TEXT("Karşılaştırılacak ikinci kasa bulunamıyor."));
        return;
    }
    const RecoverySecrets* secrets = secretsOf(payload.comparedSecretAccount);
    if (!secrets || !secrets->primaryPassword) {
        // No password that never opened the second vault was kept: the window asks for it, as an opening's
        // replay asks for its own, and the job waits for the answer.
        m_replayAwaitsAnswer = true;
        // The id is still set here because runAsJob clears it only after the replay returns. It
        // goes into the request so that the answer can be matched with the active job later.
        setPendingComparisonPassword(ComparisonPasswordRequest{m_replayingRecoveryJobID.value_or(QString()), *compared,
                                                               resolved(payload.comparedKeyfileURL)});
        return;
    }
    m_context.health.compareVaults(
        {*compared, secretOf(secrets->primaryPassword), resolved(payload.comparedKeyfileURL)});
}

void RecoveryController::replayReportExport(const ReportExportRecoveryPayload& payload, const QString& dedupeKey) {
    const std::optional<QString> destination = resolved(payload.destinationURL, Role::destination);
    if (!destination) {
        refuseRecoveryJob(NUVRA_TEXT("Sertifika Kaydedilemedi"),
                          NUVRA_TEXT("Sertifikanın yazılacağı konum artık bulunamıyor."));
        return;
    }
    // The report waits in the keyring; an older record carries it itself.
    std::optional<QString> markdown;
    // The record's own text is used only when it names no account. If an account is named but its
    // report is gone, the job is refused below and the record's text is not used instead.
    if (!payload.secretAccount) {
        markdown = payload.reportMarkdown;
    } else if (const RecoverySecrets* secrets = secretsOf(payload.secretAccount); secrets && secrets->reportMarkdown) {
        markdown = QString::fromUtf8(secrets->reportMarkdown->view());
    }
    if (!markdown) {
        refuseRecoveryJob(NUVRA_TEXT("Sertifika Kaydedilemedi"), NUVRA_TEXT("Sertifikanın metni artık bulunamıyor."));
        return;
    }
    // The kind of report is worked out from the record's dedupe key, which is why this replay
    // takes the key beside its payload.
    m_context.health.retryReportExport(*markdown, *destination, HealthController::reportKindOfDedupeKey(dedupeKey));
}

}  // namespace nuvra
