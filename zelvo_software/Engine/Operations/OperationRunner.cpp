// The foreground operation's begin and end, in the one order every flow publishes them.

#include "Engine/Operations/OperationRunner.h"

#include "Core/Localization.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Operations/FailureMessages.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/Recovery/RecoveryJobQueue.h"

namespace nuvra {

OperationEnding OperationEnding::failed(OperationRecord history, OperationAlert alert) {
    OperationEnding ending;
    history.status = OperationHistoryEntry::Status::failed;
    history.message = FailureMessages::userMessage(alert.error, alert.context);
    ending.history = std::move(history);
    ending.status = QStringLiteral("Bekleniyor...");
    ending.alert = std::move(alert);
    return ending;
}

OperationRunner::OperationRunner(OperationController& operations, HistoryController& history,
                                 RecoveryJobQueue& queue, RecoveryController& recovery)
    : m_operations(operations), m_history(history), m_queue(queue), m_recovery(recovery) {}

bool OperationRunner::refuseWhileBusy(const QString& title) { return m_operations.refuseWhileBusy(title); }

FlowStamp OperationRunner::begin(const OperationStart& start) {
    m_operations.beginProcessing(start.title, start.detail, start.progress, start.kind);
    return stamp(startTask());
}

void OperationRunner::end(const TaskHandle& task, OperationEnding ending) {
    if (ending.summary) m_operations.showSummary(ending.summary);
    // Queued before the entry is announced: its notification offers a retry only when there is a job to retry.
    if (ending.recoveryJob) m_queue.enqueueRecoveryJob(*ending.recoveryJob);
    if (const std::optional<OperationRecord>& entry = ending.history) {
        m_history.recordHistory(entry->kind, entry->status, entry->title, entry->message, entry->path, entry->itemCount,
                                entry->totalSize, entry->notice);
    }
    if (ending.status && (ending.statusEvenIfReplaced || ownsStatus(task)))
        m_operations.finishProcessing(*ending.status);
    if (ending.figure) m_operations.describeNewestPerformanceMetric(*ending.figure);
    if (ending.publish) ending.publish();
    if (const std::optional<OperationAlert>& alert = ending.alert) {
        if (alert->message)
            m_operations.presentAlert(alert->title, *alert->message);
        else
            m_operations.presentFailure(alert->title, alert->context, alert->error);
    }
    finishTask(task, ending.outcome);
}

TaskHandle OperationRunner::startTask() {
    TaskHandle task = m_task.replace();
    m_recovery.noteOperationStarted(task);
    return task;
}

void OperationRunner::finishTask(const TaskHandle& task, std::optional<OperationOutcome> outcome) {
    if (!outcome) {
        if (task.isCancelled())
            outcome = OperationOutcome::cancelled;
        else if (m_recovery.didReplayedOperationFail(task))
            outcome = OperationOutcome::failed;
        else
            outcome = OperationOutcome::finished;
    }
    m_task.finish(task);
    m_recovery.noteOperationEnded(task, *outcome);
}

OperationOutcome OperationRunner::outcomeOf(const std::exception_ptr& error, const TaskHandle& task) {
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

void OperationRunner::endVaultGeneration() {
    ++m_vaultGeneration;
    m_vaultToken.cancel();
    m_vaultToken = CancellationToken();
}

}  // namespace nuvra
