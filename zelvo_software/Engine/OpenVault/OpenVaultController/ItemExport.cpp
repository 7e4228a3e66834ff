// Exporting one file or folder of the open vault into a folder the user picked, under a free name.

#include <QCoroFuture>
#include <QUuid>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Engine/OpenVault/ExportFailure.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Operations/WorkerResultAdoption.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"
#include "Models/ArchiveError.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

namespace {

const char* const kItemExportContext = NUVRA_TEXT("öğe dışa aktarılırken");

}  // namespace

QCoro::Task<> OpenVaultController::exportItem(ArchiveItem item, QString destination) {
    if (refuseExportWhileReadOnly()) co_return;
    if (!isPreviewMode()) {
        m_context.operations.presentAlert(QStringLiteral("Uyarı"), QStringLiteral("Önce bir kasa açın."));
        co_return;
    }
    if (m_context.runner.refuseWhileBusy(QStringLiteral("Dışa Aktar"))) co_return;
    const FlowStamp flow = m_context.runner.begin(
        {QStringLiteral("Dışa aktarılıyor..."), localizedFormat("%@ hazırlanıyor", item.name), 0.08});
    const TaskHandle& task = flow.task;
    ArchiveBackgroundWorker* worker = &m_context.background;
    const OpenVaultItemSource source = openVaultItemSource();
    // Only without any other source may a folder be taken from the extraction folder as it is.
    const bool reuseFolders = !source.decrypted && !source.context;
    QPointer<OpenVaultController> guard(this);

    std::optional<QString> materialized;
    std::exception_ptr failure;
    try {
        // A cancellation (closing the vault is one) stops the export until the item is all written, and
        // the worker then removes what it made; a finished export is the user's whatever comes next.
        QFuture<BackgroundItemExportResult> exporting = worker->run(
            task.token(), [worker, item, source, reuseFolders, destination, written = m_context.hooks.exportWritten] {
                return worker->exportItem(item, source.extraction, reuseFolders, source.decrypted, source.context.get(),
                                          source.hidden, destination, written);
            });
        const BackgroundItemExportResult result = co_await exporting;
        materialized = result.materializedArchiveURL;
        if (removeIfOwnerGone(guard, materialized)) co_return;
        // The closed vault's plaintext goes; the export stays.
        QCoro::Task<bool> keeping =
            adoptOrRemove(m_context.runner, m_context.temporaryStorage, flow, std::exchange(materialized, std::nullopt),
                          [this](const QString& plaintext) { adoptWorkingFiles(std::nullopt, plaintext, true); });
        const bool vaultStillOpen = co_await keeping;
        if (!guard) co_return;
        const QString title = localized(item.isDirectory ? "Klasör dışa aktarıldı" : "Dosya dışa aktarıldı");
        const QString message = localizedFormat("%@ seçilen konuma çıkarıldı.", item.name);
        const std::optional<qint64> count = item.isDirectory ? std::nullopt : std::optional<qint64>(1);
        const std::optional<qint64> size = item.isDirectory ? std::nullopt : std::optional<qint64>(item.size);
        finishSucceededExport(task,
                              OperationSummary{QUuid::createUuid(), OperationSummary::Kind::extracted, title, message,
                                               result.outputURL, count, size, Date::now()},
                              QStringLiteral("Dışa aktarıldı."), vaultStillOpen);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    const ExtractionRecovery::Job job{QStringLiteral("Öğeyi yeniden dışa aktar"), item.name,
                                      QStringLiteral("extract-item:") + destination + u':' + item.path, item.path,
                                      item.name};
    QCoro::Task<> ending = finishFailedExport(
        guard, {flow, NUVRA_TEXT("Öğe dışa aktarılamadı"), kItemExportContext, destination, source.context, job},
        std::exchange(materialized, std::nullopt), failure);
    co_await ending;
}

}  // namespace nuvra
