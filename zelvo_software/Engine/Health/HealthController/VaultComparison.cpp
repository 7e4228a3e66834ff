// Comparing the open vault with a second one, opened on the worker under the same access policy.

#include <QCoroFuture>
#include <QPointer>
#include <QUuid>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Operations/TaskCancellation.h"
#include "Engine/Operations/WorkerResultAdoption.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Engine/RecoveryQueue/RecoveryScopedLocation.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"
#include "Engine/VaultPathRules.h"
#include "Models/RecoverySecretEnvelope.h"
#include "Vault/Packaging/ScopedTemporaryItem.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

namespace {

const char* const kComparisonContext = NUVRA_TEXT("kasalar karşılaştırılırken");

}  // namespace

// State of one comparison that the failure path needs after the try block has been left:
// compareVaults() fills it on the way, finishComparisonFailure() reads it to choose the outcome
// and to build the retry.
struct HealthController::ComparisonRun {
    QString url;
    SecureBytes password;
    std::optional<QString> keyfile;
    TaskHandle task;
    // The second vault opened with these: only then is its password worth keeping.
    bool unlocked = false;
    // The person dismissed the device-owner prompt: a cancel, with nothing to warn about.
    bool promptCancelled = false;
};

// The request is taken by value because a coroutine keeps its parameters in its own frame; a
// reference could dangle after the first suspension. The steps are: open the second vault on the
// worker, delete its plaintext, enforce its access policy, compare, publish. Errors thrown inside
// the try block meet in one failure path at the end.
QCoro::Task<> HealthController::compareVaults(VaultComparisonRequest request) {
    const QString url = request.url;
    const std::optional<QString> keyfile = request.keyfile;
    if (!m_context.openVault.isPreviewMode()) {
        m_context.operations.presentAlert(QStringLiteral("Kasa Karşılaştır"), QStringLiteral("Önce bir kasayı açın."));
        co_return;
    }
    if (m_context.runner.refuseWhileBusy(QStringLiteral("Kasa Karşılaştır"))) co_return;
    const FlowStamp flow = m_context.runner.begin(
        {QStringLiteral("Kasalar karşılaştırılıyor..."), QStringLiteral("İkinci kasa hazırlanıyor"), 0.1});
    // Items and name of the open vault are copied before the first await. The list is a reference
    // into the controller and may change or vanish while the flow is suspended, so the comparison
    // works on this snapshot.
    const QList<ArchiveItem>& items = m_context.openVault.previewItems();
    const std::vector<ArchiveItem> base(items.begin(), items.end());
    const std::optional<ArchiveMetadata>& metadata = m_context.openVault.archiveMetadata();
    const QString baseName = metadata ? metadata->archiveName : m_context.openVault.loadedArchiveName();
    auto run = std::make_shared<ComparisonRun>(ComparisonRun{url, std::move(request.password), keyfile, flow.task});
    // Turns null when the controller is destroyed. After each co_await it has to be checked before
    // this or m_context is used again; locals and run live in the coroutine frame and stay usable.
    QPointer<HealthController> guard(this);
    ArchiveBackgroundWorker* worker = &m_context.comparisonWorker;

    std::optional<QString> decrypted;  // the second vault's decrypted ZIP, removed on every path
    std::exception_ptr failure;
    try {
        // The worker gets its own copy, as run->password is still needed for the retry record. The
        // shared pointer lives in the task's closure, so the bytes last as long as the task does,
        // even if this flow has ended.
        auto workerPassword = std::make_shared<SecureBytes>(SecureBytes::copyOf(run->password.view()));
        QFuture<BackgroundPreviewResult> opening = worker->run(
            run->task.token(),
            [worker, url, keyfile, workerPassword] { return worker->openVault(url, *workerPassword, keyfile); });
        BackgroundPreviewResult result = co_await opening;
        // Reached only if opening did not throw. A later failure, such as a refused policy or a
        // manifest over its limits, therefore still keeps the password for the retry.
        run->unlocked = true;
        // Noted outside the try block's scope, so the code after the catch can still remove the
        // file.
        decrypted = result.decryptedArchiveURL;
        if (removeIfOwnerGone(guard, decrypted)) co_return;
        if (decrypted) {
            // Only the manifest is needed: the plaintext goes at once, whatever comes next. Under the comparison's
            // token, so that a stop abandons it (here, or below when the removal never started).
            QFuture<void> removing = worker->run(run->task.token(),
                                                 [path = *decrypted] { ScopedTemporaryItem(path).removeNow(); });
            // If this throws, decrypted stays set and the fallback removal after the catch takes
            // over. It is cleared only once the removal has succeeded, so the path is not removed
            // twice.
            co_await removing;
            decrypted.reset();
        }
        if (!guard) co_return;
        // Runs after the plaintext is gone, so no decrypted file lies around while a prompt waits
        // for an answer, and before any comparison, so nothing about the second vault is published
        // until its policy has been met.
        QCoro::Task<> policy = m_context.openVault.enforceVaultAccessPolicy(
            result.metadata, {DeviceOwnerPurpose::compareVaults, VaultPathRules::lastPathComponent(url)});
        try {
            // Only a cancellation from this await counts as a dismissed prompt; the same exception
            // from opening or removing passes straight to the outer catch. The rethrow sends it
            // there too, and only run is touched before the guard is checked again.
            co_await policy;
        } catch (const TaskCancelled&) {
            run->promptCancelled = true;
            throw;
        }
        if (!guard) co_return;
        // Checked before the entries are turned into items, so a manifest beyond the limits is not
        // expanded first.
        ArchiveBackgroundWorker::validateManifestLimits(result.manifest);
        const QList<ArchiveItem> compared = OpenVaultController::makeArchiveItems(result.manifest.entries);
        // Without metadata the file name stands in: "/backup/b.vault" is shown as "b.vault".
        const QString comparedName =
            result.metadata ? result.metadata->archiveName : VaultPathRules::lastPathComponent(url);
        VaultComparisonResult comparison(base, std::vector<ArchiveItem>(compared.begin(), compared.end()), baseName,
                                         comparedName, Date::now());
        // Counted before the result is moved away in the next statement, after which comparison
        // must not be read. 2 added, 0 removed and 1 changed make 3 differences; with 0 the
        // message says the vaults look the same.
        const qint64 differences =
            qint64(comparison.added().size() + comparison.removed().size() + comparison.changed().size());
        setLatestComparisonResult(std::move(comparison));
        const QString title = localized("Kasa karşılaştırması tamamlandı");
        const QString message = differences > 0 ? localizedCount("%d fark bulundu.", differences, differences)
                                                : localized("Kasalar aynı görünüyor.");
        OperationEnding ending =
            OperationEnding::succeeded(QStringLiteral("Karşılaştırma tamamlandı."),
                                       {OperationSummary::Kind::compared, OperationHistoryEntry::Status::succeeded,
                                        title, message, url, differences});
        ending.statusEvenIfReplaced = true;
        ending.summary = OperationSummary{
            QUuid::createUuid(), OperationSummary::Kind::compared, title, message, url, differences, std::nullopt,
            Date::now()};
        m_context.runner.end(run->task, std::move(ending));
        co_return;
    } catch (...) {
        // C++ allows no co_await inside a catch handler, so the error is kept here and the cleanup
        // that has to wait follows below.
        failure = std::current_exception();
    }
    // The exception may have arrived after the controller was destroyed, so ownership is checked
    // before m_context is used for the removal.
    if (removeIfOwnerGone(guard, decrypted)) co_return;
    if (decrypted) {
        // The exchange empties decrypted as the path is handed over, so the removal has one owner.
        // Whether the flow was cancelled or is no longer wanted is worked out before the await,
        // while the controller is known to exist.
        QCoro::Task<> removing = m_context.temporaryStorage.removeSecurelyInBackground(
            {*std::exchange(decrypted, std::nullopt)},
            removalAfter(isTaskCancellation(failure) || !m_context.runner.isStillWanted(flow)));
        co_await removing;
        if (!guard) co_return;
    }
    finishComparisonFailure(*run, failure);
}

// Called with a non-null error, because the success path returns before it. The general outcome
// comes from the error and the task; the dismissed prompt is applied last since it overrides
// status, outcome and alert.
void HealthController::finishComparisonFailure(const ComparisonRun& run, const std::exception_ptr& error) {
    const OperationAlert alert{QStringLiteral("Kasa Karşılaştır"), QString::fromUtf8(kComparisonContext), error};
    OperationEnding ending = OperationEnding::failed({OperationSummary::Kind::compared,
                                                      OperationHistoryEntry::Status::failed,
                                                      localized("Kasa karşılaştırması başarısız"),
                                                      {},
                                                      run.url},
                                                     alert);
    ending.outcome = OperationRunner::outcomeOf(error, run.task);
    ending.statusEvenIfReplaced = true;
    // Every failure and every cancel leaves its retry: the second vault may come back, be repaired or be
    // unlocked another time. A password that never opened it proved nothing and is not kept (as opening
    // keeps none): its retry asks for it again.
    const SecureBytes unproven;
    // Built for a dismissed prompt as well: by then the second vault had opened, so its password
    // goes into the retry.
    ending.recoveryJob = makeComparisonRecoveryRecord(run.url, run.unlocked ? run.password : unproven, run.keyfile);
    if (run.promptCancelled) {
        ending.status = QStringLiteral("İşlem iptal edildi.");
        ending.outcome = OperationOutcome::cancelled;
        ending.alert.reset();
    }
    m_context.runner.end(run.task, std::move(ending));
}

// A retry has to reopen both vaults, so without a recovery context for the open one there is no
// record. Besides building the record this stores secrets in the queue, so it should run once per
// failure.
std::optional<RecoveryJobRecord> HealthController::makeComparisonRecoveryRecord(const QString& url,
                                                                                const SecureBytes& password,
                                                                                const std::optional<QString>& keyfile) {
    if (!m_context.openVault.activeArchiveRecoveryContext()) return std::nullopt;
    const VaultAccessContext& base = *m_context.openVault.activeArchiveRecoveryContext();
    const RecoveryArchiveAccessPayload baseAccess =
        m_context.recoveryQueue.makeRecoveryArchiveAccess(base.archiveURL, base.keyfileURL, base.password);
    std::optional<QString> account;
    // With no password nothing is stored and the account stays empty, which tells a vault awaiting
    // its password apart from one whose secret is kept. Otherwise the secret is stored first and
    // the payload carries only its account name.
    if (!password.isEmpty()) {
        account = RecoverySecretEnvelope::makeAccountName();
        RecoverySecrets secrets;
        secrets.primaryPassword = SecureBytes::copyOf(password.view());
        m_context.recoveryQueue.storeRecoverySecrets(*account, std::move(secrets));
    }
    ComparisonRecoveryPayload payload{
        baseAccess, scopedLocation(url),
        keyfile ? std::optional<RecoveryScopedURL>(scopedLocation(*keyfile)) : std::nullopt, account};
    // Title, location and dedupe key describe the second vault, for example
    // "compare:/backup/b.vault"; access to the open vault is in the payload alone.
    return RecoveryJobRecord{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                             RecoveryJobKind::comparison,
                             QStringLiteral("Kasa karşılaştırmasını yeniden dene"),
                             VaultPathRules::lastPathComponent(url),
                             url,
                             Date::now(),
                             QStringLiteral("compare:") + url,
                             RecoveryJobPayload::comparison(std::move(payload))};
}

}  // namespace nuvra
