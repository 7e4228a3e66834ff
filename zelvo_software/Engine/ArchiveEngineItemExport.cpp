// Exporting one file or folder of the open vault into a folder the user picked, under a free name.

#include <QUuid>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/ExtractionRecovery.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

const char* const kItemExportContext = NUVRA_TEXT("öğe dışa aktarılırken");

}  // namespace

// The parameters are taken by value: the coroutine suspends, and references could outlive the
// caller's objects.
QCoro::Task<> ArchiveEngine::exportItem(ArchiveItem item, QString destination) {
    if (!m_isPreviewMode) {
        presentAlert(QStringLiteral("Uyarı"), QStringLiteral("Önce bir kasa açın."));
        co_return;
    }
    beginProcessing(QStringLiteral("Dışa aktarılıyor..."), localizedFormat("%@ hazırlanıyor", item.name), 0.08);
    ArchiveBackgroundWorker* worker = m_backgroundWorker.get();
    const OpenVaultItemSource source = openVaultItemSource();
    // Only without any other source may a folder be taken from the extraction folder as it is.
    const bool reuseFolders = !source.decrypted && !source.context;
    const TaskHandle task = startCurrentTask();
    // The stamp records the vault generation before the wait, to be compared afterwards.
    const FlowStamp flow = stamp(task);
    // The engine may be destroyed while the export runs, so no member may be touched after the
    // co_await until this guard has been tested.
    QPointer<ArchiveEngine> guard(this);

    // Declared outside the try so that the failure path can still remove a working copy the worker
    // has made.
    std::optional<QString> materialized;
    std::exception_ptr failure;
    try {
        // The job captures copies and the worker pointer, not the engine, so it reads no engine
        // state while running.
        QFuture<BackgroundItemExportResult> exporting =
            worker->run(task.token(), [worker, item, source, reuseFolders, destination] {
                return worker->exportItem(item, source.extraction, reuseFolders, source.decrypted, source.context.get(),
                                          source.hidden, destination);
            });
        const BackgroundItemExportResult result = co_await exporting;
        materialized = result.materializedArchiveURL;
        // With the engine gone nobody can adopt the working copy, so it is removed here. The
        // exported file stays where the user wanted it.
        if (!guard) {
            if (materialized) FileService::securelyRemoveItem(*materialized);
            co_return;
        }
        if (flow.vaultGeneration != m_vaultGeneration) {
            // The vault was closed or replaced meanwhile: none of its plaintext is kept.
            FileService::securelyRemoveItem(result.outputURL);
            throw TaskCancelled{};
        }
        // The exchange empties the local before the engine adopts the file. Otherwise a later
        // exception in this block would make the failure path delete a working file the engine now
        // owns.
        if (materialized) adoptWorkingFiles(std::nullopt, std::exchange(materialized, std::nullopt), true);
        const QString title = localized(item.isDirectory ? "Klasör dışa aktarıldı" : "Dosya dışa aktarıldı");
        const QString message = localizedFormat("%@ seçilen konuma çıkarıldı.", item.name);
        // A file counts as 1 item with its own size; a folder carries neither figure.
        const std::optional<qint64> count = item.isDirectory ? std::nullopt : std::optional<qint64>(1);
        const std::optional<qint64> size = item.isDirectory ? std::nullopt : std::optional<qint64>(item.size);
        setLastOperationSummary(OperationSummary{QUuid::createUuid(), OperationSummary::Kind::extracted, title, message,
                                                 result.outputURL, count, size, Date::now()});
        recordHistory(OperationSummary::Kind::extracted, OperationHistoryEntry::Status::succeeded, title, message,
                      result.outputURL, count, size);
        finishProcessing(QStringLiteral("Dışa aktarıldı."));
        workspaceServices().revealInFileManager({result.outputURL});
        finishCurrentTask(task);
        co_return;
    } catch (...) {
        // Only stored here; clean-up, history and the alert follow outside the handler.
        failure = std::current_exception();
    }
    if (!guard) {
        if (materialized) FileService::securelyRemoveItem(*materialized);
        co_return;
    }
    // With the engine still alive the removal is handed to removeSecurely, whereas the branch
    // above has to delete directly.
    if (materialized) removeSecurely({*materialized});

    const QString errorContext = QString::fromUtf8(kItemExportContext);
    recordHistory(OperationSummary::Kind::extracted, OperationHistoryEntry::Status::failed,
                  localized("Öğe dışa aktarılamadı"), userMessage(failure, errorContext), destination);
    // The job replays the vault this export began with, never whichever is open now.
    if (source.context && m_activeArchiveRecoveryContext) {
        // The identifying text joins destination and item path: exporting a/b.txt to /out gives
        // "extract-item:/out:a/b.txt", so another item or another folder yields a different text.
        enqueueRecoveryJob(ExtractionRecovery::makeRecord(
            m_recoveryQueue, *source.context, destination,
            {QStringLiteral("Öğeyi yeniden dışa aktar"), item.name,
             QStringLiteral("extract-item:") + destination + u':' + item.path, item.path, item.name}));
    }
    finishProcessing(QStringLiteral("Bekleniyor..."));
    presentFailure(QStringLiteral("Dışa Aktarma Hatası"), errorContext, failure);
    finishCurrentTask(task);
}

}  // namespace nuvra
