// Opening a vault: the worker's reading, the access policy (expiry, then the device owner), the
// failure paths, and the apply step that publishes the opened vault.

#include <QCoroFuture>
#include <QUuid>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/DeviceOwnerConfirmation.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/EngineLog.h"
#include "Engine/OpenVault/ArchiveItemList.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Operations/TaskCancellation.h"
#include "Engine/Operations/WorkerResultAdoption.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"
#include "Engine/VaultPathRules.h"
#include "FileService/FileService.h"
#include "Models/ArchiveError.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

namespace {

const char* const kOpeningTitle = NUVRA_TEXT("Kasa açılıyor...");
const char* const kOpeningContext = NUVRA_TEXT("kasa açılırken");
const char* const kExpiredMessage = NUVRA_TEXT("Bu kasanın süresi dolmuş. İçerik artık açılamıyor.");

// The metadata of a vault whose volume carries none, from what the opening found.
ArchiveMetadata builtMetadata(const QString& url, const QList<ArchiveItem>& items,
                              const BackgroundPreviewResult& result, CompressionLevel hiddenCompression) {
    ArchiveMetadata metadata;
    metadata.version = result.formatVersion;
    metadata.createdAt = Date::now();
    for (const ArchiveItem& item : items) {
        if (item.isDirectory) continue;
        ++metadata.fileCount;
        metadata.originalTotalSize += item.size;
    }
    if (result.isHiddenVolume && !result.secureNotes.isEmpty()) {
        ++metadata.fileCount;
        metadata.originalTotalSize += result.secureNotes.toUtf8().size();
    }
    metadata.archiveName = VaultPathRules::lastPathComponent(url);
    metadata.compression = result.isHiddenVolume ? hiddenCompression : result.compression;
    metadata.isHiddenVolume = result.isHiddenVolume;
    metadata.requiresBiometricUnlock = false;
    return metadata;
}

// After a successful opening: a queued retry of it has nothing left to do. A replay under way settles
// its own job.
void dropQueuedOpeningOf(RecoveryJobQueue& queue, const QString& url) {
    const RecoveryJobQueue::JobPointer job = queue.recoveryJob(url, OperationSummary::Kind::opened);
    if (job && queue.activeRecoveryJobID() != job->id()) queue.removeRecoveryJob(job->id());
}

// Not in the opening's coroutine: a log call there would put Qt's per-file holder in its frame.
void logOpeningRequest(const QString& url) {
    qCInfo(lcArchiveEngine, "Kasa önizleme worker isteği alındı: %s",
           qUtf8Printable(privateValue(VaultPathRules::lastPathComponent(url))));
}

}  // namespace

QCoro::Task<> OpenVaultController::open(OpenVaultRequest request) {
    if (m_context.runner.refuseWhileBusy(QStringLiteral("Kasa Açılamadı"))) co_return;
    const QString url = std::move(request.url);
    SecureBytes password = std::move(request.password);
    const std::optional<QString> keyfile = std::move(request.keyfile);
    logOpeningRequest(url);
    const FlowStamp flow =
        m_context.runner.begin({QString::fromUtf8(kOpeningTitle), QStringLiteral("Kasa kontrol ediliyor"), 0.04,
                                ForegroundOperationKind::opening});
    const TaskHandle& task = flow.task;
    QPointer<OpenVaultController> guard(this);
    m_context.operations.updateProgress(QString::fromUtf8(kOpeningTitle), QStringLiteral("İçerik doğrulanıyor"), 0.28);

    // The worker gets its own wiped copy; the flow keeps the password for the access context.
    auto workerPassword = std::make_shared<SecureBytes>(SecureBytes::copyOf(password.view()));
    ArchiveBackgroundWorker* worker = &m_context.background;
    QFuture<BackgroundPreviewResult> future = worker->run(task.token(), [worker, url, keyfile, workerPassword] {
        return worker->openVault(url, *workerPassword, keyfile);
    });

    std::optional<QString> pending;  // the decrypted archive, owned by this flow until applied
    bool unlocked = false;           // the password and key file were proven by the worker
    bool promptCancelled = false;    // the person dismissed the device-owner prompt
    std::exception_ptr failure;
    try {
        // Named before the await: g++ 12 mishandles lambda temporaries inside a co_await expression.
        std::function<QStringList(const BackgroundPreviewResult&)> owned = [](const BackgroundPreviewResult& r) {
            return r.decryptedArchiveURL ? QStringList{*r.decryptedArchiveURL} : QStringList();
        };
        QCoro::Task<std::optional<BackgroundPreviewResult>> adopting = adoptWorkerResult<BackgroundPreviewResult>(
            m_context.runner, m_context.temporaryStorage, future, flow, owned);
        std::optional<BackgroundPreviewResult> answered = co_await adopting;
        if (!guard) co_return;
        unlocked = true;
        // Closed or replaced meanwhile: what the worker made is already removed.
        if (!answered) throw TaskCancelled{};
        BackgroundPreviewResult result = std::move(*answered);
        pending = result.decryptedArchiveURL;
        {
            // The device-owner prompt may wait on the person; the flow may be unwanted afterwards.
            bool refusedByPolicy = true;
            try {
                QCoro::Task<> policy = enforceVaultAccessPolicy(
                    result.metadata, {DeviceOwnerPurpose::openVault, VaultPathRules::lastPathComponent(url)});
                co_await policy;
                refusedByPolicy = false;
            } catch (...) {
                if (!guard) throw;
                failure = std::current_exception();
            }
            if (removeIfOwnerGone(guard, pending)) co_return;
            if (refusedByPolicy) {
                unlocked = false;  // an access refusal keeps no secret
                promptCancelled = OperationRunner::outcomeOf(failure, task) == OperationOutcome::cancelled;
                std::rethrow_exception(failure);
            }
            if (!m_context.runner.isStillWanted(flow)) throw TaskCancelled{};
        }

        ArchiveBackgroundWorker::validateManifestLimits(result.manifest);
        QList<ArchiveItem> items = makeArchiveItems(result.manifest.entries);
        const std::optional<ArchiveMetadata> metadata =
            result.metadata
                ? result.metadata
                : std::optional<ArchiveMetadata>(builtMetadata(
                      url, items, result, detectedCompressionLevel().value_or(m_context.creation.compressionLevel())));
        m_context.operations.updateProgress(QString::fromUtf8(kOpeningTitle), QStringLiteral("Görünüm hazırlanıyor"),
                                            0.96);
        std::optional<QString> workingFolder;
        if (result.decryptedArchiveURL)
            workingFolder = FileService::makeTemporaryDirectory(QStringLiteral("preview-session"));

        std::optional<QString> warning;
        if (result.isHiddenVolume)
            warning = localized("Gizli bölüm açık. Bu bölüm ayrı şifreyle korunuyor.");
        else if (metadata && metadata->requiresBiometricUnlock.value_or(false))
            warning = localized("Gerekirse sizden kimliğinizi doğrulamanız istenebilir.");

        OpenedVault opened;
        opened.url = url;
        opened.items = std::move(items);
        opened.metadata = metadata;
        opened.decryptedArchiveURL = pending;
        opened.extractionURL = workingFolder;
        opened.isEncrypted = true;
        opened.isHiddenVolume = result.isHiddenVolume;
        opened.secureNotes = result.secureNotes;
        opened.securityHint = result.hint;
        opened.warningMessage = warning;
        // The hidden volume opens without the key file.
        opened.accessContext =
            VaultAccessContext{url, result.isHiddenVolume ? std::nullopt : keyfile, std::move(password)};
        pending.reset();  // the apply step owns it from here
        OperationEnding ending = applyOpenedVault(std::move(opened));
        dropQueuedOpeningOf(m_context.recoveryQueue, url);
        m_context.runner.end(task, std::move(ending));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) co_return;

    if (pending)
        m_context.temporaryStorage.removeSecurely(
            {*pending}, removalAfter(isTaskCancellation(failure) || !m_context.runner.isStillWanted(flow)));
    if (promptCancelled) {
        // A cancel, not a failure: nothing to warn about or retry, and the vault open before stays open.
        OperationEnding ending(OperationOutcome::cancelled);
        ending.status = QStringLiteral("İşlem iptal edildi.");
        ending.statusEvenIfReplaced = true;
        m_context.runner.end(task, std::move(ending));
        co_return;
    }
    const OperationRecord record{
        OperationSummary::Kind::opened, OperationHistoryEntry::Status::failed, localized("Kasa açılamadı"), {}, url};
    if (ArchiveError::holds(failure, ArchiveError::expiredArchive)) {
        const QString expired = QString::fromUtf8(kExpiredMessage);
        // Not a fault to log: a plain alert of its own text.
        OperationEnding ending = OperationEnding::failed(record, {QStringLiteral("Süre Doldu"), {}, {}, expired});
        ending.history->message = localized(kExpiredMessage);
        ending.statusEvenIfReplaced = true;
        m_context.runner.end(task, std::move(ending));
        co_return;
    }

    discardWorkingFiles();
    OperationEnding ending =
        OperationEnding::failed(record, {QStringLiteral("İşlem Hatası"), QString::fromUtf8(kOpeningContext), failure});
    ending.outcome = OperationRunner::outcomeOf(failure, task);
    ending.statusEvenIfReplaced = true;
    // A password is kept for the retry only when it was proven right; a failed unlock asks again.
    const RecoveryArchiveAccessPayload access =
        unlocked ? m_context.recoveryQueue.makeRecoveryArchiveAccess(url, keyfile, password)
                 : RecoveryJobQueue::makeRecoveryArchiveAccessWithoutSecret(url, keyfile);
    ending.recoveryJob = RecoveryJobRecord{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                           RecoveryJobKind::opening,
                                           QStringLiteral("Kasayı yeniden aç"),
                                           VaultPathRules::lastPathComponent(url),
                                           url,
                                           Date::now(),
                                           QStringLiteral("open:") + url,
                                           RecoveryJobPayload::opening(access)};
    m_context.runner.end(task, std::move(ending));
}

QCoro::Task<> OpenVaultController::enforceVaultAccessPolicy(std::optional<ArchiveMetadata> metadata,
                                                            DeviceOwnerRequest request) {
    if (!metadata) co_return;
    if (metadata->expirationDate && *metadata->expirationDate < Date::now())
        throw ArchiveError(ArchiveError::expiredArchive);
    if (!metadata->requiresBiometricUnlock.value_or(false)) co_return;
    QCoro::Task<DeviceOwnerAnswer> confirming = m_context.deviceOwner.confirm(std::move(request));
    const DeviceOwnerAnswer answer = co_await confirming;
    if (answer == DeviceOwnerAnswer::cancelled) throw TaskCancelled{};
    if (answer != DeviceOwnerAnswer::confirmed)
        throw SystemError(QStringLiteral("ArchiveEngine.Biometrics"), 3001, QStringLiteral("Hesap parolası gerekli."));
}

bool OpenVaultController::hasActiveVaultContent() const {
    if (activeDecryptedArchiveURL()) return true;
    if (activeExtractionURL()) return true;
    return isPreviewMode() && activeArchiveURL() && activeArchiveRecoveryContext();
}

QList<ArchiveItem> OpenVaultController::makeArchiveItems(const std::vector<ArchiveEntryManifest>& entries) {
    return ArchiveItemList::makeArchiveItems(entries);
}

QList<ArchiveTreeNode> OpenVaultController::buildArchiveTree(const QList<ArchiveItem>& items) {
    return ArchiveItemList::buildArchiveTree(items);
}

std::vector<ArchiveEntryManifest> OpenVaultController::previewManifestEntries() const {
    return ArchiveItemList::manifestEntries(previewItems());
}

OperationEnding OpenVaultController::applyOpenedVault(OpenedVault vault) {
    // Every flow that began with the previous vault now drops its late result.
    m_context.runner.endVaultGeneration();
    discardWorkingFiles();

    setActiveExtractionFolder(vault.extractionURL);
    setActiveDecryptedArchive(vault.decryptedArchiveURL);
    setPreviewItems(vault.items);
    setLoadedSecurityHint(vault.securityHint);
    setArchiveTree(buildArchiveTree(vault.items));
    setArchiveMetadata(vault.metadata);
    setIsArchiveEncrypted(vault.isEncrypted);
    setArchiveWarningMessage(vault.warningMessage);
    setActiveArchiveURL(vault.url);
    setLoadedArchiveName(VaultPathRules::lastPathComponent(vault.url));
    setCurrentFolderPath(std::nullopt);
    m_context.creation.editSecureNotes(vault.secureNotes);
    setIsHiddenVolumeActive(vault.isHiddenVolume);
    setIsPreviewMode(true);
    m_search.forgetVaultResults();
    emit vaultOpened();
    // Before the search: a search that must decrypt the vault decrypts this one, never the previous.
    setActiveArchiveRecoveryContext(std::move(vault.accessContext));

    refreshFilteredItems();
    m_search.rebuildTextIndex(vault.url, vault.items);
    m_search.runContentSearch();
    m_context.history.rememberRecentVault(vault.url);

    const QString title = vault.isHiddenVolume ? localized("Gizli hacim açıldı") : localized("Arşiv açıldı");
    const QString message = vault.warningMessage.value_or(localized("İçerik önizleme için hazır."));
    m_context.operations.makeOpenSummary(title, message, OperationSummary::Kind::opened, vault.url, previewItems());
    const OperationSummary& summary = *m_context.operations.lastOperationSummary();
    // The opening's own entry is announced by no notification.
    OperationEnding ending = OperationEnding::succeeded(
        vault.statusMessage.value_or(vault.isHiddenVolume ? QStringLiteral("Gizli hacim açıldı.")
                                                          : QStringLiteral("Arşiv açıldı.")),
        {OperationSummary::Kind::opened, OperationHistoryEntry::Status::succeeded, title, message, vault.url,
         summary.itemCount, summary.totalSize, HistoryNotice::silent});
    ending.statusEvenIfReplaced = true;
    return ending;
}

QFuture<HeaderSummary> OpenVaultController::probeVaultHeader(const QString& path) {
    ArchiveBackgroundWorker* worker = &m_context.background;
    return worker->run(CancellationToken(), [worker, path] { return worker->readHeaderInfo(path); });
}

}  // namespace nuvra
