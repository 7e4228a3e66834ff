// The batch creation: one vault per main staged item in one folder, under one password, verified by one
// plan chosen from the batch's total size; its completion reveals every new vault at once, and any
// error ends the whole batch with one history entry and one recovery job for all its roots.

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QUuid>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Engine/Creation/BatchPackagingRun.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Creation/PackagingCompletionMessage.h"
#include "Engine/Creation/PackagingFailure.h"
#include "Engine/Creation/PackagingRunSettings.h"
#include "Engine/Creation/PasswordConfiguration.h"
#include "Engine/Creation/VaultCreationRules.h"
#include "Engine/Desktop/Workspace.h"
#include "Engine/EnginePreferences.h"
#include "Engine/EngineWorkers.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Operations/TaskCancellation.h"

namespace nuvra {

namespace {

// The roots measured on the packaging worker, ahead of the batch's vaults: the batch waits without
// holding the GUI thread.
QFuture<VaultCreationRules::BatchInputSizes> measureOffThread(ArchiveBackgroundWorker& worker, QStringList roots) {
    // The list is moved into the job, so the worker thread reads its own copy and shares nothing
    // with the coroutine that waits for it.
    return worker.run(CancellationToken(), [roots = std::move(roots)] {
        return VaultCreationRules::measureBatchInputSizes(roots, CancellationToken::current());
    });
}

}  // namespace

// Goes through refusals that leave no task behind, then a begun task that packs the roots one
// after another, then one ending through completeBatchPackaging or recordPackagingFailure. Each
// vault is awaited before the next is started, so one batch never packs two at a time. Once the
// task has begun, a co_return is taken only where the controller is gone; in the other cases the
// runner gets its ending.
QCoro::Task<> CreationController::startBatchPackaging(BatchPackagingRequest request) {
    if (m_context.runner.refuseWhileBusy(QStringLiteral("Toplu Kasa"))) co_return;
    // Counts the main list only. With one main and one hidden item staged, the user is told about
    // the count, not about the hidden item.
    if (stagingURLs().size() < 2) {
        m_context.operations.presentAlert(QStringLiteral("Toplu Kasa"),
                                          QStringLiteral("Toplu işlem için en az iki öğe seçin."));
        co_return;
    }
    // Each request below is built from one root of the main list, and neither the hidden list nor
    // the notes are read again. Going on would leave them out without a word.
    if (!hiddenStagingURLs().isEmpty() || !secureNotes().isEmpty()) {
        m_context.operations.presentAlert(
            QStringLiteral("Toplu Kasa"),
            QStringLiteral("Toplu kasa modu şu anda yalnızca ana hazırlık listesindeki öğeler için "
                           "kullanılabilir."));
        co_return;
    }
    auto run = std::make_shared<BatchPackagingRun>();
    // Trimmed before anything uses it, so the configuration check, the inline checks and the
    // background verification all read the same password. The request's own copy is wiped at once,
    // ahead of the returns below.
    run->password = SecureBytes::copyOf(PasswordConfiguration::trimmed(request.password.view()));
    request.password.wipe();
    // The empty second argument is the hidden password, which a batch does not have. No task has
    // begun yet, so a refusal has nothing to end.
    if (refusePasswordConfiguration(run->password, SecureBytes(), request.keyfile,
                                    QStringLiteral("toplu şifre ayarları doğrulanırken")))
        co_return;

    const TaskHandle task =
        m_context.runner
            .begin({QStringLiteral("Toplu kasalar hazırlanıyor..."), QStringLiteral("İş kuyruğu oluşturuluyor"),
                    VaultCreationRules::batchStartProgress, ForegroundOperationKind::batchPackaging})
            .task;
    run->outputDirectory = std::move(request.outputDirectory);
    // Moves the settings and the keyfile out of the request, so neither may be read from it
    // afterwards. The password check above needs the keyfile still in place and has to stay ahead
    // of this.
    run->settings = capturePackagingSettings(std::move(request.settings), std::move(request.keyfile));
    // The batch works from its own list from here on, so staging changes made during a wait do not
    // reach it. The size summary is taken next, with no wait between, so both describe the same
    // staging.
    run->roots = stagingURLs();
    const StagingSizeSummary summary = stagingSizeSummary();

    // The controller can be destroyed during any co_await, so self is tested after each one before
    // a member is touched. A wait that throws skips its own test and meets the one behind the
    // catch.
    const QPointer<CreationController> self(this);
    // The jobs capture these locals instead of this, so a job that outlives the controller does
    // not read its members from the worker thread.
    ArchiveBackgroundWorker* worker = &m_context.workers.packaging();
    const CreationCheckpoint checkpoint = m_context.hooks.checkpoint;
    // Names a vault only while its check is under way: set before the check starts and cleared
    // when it returns. An error caught with a path in here therefore concerns a vault that was
    // written but not verified.
    std::optional<QString> failedCheck;
    std::exception_ptr error;
    try {
        // When the staged sizes can be reused there is no wait, and so no test of self on this
        // branch.
        if (auto reused = VaultCreationRules::reusableStagingSizes(summary, run->roots)) {
            run->inputs = std::move(*reused);
        } else {
            // Off the GUI thread and not a child of the batch: cancelling the batch does not stop it.
            // Every job here is started outside its co_await: GCC 12 destroys a lambda temporary of a co_await
            // expression twice.
            QFuture<VaultCreationRules::BatchInputSizes> measuring =
                measureOffThread(m_context.workers.packaging(), run->roots);
            run->inputs = co_await measuring;
            if (!self) co_return;
        }
        // Chosen once, ahead of the loop, so the vaults of one batch are all treated alike. The
        // vault size is nullopt because nothing has been written yet; the single creation asks
        // later and can pass it.
        run->plan = m_context.preferences.verificationPlan(run->settings.autoVerify, run->inputs.total, std::nullopt);

        const qsizetype count = run->roots.size();
        for (qsizetype index = 0; index < count; ++index) {
            // Stops a batch cancelled between two jobs before the next root is announced. It
            // throws, so this way out ends in the same catch as a failed job.
            task.token().throwIfCancelled();
            const QString& root = run->roots.at(index);
            // With three roots the text counts from 1/3 to 3/3, while batchPackingProgress gets
            // the index, 0 to 2.
            m_context.operations.updateProgress(
                QStringLiteral("Toplu kasalar hazırlanıyor..."),
                localizedFormat("%@ işleniyor (%d/%d)", QFileInfo(VaultCreationRules::stagingSizeKey(root)).fileName(),
                                index + 1, count),
                VaultCreationRules::batchPackingProgress(index, count));
            // A new set of counts for each vault. The job holds a share of it, so the raw pointer
            // given to packageSingleVault stays valid until the job is done, whatever becomes of
            // this coroutine.
            auto statistics = std::make_shared<VaultWriteStatistics>();
            QFuture<QString> packing =
                worker->run(task.token(), [worker, checkpoint, statistics, request = run->makeRequest(root)] {
                    if (checkpoint) checkpoint(CreationStep::packaging);
                    return worker->packageSingleVault(*request, statistics.get());
                });
            const QString placed = co_await packing;
            if (!self) co_return;
            // The three notes merge differently: the counts add up, the first reader reported is
            // kept, and readUnfenced stays set once one vault has set it. Counts of 2, 0 and 1
            // give 3.
            run->keptWithMetadata += statistics->keptWithMetadata;
            if (!run->unstartedReader) run->unstartedReader = statistics->unstartedReader;
            run->readUnfenced = run->readUnfenced || statistics->readUnfenced;

            // The vault's own count of what went in, as its check counts it; the staged sizes only weighed
            // the batch's verification plan before anything was packed.
            const qint64 inputBytes = statistics->fileBytes;
            const qint64 outputBytes = FileService::fileSize(placed);
            if (run->plan == PackagingVerificationPlan::inlineVerification) {
                m_context.operations.updateProgress(
                    QStringLiteral("Toplu kasalar doğrulanıyor..."),
                    localizedFormat("%@ kontrol ediliyor (%d/%d)", QFileInfo(placed).fileName(), index + 1, count),
                    VaultCreationRules::batchVerifyingProgress(index, count));
                // The check owns a copy of the password and is shared with the job. Its last
                // field, the hidden password, stays empty.
                auto check = std::make_shared<NewVaultCheck>(NewVaultCheck{
                    placed, SecureBytes::copyOf(run->password.view()), run->settings.keyfilePath, SecureBytes()});
                failedCheck = placed;  // written: it stays, whatever its check says
                QFuture<VaultHealthCheckResult> checking = worker->run(
                    task.token(), [worker, checkpoint, check] { return verifyNewVault(*worker, *check, checkpoint); });
                const VaultHealthCheckResult result = co_await checking;
                if (!self) co_return;
                failedCheck.reset();
                run->itemCount += result.fileCount;
                run->inputSum += result.totalSize;
                // An archive size the check could not give adds 0 and does not stop the batch.
                run->outputSum += result.archiveSize.value_or(0);
            } else {
                // Without an inline check each vault adds one item: three folders give an item
                // count of 3, however many files they hold. The inline branch adds the file counts
                // of the checks instead.
                run->itemCount += 1;
                run->inputSum += inputBytes;
                run->outputSum += outputBytes;
                if (run->plan == PackagingVerificationPlan::background)
                    run->targets.append(PackagedVaultVerificationTarget{placed, inputBytes, outputBytes});
            }
            // Reached only when the vault's inline check, if it has one, did not throw. A vault
            // whose check failed is not in this list; failedCheck names it.
            run->createdVaults.append(placed);
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;

    if (error) {
        // A check that was cancelled says nothing about the vault, so the record must not name it
        // as one that failed verification.
        if (isTaskCancellation(error)) failedCheck.reset();
        recordPackagingFailure(run->failure(failedCheck), error, task);
    } else {
        completeBatchPackaging(*run, task);
    }
}

// Describes one result several times over, as message, history record, summary and performance
// figure, and hands them to the runner in a single ending. It is called only when no root failed,
// so createdVaults holds one path for each root.
void CreationController::completeBatchPackaging(BatchPackagingRun& run, const TaskHandle& task) {
    const bool inlinePlan = run.plan == PackagingVerificationPlan::inlineVerification;
    const bool background = run.plan == PackagingVerificationPlan::background;
    const qint64 inputTotal = run.inputSum;

    PackagingCompletion completion;
    completion.isSingleVault = false;
    completion.vaultCount = int(run.createdVaults.size());
    completion.fileCount = run.itemCount;
    completion.inputBytes = inputTotal;
    // A sum of 0 is taken as an unknown size: the field stays unset, here and in the figure below,
    // so the records do not claim an output of nothing.
    if (run.outputSum != 0) completion.outputBytes = run.outputSum;
    // Under the inline plan a check that throws ends the batch, so arriving here means that none
    // did.
    completion.isVerified = inlinePlan;
    completion.isVerificationPending = background;
    completion.keptWithMetadata = run.keptWithMetadata;
    completion.unstartedReader = run.unstartedReader;
    completion.readUnfenced = run.readUnfenced;
    const QString message = packagingCompletionMessage(completion);

    const QString title = localized("Toplu kasa oluşturuldu");
    OperationEnding ending = OperationEnding::succeeded(
        background ? QStringLiteral("Toplu kasalar hazır. Doğrulama arka planda.")
                   : QStringLiteral("Toplu kasa işlemi tamamlandı."),
        {OperationSummary::Kind::batchCreated, OperationHistoryEntry::Status::succeeded, title, message,
         run.outputDirectory, run.itemCount, run.inputSum, HistoryNotice::silent});
    ending.statusEvenIfReplaced = true;
    ending.summary = OperationSummary{QUuid::createUuid(),
                                      OperationSummary::Kind::batchCreated,
                                      title,
                                      message,
                                      run.outputDirectory,
                                      run.itemCount,
                                      run.inputSum,
                                      Date::now()};

    OperationPerformanceMetric figure;
    figure.path = run.outputDirectory;
    figure.itemCount = run.itemCount;
    figure.inputBytes = inputTotal;
    if (run.outputSum != 0) figure.outputBytes = run.outputSum;
    figure.compression = run.settings.compression;
    if (inlinePlan) {
        figure.verified = true;
        figure.verificationState = OperationVerificationState::verified;
    } else if (background) {
        // verified is left untouched while the answer is still to come; a batch without
        // verification sets it to false.
        figure.verificationState = OperationVerificationState::pending;
    } else {
        figure.verified = false;
        figure.verificationState = OperationVerificationState::skipped;
    }
    ending.figure = figure;
    // Holds run by reference, so it may be called only while the coroutine that owns the run is
    // still alive, and must not be kept for later. The title and message are copied.
    ending.publish = [this, &run, title, message, background] {
        announceCreation(OperationSummary::Kind::batchCreated, OperationHistoryEntry::Status::succeeded, title, message,
                         run.outputDirectory);
        // The targets of all vaults go over in one call, with a password copy of their own, since
        // the run's copy goes away with the batch.
        if (background)
            scheduleBatchBackgroundVerification(run.targets, SecureBytes::copyOf(run.password.view()),
                                                run.settings.keyfilePath, run.outputDirectory);
        m_context.workspace.services().revealInFileManager(run.createdVaults);
    };
    m_context.runner.end(task, std::move(ending));
}

}  // namespace nuvra
