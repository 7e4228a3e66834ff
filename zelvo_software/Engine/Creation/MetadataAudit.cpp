/*
 * Audits the metadata of the staged items on the background worker and keeps a report that has
 * findings, and reads a vault's header on the same worker. The audit announces processing,
 * registers its task, waits for the worker and then ends as cancelled, failed, clean or with
 * findings. While it waits, m_metadataAuditTask holds the task through which cancelMetadataAudit()
 * reaches it.
 */
#include <QPointer>

#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"

namespace nuvra {

namespace {
constexpr double kAuditStartProgress = 0.08;
}  // namespace

QCoro::Task<CreationController::MetadataAuditOutcome> CreationController::auditStagedMetadata(
    MetadataProtectionMode mode) {
    const QStringList roots = stagingURLs() + hiddenStagingURLs();
    m_engine.beginProcessing(QStringLiteral("Üst veri denetimi hazırlanıyor..."),
                             QStringLiteral("Kaynak dosyalar taranıyor"), kAuditStartProgress);
    // The audit is the current task, so cancelling the current operation reaches it.
    const TaskHandle task = m_engine.startCurrentTask();
    m_metadataAuditTask = task;
    ArchiveBackgroundWorker* worker = &m_engine.backgroundWorker();
    const QPointer<CreationController> guard(this);
    std::optional<MetadataAuditReport> report;
    std::exception_ptr error;
    try {
        // The job captures copies and the worker pointer but not `this`, so it does not depend on
        // the controller outliving it.
        QFuture<MetadataAuditReport> audit =
            worker->run(task.token(), [worker, roots, mode, gate = m_metadataAuditGate, token = task.token()] {
                if (gate) gate(token);
                return worker->auditMetadata(roots, mode);
            });
        report = co_await audit;
    } catch (...) {
        error = std::current_exception();
    }
    // The controller may have been destroyed during the wait; no member may be touched before this
    // test.
    if (!guard) co_return MetadataAuditOutcome::cancelled;
    m_metadataAuditTask.reset();
    m_engine.finishCurrentTask(task);
    // Tested before `error`, so an exception that arrives after a cancellation ends quietly
    // instead of raising a failure message.
    if (task.isCancelled()) {
        m_engine.finishProcessing(QStringLiteral("Bekleniyor..."));
        co_return MetadataAuditOutcome::cancelled;
    }
    if (error) {
        m_engine.finishProcessing(QStringLiteral("Bekleniyor..."));
        m_engine.presentFailure(QStringLiteral("Üst Veri Denetimi"), QStringLiteral("üst veri denetimi hazırlanırken"),
                                error);
        co_return MetadataAuditOutcome::failed;
    }
    if (report->entries.empty()) {
        m_engine.finishProcessing(QStringLiteral("Denetim temiz."));
        co_return MetadataAuditOutcome::clean;
    }
    m_engine.finishProcessing(QStringLiteral("Üst veri denetimi hazır."));
    setLatestMetadataAuditReport(std::move(report));
    co_return MetadataAuditOutcome::findings;
}

void CreationController::cancelMetadataAudit() {
    if (m_metadataAuditTask) m_metadataAuditTask->cancel();
}

QFuture<HeaderSummary> CreationController::probeVaultHeader(const QString& path) {
    ArchiveBackgroundWorker* worker = &m_engine.backgroundWorker();
    return worker->run(CancellationToken(), [worker, path] { return worker->readHeaderInfo(path); });
}

}  // namespace nuvra
