#include "Engine/Recovery/RecoveryController.h"

#include <QPointer>
#include <utility>

#include "Engine/ArchiveEngine.h"
#include "Engine/Recovery/RecoveryJobQueue.h"
#include "Engine/Recovery/RecoveryQueueRunner.h"

namespace nuvra {

RecoveryController::RecoveryController(ArchiveEngine& engine, RecoveryJobQueue& queue, QObject* parent)
    : QObject(parent), m_engine(engine), m_queue(queue) {
    connect(&m_queue, &RecoveryJobQueue::recoveryJobsChanged, this,
            [this] { setRecoveryJobs(m_queue.recoveryJobs()); });
    connect(&m_queue, &RecoveryJobQueue::activeRecoveryJobIDChanged, this,
            [this] { setActiveRecoveryJobID(m_queue.activeRecoveryJobID()); });
    m_runner = std::make_unique<RecoveryQueueRunner>(*this, m_queue, m_engine);
}

RecoveryController::~RecoveryController() = default;

void RecoveryController::loadRecoveryJobs() {
    m_queue.loadRecoveryJobs();
    setRecoveryJobs(m_queue.recoveryJobs());
}

void RecoveryController::publishRecoveryQueue(bool isRunning, const std::optional<QString>& activeJobID) {
    setIsRecoveryQueueRunning(isRunning);
    m_queue.setActiveRecoveryJobID(activeJobID);
}

bool RecoveryController::activeRecoveryJobDidFail() const { return m_queue.activeRecoveryJobDidFail(); }

void RecoveryController::setActiveRecoveryJobDidFail(bool failed) { m_queue.setActiveRecoveryJobDidFail(failed); }

const KeychainSecretStore& RecoveryController::recoverySecureStore() const { return m_queue.recoverySecureStore(); }

void RecoveryController::runRecoveryQueue() { m_runner->run(); }

void RecoveryController::pauseRecoveryQueue() { m_runner->pause(); }

void RecoveryController::retryRecoveryJob(const QString& id) { m_runner->retry(id); }

void RecoveryController::removeRecoveryJob(const QString& id) { m_runner->remove(id); }

void RecoveryController::clearRecoveryJobs() { m_runner->clear(); }

// What the operation framework tells the queue: which foreground operation a replay started, and how it
// ended, told to the queue's runner under the job's id.
void RecoveryController::noteOperationStarted(const TaskHandle& task) {
    if (m_recoveryOperation) {
        // A newer operation replaces (and so cancels) the one a replay started.
        const QString jobID = std::exchange(m_recoveryOperation, std::nullopt)->jobID;
        emit recoveryOperationEnded(jobID, OperationOutcome::cancelled);
    }
    if (m_replayingRecoveryJobID) {
        m_recoveryOperation = RecoveryOperation{task.id(), *m_replayingRecoveryJobID};
        m_replayStartedOperation = true;
    }
}

bool RecoveryController::didReplayedOperationFail(const TaskHandle& task) const {
    return m_recoveryOperation && m_recoveryOperation->taskID == task.id() && m_recoveryOperation->failureReported;
}

void RecoveryController::noteOperationEnded(const TaskHandle& task, OperationOutcome outcome) {
    if (!m_recoveryOperation || m_recoveryOperation->taskID != task.id()) return;
    const QString jobID = std::exchange(m_recoveryOperation, std::nullopt)->jobID;
    emit recoveryOperationEnded(jobID, outcome);
}

void RecoveryController::noteOperationFailure() {
    if (m_recoveryOperation) m_recoveryOperation->failureReported = true;
}

void RecoveryController::replayRecoveryJob(std::shared_ptr<const RecoveryJob> job) {
    const QPointer<RecoveryController> self(this);
    // The keyring is read on its own thread; the replay goes on from the event loop once it answers.
    m_queue.fetchRecoverySecrets(RecoveryJobQueue::recoverySecretAccounts(job->record()), [self, job] {
        if (!self) return;
        if (self->m_queue.activeRecoveryJobID() != job->id()) {
            // Removed or cleared meanwhile: its runner no longer waits for it.
            emit self->recoveryOperationEnded(job->id(), OperationOutcome::refused);
            return;
        }
        self->replayNow(*job);
    });
}

void RecoveryController::replayNow(const RecoveryJob& job) {
    const QString jobID = job.id();
    m_replayingRecoveryJobID = jobID;
    m_replayStartedOperation = false;
    job.run();
    m_replayingRecoveryJobID.reset();
    if (!std::exchange(m_replayStartedOperation, false)) emit recoveryOperationEnded(jobID, OperationOutcome::refused);
}

}  // namespace nuvra
