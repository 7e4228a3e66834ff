// The foreground task: one at a time, and its start and end told to the recovery queue, whose replays
// learn so how the operations they started ended.

#include "Core/CancellationToken.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {

TaskHandle ArchiveEngine::startCurrentTask() {
    TaskHandle task = m_currentTask.replace();
    m_recovery->noteOperationStarted(task);
    return task;
}

void ArchiveEngine::finishCurrentTask(const TaskHandle& task) {
    OperationOutcome outcome = OperationOutcome::finished;
    if (task.isCancelled())
        outcome = OperationOutcome::cancelled;
    else if (m_recovery->didReplayedOperationFail(task))
        outcome = OperationOutcome::failed;
    finishCurrentTask(task, outcome);
}

void ArchiveEngine::finishCurrentTask(const TaskHandle& task, OperationOutcome outcome) {
    m_currentTask.finish(task);
    m_recovery->noteOperationEnded(task, outcome);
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

}  // namespace nuvra
