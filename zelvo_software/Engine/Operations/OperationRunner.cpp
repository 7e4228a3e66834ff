// The foreground operation's begin and end, in the one order every flow publishes them.

#include "Engine/Operations/OperationRunner.h"

#include <utility>

#include "Core/Localization.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Operations/FailureMessages.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/TaskCancellation.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"

namespace nuvra {

namespace {

constexpr const char* kBusyMessage = NUVRA_TEXT("Devam eden işlem bitmeden yeni bir işlem başlatılamaz.");

// The one rule for a cancelled operation, whichever flow ends it. A new vault's packaging and the health check
// tell a cancel apart: it is the user's own stop, kept as their entry and a retry, with the status "İşlem iptal
// edildi." and nothing to warn about. Every other operation's cancel ends as its failures do, alert included.
bool tellsCancelApart(OperationSummary::Kind kind) {
    using Kind = OperationSummary::Kind;
    return kind == Kind::created || kind == Kind::batchCreated || kind == Kind::healthChecked;
}

void applyCancelRule(OperationEnding& ending) {
    if (ending.outcome != OperationOutcome::cancelled || !ending.history || !tellsCancelApart(ending.history->kind))
        return;
    ending.alert.reset();
    ending.status = QStringLiteral("İşlem iptal edildi.");
}

}  // namespace

OperationEnding OperationEnding::failed(OperationRecord history, OperationAlert alert) {
    OperationEnding ending(OperationOutcome::failed);
    history.status = OperationHistoryEntry::Status::failed;
    history.message = FailureMessages::userMessage(alert.error, alert.context);
    ending.history = std::move(history);
    ending.status = QStringLiteral("Bekleniyor...");
    ending.alert = std::move(alert);
    return ending;
}

OperationRunner::OperationRunner(OperationController& operations, HistoryController& history, RecoveryJobQueue& queue,
                                 QObject* parent)
    : QObject(parent), m_operations(operations), m_history(history), m_queue(queue) {
    connect(&m_operations, &OperationController::isProcessingChanged, this, &OperationRunner::refreshBusy);
}

void OperationRunner::refreshBusy() { setIsBusy(m_task.isRunning() || m_operations.isProcessing()); }

bool OperationRunner::refuseWhileBusy(const QString& title) {
    return refuseWhileBusy(title, QString::fromUtf8(kBusyMessage));
}

bool OperationRunner::refuseWhileBusy(const QString& title, const QString& message) {
    if (!isBusy()) return false;
    // A second operation would take over the status, the progress and the cancel handle of the running
    // one, and its end would clear the cover while the first still works.
    m_operations.presentAlert(title, message);
    return true;
}

FlowStamp OperationRunner::begin(const OperationStart& start) {
    m_operations.beginProcessing(start.title, start.detail, start.progress, start.kind);
    return stamp(startTask());
}

void OperationRunner::record(const OperationRecord& entry) {
    m_history.recordHistory(entry.kind, entry.status, entry.title, entry.message, entry.path, entry.itemCount,
                            entry.totalSize, entry.notice);
}

void OperationRunner::end(const TaskHandle& task, OperationEnding ending) {
    applyCancelRule(ending);
    if (ending.summary) m_operations.showSummary(ending.summary);
    // Queued before the entry is announced: its notification offers a retry only when there is a job to retry.
    if (ending.recoveryJob) m_queue.enqueueRecoveryJob(*ending.recoveryJob);
    if (ending.history) record(*ending.history);
    if (ending.status && (ending.statusEvenIfReplaced || ownsStatus(task)))
        m_operations.finishProcessing(*ending.status);
    if (ending.figure) m_operations.describeNewestPerformanceMetric(*ending.figure);
    if (ending.publish) ending.publish();
    if (const std::optional<OperationAlert>& alert = ending.alert) {
        if (alert->error)
            m_operations.presentFailure(alert->title, alert->context, alert->error, alert->message);
        else
            m_operations.presentAlert(alert->title, alert->message.value_or(QString()));
    }
    finishTask(task, ending.outcome);
}

void OperationRunner::endBackground(const BackgroundEnding& ending) {
    m_operations.showSummary(ending.summary);
    record(ending.history);
    // While a foreground operation runs, its cover keeps its title: the ending is noted beside it.
    m_operations.showNote(ending.status);
    m_operations.recordPackagingMetric(ending.figurePath, ending.verification);
}

TaskHandle OperationRunner::startTask() {
    TaskHandle task = m_task.replace();
    refreshBusy();
    emit operationStarted(task);
    return task;
}

void OperationRunner::cancelTask() {
    m_task.cancel();
    refreshBusy();
}

void OperationRunner::finishTask(const TaskHandle& task, OperationOutcome outcome) {
    m_task.finish(task);
    refreshBusy();
    emit operationEnded(task, outcome);
}

OperationOutcome OperationRunner::outcomeOf(const std::exception_ptr& error, StopSigns signs) {
    if (!error) return OperationOutcome::finished;
    const bool stopped = isTaskCancellation(error) || signs.taskCancelled || signs.vaultClosed;
    return stopped ? OperationOutcome::cancelled : OperationOutcome::failed;
}

void OperationRunner::cancelWithVault(const CancellationToken& token) {
    std::erase_if(m_withVault, [](const CancellationToken& held) { return held.isCancelled(); });
    m_withVault.push_back(token);
}

void OperationRunner::endVaultGeneration() {
    ++m_vaultGeneration;
    m_vaultToken.cancel();
    m_vaultToken = CancellationToken();
    for (const CancellationToken& token : std::exchange(m_withVault, {})) token.cancel();
}

}  // namespace nuvra
