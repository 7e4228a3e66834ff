// The operation framework's side of the recovery queue: which foreground operation a replay started,
// and how it ended, told to the queue's runner under the job's id.

#include <utility>

#include "Core/CancellationToken.h"
#include "Engine/ArchiveEngine.h"

namespace nuvra {

TaskHandle ArchiveEngine::startCurrentTask() {
    if (m_recoveryOperation) {
        // A newer operation replaces (and so cancels) the one a replay started.
        const QString jobID = std::exchange(m_recoveryOperation, std::nullopt)->jobID;
        emit recoveryOperationEnded(jobID, OperationOutcome::cancelled);
    }
    TaskHandle task = m_currentTask.replace();
    if (m_replayingRecoveryJobID) {
        m_recoveryOperation = RecoveryOperation{task.id(), *m_replayingRecoveryJobID};
        m_replayStartedOperation = true;
    }
    return task;
}

void ArchiveEngine::finishCurrentTask(const TaskHandle& task) {
    OperationOutcome outcome = OperationOutcome::finished;
    if (task.isCancelled())
        outcome = OperationOutcome::cancelled;
    else if (m_recoveryOperation && m_recoveryOperation->taskID == task.id() && m_recoveryOperation->failureReported)
        outcome = OperationOutcome::failed;
    finishCurrentTask(task, outcome);
}

void ArchiveEngine::finishCurrentTask(const TaskHandle& task, OperationOutcome outcome) {
    m_currentTask.finish(task);
    if (!m_recoveryOperation || m_recoveryOperation->taskID != task.id()) return;
    const QString jobID = std::exchange(m_recoveryOperation, std::nullopt)->jobID;
    emit recoveryOperationEnded(jobID, outcome);
}

OperationOutcome ArchiveEngine::outcomeOf(const std::exception_ptr& error, const TaskHandle& task) {
    // Work that completed counts as done, even when a cancellation came too late to stop it.
    if (!error) return OperationOutcome::finished;
    try {
        std::rethrow_exception(error);
    } catch (const TaskCancelled&) {
        return OperationOutcome::cancelled;
    } catch (...) {
    }
    return task.isCancelled() ? OperationOutcome::cancelled : OperationOutcome::failed;
}

void ArchiveEngine::noteOperationFailure() {
    if (m_recoveryOperation) m_recoveryOperation->failureReported = true;
}

void ArchiveEngine::replayRecoveryJob(const RecoveryJob& job) {
    const QString jobID = job.id();
    m_replayingRecoveryJobID = jobID;
    m_replayStartedOperation = false;
    job.run();
    m_replayingRecoveryJobID.reset();
    if (!std::exchange(m_replayStartedOperation, false)) emit recoveryOperationEnded(jobID, OperationOutcome::refused);
}

}  // namespace nuvra
