// Emptying the temporary root on request and sweeping what earlier runs left behind.

#include "Core/ByteCountFormatter.h"
#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/DetachedTask.h"
#include "Engine/EngineLog.h"

namespace nuvra {

namespace {

constexpr double kStaleAgeSeconds = 43'200;  // 12 hours

struct CleanupOutcome {
    TemporaryCleanupResult result;
    TemporaryStorageUsage usage;
};

}  // namespace

bool ArchiveEngine::isTemporaryStorageInUse() const {
    // Background verifications and the recovery queue keep working files in the root as well; emptying
    // it under them would destroy what they are reading.
    return m_isPreviewMode || m_isProcessing || !m_backgroundVerificationTasks.isEmpty() || m_isRecoveryQueueRunning ||
           m_recoveryQueueMonitorTask.isRunning();
}

void ArchiveEngine::cleanTemporaryStorage() {
    if (m_isTemporaryStorageCleanupRunning) return;
    if (isTemporaryStorageInUse()) {
        setTemporaryStorageCleanupMessage(localized("Temizlik için aktif işlemi bitirin ve açık kasayı kilitleyin."));
        return;
    }
    setIsTemporaryStorageCleanupRunning(true);
    setTemporaryStorageCleanupMessage(std::nullopt);
    runDetached(
        this,
        [] {
            CleanupOutcome outcome;
            outcome.result = FileService::cleanTemporaryStorage(std::nullopt);
            outcome.usage = FileService::temporaryStorageUsage();
            return outcome;
        },
        [](ArchiveEngine& engine, const CleanupOutcome& outcome) {
            engine.applyCleanup(outcome.result, outcome.usage, true);
        });
}

void ArchiveEngine::sweepStaleTemporaryItems() {
    runDetached(
        this,
        [] {
            CleanupOutcome outcome;
            outcome.result = FileService::cleanTemporaryStorage(kStaleAgeSeconds);
            outcome.usage = FileService::temporaryStorageUsage();
            return outcome;
        },
        [](ArchiveEngine& engine, const CleanupOutcome& outcome) {
            engine.applyCleanup(outcome.result, outcome.usage, false);
        });
}

void ArchiveEngine::applyCleanup(const TemporaryCleanupResult& result, const TemporaryStorageUsage& usage,
                                 bool requested) {
    setTemporaryStorageUsage(usage);
    const QString freed = sharedByteCountFormatter().string(result.bytesFreed);
    qCInfo(lcArchiveEngine, "temporary clean-up: %lld items removed, %lld failed",
           static_cast<long long>(result.removedCount), static_cast<long long>(result.failedCount));
    if (!requested) {
        if (result.removedCount > 0)
            setTemporaryStorageCleanupMessage(localizedFormat("Açılışta %@ sahipsiz geçici veri temizlendi.", freed));
        return;
    }
    setIsTemporaryStorageCleanupRunning(false);
    if (result.removedCount == 0 && result.failedCount == 0)
        setTemporaryStorageCleanupMessage(localized("Temizlenecek geçici dosya bulunmadı."));
    else if (result.failedCount == 0)
        setTemporaryStorageCleanupMessage(localizedFormat("%@ geçici veri temizlendi.", freed));
    else
        setTemporaryStorageCleanupMessage(
            localizedFormat("%@ temizlendi, %d öğe silinemedi.", freed, result.failedCount));
}

}  // namespace nuvra
