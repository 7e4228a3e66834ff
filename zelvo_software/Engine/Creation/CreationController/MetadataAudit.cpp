/*
 * Audits the metadata of the staged files, main and hidden alike, on the background worker and
 * reports the outcome to the awaiting caller. The audit runs as an operation of its own: it
 * refuses while another is busy, begins a task, waits for the worker and ends the task. A report
 * with entries is stored in the controller as the ending is published; the other outcomes leave
 * the stored one alone.
 */
#include <QCoroFuture>
#include <QPointer>

#include "Engine/Creation/CreationController.h"
#include "Engine/EngineWorkers.h"
#include "Engine/Operations/OperationRunner.h"

namespace nuvra {

namespace {
constexpr double kAuditStartProgress = 0.08;
}  // namespace

QCoro::Task<CreationController::MetadataAuditOutcome> CreationController::auditStagedMetadata(
    MetadataProtectionMode mode) {
    // Beginning would cancel whatever runs (a packaging, a replay, an opening), so it waits its turn.
    if (m_context.runner.refuseWhileBusy(QStringLiteral("Üst Veri Denetimi"))) co_return MetadataAuditOutcome::refused;
    const QStringList roots = stagingURLs() + hiddenStagingURLs();
    // The audit is the current task, so cancelling the current operation reaches it.
    const TaskHandle task = m_context.runner
                                .begin({QStringLiteral("Üst veri denetimi hazırlanıyor..."),
                                        QStringLiteral("Kaynak dosyalar taranıyor"), kAuditStartProgress})
                                .task;
    // Kept so that cancelMetadataAudit can reach the task; reset once the wait is over, whether
    // the audit succeeded, failed or was cancelled.
    m_metadataAuditTask = task;
    ArchiveBackgroundWorker* worker = &m_context.workers.background();
    const QPointer<CreationController> guard(this);
    std::optional<MetadataAuditReport> report;
    std::exception_ptr error;
    try {
        QFuture<MetadataAuditReport> audit = worker->run(
            task.token(), [worker, roots, mode, gate = m_context.hooks.metadataAuditGate, token = task.token()] {
                // The gate, when set, runs on the worker ahead of the audit and gets the task's
                // token, so it can notice a cancel.
                if (gate) gate(token);
                return worker->auditMetadata(roots, mode);
            });
        report = co_await audit;
    } catch (...) {
        error = std::current_exception();
    }
    if (!guard) co_return MetadataAuditOutcome::cancelled;
    m_metadataAuditTask.reset();
    // The audit leaves no history entry: the packaging that follows it does.
    OperationEnding ending(OperationRunner::outcomeOf(error, task));
    ending.statusEvenIfReplaced = true;
    ending.status = QStringLiteral("Bekleniyor...");
    MetadataAuditOutcome outcome;
    // The cancel is tested before the error and the report, so an audit that finished just after
    // being cancelled still counts as cancelled and its report is dropped.
    if (task.isCancelled()) {
        ending.outcome = OperationOutcome::cancelled;
        outcome = MetadataAuditOutcome::cancelled;
    } else if (error) {
        ending.alert = OperationAlert{QStringLiteral("Üst Veri Denetimi"),
                                      QStringLiteral("üst veri denetimi hazırlanırken"), error};
        // Without an error the wait has delivered a report, which is why the next branch may read
        // it unchecked.
        outcome = MetadataAuditOutcome::failed;
    } else if (report->entries.empty()) {
        ending.status = QStringLiteral("Denetim temiz.");
        outcome = MetadataAuditOutcome::clean;
    } else {
        ending.status = QStringLiteral("Üst veri denetimi hazır.");
        // Refers to the local report and moves it out, so it has to be called before this
        // coroutine returns, and only once.
        ending.publish = [this, &report] { setLatestMetadataAuditReport(std::move(report)); };
        outcome = MetadataAuditOutcome::findings;
    }
    m_context.runner.end(task, std::move(ending));
    co_return outcome;
}

void CreationController::cancelMetadataAudit() {
    // Does nothing when no audit is running. The member is not reset here; the audit does that
    // itself when it resumes.
    if (m_metadataAuditTask) m_metadataAuditTask->cancel();
}

}  // namespace nuvra
