// Emptying the temporary root on request and sweeping what earlier runs left behind.

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>

#include "Core/ByteCountFormatter.h"
#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/EngineLog.h"

namespace nuvra {

namespace {

// Empties the temporary root and reports how much was freed, either on request or as a silent
// sweep of old items. Both entry points queue the same job on the general worker, wait for it in a
// detached coroutine and hand its outcome to one method, whose flag tells the two apart. The
// running flag and the published message are the shared state, and the sweep neither sets nor
// clears that flag.
struct CleanupOutcome {
    TemporaryCleanupResult result;
    TemporaryStorageUsage usage;
};

// On the general worker, behind the secure removals queued before it.
QFuture<CleanupOutcome> cleanOnWorker(ArchiveBackgroundWorker& worker, std::optional<double> olderThanSeconds) {
    return worker.run(CancellationToken(), [olderThanSeconds] {
        // One job does both steps in this order, so the usage shown is what remains after the
        // removal and no other figure can slip in between.
        CleanupOutcome outcome;
        outcome.result = FileService::cleanTemporaryStorage(olderThanSeconds);
        outcome.usage = FileService::temporaryStorageUsage();
        return outcome;
    });
}

}  // namespace

// A second request during a run is dropped without a message; one made while the storage is in use
// is refused with a message.
void ArchiveEngine::cleanTemporaryStorage() {
    if (m_isTemporaryStorageCleanupRunning) return;
    if (isTemporaryStorageInUse()) {
        publishCleanupMessage(localized("Temizlik için aktif işlemi bitirin ve açık kasayı kilitleyin."),
                              TemporaryStorageCleanupOutcome::refused);
        return;
    }
    // Set before the job is queued, so a repeated call returns at the first check. The old message
    // goes too, so it is not read as this run's result.
    setIsTemporaryStorageCleanupRunning(true);
    publishCleanupMessage(std::nullopt, TemporaryStorageCleanupOutcome::none);
    QFuture<CleanupOutcome> cleaning = cleanOnWorker(*m_backgroundWorker, std::nullopt);
    // The pointer and the future are parameters, not captures: the lambda object is gone after
    // this statement, while the coroutine frame keeps its parameters. The null check covers an
    // engine destroyed during the wait.
    [](QPointer<ArchiveEngine> self, QFuture<CleanupOutcome> cleaning) -> QCoro::Task<> {
        const CleanupOutcome outcome = co_await cleaning;
        if (self) self->applyCleanup(outcome.result, outcome.usage, true);
    }(QPointer<ArchiveEngine>(this), std::move(cleaning));
}

void ArchiveEngine::sweepStaleTemporaryItems() {
    QFuture<CleanupOutcome> sweeping = cleanOnWorker(*m_backgroundWorker, FileService::launchSweepAgeSeconds);
    [](QPointer<ArchiveEngine> self, QFuture<CleanupOutcome> sweeping) -> QCoro::Task<> {
        const CleanupOutcome outcome = co_await sweeping;
        if (self) self->applyCleanup(outcome.result, outcome.usage, false);
    }(QPointer<ArchiveEngine>(this), std::move(sweeping));
}

void ArchiveEngine::publishCleanupMessage(const std::optional<QString>& message,
                                          TemporaryStorageCleanupOutcome outcome) {
    // The kind first: a view redrawing on the message's change already sees its kind.
    setTemporaryStorageCleanupOutcome(message ? outcome : TemporaryStorageCleanupOutcome::none);
    setTemporaryStorageCleanupMessage(message);
}

void ArchiveEngine::applyCleanup(const TemporaryCleanupResult& result, const TemporaryStorageUsage& usage,
                                 bool requested) {
    setTemporaryStorageUsage(usage);
    const QString freed = sharedByteCountFormatter().string(result.bytesFreed);
    qCInfo(lcArchiveEngine, "temporary clean-up: %lld items removed, %lld failed",
           static_cast<long long>(result.removedCount), static_cast<long long>(result.failedCount));
    // A sweep speaks up only when it removed something; its failures reach the log alone.
    if (!requested) {
        if (result.removedCount > 0)
            publishCleanupMessage(localizedFormat("Açılışta %@ sahipsiz geçici veri temizlendi.", freed),
                                  TemporaryStorageCleanupOutcome::done);
        return;
    }
    setIsTemporaryStorageCleanupRunning(false);
    // Example: 3 removed and 0 failed gives the plain success; 0 removed and 2 failed skips both
    // first branches and ends as a partial failure.
    if (result.removedCount == 0 && result.failedCount == 0)
        publishCleanupMessage(localized("Temizlenecek geçici dosya bulunmadı."), TemporaryStorageCleanupOutcome::done);
    else if (result.failedCount == 0)
        publishCleanupMessage(localizedFormat("%@ geçici veri temizlendi.", freed),
                              TemporaryStorageCleanupOutcome::done);
    else
        publishCleanupMessage(localizedFormat("%@ temizlendi, %d öğe silinemedi.", freed, result.failedCount),
                              TemporaryStorageCleanupOutcome::partialFailure);
}

}  // namespace nuvra
