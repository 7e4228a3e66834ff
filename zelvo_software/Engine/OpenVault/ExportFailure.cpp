// The one ending of a failed or cancelled export, shared by the item export and the whole-vault export.

#include "Engine/OpenVault/ExportFailure.h"

#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/PackagingFailure.h"

namespace nuvra {

QCoro::Task<> OpenVaultController::finishFailedExport(QPointer<OpenVaultController> guard, FailedExport failed,
                                                      std::optional<QString> materialized, std::exception_ptr error) {
    if (!guard) {
        if (materialized) FileService::securelyRemoveItem(*materialized);  // no worker left
        co_return;
    }
    if (materialized) {
        QCoro::Task<> removing =
            guard->m_engine.removeSecurelyInBackground({*std::exchange(materialized, std::nullopt)});
        co_await removing;
        if (!guard) co_return;
    }

    ArchiveEngine& engine = guard->m_engine;
    const bool vaultStillOpen = failed.flow.vaultGeneration == engine.m_vaultGeneration;
    const bool cancelled = isTaskCancellation(error) || !vaultStillOpen;
    const QString context = QString::fromUtf8(failed.context);
    engine.recordHistory(
        OperationSummary::Kind::extracted, OperationHistoryEntry::Status::failed, localized(failed.historyTitle),
        cancelled ? localized("İşlem iptal edildi.") : ArchiveEngine::userMessage(error, context), failed.destination);
    // The job replays the vault this export began with, never whichever is open now; a vault closed
    // meanwhile keeps no password.
    if (vaultStillOpen && failed.access && guard->activeArchiveRecoveryContext()) {
        engine.enqueueRecoveryJob(
            ExtractionRecovery::makeRecord(engine.m_recoveryQueue, *failed.access, failed.destination, failed.job));
    }
    const TaskHandle& task = failed.flow.task;
    if (cancelled) {
        // Another operation begun since keeps its status.
        if (!engine.m_currentTask.isRunning() || engine.m_currentTask.isCurrent(task))
            engine.finishProcessing(QStringLiteral("İşlem iptal edildi."));
        engine.finishCurrentTask(task, OperationOutcome::cancelled);
        co_return;
    }
    engine.finishProcessing(QStringLiteral("Bekleniyor..."));
    engine.presentFailure(QStringLiteral("Dışa Aktarma Hatası"), context, error);
    engine.finishCurrentTask(task);
}

}  // namespace nuvra
