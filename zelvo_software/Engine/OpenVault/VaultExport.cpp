// Exporting the whole open vault into a new folder inside one the user picked, verified against the
// manifest and revealed in the file manager.

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Recovery/ExtractionRecovery.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Creation/PackagingFailure.h"
#include "Engine/OpenVault/VaultExportJob.h"
#include "Engine/VaultPathRules.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

const char* const kExportTitle = NUVRA_TEXT("Dışa aktarılıyor...");
const char* const kExportContext = NUVRA_TEXT("kasa dışa aktarılırken");
const char* const kDefaultFolderName = NUVRA_TEXT("Çıkartılan Arşiv");

}  // namespace

// What the export works with: the engine's values as they were when it began.
struct ArchiveEngine::ExportRun {
    QString destination;
    QString vaultName;
    QString candidate;  // the export folder's preferred location, before the numbered names
    VaultExportJob::Source source;
    std::shared_ptr<const VaultAccessContext> context;
    bool hidden = false;
    std::shared_ptr<const ArchiveManifest> manifest;
    qint64 fileCount = 0;
    qint64 totalSize = 0;
    TaskHandle task;
};

QString ArchiveEngine::exportFolderName(const QString& vaultName) {
    const QString trimmed = vaultName.trimmed();
    if (trimmed.isEmpty()) return localized(kDefaultFolderName);
    const QString last = VaultPathRules::lastPathComponent(trimmed);
    const QString suffix = QFileInfo(last).suffix();
    const QString stem = suffix.isEmpty() ? last : last.left(last.size() - suffix.size() - 1);
    return stem.isEmpty() ? trimmed : stem;
}

QString ArchiveEngine::uniqueExportFolderURL(const QString& candidate) {
    return ArchiveBackgroundWorker::uniqueSiblingURL(candidate);
}

QCoro::Task<> ArchiveEngine::exportAllContents(QString destination) {
    if (!hasActiveVaultContent()) {
        presentAlert(QStringLiteral("Uyarı"), QStringLiteral("Şu anda dışa aktarılacak içerik yok."));
        co_return;
    }
    const QString title = QString::fromUtf8(kExportTitle);
    beginProcessing(title, QStringLiteral("Klasör hazırlanıyor"), 0.04);

    auto run = std::make_shared<ExportRun>();
    run->destination = destination;
    run->vaultName = openVault().loadedArchiveName();
    run->source = {openVault().activeExtractionURL(), openVault().activeDecryptedArchiveURL()};
    if (openVault().activeArchiveRecoveryContext())
        run->context = std::make_shared<const VaultAccessContext>(openVault().activeArchiveRecoveryContext()->copy());
    run->hidden = openVault().isHiddenVolumeActive();
    run->manifest = std::make_shared<const ArchiveManifest>(ArchiveManifest{previewManifestEntries()});
    for (const ArchiveItem& item : std::as_const(openVault().previewItems())) {
        if (item.isDirectory) continue;
        ++run->fileCount;
        run->totalSize += item.size;
    }
    // Only the preferred name: the worker creates the first free one of its numbered names exclusively,
    // so an export running at the same time or a folder made meanwhile is never written into.
    run->candidate = QDir(destination).filePath(exportFolderName(run->vaultName));
    run->task = startCurrentTask();
    const FlowStamp flow = stamp(run->task);
    QPointer<ArchiveEngine> guard(this);
    ArchiveBackgroundWorker* worker = m_backgroundWorker.get();

    std::optional<QString> materialized;  // a fresh decryption, this flow's until adopted
    std::exception_ptr failure;
    try {
        std::optional<QString> archive = run->source.decryptedArchive;
        std::optional<QString> folder;
        if (!archive && run->source.extractionFolder) {
            QFuture<bool> checking = worker->run(CancellationToken(), [run] {
                return VaultExportJob::usesExtractionFolder(run->source, *run->manifest);
            });
            const bool complete = co_await checking;
            if (!guard) co_return;
            if (flow.vaultGeneration != m_vaultGeneration) throw TaskCancelled{};
            if (complete) {
                folder = run->source.extractionFolder;
                updateProgress(title, QStringLiteral("Dosyalar kopyalanıyor"), 0.42);
            }
        }
        if (!archive && !folder) {
            // No working archive and no complete folder: the vault is decrypted afresh.
            if (!run->context) throw ArchiveError(ArchiveError::invalidArchiveState);
            updateProgress(title, QStringLiteral("Kasa çözülüyor"), 0.24);
            QFuture<QString> decrypting = worker->run(run->task.token(), [worker, run] {
                return VaultExportJob::decryptVolume(*worker, *run->context, run->hidden);
            });
            QString decrypted = co_await decrypting;
            materialized = decrypted;
            if (!guard) {
                FileService::securelyRemoveItem(decrypted);
                co_return;
            }
            if (flow.vaultGeneration != m_vaultGeneration) throw TaskCancelled{};
            archive = materialized;
        }
        updateProgress(title, QStringLiteral("Dosyalar doğrulanıyor"), 0.72);
        // Closing or replacing the vault stops the export until its content is all written, and the
        // worker then removes what it made; a finished export is the user's whatever comes next. Any
        // other cancellation lets it run to its end.
        QFuture<QString> exporting = worker->run(m_vaultToken, [run, archive, folder] {
            return VaultExportJob::exportInto(run->candidate, archive, folder, *run->manifest);
        });
        const QString exported = co_await exporting;
        if (!guard) {
            if (materialized) FileService::securelyRemoveItem(*materialized);
            co_return;
        }
        const bool vaultStillOpen = flow.vaultGeneration == m_vaultGeneration;
        if (materialized && vaultStillOpen) {
            adoptWorkingFiles(std::nullopt, std::exchange(materialized, std::nullopt), false);
        } else if (materialized) {
            // The closed vault's plaintext goes; the export stays.
            QCoro::Task<> removing = removeSecurelyInBackground({*std::exchange(materialized, std::nullopt)});
            co_await removing;
            if (!guard) co_return;
        }
        finishExportSuccess(*run, exported, vaultStillOpen);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        if (materialized) FileService::securelyRemoveItem(*materialized);
        co_return;
    }
    if (materialized) {
        QCoro::Task<> removing = removeSecurelyInBackground({*std::exchange(materialized, std::nullopt)});
        co_await removing;
        if (!guard) co_return;
    }
    if (isTaskCancellation(failure) || flow.vaultGeneration != m_vaultGeneration)
        finishExportCancellation(*run, flow.vaultGeneration == m_vaultGeneration);
    else
        finishExportFailure(*run, failure);
}

void ArchiveEngine::finishExportSuccess(const ExportRun& run, const QString& exported, bool vaultStillOpen) {
    const QString doneTitle = localized("İçerik dışa aktarıldı");
    const QString doneMessage = localized("Dosyalar seçtiğiniz klasöre aktarıldı.");
    if (vaultStillOpen) {
        operations().showSummary(OperationSummary{QUuid::createUuid(), OperationSummary::Kind::extracted, doneTitle,
                                                  doneMessage, exported, run.fileCount, run.totalSize, Date::now()});
    }
    recordHistory(OperationSummary::Kind::extracted, OperationHistoryEntry::Status::succeeded, doneTitle, doneMessage,
                  exported, run.fileCount, run.totalSize);
    // Once the vault is closed nothing of it is shown; another operation begun since keeps its status.
    if (!m_currentTask.isRunning() || m_currentTask.isCurrent(run.task))
        finishProcessing(QStringLiteral("Tamamlandı."));
    if (vaultStillOpen) workspaceServices().revealInFileManager({exported});
    finishCurrentTask(run.task, OperationOutcome::finished);
}

void ArchiveEngine::finishExportCancellation(const ExportRun& run, bool vaultStillOpen) {
    recordHistory(OperationSummary::Kind::extracted, OperationHistoryEntry::Status::failed,
                  localized("İçerik dışa aktarılamadı"), localized("İşlem iptal edildi."), run.destination);
    // A vault closed meanwhile keeps no password; one still open is offered again.
    if (vaultStillOpen) queueExportRecovery(run);
    if (!m_currentTask.isRunning() || m_currentTask.isCurrent(run.task))
        finishProcessing(QStringLiteral("İşlem iptal edildi."));
    finishCurrentTask(run.task, OperationOutcome::cancelled);
}

void ArchiveEngine::finishExportFailure(const ExportRun& run, const std::exception_ptr& error) {
    const QString context = QString::fromUtf8(kExportContext);
    recordHistory(OperationSummary::Kind::extracted, OperationHistoryEntry::Status::failed,
                  localized("İçerik dışa aktarılamadı"), userMessage(error, context), run.destination);
    queueExportRecovery(run);
    finishProcessing(QStringLiteral("Bekleniyor..."));
    presentFailure(QStringLiteral("Dışa Aktarma Hatası"), context, error);
    finishCurrentTask(run.task);
}

void ArchiveEngine::queueExportRecovery(const ExportRun& run) {
    // The job replays the vault this export began with, never whichever is open now.
    if (!run.context || !openVault().activeArchiveRecoveryContext()) return;
    enqueueRecoveryJob(ExtractionRecovery::makeRecord(
        m_recoveryQueue, *run.context, run.destination,
        {QStringLiteral("Kasayı yeniden dışa aktar"), run.vaultName,
         QStringLiteral("extract-all:") + run.destination + u':' + run.vaultName, std::nullopt, std::nullopt}));
}

void ArchiveEngine::adoptWorkingFiles(const std::optional<QString>& extractionRoot,
                                      const std::optional<QString>& materialized, bool rebuildIndex) {
    if (extractionRoot && extractionRoot != openVault().activeExtractionURL()) {
        // The folder it replaces would be nobody's to remove.
        const std::optional<QString> previous = openVault().activeExtractionURL();
        openVault().setActiveExtractionFolder(extractionRoot);
        if (previous) removeSecurely({*previous});
    }
    if (!materialized || materialized == openVault().activeDecryptedArchiveURL()) return;
    if (openVault().activeDecryptedArchiveURL() && QFileInfo::exists(*openVault().activeDecryptedArchiveURL())) {
        removeSecurely({*materialized});
        return;
    }
    openVault().setActiveDecryptedArchive(materialized);
    if (rebuildIndex && openVault().activeArchiveURL())
        rebuildTextIndex(*openVault().activeArchiveURL(), openVault().previewItems());
}

}  // namespace nuvra
