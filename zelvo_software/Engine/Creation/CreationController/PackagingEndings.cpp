// How a vault creation ends when it does not complete, and the one history entry and notification a
// creation leaves behind.

#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Creation/PackagingFailure.h"
#include "Engine/Creation/VaultCreationRules.h"
#include "Engine/Desktop/NotificationController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Models/RecoverySecretEnvelope.h"

namespace nuvra {

// Successful and failed creations both notify through here, so creationNotice alone decides the
// wording, the category and the data attached.
void CreationController::announceCreation(OperationSummary::Kind kind, OperationHistoryEntry::Status status,
                                          const QString& title, const QString& message, const QString& path) {
    const VaultCreationRules::CreationNotice notice =
        VaultCreationRules::creationNotice(kind, status, title, message, path);
    m_context.notifications.scheduleNotification(notice.title, notice.body, false, notice.category, notice.userInfo);
}

// Takes the failure by value because it fills in the secret account and moves the secrets out. The
// history record, recovery job, figure, alert and notification are gathered into one ending and
// leave through a single call to the runner.
void CreationController::recordPackagingFailure(PackagingFailure failure, const std::exception_ptr& error,
                                                const TaskHandle& task) {
    // Told apart by the error's type only: any other error after a cancel is a failure, with its alert.
    const bool cancelled = OperationRunner::outcomeOf(error, StopSigns{}) == OperationOutcome::cancelled;
    const QString context = QString::fromUtf8(failure.context);
    const std::optional<QString>& written = failure.recovery.writtenVault;
    // Points at the unverified vault when there is one, else at the destination asked for.
    const QString path = written.value_or(failure.recovery.destination);

    QString message = cancelled ? localized("İşlem kullanıcı tarafından durduruldu.")
                                : OperationController::userMessage(error, context);
    // Tells the user that the file is still there, since a failed check does not delete it.
    if (!cancelled && written)
        message += QStringLiteral("\n\n") + localizedFormat("Doğrulanamayan kasa yerinde bırakıldı: %@", *written);
    const QString title = localized(cancelled ? failure.cancelledTitle : failure.failedTitle);
    const OperationSummary::Kind kind =
        failure.isBatch ? OperationSummary::Kind::batchCreated : OperationSummary::Kind::created;
    OperationEnding ending(cancelled ? OperationOutcome::cancelled : OperationOutcome::failed);
    // The history status is failed for a cancel too; only the title and the message tell the two
    // apart. The outcome given to the ending does distinguish them.
    ending.history = OperationRecord{kind,         OperationHistoryEntry::Status::failed,
                                     title,        message,
                                     path,         std::nullopt,
                                     std::nullopt, HistoryNotice::silent};

    // The secrets wait in the keyring (when there is one) and in wiped memory for this run.
    failure.recovery.secretAccount = RecoverySecretEnvelope::makeAccountName();
    // The account name must be set before this call and before the recovery record is built below:
    // both use it, and it is what links the job to its stored secrets.
    m_context.recoveryQueue.storeRecoverySecrets(failure.recovery.secretAccount, std::move(failure.secrets));
    ending.recoveryJob = failure.isBatch ? PackagingRecovery::batchPackagingRecord(failure.recovery)
                                         : PackagingRecovery::singlePackagingRecord(failure.recovery);

    // A cancel's status and alert follow the runner's rule.
    ending.status = QStringLiteral("Bekleniyor...");
    ending.statusEvenIfReplaced = true;
    // A figure is recorded only when a vault was written and its check failed. An error before
    // that leaves nothing to measure.
    if (written) {
        OperationPerformanceMetric figure;
        // A batch is listed under its folder, as in its successful ending; a single creation under
        // the vault itself.
        figure.path = failure.isBatch ? failure.recovery.destination : *written;
        figure.compression = failure.recovery.settings.compression;
        figure.verified = false;
        figure.verificationState = OperationVerificationState::failed;
        ending.figure = figure;
    }
    // Captures copies, so nothing in it depends on the failure or on this call's locals.
    ending.publish = [this, kind, title, message, path] {
        announceCreation(kind, OperationHistoryEntry::Status::failed, title, message, path);
    };
    ending.alert = OperationAlert{QString::fromUtf8(failure.alertTitle), context, error, message};
    m_context.runner.end(task, std::move(ending));
}

}  // namespace nuvra
