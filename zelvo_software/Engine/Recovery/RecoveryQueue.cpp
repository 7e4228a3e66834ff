// The operation framework's side of the recovery queue: which foreground operation a replay started,
// and how it ended, told to the queue's runner under the job's id.

#include <QPointer>
#include <utility>

#include "Engine/ArchiveEngine.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/Recovery/RecoveryJobQueue.h"

namespace nuvra {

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
