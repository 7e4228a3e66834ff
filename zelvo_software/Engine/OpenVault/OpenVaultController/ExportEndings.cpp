// The endings of an export, shared by the item export and the whole-vault export.

#include <QCoroFuture>

#include "Core/Localization.h"
#include "Engine/Desktop/Workspace.h"
#include "Engine/OpenVault/ExportFailure.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Operations/WorkerResultAdoption.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"

namespace nuvra {

namespace {

// Stopped by the error or the vault's closing: the worker abandons the export then (a cancel of the task
// alone lets it run to its end).
bool stoppedByErrorOrClosing(const std::exception_ptr& error, bool vaultStillOpen) {
    return OperationRunner::outcomeOf(error, StopSigns{.vaultClosed = !vaultStillOpen}) == OperationOutcome::cancelled;
}

}  // namespace

void OpenVaultController::finishSucceededExport(const TaskHandle& task, const OperationSummary& done,
                                                const QString& status, bool vaultStillOpen) {
    OperationEnding ending =
        OperationEnding::succeeded(status, {done.kind, OperationHistoryEntry::Status::succeeded, done.title,
                                            done.message, done.path, done.itemCount, done.totalSize});
    // Once the vault is closed nothing of it is shown; another operation begun since keeps its status.
    if (vaultStillOpen) {
        ending.summary = done;
        ending.publish = [this, path = done.path] { m_context.workspace.services().revealInFileManager({*path}); };
    }
    m_context.runner.end(task, std::move(ending));
}

QCoro::Task<> OpenVaultController::finishFailedExport(QPointer<OpenVaultController> guard, FailedExport failed,
                                                      std::optional<QString> materialized, std::exception_ptr error) {
    if (removeIfOwnerGone(guard, materialized)) co_return;
    if (materialized) {
        // After a stop the export's worker has mostly abandoned it already, with what it wrote.
        const bool stopped = stoppedByErrorOrClosing(error, guard->m_context.runner.isVaultStillOpen(failed.flow));
        QCoro::Task<> removing = guard->m_context.temporaryStorage.removeSecurelyInBackground(
            {*std::exchange(materialized, std::nullopt)}, removalAfter(stopped));
        co_await removing;
        if (!guard) co_return;
    }

    const Context& context = guard->m_context;
    const bool vaultStillOpen = context.runner.isVaultStillOpen(failed.flow);
    const OperationRecord record{OperationSummary::Kind::extracted,
                                 OperationHistoryEntry::Status::failed,
                                 localized(failed.historyTitle),
                                 {},
                                 failed.destination};
    // A cancel, the vault's closing included, ends as a failure does (the runner's rule for an export).
    OperationEnding ending = OperationEnding::failed(
        record, {QStringLiteral("Dışa Aktarma Hatası"), QString::fromUtf8(failed.context), error});
    ending.outcome = OperationRunner::outcomeOf(
        error, StopSigns{.taskCancelled = failed.flow.task.isCancelled(), .vaultClosed = !vaultStillOpen});
    // Another operation begun since keeps its status.
    ending.statusEvenIfReplaced = !stoppedByErrorOrClosing(error, vaultStillOpen);
    // The job replays the vault this export began with, never whichever is open now; a vault closed
    // meanwhile keeps no password.
    if (vaultStillOpen && failed.access && guard->activeArchiveRecoveryContext())
        ending.recoveryJob =
            ExtractionRecovery::makeRecord(context.recoveryQueue, *failed.access, failed.destination, failed.job);
    context.runner.end(failed.flow.task, std::move(ending));
}

}  // namespace nuvra
