// Making an item of the open vault a real file in the temporary root, for its default application or a
// drag-out. Not a foreground operation: no progress, history or recovery job; a failure is one alert.

#include <QFileInfo>

#include "Core/CancellationToken.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Models/ArchiveError.h"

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
    ArchiveBackgroundWorker* worker = &m_engine.backgroundWorker();
    const OpenVaultItemSource source = openVaultItemSource();
    // The caller's task, not the foreground operation's: cancelling that one does not stop this.
    const FlowStamp flow = m_engine.runner().stamp(TaskHandle());
    QPointer<OpenVaultController> guard(this);

    std::optional<BackgroundPreviewItemResult> made;
    try {
        QFuture<BackgroundPreviewItemResult> extracting = worker->run(cancel, [worker, item, source] {
            BackgroundPreviewItemResult result =
                worker->previewItem(item, source.extraction, source.decrypted, source.context.get(), source.hidden);
            // Whatever the vault carried, the file is the user's alone and runs nothing.
            FileService::restrictPermissions(result.itemURL);
            return result;
        });
        made = co_await extracting;
    } catch (const TaskCancelled&) {
        co_return std::nullopt;  // the caller let go of it: nothing to tell
    } catch (...) {
        if (guard)
            m_engine.operations().presentFailure(QStringLiteral("Öğe Açılamadı"), QStringLiteral("öğe geçici alana çıkarılırken"),
                                    std::current_exception());
        co_return std::nullopt;
    }
    if (!guard || !m_engine.runner().isStillWanted(flow)) {
        // Another vault is open now, or none: the plaintext of the one this began with goes.
        QStringList owned{made->extractionRoot};
        if (made->materializedArchiveURL) owned.append(*made->materializedArchiveURL);
        if (guard) {
            m_engine.temporaryStorage().removeSecurely(owned);
        } else {
            for (const QString& path : owned) FileService::securelyRemoveItem(path);  // no worker left
        }
        co_return std::nullopt;
    }
    adoptWorkingFiles(made->extractionRoot, made->materializedArchiveURL, true);
    co_return made->itemURL;
}

QCoro::Task<> OpenVaultController::openWithDefaultApp(ArchiveItem item) {
    QPointer<OpenVaultController> guard(this);
    QCoro::Task<std::optional<QString>> extracting = extractItemToTemporaryArea(std::move(item));
    const std::optional<QString> file = co_await extracting;
    if (!guard || !file) co_return;
    // The workspace opens it through the desktop's URL handler, never a shell; its answer is not shown.
    m_engine.workspace().services().openWithDefaultApplication(*file);
}

}  // namespace nuvra
