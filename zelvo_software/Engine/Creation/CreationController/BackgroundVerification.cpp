// Verification of new vaults after their operation finished: a task per vault (or per batch) on the
// verification worker, registered by key, that records its outcome without progress, alert or recovery
// job. A cancelled task records nothing; a finished one unregisters only itself.

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

#include "Core/EnumTraits.h"
#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Creation/PackagingCompletionMessage.h"
#include "Engine/EngineWorkers.h"
#include "Engine/NextEventLoopTurn.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Operations/TaskCancellation.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"

namespace nuvra {

namespace {

// Checks freshly written vaults in the background and publishes the outcome as a report, a summary
// and a history entry. Scheduling registers a task under a key, which replaces the check running
// under the same key, and starts a coroutine that queues the work on the verification worker and
// waits for it. Back from the wait, the coroutine confirms that the controller still exists,
// records success or failure, and gives up its key one event loop turn later. A batch goes through
// its vaults one after another and ends with a single outcome for the whole folder.
QString singleKey(const QString& vaultPath) { return QStringLiteral("single:") + vaultPath; }
// The prefix keeps folder keys apart from vault keys. A second batch into the same folder gets the
// same key and so replaces the first one's check.
QString batchKey(const QString& folder) { return QStringLiteral("batch:") + folder; }

}  // namespace

TaskHandle CreationController::startBackgroundVerification(const QString& key) {
    TaskHandle task = m_backgroundVerificationTasks.replace(key);
    // Noted after the registration, so that the new check is already in the list when the owners
    // are looked at; finishing keeps the same order.
    m_context.temporaryStorage.noteTemporaryStorageOwners();
    return task;
}

void CreationController::finishBackgroundVerification(const QString& key, const TaskHandle& task) {
    m_backgroundVerificationTasks.finish(key, task);
    m_context.temporaryStorage.noteTemporaryStorageOwners();
}

void CreationController::scheduleBackgroundVerification(BackgroundVerificationRequest request) {
    // Built before the request is moved into shared ownership below, after which its path can't be
    // relied on here.
    const QString key = singleKey(request.vaultPath);
    const TaskHandle task = startBackgroundVerification(key);  // cancels the one it replaces
    runSingleBackgroundVerification(key, task,
                                    std::make_shared<const BackgroundVerificationRequest>(std::move(request)));
}

void CreationController::scheduleBatchBackgroundVerification(QList<PackagedVaultVerificationTarget> targets,
                                                             SecureBytes password, std::optional<QString> keyfilePath,
                                                             QString outputDirectory) {
    // Returning before the key is touched leaves a check already running for this folder alone.
    // The batch coroutine also relies on at least one target when it names a failed vault.
    if (targets.isEmpty()) return;
    const QString key = batchKey(outputDirectory);
    const TaskHandle task = startBackgroundVerification(key);
    // A template for the whole batch: the path stays empty here and each job fills in its own
    // vault's. The hidden password is empty, so the batch checks carry none.
    auto check = std::make_shared<const NewVaultCheck>(
        NewVaultCheck{QString(), std::move(password), std::move(keyfilePath), SecureBytes()});
    runBatchBackgroundVerification(key, task, targets, check, outputDirectory);
}

// The parameters are taken by value because the scheduler returns at the first suspension and
// drops the task; the coroutine frame must own what it uses later.
QCoro::Task<> CreationController::runSingleBackgroundVerification(
    QString key, TaskHandle task, std::shared_ptr<const BackgroundVerificationRequest> request) {
    const QPointer<CreationController> self(this);
    // Worker and checkpoint are fetched up front and captured by the job, so the lambda on the
    // worker thread never reaches through the controller.
    ArchiveBackgroundWorker* worker = &m_context.workers.verification();
    const CreationCheckpoint checkpoint = m_context.hooks.checkpoint;
    std::optional<VaultHealthCheckResult> result;
    std::exception_ptr error;
    try {
        // Jobs are started outside the co_await: GCC 12 destroys a lambda temporary of a co_await expression twice.
        QFuture<VaultHealthCheckResult> future = worker->run(task.token(), [worker, checkpoint, request] {
            // The request is shared and const, so the job makes its own copies of both passwords
            // for the check it owns.
            const NewVaultCheck check{request->vaultPath, SecureBytes::copyOf(request->password.view()),
                                      request->keyfilePath, SecureBytes::copyOf(request->hiddenPassword.view())};
            return verifyNewVault(*worker, check, checkpoint);
        });
        result = co_await future;
    } catch (...) {
        // Kept for later rather than handled here: a handler may not contain co_await, and success
        // and failure share the ending below.
        error = std::current_exception();
    }
    // The controller may have been destroyed during the wait; from here on members are used, so
    // nothing is recorded without it.
    if (!self) co_return;
    if (result) {
        applySingleVerification(*request, *result);
    } else if (!isTaskCancellation(error)) {
        applySingleVerificationFailure(*request, error);
    }
    // Unregistered from the event loop: a check that ended at once lets its scheduler go on first.
    NextEventLoopTurn next;
    co_await next;
    // Checked again because the controller can also go during that extra turn. A newer check may
    // hold the key by now, which is why the task is passed along with it.
    if (self) finishBackgroundVerification(key, task);
}

void CreationController::applySingleVerification(const BackgroundVerificationRequest& request,
                                                 const VaultHealthCheckResult& result) {
    // Visible and hidden content are added up: 12 visible and 3 hidden files are reported as 15.
    const qint64 fileCount = result.fileCount + result.hiddenFileCount;
    const qint64 totalSize = result.totalSize + result.hiddenTotalSize;
    // The size measured by the check wins, then the one packaging noted, then 0.
    const qint64 vaultSize = result.archiveSize ? *result.archiveSize : request.outputSize.value_or(0);
    PackagingCompletion completion;
    completion.fileCount = fileCount;
    completion.inputBytes = totalSize;
    completion.outputBytes = vaultSize;
    completion.isVerified = true;
    completion.hasHiddenVolume = result.hiddenVolumeVerified;
    const QString message = packagingCompletionMessage(completion);

    // Replaces the shown report when it is this vault's.
    VaultHealthReport report;
    report.archivePath = request.vaultPath;
    report.id = QUuid::createUuid();
    report.archiveName = QFileInfo(request.vaultPath).fileName();
    report.checkedAt = result.checkedAt;
    report.fileCount = fileCount;
    report.totalSize = totalSize;
    report.archiveSize = vaultSize;
    report.isEncrypted = true;
    // Either source is enough: packaging made a hidden volume, or the check verified one.
    report.isHiddenVolume = request.hiddenVolumeMade || result.hiddenVolumeVerified;
    report.compression = rawValue(result.compression.value_or(request.compression));
    report.verificationStatus = VaultVerificationStatus::verified;
    report.hiddenVolumeVerified = result.hiddenVolumeVerified;
    report.warningMessage.reset();
    report.notesActive = request.notesGiven;
    emit newVaultVerified(report);
    // The summary takes the check's own time, the same as in the report, not the moment of
    // recording.
    m_context.runner.endBackground(
        {OperationSummary{QUuid::createUuid(), OperationSummary::Kind::healthChecked, localized("Kasa doğrulandı"),
                          message, request.vaultPath, fileCount, totalSize, result.checkedAt},
         {OperationSummary::Kind::healthChecked, OperationHistoryEntry::Status::succeeded,
          localized("Arka plan doğrulaması tamamlandı"), message, request.vaultPath, fileCount, totalSize},
         localized("Kasa doğrulandı."),
         request.vaultPath,
         OperationVerificationState::verified});
}

// There is no check result to draw on, so counts, sizes and compression come from what packaging
// noted in the request. Two texts are made: the completion text goes into the summary, the reason
// into the report's warning and the history entry.
void CreationController::applySingleVerificationFailure(const BackgroundVerificationRequest& request,
                                                        const std::exception_ptr& error) {
    PackagingCompletion completion;
    completion.fileCount = request.itemCount;
    completion.inputBytes = request.totalInputSize;
    completion.outputBytes = request.outputSize;
    completion.didVerificationFail = true;
    const QString text = packagingCompletionMessage(completion);
    const QString reason = OperationController::userMessage(error, QStringLiteral("arka plan doğrulaması yapılırken"));

    // Replaces the shown report when it is this vault's.
    VaultHealthReport report;
    report.archivePath = request.vaultPath;
    report.id = QUuid::createUuid();
    report.archiveName = QFileInfo(request.vaultPath).fileName();
    report.checkedAt = Date::now();
    report.fileCount = request.itemCount;
    // The report shows an unknown input size as 0, while the summary and the history entry receive
    // the optional as it is.
    report.totalSize = request.totalInputSize.value_or(0);
    report.archiveSize = request.outputSize;
    report.isEncrypted = true;
    // Only packaging's word counts here, as the failed check confirmed nothing about a hidden
    // volume.
    report.isHiddenVolume = request.hiddenVolumeMade;
    report.compression = rawValue(request.compression);
    report.verificationStatus = VaultVerificationStatus::failed;
    report.hiddenVolumeVerified = false;
    report.warningMessage = reason;
    report.notesActive = request.notesGiven;
    emit newVaultVerified(report);
    m_context.runner.endBackground(
        {OperationSummary{QUuid::createUuid(), OperationSummary::Kind::healthChecked, localized("Doğrulama başarısız"),
                          text, request.vaultPath, request.itemCount, request.totalInputSize, Date::now()},
         {OperationSummary::Kind::healthChecked, OperationHistoryEntry::Status::failed,
          localized("Arka plan doğrulaması başarısız"), reason, request.vaultPath, request.itemCount,
          request.totalInputSize},
         localized("Arka plan doğrulaması başarısız."),
         request.vaultPath,
         OperationVerificationState::failed});
}

// Queues one job per vault and waits for it before the next, so the first failure ends the loop
// and later vaults stay unchecked.
QCoro::Task<> CreationController::runBatchBackgroundVerification(QString key, TaskHandle task,
                                                                 QList<PackagedVaultVerificationTarget> targets,
                                                                 std::shared_ptr<const NewVaultCheck> check,
                                                                 QString outputDirectory) {
    const QPointer<CreationController> self(this);
    ArchiveBackgroundWorker* worker = &m_context.workers.verification();
    const CreationCheckpoint checkpoint = m_context.hooks.checkpoint;
    qint64 fileSum = 0;
    qint64 sizeSum = 0;
    qint64 vaultSum = 0;
    // The vault being checked at the moment: set before its job, cleared after its success, so
    // that a failure can name the right one.
    std::optional<QString> current;
    std::exception_ptr error;
    try {
        for (const PackagedVaultVerificationTarget& target : std::as_const(targets)) {
            // Stops a cancelled batch before another vault is queued; the exception lands in the
            // handler below and is then recognised as a cancellation.
            task.token().throwIfCancelled();
            current = target.archiveURL;
            QFuture<VaultHealthCheckResult> future =
                worker->run(task.token(), [worker, checkpoint, check, path = target.archiveURL] {
                    const NewVaultCheck one{path, SecureBytes::copyOf(check->password.view()), check->keyfilePath,
                                            SecureBytes()};
                    return verifyNewVault(*worker, one, checkpoint);
                });
            const VaultHealthCheckResult result = co_await future;
            // Tested inside the loop as well, so that no further job is queued once the controller
            // is gone.
            if (!self) co_return;
            fileSum += result.fileCount;
            sizeSum += result.totalSize;
            // A vault whose check gave no size counts with the size noted at packing: 40 measured
            // plus 25 noted makes 65.
            vaultSum += result.archiveSize.value_or(target.outputBytes);
            current.reset();
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;

    const qint64 count = targets.size();
    if (!error) {
        PackagingCompletion completion;
        completion.isSingleVault = false;
        completion.vaultCount = int(count);
        completion.fileCount = fileSum;
        completion.inputBytes = sizeSum;
        completion.outputBytes = vaultSum;
        completion.isVerified = true;
        const QString text = packagingCompletionMessage(completion);
        m_context.runner.endBackground(
            {OperationSummary{QUuid::createUuid(), OperationSummary::Kind::healthChecked,
                              localized("Toplu doğrulama tamamlandı"), text, outputDirectory, fileSum, sizeSum,
                              Date::now()},
             {OperationSummary::Kind::healthChecked, OperationHistoryEntry::Status::succeeded,
              localized("Toplu arka plan doğrulaması tamamlandı"), text, outputDirectory, fileSum, sizeSum},
             localized("Toplu kasalar doğrulandı."),
             outputDirectory,
             OperationVerificationState::verified});
    } else if (!isTaskCancellation(error)) {
        // Summed afresh from the targets, since the loop's sums stop at the failure. With inputs
        // of 10, 20 and 30 and a failure in the second vault, the loop has 10 but the text must
        // cover all 60.
        qint64 inputSum = 0;
        qint64 outputSum = 0;
        for (const PackagedVaultVerificationTarget& target : std::as_const(targets)) {
            inputSum += target.inputBytes;
            outputSum += target.outputBytes;
        }
        PackagingCompletion completion;
        completion.isSingleVault = false;
        completion.vaultCount = int(count);
        // The files inside are not known for the unchecked vaults, so the number of vaults is used
        // as the count, here and in the entries below.
        completion.fileCount = count;
        completion.inputBytes = inputSum;
        completion.outputBytes = outputSum;
        completion.didVerificationFail = true;
        const QString text = packagingCompletionMessage(completion);
        // Summary and history point to the vault that failed, with the first target as fallback;
        // the ending itself still carries the folder.
        const QString path = current.value_or(targets.first().archiveURL);
        m_context.runner.endBackground(
            {OperationSummary{QUuid::createUuid(), OperationSummary::Kind::healthChecked,
                              localized("Toplu doğrulama başarısız"), text, path, count, inputSum, Date::now()},
             {OperationSummary::Kind::healthChecked, OperationHistoryEntry::Status::failed,
              localized("Toplu arka plan doğrulaması başarısız"),
              OperationController::userMessage(error, QStringLiteral("toplu arka plan doğrulaması yapılırken")), path,
              count, inputSum},
             localized("Toplu arka plan doğrulaması başarısız."),
             outputDirectory,
             OperationVerificationState::failed});
    }
    // Reached after success, failure and cancellation alike, so each of them gives up the
    // registration, again one turn later.
    NextEventLoopTurn next;
    co_await next;
    if (self) finishBackgroundVerification(key, task);
}

}  // namespace nuvra
