// Exporting the whole open vault into a new folder inside one the user picked, verified against the
// manifest and revealed in the file manager.

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Engine/EnginePreferences.h"
#include "Engine/OpenVault/ExportFailure.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpenVault/VaultExportJob.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Operations/WorkerResultAdoption.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"
#include "Engine/VaultPathRules.h"
#include "Models/ArchiveError.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

namespace {

const char* const kExportTitle = NUVRA_TEXT("Dışa aktarılıyor...");
const char* const kExportContext = NUVRA_TEXT("kasa dışa aktarılırken");
const char* const kDefaultFolderName = NUVRA_TEXT("Çıkartılan Arşiv");

}  // namespace

// What the export works with: the open vault's values as they were when it began.
struct OpenVaultController::ExportRun {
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

QString OpenVaultController::exportFolderName(const QString& vaultName) {
    const QString trimmed = vaultName.trimmed();
    if (trimmed.isEmpty()) return localized(kDefaultFolderName);
    const QString last = VaultPathRules::lastPathComponent(trimmed);
    const QString suffix = QFileInfo(last).suffix();
    const QString stem = suffix.isEmpty() ? last : last.left(last.size() - suffix.size() - 1);
    return stem.isEmpty() ? trimmed : stem;
}

QString OpenVaultController::uniqueExportFolderURL(const QString& candidate) {
    return ArchiveBackgroundWorker::uniqueSiblingURL(candidate);
}

bool OpenVaultController::refuseExportWhileReadOnly() {
    if (!m_context.preferences.readOnlyPreviewMode()) return false;
    m_context.operations.presentAlert(QStringLiteral("Salt Okunur Önizleme"),
                                      QStringLiteral("Dışa aktarma salt okunur modda kapalıdır."));
    return true;
}

QCoro::Task<> OpenVaultController::exportAllContents(QString destination) {
    if (refuseExportWhileReadOnly()) co_return;
    if (!hasActiveVaultContent()) {
        m_context.operations.presentAlert(QStringLiteral("Uyarı"),
                                          QStringLiteral("Şu anda dışa aktarılacak içerik yok."));
        co_return;
    }
    if (m_context.runner.refuseWhileBusy(QStringLiteral("Tümünü Çıkart"))) co_return;
    const QString title = QString::fromUtf8(kExportTitle);
    const FlowStamp flow = m_context.runner.begin({title, QStringLiteral("Klasör hazırlanıyor"), 0.04});

    auto run = std::make_shared<ExportRun>();
    run->destination = destination;
    run->vaultName = loadedArchiveName();
    run->source = {activeExtractionURL(), activeDecryptedArchiveURL()};
    if (activeArchiveRecoveryContext())
        run->context = std::make_shared<const VaultAccessContext>(activeArchiveRecoveryContext()->copy());
    run->hidden = isHiddenVolumeActive();
    run->manifest = std::make_shared<const ArchiveManifest>(ArchiveManifest{previewManifestEntries()});
    for (const ArchiveItem& item : std::as_const(previewItems())) {
        if (item.isDirectory) continue;
        ++run->fileCount;
        run->totalSize += item.size;
    }
    // Only the preferred name: the worker creates the first free one of its numbered names exclusively,
    // so an export running at the same time or a folder made meanwhile is never written into.
    run->candidate = QDir(destination).filePath(exportFolderName(run->vaultName));
    run->task = flow.task;
    QPointer<OpenVaultController> guard(this);
    ArchiveBackgroundWorker* worker = &m_context.background;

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
            if (!m_context.runner.isVaultStillOpen(flow)) throw TaskCancelled{};
            if (complete) {
                folder = run->source.extractionFolder;
                m_context.operations.updateProgress(title, QStringLiteral("Dosyalar kopyalanıyor"), 0.42);
            }
        }
        if (!archive && !folder) {
            // No working archive and no complete folder: the vault is decrypted afresh.
            if (!run->context) throw ArchiveError(ArchiveError::invalidArchiveState);
            m_context.operations.updateProgress(title, QStringLiteral("Kasa çözülüyor"), 0.24);
            QFuture<QString> decrypting = worker->run(run->task.token(), [worker, run] {
                return VaultExportJob::decryptVolume(*worker, *run->context, run->hidden);
            });
            QString decrypted = co_await decrypting;
            materialized = decrypted;
            if (removeIfOwnerGone(guard, materialized)) co_return;
            if (!m_context.runner.isVaultStillOpen(flow)) throw TaskCancelled{};
            archive = materialized;
        }
        m_context.operations.updateProgress(title, QStringLiteral("Dosyalar doğrulanıyor"), 0.72);
        // Closing or replacing the vault stops the export until its content is all written, and the
        // worker then removes what it made; a finished export is the user's whatever comes next. Any
        // other cancellation lets it run to its end.
        // A stop abandons the fresh decryption together with what the export wrote.
        QFuture<QString> exporting =
            worker->run(m_context.runner.vaultToken(),
                        [run, archive, folder, workingCopy = materialized, written = m_context.hooks.exportWritten] {
                            return VaultExportJob::exportInto(run->candidate, archive, folder, *run->manifest,
                                                              workingCopy, written);
                        });
        const QString exported = co_await exporting;
        if (removeIfOwnerGone(guard, materialized)) co_return;
        // The closed vault's plaintext goes; the export stays.
        QCoro::Task<bool> keeping =
            adoptOrRemove(m_context.runner, m_context.temporaryStorage, flow, std::exchange(materialized, std::nullopt),
                          [this](const QString& plaintext) { adoptWorkingFiles(std::nullopt, plaintext, false); });
        const bool vaultStillOpen = co_await keeping;
        if (!guard) co_return;
        finishExportSuccess(*run, exported, vaultStillOpen);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    const ExtractionRecovery::Job job{QStringLiteral("Kasayı yeniden dışa aktar"), run->vaultName,
                                      QStringLiteral("extract-all:") + run->destination + u':' + run->vaultName,
                                      std::nullopt, std::nullopt};
    QCoro::Task<> ending = finishFailedExport(
        guard, {flow, NUVRA_TEXT("İçerik dışa aktarılamadı"), kExportContext, run->destination, run->context, job},
        std::exchange(materialized, std::nullopt), failure);
    co_await ending;
}

void OpenVaultController::finishExportSuccess(const ExportRun& run, const QString& exported, bool vaultStillOpen) {
    const QString doneTitle = localized("İçerik dışa aktarıldı");
    const QString doneMessage = localized("Dosyalar seçtiğiniz klasöre aktarıldı.");
    finishSucceededExport(run.task,
                          OperationSummary{QUuid::createUuid(), OperationSummary::Kind::extracted, doneTitle,
                                           doneMessage, exported, run.fileCount, run.totalSize, Date::now()},
                          QStringLiteral("Tamamlandı."), vaultStillOpen);
}

void OpenVaultController::adoptWorkingFiles(const std::optional<QString>& extractionRoot,
                                            const std::optional<QString>& materialized, bool rebuildIndex) {
    if (extractionRoot && extractionRoot != activeExtractionURL()) {
        // The folder it replaces would be nobody's to remove.
        const std::optional<QString> previous = activeExtractionURL();
        setActiveExtractionFolder(extractionRoot);
        if (previous) m_context.temporaryStorage.removeSecurely({*previous});
    }
    if (!materialized || materialized == activeDecryptedArchiveURL()) return;
    if (activeDecryptedArchiveURL() && QFileInfo::exists(*activeDecryptedArchiveURL())) {
        m_context.temporaryStorage.removeSecurely({*materialized});
        return;
    }
    setActiveDecryptedArchive(materialized);
    if (rebuildIndex && activeArchiveURL()) m_search.rebuildTextIndex(*activeArchiveURL(), previewItems());
}

}  // namespace nuvra
