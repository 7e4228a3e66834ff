// Emptying the temporary root on request, sweeping what earlier runs left behind, and removing what
// flows leave there.

#include "Engine/TemporaryStorage/TemporaryStorageController.h"

#include <QCoroFuture>
#include <QPointer>

#include "Core/ByteCountFormatter.h"
#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Engine/EngineLog.h"
#include "FileService/Temporary/AbandonedFiles.h"
#include "FileService/Temporary/OverwriteHandOff.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

// Named, not anonymous: the clean-up's coroutine frame holds it, and that frame's type is the controller's.
namespace temporarystoragecleanup {

struct CleanupOutcome {
    TemporaryCleanupResult result;
    TemporaryStorageUsage usage;
    std::optional<QString> unstartedFinisher;
};

}  // namespace temporarystoragecleanup

using temporarystoragecleanup::CleanupOutcome;

TemporaryStorageController::TemporaryStorageController(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context)) {}

TemporaryStorageController::~TemporaryStorageController() = default;

void TemporaryStorageController::cleanTemporaryStorage() {
    if (m_isTemporaryStorageCleanupRunning) return;
    if (isTemporaryStorageInUse()) {
        publishCleanupMessage(localized("Temizlik için aktif işlemi bitirin ve açık kasayı kilitleyin."),
                              TemporaryStorageCleanupOutcome::refused);
        return;
    }
    setIsTemporaryStorageCleanupRunning(true);
    publishCleanupMessage(std::nullopt, TemporaryStorageCleanupOutcome::none);
    runCleanup(false);
}

void TemporaryStorageController::sweepStaleTemporaryItems() { runCleanup(true); }

QCoro::Task<> TemporaryStorageController::runCleanup(bool atLaunch) {
    QPointer<TemporaryStorageController> guard(this);
    // On the general worker, behind the secure removals queued before it.
    QFuture<CleanupOutcome> cleaning = m_context.worker.run(CancellationToken(), [atLaunch] {
        CleanupOutcome outcome;
        outcome.result = atLaunch ? FileService::sweepAtLaunch() : FileService::cleanTemporaryStorage(std::nullopt);
        // A stop while the last run quit could not be told; a start tells it, whatever the sweep found.
        if (atLaunch) checkOverwriteFinisher();
        outcome.usage = FileService::temporaryStorageUsage();
        outcome.unstartedFinisher = takeUnstartedOverwriteFinisher();
        return outcome;
    });
    CleanupOutcome outcome;
    try {
        outcome = co_await cleaning;
    } catch (...) {
        co_return;  // the worker went away with the engine
    }
    if (!guard) co_return;
    applyCleanup(outcome.result, outcome.usage, !atLaunch);
    tellUnstartedFinisher(outcome.unstartedFinisher);
}

void TemporaryStorageController::tellUnstartedFinisher(const std::optional<QString>& program) {
    if (program) emit alertRequested(QStringLiteral("Güvenli temizleme"), unstartedOverwriteFinisherNotice(*program));
}

void TemporaryStorageController::publishCleanupMessage(const std::optional<QString>& message,
                                                       TemporaryStorageCleanupOutcome outcome) {
    // The kind first: a view redrawing on the message's change already sees its kind.
    setTemporaryStorageCleanupOutcome(message ? outcome : TemporaryStorageCleanupOutcome::none);
    setTemporaryStorageCleanupMessage(message);
}

void TemporaryStorageController::applyCleanup(const TemporaryCleanupResult& result, const TemporaryStorageUsage& usage,
                                              bool requested) {
    setTemporaryStorageUsage(usage);
    const QString freed = sharedByteCountFormatter().string(result.bytesFreed);
    qCInfo(lcArchiveEngine, "temporary clean-up: %lld items removed, %lld failed",
           static_cast<long long>(result.removedCount), static_cast<long long>(result.failedCount));
    if (!requested) {
        if (result.removedCount > 0)
            publishCleanupMessage(localizedFormat("Açılışta %@ sahipsiz geçici veri temizlendi.", freed),
                                  TemporaryStorageCleanupOutcome::done);
        return;
    }
    setIsTemporaryStorageCleanupRunning(false);
    if (result.removedCount == 0 && result.failedCount == 0)
        publishCleanupMessage(localized("Temizlenecek geçici dosya bulunmadı."), TemporaryStorageCleanupOutcome::done);
    else if (result.failedCount == 0)
        publishCleanupMessage(localizedFormat("%@ geçici veri temizlendi.", freed),
                              TemporaryStorageCleanupOutcome::done);
    else
        publishCleanupMessage(
            localizedCount("%@ temizlendi, %d öğe silinemedi.", result.failedCount, freed, result.failedCount),
            TemporaryStorageCleanupOutcome::partialFailure);
}

void TemporaryStorageController::noteTemporaryStorageOwners() {
    const bool inUse = isTemporaryStorageInUse();
    if (inUse == m_wasInUse) return;
    m_wasInUse = inUse;
    emit temporaryStorageInUseChanged();
}

// Walking the temporary root reads the disk: the general worker measures it, behind any removal queued
// before, and the usage is published when it is done.
void TemporaryStorageController::remeasureTemporaryStorage() { removeSecurely({}); }

void TemporaryStorageController::removeSecurely(const QStringList& paths, AbandonedUntil abandonedUntil) {
    removeSecurelyInBackground(paths, abandonedUntil);
}

QCoro::Task<> TemporaryStorageController::removeSecurelyInBackground(QStringList paths, AbandonedUntil abandonedUntil) {
    QPointer<TemporaryStorageController> guard(this);
    ++m_pendingRemovals;
    // The overwrite passes and the measurement of the temporary root both read and write the disk.
    QFuture<CleanupOutcome> removing = m_context.worker.run(CancellationToken(), [paths, abandonedUntil] {
        // Decrypted data, all of it: every name goes before any overwrite, which ends as a stop's does.
        AbandonedFiles decrypted(abandonedUntil);
        for (const QString& path : paths) decrypted.take(path);
        decrypted.finish();
        // Every flow's stop ends here (its items removed, or the usage measured again): a hand-off any of
        // them could not make is told now.
        return CleanupOutcome{{}, FileService::temporaryStorageUsage(), takeUnstartedOverwriteFinisher()};
    });
    CleanupOutcome outcome;
    try {
        outcome = co_await removing;
    } catch (...) {
        // Not run because the worker went away; the engine's destructor waited for what it could.
        co_return;
    }
    if (!guard) co_return;
    --m_pendingRemovals;
    if (m_context.afterRemoval) m_context.afterRemoval();
    setTemporaryStorageUsage(outcome.usage);
    tellUnstartedFinisher(outcome.unstartedFinisher);
}

void TemporaryStorageController::waitForRemovals() {
    // A job queued behind the removals ends only once they are done.
    if (m_pendingRemovals > 0) m_context.worker.run(CancellationToken(), [] {}).waitForFinished();
}

}  // namespace nuvra
