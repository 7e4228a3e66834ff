// The health check: the open volume verified once more against the manifest the open vault shows, on the
// verification worker, ending in a report, a summary, a history entry and a performance figure, or in a
// recovery job when it fails or is cancelled.

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Operations/TaskCancellation.h"
#include "Engine/Operations/WorkerResultAdoption.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"
#include "FileService/FileService.h"
#include "Models/ArchiveError.h"
#include "Vault/Packaging/ScopedTemporaryItem.h"
#include "Vault/VaultHealthCheckResult.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "Vault/Worker/HealthCheckProgressText.h"

namespace nuvra {

namespace {

constexpr const char* kHealthTitle = NUVRA_TEXT("Sağlık Kontrolü");
constexpr const char* kHealthContext = NUVRA_TEXT("kasa sağlık kontrolü yapılırken");
constexpr const char* kOwnCopyPrefix = "preview-materialized";

// Rebuilds the expected contents from the items on display rather than from the archive itself, so
// the check compares the file with what the user was shown. Directories are kept as entries too.
// Each entry is filled by position, so the order of the braces has to follow the order of the
// entry's members.
ArchiveManifest manifestOf(const QList<ArchiveItem>& items) {
    ArchiveManifest manifest;
    manifest.entries.reserve(size_t(items.size()));
    for (const ArchiveItem& item : items)
        manifest.entries.push_back(
            {item.path, item.isDirectory, item.size, item.createdAt, item.modifiedAt, item.hash});
    return manifest;
}

// Gives no size, rather than 0, when there is no path, nothing exists there or the path is a
// directory. A size of 0 therefore means a file that exists and is empty.
std::optional<qint64> fileSizeOf(const std::optional<QString>& path) {
    if (!path) return std::nullopt;
    const QFileInfo info(*path);
    if (!info.exists() || !info.isFile()) return std::nullopt;
    return info.size();
}

// The compression a figure names: the open vault's, else the one chosen for new vaults.
CompressionLevel compressionOf(const OpenVaultController& openVault, const CreationController& creation) {
    // Creation settings only stand in while the vault has no metadata; they can differ from how
    // that vault was really packed.
    return openVault.archiveMetadata() ? openVault.archiveMetadata()->compression : creation.compressionLevel();
}

// A failed check is recorded as failed, not as a check that was skipped.
OperationPerformanceMetric healthCheckFigure(CompressionLevel compression, const std::optional<QString>& archivePath,
                                             const std::optional<qint64>& archiveSize, qint64 itemCount,
                                             qint64 totalSize, bool verified) {
    OperationPerformanceMetric details;
    details.path = archivePath;
    details.itemCount = itemCount;
    // Input is the total size of the items and output the size of the vault file, which stays
    // unset when that file could not be measured.
    details.inputBytes = totalSize;
    details.outputBytes = archiveSize;
    details.compression = compression;
    details.verified = verified;
    details.verificationState = verified ? OperationVerificationState::verified : OperationVerificationState::failed;
    return details;
}

// A check that was cancelled, or whose vault was closed or replaced meanwhile.
bool isCheckStopped(const OperationRunner& runner, const FlowStamp& flow, const std::exception_ptr& error) {
    // Both tests are needed. A verification can finish without error although its vault was closed
    // in the meantime, which only the runner's stamp shows, and `error` is then null.
    return !runner.isStillWanted(flow) || isTaskCancellation(error);
}

}  // namespace

// What the check works from, taken on the GUI thread when it starts.
struct HealthController::HealthCheckRequest {
    // The worker reads this snapshot while the GUI thread goes on, so the check does not depend on
    // later changes to the open vault's item list.
    ArchiveManifest manifest;
    std::optional<QString> archivePath;
    std::optional<qint64> archiveSize;
    // When this is set the file is verified directly and nothing is decrypted.
    std::optional<QString> decryptedArchiveURL;
    // Needed only to decrypt a copy. Without it and without a decrypted archive, the run ends as a
    // failure with `invalidArchiveState`.
    std::optional<VaultAccessContext> accessContext;
    bool isHiddenVolume = false;
};

// What the run found: its own decrypted copy, if it made one, and the verification's figures.
struct HealthController::HealthCheckOutcome {
    // The run owns this file until a successful ending hands it to the open vault; on every other
    // way out the run removes it.
    std::optional<QString> ownCopy;
    bool verifiedWorkingArchive = false;  // the request's working archive was the file verified
    // Set only once the verification has returned, so just the success path may dereference it.
    std::optional<VaultHealthCheckResult> result;
};

// The run's own decrypted copy; its path comes back only when decrypting succeeded, and a failed or
// cancelled decryption has removed what it wrote.
struct HealthController::DecryptedCopy {
    std::optional<QString> path;
    // Carried as a value beside the path: exactly one of the two is set. The coroutine rethrows it
    // after checking that the controller still exists.
    std::exception_ptr error;
};

// The worker jobs are built outside the coroutine, so nothing they capture lives in its frame.
QFuture<HealthController::DecryptedCopy> HealthController::decryptOwnCopy(
    ArchiveBackgroundWorker& worker, const CancellationToken& token,
    std::shared_ptr<const HealthCheckRequest> request) {
    // The job shares ownership of the request, which keeps the access context alive while it
    // decrypts. The worker is captured by reference and has to outlive the job.
    return worker.run(token, [request = std::move(request), &worker]() {
        DecryptedCopy made;
        try {
            // Stored before decryption starts, so that the handler below knows which file to
            // remove if a later step throws.
            made.path = FileService::temporaryFileURL(QString::fromLatin1(kOwnCopyPrefix), QStringLiteral("zip"));
            // Dereferenced without a test: the caller must have made sure that an access context
            // exists, as `runHealthCheck` does before choosing this route.
            const VaultAccessContext& context = *request->accessContext;
            if (request->isHiddenVolume)
                worker.decryptHiddenVolume(context.archiveURL, context.password, *made.path);
            else
                worker.decryptMainVolume(context.archiveURL, context.password, context.keyfileURL, *made.path);
            // Still inside the try block, so an exception here also removes the finished copy
            // instead of leaving it behind.
            FileService::restrictPermissions(*made.path);
        } catch (...) {
            made.error = std::current_exception();
            // A stopped decryption's partial copy is abandoned: its name goes at once, its overwrite is bounded.
            if (made.path) ScopedTemporaryItem(*made.path).removeNow();
            // Clears the path after the removal, so the caller can't take a deleted file for a
            // usable copy.
            made.path.reset();
        }
        return made;
    });
}

QFuture<VaultHealthCheckResult> HealthController::verifyOnWorker(
    ArchiveBackgroundWorker& worker, const CancellationToken& token, std::shared_ptr<const HealthCheckRequest> request,
    const QString& archive, const std::function<void(const QString&, double)>& stage) {
    // The archive path and the stage callback are captured by value because the job can run after
    // this function has returned. Exceptions thrown inside leave through the future and surface at
    // the coroutine's `co_await`.
    return worker.run(token, [request = std::move(request), archive, stage]() {
        // Catches a cancellation that came before the job got its turn, before any of the archive
        // is read.
        throwIfCancelled();
        // The fixed stages climb from the 0.12 shown at the start through 0.16 and 0.22 to 0.96
        // and 1.0; the per-file progress is reported between 0.22 and 0.96.
        stage(QString::fromUtf8("Arşiv yapısı okunuyor"), 0.16);
        stage(QString::fromUtf8("Manifest ve dosya özetleri doğrulanıyor"), 0.22);
        // Declared outside the callback so that its value carries over from one progress call to
        // the next; -1 is a start value that no real percentage equals.
        int lastPercent = -1;
        const VerifiedArchiveFigures figures = FileService::verifyArchive(
            archive, request->manifest, QString::fromLatin1(ArchiveBackgroundWorker::metadataFileName),
            QString::fromLatin1(ArchiveBackgroundWorker::manifestFileName),
            QString::fromLatin1(ArchiveBackgroundWorker::notesFileName),
            [&](quint64 done, quint64 total) { HealthCheckProgressText::report(done, total, lastPercent, stage); });
        stage(QString::fromUtf8("Sağlık raporu hazırlanıyor"), 0.96);
        VaultHealthCheckResult result;
        result.fileCount = figures.fileCount;
        result.totalSize = figures.totalSize;
        // Taken once the verification is through. The report and the summary both use this moment,
        // so they agree on when the check took place.
        result.checkedAt = Date::now();
        stage(QString::fromUtf8("Sağlık kontrolü tamamlandı"), 1.0);
        return result;
    });
}

void HealthController::reportHealthStage(const QString& detail, double progress) {
    // Passing `this` as the context object makes Qt run the lambda on the controller's thread and
    // drop it if the controller is destroyed before delivery.
    QMetaObject::invokeMethod(
        this,
        [this, detail, progress] {
            // A stage that arrives after the check ended, while it is being cancelled, or under another
            // operation changes nothing.
            const OperationController& operations = m_context.operations;
            // Tested when the queued call runs, not when it was posted, because the operation may
            // have changed between the two.
            if (!operations.isProcessing() || operations.isCancelling() ||
                operations.runningOperationKind() != ForegroundOperationKind::healthCheck)
                return;
            m_context.operations.updateProgress(QString::fromUtf8("Sağlık kontrolü yapılıyor..."), detail, progress);
        },
        Qt::QueuedConnection);
}

// Both refusals come before any state changes. After them the request is filled on the GUI thread,
// the operation begins and the coroutine takes over.
void HealthController::startHealthCheck() {
    if (!m_context.openVault.isPreviewMode() || !m_context.openVault.hasActiveVaultContent()) {
        m_context.operations.presentAlert(localized(kHealthTitle), localized("Önce bir kasayı açın."));
        return;
    }
    if (m_context.runner.refuseWhileBusy(localized(kHealthTitle),
                                         localized("Devam eden işlem bitmeden sağlık kontrolü başlatılamaz.")))
        return;
    // Opened only once the check is sure to start, so a refused request leaves the panel as it
    // was.
    setShowVaultHealthPanel(true);

    // Shared because the coroutine and the worker jobs all read it, and none of them can be relied
    // on to finish last.
    auto request = std::make_shared<HealthCheckRequest>();
    request->manifest = manifestOf(m_context.openVault.previewItems());
    request->archivePath = m_context.openVault.activeArchiveURL();
    request->archiveSize = fileSizeOf(m_context.openVault.activeArchiveURL());
    request->decryptedArchiveURL = m_context.openVault.activeDecryptedArchiveURL();
    // The request gets a copy of its own, since the vault may be closed and its context dropped
    // while the check is still running.
    if (m_context.openVault.activeArchiveRecoveryContext())
        request->accessContext = m_context.openVault.activeArchiveRecoveryContext()->copy();
    request->isHiddenVolume = m_context.openVault.isHiddenVolumeActive();

    // The stamp ties this run to its operation. It supplies the cancellation token for the worker
    // jobs and later answers whether the result is still wanted and whether the same vault is
    // open.
    const FlowStamp flow = m_context.runner.begin({QString::fromUtf8("Sağlık kontrolü yapılıyor..."),
                                                   QString::fromUtf8("Kasa bütünlüğü doğrulanıyor"), 0.12,
                                                   ForegroundOperationKind::healthCheck});
    // Dropping the returned task does not stop it: a QCoro task starts at once and continues after
    // each await on its own.
    runHealthCheck(std::move(request), flow);
}

// Picks the archive, verifies it on the worker, clears up its own copy and then calls exactly one
// of the three finish methods, unless the controller has gone. After every `co_await` the guard
// has to be tested before a member is touched.
QCoro::Task<> HealthController::runHealthCheck(std::shared_ptr<const HealthCheckRequest> request, FlowStamp flow) {
    // The engine may go while the check waits; its own decrypted copy is removed then all the same.
    const QPointer<HealthController> guard(this);
    ArchiveBackgroundWorker* worker = &m_context.verificationWorker;
    HealthCheckOutcome outcome;
    std::exception_ptr error;
    try {
        QString archive;
        // An archive that is already decrypted comes first, as it saves a decryption. Otherwise a
        // copy is made from the access context.
        if (request->decryptedArchiveURL) {
            archive = *request->decryptedArchiveURL;
            outcome.verifiedWorkingArchive = true;
        } else if (request->accessContext) {
            // Futures are named before their await: g++ 12 destroys temporaries of a co_await expression twice.
            QFuture<DecryptedCopy> decrypting = decryptOwnCopy(*worker, flow.task.token(), request);
            const DecryptedCopy decrypted = co_await decrypting;
            // Comes before the rethrow because the handling of an error further down uses members,
            // which must not be touched once the controller is gone.
            if (removeIfOwnerGone(guard, decrypted.path)) co_return;
            if (decrypted.error) std::rethrow_exception(decrypted.error);
            outcome.ownCopy = decrypted.path;
            archive = *decrypted.path;
        } else {
            // Caught by the handler below like any other error, so the user gets the normal
            // failure ending.
            throw ArchiveError(ArchiveError::invalidArchiveState);
        }

        const HealthCheckProgressText::StageReporter stage = [guard](const QString& detail, double progress) {
            if (guard) guard->reportHealthStage(detail, progress);
        };
        QFuture<VaultHealthCheckResult> verifying = verifyOnWorker(*worker, flow.task.token(), request, archive, stage);
        outcome.result = co_await verifying;
    } catch (...) {
        // Only stored here, because C++ does not allow `co_await` inside a catch handler and the
        // clean-up below has to await.
        error = std::current_exception();
    }
    if (removeIfOwnerGone(guard, outcome.ownCopy)) co_return;

    // A check that failed, was cancelled, or whose vault was closed or replaced meanwhile keeps no copy.
    if (outcome.ownCopy && (error || isCheckStopped(m_context.runner, flow, error))) {
        // The engine's destructor waits for this removal, so the copy goes even if the engine does.
        QCoro::Task<> removing = m_context.temporaryStorage.removeSecurelyInBackground(
            {*std::exchange(outcome.ownCopy, std::nullopt)},
            removalAfter(isCheckStopped(m_context.runner, flow, error)));
        co_await removing;
        // The removal was another suspension, during which the controller may have been destroyed.
        if (!guard) co_return;
    }
    // Stopping is tested before failure because a cancellation also arrives as an error and would
    // otherwise be reported as a failed check. It is evaluated again here since the vault may have
    // been closed during the removal above.
    if (isCheckStopped(m_context.runner, flow, error))
        finishHealthCheckCancellation(*request, flow);
    else if (error)
        finishHealthCheckFailure(*request, outcome, error, flow.task);
    else
        finishHealthCheckSuccess(*request, outcome, flow.task);
}

// With `verified` true the outcome must hold a result, because its figures are read without a
// test. With false the outcome is not read at all.
VaultHealthReport HealthController::makeCheckedHealthReport(const HealthCheckRequest& request, bool verified,
                                                            const HealthCheckOutcome& outcome) const {
    const std::optional<ArchiveMetadata>& metadata = m_context.openVault.archiveMetadata();
    VaultHealthReport report;
    report.id = QUuid::createUuid();
    report.archiveName = metadata ? metadata->archiveName : m_context.openVault.loadedArchiveName();
    report.archivePath = request.archivePath;
    report.createdAt = metadata ? std::optional<Date>(metadata->createdAt) : std::nullopt;
    if (verified) {
        report.checkedAt = outcome.result->checkedAt;
        report.fileCount = outcome.result->fileCount;
        report.totalSize = outcome.result->totalSize;
    } else {
        report.checkedAt = Date::now();
        // A failed check has no verified figures, so the shown items are counted instead, without
        // directories. Two folders and three files of 10, 20 and 30 bytes give a count of 3 and a
        // total of 60.
        for (const ArchiveItem& item : m_context.openVault.previewItems()) {
            if (item.isDirectory) continue;
            ++report.fileCount;
            report.totalSize += item.size;
        }
    }
    report.archiveSize = request.archiveSize;
    report.isEncrypted = m_context.openVault.isArchiveEncrypted();
    report.isHiddenVolume = m_context.openVault.isHiddenVolumeActive();
    report.compression = rawValue(metadata ? metadata->compression : m_context.creation.compressionLevel());
    report.verificationStatus = verified ? VaultVerificationStatus::verified : VaultVerificationStatus::failed;
    // True only when the check passed and the hidden volume is the one open; a verified main
    // volume leaves it false.
    report.hiddenVolumeVerified = verified && m_context.openVault.isHiddenVolumeActive();
    report.warningMessage = m_context.openVault.archiveWarningMessage();
    report.notesActive = !m_context.creation.secureNotes().isEmpty();
    return report;
}

void HealthController::finishHealthCheckSuccess(const HealthCheckRequest& request, const HealthCheckOutcome& outcome,
                                                const TaskHandle& task) {
    // Ownership of the copy passes to the open vault here. The next check then finds it as the
    // decrypted archive and can skip decryption.
    if (outcome.ownCopy) m_context.openVault.setActiveDecryptedArchive(outcome.ownCopy);
    const VaultHealthCheckResult& result = *outcome.result;
    const QString message = localizedCount("%d dosya doğrulandı.", result.fileCount, result.fileCount);
    const QString title = localized("Sağlık kontrolü tamamlandı");
    const VaultHealthReport report = makeCheckedHealthReport(request, true, outcome);
    setLastHealthReport(report);
    OperationEnding ending =
        OperationEnding::succeeded(QString::fromUtf8("Sağlık kontrolü tamamlandı."),
                                   {OperationSummary::Kind::healthChecked, OperationHistoryEntry::Status::succeeded,
                                    title, message, request.archivePath, result.fileCount, result.totalSize});
    ending.summary = OperationSummary{QUuid::createUuid(),
                                      OperationSummary::Kind::healthChecked,
                                      title,
                                      message,
                                      request.archivePath,
                                      result.fileCount,
                                      result.totalSize,
                                      result.checkedAt};
    // Uses the counts that the verification returned, not those of the shown items.
    ending.figure = healthCheckFigure(compressionOf(m_context.openVault, m_context.creation), request.archivePath,
                                      request.archiveSize, result.fileCount, result.totalSize, true);
    ending.publish = [this] { m_context.temporaryStorage.remeasureTemporaryStorage(); };
    m_context.runner.end(task, std::move(ending));
}

// The run's own copy is already gone by now, so only an archive the open vault was using can still
// need removal. The report, history entry, figure and recovery job follow.
void HealthController::finishHealthCheckFailure(const HealthCheckRequest& request, const HealthCheckOutcome& outcome,
                                                const std::exception_ptr& error, const TaskHandle& task) {
    // A working archive that failed its check is dropped, so that the next check decrypts afresh.
    if (outcome.verifiedWorkingArchive &&
        m_context.openVault.activeDecryptedArchiveURL() == request.decryptedArchiveURL) {
        // The path is copied out first because the next line clears the value it comes from. The
        // vault lets go of the file before the removal begins, so it does not keep pointing at a
        // file being erased.
        const QString archive = *m_context.openVault.activeDecryptedArchiveURL();
        m_context.openVault.setActiveDecryptedArchive(std::nullopt);
        m_context.temporaryStorage.removeSecurely({archive});
    }
    const VaultHealthReport report = makeCheckedHealthReport(request, false, outcome);
    setLastHealthReport(report);
    OperationEnding ending =
        OperationEnding::failed({OperationSummary::Kind::healthChecked,
                                 OperationHistoryEntry::Status::failed,
                                 localized("Sağlık kontrolü başarısız"),
                                 {},
                                 request.archivePath},
                                {QString::fromUtf8(kHealthTitle), QString::fromUtf8(kHealthContext), error});
    // Stays empty when the open vault has no access context, since a retry would have nothing to
    // open the vault with.
    ending.recoveryJob = makeHealthCheckRecoveryRecord();
    // Count and size come from the report, which took them from the shown items, because there is
    // no verification result to use.
    ending.figure = healthCheckFigure(compressionOf(m_context.openVault, m_context.creation), request.archivePath,
                                      request.archiveSize, report.fileCount, report.totalSize, false);
    ending.publish = [this] { m_context.temporaryStorage.remeasureTemporaryStorage(); };
    m_context.runner.end(task, std::move(ending));
}

// Sets neither a report nor a performance figure, so the last health report stays as it was before
// the check.
void HealthController::finishHealthCheckCancellation(const HealthCheckRequest& request, const FlowStamp& flow) {
    OperationEnding ending =
        OperationEnding::cancelled({OperationSummary::Kind::healthChecked, OperationHistoryEntry::Status::failed,
                                    localized("Sağlık kontrolü iptal edildi"),
                                    localized("İşlem kullanıcı tarafından durduruldu."), request.archivePath});
    // Only the vault the check began with is offered again; a closed vault has no context any more, and a
    // vault opened since is not the one that was being checked.
    if (m_context.runner.isVaultStillOpen(flow)) ending.recoveryJob = makeHealthCheckRecoveryRecord();
    m_context.runner.end(flow.task, std::move(ending));
}

std::optional<RecoveryJobRecord> HealthController::makeHealthCheckRecoveryRecord() {
    if (!m_context.openVault.activeArchiveRecoveryContext()) return std::nullopt;
    const VaultAccessContext& context = *m_context.openVault.activeArchiveRecoveryContext();
    HealthCheckRecoveryPayload payload{
        m_context.recoveryQueue.makeRecoveryArchiveAccess(context.archiveURL, context.keyfileURL, context.password)};
    // The key is "health:" followed by the vault's path, or by its name when it has no path: a
    // vault at /data/a.zip gives "health:/data/a.zip". Repeated failures of one vault thus yield
    // the same key, while the identifier is new each time.
    return RecoveryJobRecord{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                             RecoveryJobKind::healthCheck,
                             localized("Sağlık kontrolünü yeniden dene"),
                             m_context.openVault.loadedArchiveName(),
                             m_context.openVault.activeArchiveURL(),
                             Date::now(),
                             QStringLiteral("health:") + m_context.openVault.activeArchiveURL().value_or(
                                                             m_context.openVault.loadedArchiveName()),
                             RecoveryJobPayload::healthCheck(std::move(payload))};
}

}  // namespace nuvra
