// The single-vault creation: the staging lists become one vault at the chosen location (or its first
// free sibling name), verified inline, in the background or not at all by the settings, then reported,
// remembered and revealed; a failure or a cancellation leaves one history entry and one recovery job.

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

#include "Core/EnumTraits.h"
#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Creation/PackagingCompletionMessage.h"
#include "Engine/Creation/PackagingFailure.h"
#include "Engine/Creation/PackagingRunSettings.h"
#include "Engine/Creation/PasswordConfiguration.h"
#include "Engine/Creation/SinglePackagingRun.h"
#include "Engine/Creation/VaultCreationRules.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Desktop/Workspace.h"
#include "Engine/EngineLog.h"
#include "Engine/EnginePreferences.h"
#include "Engine/EngineWorkers.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Operations/TaskCancellation.h"

namespace nuvra {

namespace {

// Not in the packaging's coroutine: a log call there would put Qt's per-file holder in its frame.
void logPackagingStart(qsizetype mainItems, qsizetype hiddenItems) {
    // The counts are cast because %lld expects a long long, while the width of qsizetype depends
    // on the platform.
    qCInfo(lcArchiveEngine, "Kasa paketleme worker üzerinde başladı. anaÖğe=%lld gizliÖğe=%lld", qlonglong(mainItems),
           qlonglong(hiddenItems));
}

}  // namespace

// Packs everything staged in one job and, when the plan asks for it, checks the new vault in a
// second. All refusals come before the task begins, so they have nothing to end. After that the
// run leaves through completeSinglePackaging or recordPackagingFailure, unless the controller was
// destroyed during a wait.
QCoro::Task<> CreationController::startSinglePackaging(SinglePackagingRequest request) {
    // Notes count as staged as they are, a note of spaces included.
    if (stagingURLs().isEmpty() && hiddenStagingURLs().isEmpty() && secureNotes().isEmpty()) co_return;
    // Comes after the return for empty staging, so a request with nothing staged stays silent even
    // while another operation runs.
    if (m_context.runner.refuseWhileBusy(QStringLiteral("Kasa Oluşturma"))) co_return;

    auto run = std::make_shared<SinglePackagingRun>();
    // Trimmed into the run's own copy before anything looks at it, so the tests below, the inline
    // check and the background one agree on whether there is a hidden password. One made only of
    // spaces counts as none.
    run->hiddenPassword = SecureBytes::copyOf(PasswordConfiguration::trimmed(request.hiddenPassword.view()));
    request.hiddenPassword.wipe();
    // The main password and the keyfile are still in the request here; they move into the run only
    // after the last refusal.
    if (refusePasswordConfiguration(request.password, run->hiddenPassword, request.keyfile,
                                    QStringLiteral("parola ayarları doğrulanırken")))
        co_return;
    // The rules are told only whether a hidden password was given, never the password itself.
    if (VaultCreationRules::isHiddenVolumeLeftEmpty(!run->hiddenPassword.isEmpty(), hiddenStagingURLs(),
                                                    secureNotes())) {
        m_context.operations.presentAlert(QStringLiteral("Kasa Oluşturma"),
                                          QString::fromUtf8(VaultCreationRules::kEmptyHiddenVolumeMessage));
        co_return;
    }
    // The hidden list is not passed here: this test looks at what would go into the vault besides
    // it.
    if (VaultCreationRules::isVaultLeftEmpty(!run->hiddenPassword.isEmpty(), stagingURLs(), secureNotes())) {
        m_context.operations.presentAlert(QStringLiteral("Kasa Oluşturma"),
                                          QString::fromUtf8(VaultCreationRules::kNothingToWriteMessage));
        co_return;
    }

    logPackagingStart(stagingURLs().size(), hiddenStagingURLs().size());
    const TaskHandle task =
        m_context.runner
            .begin({QStringLiteral("Kasa hazırlanıyor..."), QStringLiteral("Dosyalar kontrol ediliyor"),
                    VaultCreationRules::singlePackingProgress, ForegroundOperationKind::singlePackaging})
            .task;

    run->destination = std::move(request.destination);
    run->password = std::move(request.password);
    // Takes the settings and the keyfile out of the request, which must not be read for them
    // afterwards.
    run->settings = capturePackagingSettings(std::move(request.settings), std::move(request.keyfile));
    // The lists and the notes are copied into the run together, with no wait between them, so
    // edits to the staging during the packing change neither the vault nor its records.
    run->roots = stagingURLs();
    run->hiddenRoots = hiddenStagingURLs();
    run->notes = secureNotes();

    // Tested after each wait and once more behind the catch, because the controller may be
    // destroyed while a job runs. The jobs capture the worker and the hook as locals and do not
    // touch this.
    const QPointer<CreationController> self(this);
    ArchiveBackgroundWorker* worker = &m_context.workers.packaging();
    const CreationCheckpoint checkpoint = m_context.hooks.checkpoint;

    // Set as soon as the packing job has returned, so an error caught while it holds a path came
    // after the vault was written.
    std::optional<QString> written;
    qint64 vaultSize = 0;
    PackagingVerificationPlan plan = PackagingVerificationPlan::none;
    std::optional<VaultHealthCheckResult> result;
    std::exception_ptr error;
    try {
        // Jobs are started outside the co_await: GCC 12 destroys a lambda temporary of a co_await expression twice.
        auto statistics = std::make_shared<VaultWriteStatistics>();
        // The request is built here, while the capture is made, and the worker receives it
        // finished. The job also shares the statistics, which keeps the pointer it passes on
        // valid.
        QFuture<QString> packing =
            worker->run(task.token(), [worker, checkpoint, statistics, request = run->makeRequest()] {
                if (checkpoint) checkpoint(CreationStep::packaging);
                return worker->packageSingleVault(*request, statistics.get());
            });
        const QString placed = co_await packing;
        if (!self) co_return;
        written = placed;
        // The job may write to the statistics until the wait is over, so they are read only from
        // here on.
        run->keptWithMetadata = statistics->keptWithMetadata;
        run->packedBytes = statistics->fileBytes;
        run->packedFiles = statistics->heldFileCount;
        run->unstartedReader = statistics->unstartedReader;
        run->readUnfenced = statistics->readUnfenced;
        vaultSize = FileService::fileSize(placed);
        // Chosen after the packing, unlike in a batch, so the plan can weigh the size of the
        // finished vault as well as the input.
        plan = m_context.preferences.verificationPlan(run->settings.autoVerify, run->weighedBytes(), vaultSize);
        if (plan == PackagingVerificationPlan::inlineVerification) {
            m_context.operations.updateProgress(QStringLiteral("Kasa doğrulanıyor..."),
                                                QStringLiteral("Manifest ve bütünlük kontrol ediliyor"),
                                                VaultCreationRules::singleVerifyingProgress);
            // Both passwords are copied into the check, which the job shares, so the worker does
            // not read the run's own while it verifies.
            auto check = std::make_shared<NewVaultCheck>(
                NewVaultCheck{placed, SecureBytes::copyOf(run->password.view()), run->settings.keyfilePath,
                              SecureBytes::copyOf(run->hiddenPassword.view())});
            QFuture<VaultHealthCheckResult> checking = worker->run(
                task.token(), [worker, checkpoint, check] { return verifyNewVault(*worker, *check, checkpoint); });
            // Stays empty under the other plans, and completeSinglePackaging takes an empty result
            // to mean that the vault has not been verified.
            result = co_await checking;
            if (!self) co_return;
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;

    if (error) {
        // A vault written and then not verified stays, and the records name it; a cancellation of its
        // check is told as a cancellation of the operation.
        const bool failedCheck = written && !isTaskCancellation(error);
        recordPackagingFailure(run->failure(failedCheck ? written : std::nullopt), error, task);
    } else {
        completeSinglePackaging(*run, plan, *written, vaultSize, result, task);
    }
}

// Settles on one set of counts and sizes first, then uses it for the message, the health report,
// the history, the figure and the background request, so that they all agree.
void CreationController::completeSinglePackaging(const SinglePackagingRun& run, PackagingVerificationPlan plan,
                                                 const QString& vault, qint64 vaultSize,
                                                 const std::optional<VaultHealthCheckResult>& result,
                                                 const TaskHandle& task) {
    // The notes are no item of the records, as the vault's verification does not count them either.
    const qint64 itemCount = result ? result->fileCount + result->hiddenFileCount : run.packedFiles;
    // An inline result covers both volumes: 12 main and 3 hidden files are recorded as 15. Without
    // one, the figures come from the packing itself.
    const qint64 totalSize = result ? result->totalSize + result->hiddenTotalSize : run.packedBytes;
    // The check's own answers are preferred. A result may lack the archive size or the
    // compression, so each falls back by itself to the measured size or the chosen setting.
    const qint64 outputSize = result && result->archiveSize ? *result->archiveSize : vaultSize;
    const CompressionLevel compression =
        result && result->compression ? *result->compression : run.settings.compression;
    const bool hiddenVolumeVerified = result && result->hiddenVolumeVerified;
    const bool background = plan == PackagingVerificationPlan::background;

    PackagingCompletion completion;
    completion.fileCount = itemCount;
    completion.inputBytes = totalSize;
    completion.outputBytes = outputSize;
    completion.isVerified = result.has_value();
    completion.isVerificationPending = background;
    completion.hasHiddenVolume = hiddenVolumeVerified;
    completion.keptWithMetadata = run.keptWithMetadata;
    completion.unstartedReader = run.unstartedReader;
    completion.readUnfenced = run.readUnfenced;
    const QString message = packagingCompletionMessage(completion);

    // The vault open until now closes, and with it the carrier picture and notes staged here.
    emit newVaultWritten(vault);
    m_context.history.rememberRecentVault(vault);

    VaultHealthReport report;
    report.id = QUuid::createUuid();
    report.archiveName = QFileInfo(vault).fileName();
    report.archivePath = vault;
    report.createdAt = Date::now();
    // Left unset when no check has run, so the report does not show a time for one.
    if (result) report.checkedAt = result->checkedAt;
    report.fileCount = itemCount;
    report.totalSize = totalSize;
    report.archiveSize = outputSize;
    report.isEncrypted = true;
    // Says that a hidden password was given, not that the volume was checked. Under the background
    // plan this can be true while hiddenVolumeVerified is still false.
    report.isHiddenVolume = !run.hiddenPassword.isEmpty();
    report.compression = rawValue(compression);
    // A pending background check is notRun as well; the warning text below tells the two cases
    // apart.
    report.verificationStatus = result ? VaultVerificationStatus::verified : VaultVerificationStatus::notRun;
    report.hiddenVolumeVerified = hiddenVolumeVerified;
    if (background) report.warningMessage = localized("Doğrulama arka planda sürüyor.");
    report.notesActive = !run.notes.isEmpty();
    emit newVaultReported(report);

    const QString title = localized("Kasa oluşturuldu");
    OperationEnding ending = OperationEnding::succeeded(
        background ? QStringLiteral("Kasa hazır. Doğrulama arka planda.") : QStringLiteral("Kasa hazır."),
        {OperationSummary::Kind::created, OperationHistoryEntry::Status::succeeded, title, message, vault, itemCount,
         totalSize, HistoryNotice::silent});
    ending.statusEvenIfReplaced = true;
    ending.summary = OperationSummary{
        QUuid::createUuid(), OperationSummary::Kind::created, title, message, vault, itemCount, totalSize, Date::now()};

    OperationPerformanceMetric figure;
    figure.path = vault;
    figure.itemCount = itemCount;
    figure.inputBytes = totalSize;
    figure.outputBytes = outputSize;
    figure.compression = compression;
    // There is no default, so a compiler that warns about unhandled enumerators points here when a
    // plan is added.
    switch (plan) {
        case PackagingVerificationPlan::inlineVerification:
            figure.verified = true;
            figure.verificationState = OperationVerificationState::verified;
            break;
        case PackagingVerificationPlan::background:
            // verified is not set while the background check is still to come; only the other two
            // plans know the answer now.
            figure.verificationState = OperationVerificationState::pending;
            break;
        case PackagingVerificationPlan::none:
            figure.verified = false;
            figure.verificationState = OperationVerificationState::skipped;
            break;
    }
    ending.figure = figure;

    // Null unless the plan is background, and that is how publish knows whether to schedule a
    // check. Being held by pointer lets the lambda copy the handle without copying the secrets
    // inside.
    std::shared_ptr<BackgroundVerificationRequest> request;
    if (background) {
        request = std::make_shared<BackgroundVerificationRequest>();
        request->vaultPath = vault;
        // Copied because the run is const here and goes away with the coroutine, while the
        // background check still needs the password.
        request->password = SecureBytes::copyOf(run.password.view());
        request->keyfilePath = run.settings.keyfilePath;
        // The hidden password the vault was packed with: trimmed.
        request->hiddenPassword = SecureBytes::copyOf(run.hiddenPassword.view());
        request->itemCount = itemCount;
        request->totalInputSize = totalSize;
        request->outputSize = outputSize;
        request->compression = compression;
        // The request records that a hidden volume and notes were asked for, without carrying the
        // notes themselves.
        request->hiddenVolumeMade = !run.hiddenPassword.isEmpty();
        request->notesGiven = !run.notes.isEmpty();
    }
    // Everything is captured by value, so this does not depend on the run or on the arguments.
    ending.publish = [this, title, message, vault, request] {
        announceCreation(OperationSummary::Kind::created, OperationHistoryEntry::Status::succeeded, title, message,
                         vault);
        // Moves the contents out of the shared request, so publish must be called no more than
        // once; a second call would schedule a check with an emptied request.
        if (request) scheduleBackgroundVerification(std::move(*request));
        m_context.workspace.services().revealInFileManager({vault});
    };
    m_context.runner.end(task, std::move(ending));
}

}  // namespace nuvra
