// Making an item of the open vault a real file in the temporary root, for its default application or a
// drag-out. Not a foreground operation: no progress, history or recovery job; a failure is one alert.

#include <QCoroFuture>
#include <QFileInfo>

#include "Core/CancellationToken.h"
#include "Engine/Desktop/Workspace.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Operations/WorkerResultAdoption.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"
#include "FileService/FileService.h"
#include "Models/ArchiveError.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

bool OpenVaultController::isExtractedToTemporaryFolder(const ArchiveItem& item) const {
    if (!activeExtractionURL()) return false;
    try {
        return QFileInfo::exists(FileService::safeDestinationURL(item.path, *activeExtractionURL()));
    } catch (...) {
        return false;
    }
}

QCoro::Task<std::optional<QString>> OpenVaultController::extractItemToTemporaryArea(ArchiveItem item,
                                                                                    CancellationToken cancel) {
    QPointer<OpenVaultController> guard(this);
    const TemporaryCopyJob job = beginTemporaryCopy(item, std::move(cancel));
    try {
        QFuture<BackgroundPreviewItemResult> making = job.making;
        co_await making;
    } catch (...) {
        // Read again below, where every ending of the copy is decided.
    }
    co_return finishTemporaryCopy(guard, job);
}

OpenVaultController::TemporaryCopyJob OpenVaultController::beginTemporaryCopy(const ArchiveItem& item,
                                                                              CancellationToken cancel) {
    ArchiveBackgroundWorker* worker = &m_context.background;
    const OpenVaultItemSource source = openVaultItemSource();
    // The caller's task, not the foreground operation's: cancelling that one does not stop this. Closing the
    // vault (a quit among others) does, as it drops what the copy would bring.
    const FlowStamp flow = m_context.runner.stamp(TaskHandle());
    m_context.runner.cancelWithVault(cancel);
    QFuture<BackgroundPreviewItemResult> making = worker->run(cancel, [worker, item, source] {
        BackgroundPreviewItemResult result =
            worker->previewItem(item, source.extraction, source.decrypted, source.context.get(), source.hidden);
        // Whatever the vault carried, the file is the user's alone and runs nothing.
        FileService::restrictPermissions(result.itemURL);
        return result;
    });
    return {std::move(making), flow};
}

std::optional<QString> OpenVaultController::finishTemporaryCopy(QPointer<OpenVaultController> guard,
                                                                const TemporaryCopyJob& job) {
    std::optional<BackgroundPreviewItemResult> made;
    try {
        made = job.making.result();
    } catch (const TaskCancelled&) {
        return std::nullopt;  // the caller let go of it: nothing to tell
    } catch (...) {
        if (guard)
            guard->m_context.operations.presentFailure(QStringLiteral("Öğe Açılamadı"),
                                                       QStringLiteral("öğe geçici alana çıkarılırken"),
                                                       std::current_exception());
        return std::nullopt;
    }
    if (!guard || !guard->m_context.runner.isStillWanted(job.flow)) {
        // Another vault is open now, or none: the plaintext of the one this began with goes, as after a stop.
        QStringList owned{made->extractionRoot};
        if (made->materializedArchiveURL) owned.append(*made->materializedArchiveURL);
        if (!removeIfOwnerGone(guard, owned)) guard->m_context.temporaryStorage.removeSecurely(owned, removalAfter(true));
        return std::nullopt;
    }
    guard->adoptWorkingFiles(made->extractionRoot, made->materializedArchiveURL, true);
    return made->itemURL;
}

QCoro::Task<> OpenVaultController::openWithDefaultApp(ArchiveItem item) {
    QPointer<OpenVaultController> guard(this);
    QCoro::Task<std::optional<QString>> extracting = extractItemToTemporaryArea(std::move(item));
    const std::optional<QString> file = co_await extracting;
    if (!guard || !file) co_return;
    // The workspace opens it through the desktop's URL handler, never a shell; its answer is not shown.
    m_context.workspace.services().openWithDefaultApplication(*file);
}

}  // namespace nuvra
