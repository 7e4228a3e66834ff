#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <vector>

#include "Core/CancellationToken.h"
#include "Engine/EngineState.h"
#include "Engine/FlowStamp.h"
#include "Engine/Operations/OperationEnding.h"
#include "Engine/TaskHandle.h"

namespace nuvra {

class HistoryController;
class OperationController;
class RecoveryJobQueue;
namespace testing {
struct OperationRunnerTestPeer;
}

// The life of the one foreground operation, written once: its task slot and stamp, the open vault's
// generation, and its begin and end through the operation framework, the history and the recovery
// queue. A flow states what it shows and how it ended; the runner publishes it, and tells whoever
// listens (the recovery queue's replays) when an operation starts and how it ended. On the GUI thread.
class OperationRunner : public QObject {
    Q_OBJECT

    // The one busy rule: a foreground operation runs while it holds the task slot, and a cancelled one
    // until its flow has ended (its status still shows). Views, replays and the recovery queue read it.
    NUVRA_ENGINE_STATE(bool, isBusy, setIsBusy);

public:
    OperationRunner(OperationController& operations, HistoryController& history, RecoveryJobQueue& queue,
                    QObject* parent = nullptr);

    // While busy, a new operation is refused: the alert `title` / `message` (by default "another
    // operation runs") is shown and true returned. A replay refused so starts nothing, and its job stays.
    bool refuseWhileBusy(const QString& title);
    bool refuseWhileBusy(const QString& title, const QString& message);
    // Shows the operation's status and progress and starts its task (cancelling the one before).
    FlowStamp begin(const OperationStart& start);
    // Publishes the ending and ends the task. A cancelled one ends by the one rule of its operation: a new
    // vault's packaging and the health check tell a cancel apart (no alert, "İşlem iptal edildi."); every
    // other operation's cancel ends as its failure does.
    void end(const TaskHandle& task, OperationEnding ending);
    // Publishes the ending of a task beside the foreground operation, in the same order; its status is the
    // status line's while no operation runs, else a note beside the running one's title.
    void endBackground(const BackgroundEnding& ending);

    // --- The task slot ---

    TaskHandle startTask();
    void finishTask(const TaskHandle& task, OperationOutcome outcome);
    void cancelTask();
    // No operation begun after `task` holds the status: none runs, or `task` is still the one.
    bool ownsStatus(const TaskHandle& task) const { return !m_task.isRunning() || m_task.isCurrent(task); }
    // The one rule for how an operation ended: work that completed is finished, even when a stop came too late
    // to stop it; a failure is a cancel when its error is the task's cancellation or one of `signs` holds.
    static OperationOutcome outcomeOf(const std::exception_ptr& error, StopSigns signs);
    // Told by the error or the task's cancel, as most operations are.
    static OperationOutcome outcomeOf(const std::exception_ptr& error, const TaskHandle& task) {
        return outcomeOf(error, StopSigns{.taskCancelled = task.isCancelled()});
    }

    // --- The open vault's generation ---

    FlowStamp stamp(const TaskHandle& task) const { return {task, m_vaultGeneration}; }
    bool isVaultStillOpen(const FlowStamp& stamp) const { return stamp.vaultGeneration == m_vaultGeneration; }
    // Its task was not cancelled and the vault it began with was not closed in the meantime.
    bool isStillWanted(const FlowStamp& stamp) const { return !stamp.task.isCancelled() && isVaultStillOpen(stamp); }
    // Cancelled when the open vault closes: work that must not outlive its vault runs under it.
    const CancellationToken& vaultToken() const { return m_vaultToken; }
    // A caller's own token for work on the open vault (a copy for its default application or a drag): it is
    // cancelled too when the vault closes, as the work's result would be dropped then.
    void cancelWithVault(const CancellationToken& token);
    // Raised by every opening that is applied and every closing.
    void endVaultGeneration();

signals:
    // A new task took the slot (cancelling the one before, which ends later).
    void operationStarted(const nuvra::TaskHandle& task);
    void operationEnded(const nuvra::TaskHandle& task, nuvra::OperationOutcome outcome);

private:
    friend struct testing::OperationRunnerTestPeer;

    void record(const OperationRecord& entry);
    void refreshBusy();

    OperationController& m_operations;
    HistoryController& m_history;
    RecoveryJobQueue& m_queue;
    TaskSlot m_task;
    quint64 m_vaultGeneration = 0;
    CancellationToken m_vaultToken;
    std::vector<CancellationToken> m_withVault;
};

}  // namespace nuvra
