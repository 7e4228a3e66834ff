// Saving the verification certificate and the comparison report where the user chose, and the replay of a
// save that failed. One writing sequence; the kinds differ only in their texts and what they leave behind.

#include <QFileInfo>
#include <QUuid>

#include "Core/Localization.h"
#include "Engine/Desktop/Workspace.h"
#include "Engine/Health/HealthController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Engine/RecoveryQueue/RecoveryScopedLocation.h"
#include "Engine/RecoveryQueue/RecoverySecrets.h"
#include "Models/RecoverySecretEnvelope.h"

namespace nuvra {

namespace {

// The texts of one kind of report, all string-table keys.
struct ReportTexts {
    // Passed on as the bare key through text(), like beginTitle, beginDetail, readyStatus and
    // context. savedTitle, savedMessage, failedTitle and jobTitle are looked up with localized()
    // when the save ends.
    const char* alertTitle;
    const char* beginTitle;
    const char* beginDetail;
    const char* savedTitle;
    const char* savedMessage;
    const char* readyStatus;
    const char* context;
    const char* failedTitle;
    const char* jobTitle;
    // Not a display text: it starts the dedupe key of the recovery job, as in "report:/docs/a.md",
    // and reportKindOfDedupeKey() reads the kind back from it. After a change to the comparison
    // prefix, keys made with the old one would read as certificates.
    const char* dedupePrefix;
};

// The entries match ReportTexts by position alone. All fields have the same type, so the compiler
// accepts two swapped texts; a new field has to go into the same place in the struct and in both
// tables.
constexpr ReportTexts kCertificateTexts{
    NUVRA_TEXT("Doğrulama Sertifikası"),
    NUVRA_TEXT("Doğrulama sertifikası hazırlanıyor..."),
    NUVRA_TEXT("Sertifika dosyası yazılıyor"),
    NUVRA_TEXT("Doğrulama sertifikası kaydedildi"),
    NUVRA_TEXT("Sertifika seçilen konuma yazıldı."),
    NUVRA_TEXT("Doğrulama sertifikası hazır."),
    NUVRA_TEXT("doğrulama sertifikası kaydedilirken"),
    NUVRA_TEXT("Doğrulama sertifikası kaydedilemedi"),
    NUVRA_TEXT("Doğrulama sertifikasını yeniden kaydet"),
    "report",
};

constexpr ReportTexts kComparisonTexts{
    NUVRA_TEXT("Karşılaştırma Raporu"),
    NUVRA_TEXT("Karşılaştırma raporu hazırlanıyor..."),
    NUVRA_TEXT("Rapor dosyası yazılıyor"),
    NUVRA_TEXT("Karşılaştırma raporu kaydedildi"),
    NUVRA_TEXT("Rapor seçilen konuma yazıldı."),
    NUVRA_TEXT("Karşılaştırma raporu hazır."),
    NUVRA_TEXT("karşılaştırma raporu kaydedilirken"),
    NUVRA_TEXT("Karşılaştırma raporu kaydedilemedi"),
    NUVRA_TEXT("Karşılaştırma raporunu yeniden kaydet"),
    "comparison-report",
};

constexpr const char* kReplayDetail = NUVRA_TEXT("Kayıt tekrar deneniyor");
constexpr const char* kBusyMessage = NUVRA_TEXT("Devam eden işlem bitmeden rapor kaydedilemez.");

// Kinds other than comparison get the certificate texts, the same fallback that
// reportKindOfDedupeKey() uses.
const ReportTexts& textsOf(HealthController::ReportKind kind) {
    return kind == HealthController::ReportKind::comparison ? kComparisonTexts : kCertificateTexts;
}

// Converts without looking the key up. The keys hold Turkish letters beyond Latin-1, so they have
// to be decoded as UTF-8.
QString text(const char* key) { return QString::fromUtf8(key); }

}  // namespace

// One save: what is written where, and what the success handler publishes.
struct HealthController::ReportExport {
    ReportKind kind = ReportKind::certificate;
    // Set by retryReportExport() alone. A replay publishes no summary on success and creates no
    // second recovery job on failure; it marks the job being replayed as failed instead.
    bool isReplay = false;
    // The finished document, rendered before the save is queued, so later changes to the open
    // vault do not alter what is written.
    QString markdown;
    QString destination;
    // The number of files for a certificate, the number of differences for a comparison, empty for
    // a replay, which has only the text and the destination.
    std::optional<qint64> itemCount;
    // Filled for a first certificate save only; a comparison has no single size to state.
    std::optional<qint64> totalSize;
};

// The colon is part of the test, so the whole prefix must match: "comparison-report:/docs/a.md"
// gives comparison, while "report:/docs/a.md" and any unknown key give certificate.
HealthController::ReportKind HealthController::reportKindOfDedupeKey(const QString& dedupeKey) {
    return dedupeKey.startsWith(QString::fromLatin1(kComparisonTexts.dedupePrefix) + QLatin1Char(':'))
               ? ReportKind::comparison
               : ReportKind::certificate;
}

// Needs a report that is verified and carries a check date; a summary from a vault that was merely
// opened has neither. That is tested before the busy check, so a missing verification is the
// reason shown even while another operation runs.
void HealthController::exportVerificationCertificate(const QString& destination) {
    const std::optional<VaultHealthReport> report = makeHealthReport();
    if (!report || report->verificationStatus != VaultVerificationStatus::verified || !report->checkedAt) {
        m_context.operations.presentAlert(
            text(kCertificateTexts.alertTitle),
            QString::fromUtf8("Sertifika üretmek için önce sağlık kontrolünü başarıyla tamamlayın."));
        return;
    }
    if (m_context.runner.refuseWhileBusy(text(kCertificateTexts.alertTitle), text(kBusyMessage))) return;
    startReportExport({text(kCertificateTexts.beginTitle), text(kCertificateTexts.beginDetail), 0.18,
                       ForegroundOperationKind::certificateExport},
                      {ReportKind::certificate, false, makeHealthReportMarkdown(*report), destination,
                       report->fileCount, report->totalSize});
}

void HealthController::exportComparisonReport(const VaultComparisonResult& result, const QString& destination) {
    // Refusing first means that no document is rendered for a save that cannot start.
    if (m_context.runner.refuseWhileBusy(text(kComparisonTexts.alertTitle), text(kBusyMessage))) return;
    const QString markdown = makeComparisonReportMarkdown(result);
    // Each size is widened before the addition, so the sum is formed in 64 bits. With 2 added, 1
    // removed and 3 changed entries the history shows 6 items.
    const qint64 differences =
        qint64(result.added().size()) + qint64(result.removed().size()) + qint64(result.changed().size());
    startReportExport({text(kComparisonTexts.beginTitle), text(kComparisonTexts.beginDetail), 0.18,
                       ForegroundOperationKind::comparisonReportExport},
                      {ReportKind::comparison, false, markdown, destination, differences, std::nullopt});
}

// Writes the text kept from the failed save and does not rebuild it from the vault, so the replay
// needs no open vault and gives the same document as the first attempt would have.
void HealthController::retryReportExport(const QString& markdown, const QString& destination, ReportKind kind) {
    const ReportTexts& texts = textsOf(kind);
    if (m_context.runner.refuseWhileBusy(text(texts.alertTitle), text(kBusyMessage))) return;
    startReportExport({text(texts.beginTitle), text(kReplayDetail), 0.18, ForegroundOperationKind::reportExport},
                      {kind, true, markdown, destination, std::nullopt, std::nullopt});
}

// Reports failure by throwing; startReportExport() catches it and turns it into the operation's
// ending.
void HealthController::writeReportFile(const QString& markdown, const QString& destination) {
    ReportFileWriter::write(markdown.toUtf8(), destination, m_context.hooks.reportWriteFaults);
}

// Common path of first saves and replays. The operation begins at once, so the runner counts it
// before this returns, while the write waits in the event queue. The job moves into the queued
// call because the caller's arguments are gone by then; with this as context object, Qt drops the
// call if the controller is destroyed first.
void HealthController::startReportExport(const OperationStart& start, ReportExport exportJob) {
    const TaskHandle task = m_context.runner.begin(start).task;
    // The write runs once the caller has returned; a cancellation does not stop it.
    QMetaObject::invokeMethod(
        this,
        [this, exportJob = std::move(exportJob), task] {
            // Exceptions must not escape into Qt's event loop. The error is carried as a pointer,
            // null on success, so that finishReportExport() runs either way and the task begun
            // above is always ended.
            std::exception_ptr error;
            try {
                writeReportFile(exportJob.markdown, exportJob.destination);
            } catch (...) {
                error = std::current_exception();
            }
            finishReportExport(exportJob, task, error);
        },
        Qt::QueuedConnection);
}

// Ends the task exactly once, on the success or the failure branch. Calling it without ending the
// task would leave the operation open.
void HealthController::finishReportExport(const ReportExport& exportJob, const TaskHandle& task,
                                          const std::exception_ptr& error) {
    const ReportTexts& texts = textsOf(exportJob.kind);
    if (!error) {
        const QString title = localized(texts.savedTitle);
        const QString message = localized(texts.savedMessage);
        OperationEnding ending = OperationEnding::succeeded(
            text(texts.readyStatus), {OperationSummary::Kind::reported, OperationHistoryEntry::Status::succeeded, title,
                                      message, exportJob.destination, exportJob.itemCount, exportJob.totalSize});
        // The history entry above is made for replays too; only the separate summary is reserved
        // for a first save.
        if (!exportJob.isReplay)
            ending.summary = OperationSummary{QUuid::createUuid(),
                                              OperationSummary::Kind::reported,
                                              title,
                                              message,
                                              exportJob.destination,
                                              exportJob.itemCount,
                                              exportJob.totalSize,
                                              Date::now()};
        // The path is captured by value, since exportJob belongs to the queued call and may be
        // gone when the handler runs.
        ending.publish = [this, destination = exportJob.destination] {
            m_context.workspace.services().revealInFileManager({destination});
        };
        m_context.runner.end(task, std::move(ending));
        return;
    }

    // Set before end(), so whatever reacts to the ending already finds the job marked as failed.
    if (exportJob.isReplay) m_context.recoveryQueue.setActiveRecoveryJobDidFail(true);
    OperationEnding ending = OperationEnding::failed({OperationSummary::Kind::reported,
                                                      OperationHistoryEntry::Status::failed,
                                                      localized(texts.failedTitle),
                                                      {},
                                                      exportJob.destination},
                                                     {text(texts.alertTitle), text(texts.context), error});
    if (!exportJob.isReplay) {
        // The report names files inside the vault: its text waits in the keyring, not in the settings store.
        const QString account = RecoverySecretEnvelope::makeAccountName();
        // The secrets are stored under the account before the record naming it is handed over, so
        // the record does not refer to an entry that was yet to be written.
        RecoverySecrets secrets;
        secrets.reportMarkdown = SecureBytes::copyOf(exportJob.markdown.toUtf8());
        m_context.recoveryQueue.storeRecoverySecrets(account, std::move(secrets));
        // The payload carries the location and the account name, not the report text. The dedupe
        // key joins prefix and destination, for example "comparison-report:/docs/a.md", which also
        // preserves the kind for the replay.
        ending.recoveryJob =
            RecoveryJobRecord{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                              RecoveryJobKind::reportExport,
                              localized(texts.jobTitle),
                              QFileInfo(exportJob.destination).fileName(),
                              exportJob.destination,
                              Date::now(),
                              QString::fromLatin1(texts.dedupePrefix) + QLatin1Char(':') + exportJob.destination,
                              RecoveryJobPayload::reportExport(
                                  ReportExportRecoveryPayload::sealed(scopedLocation(exportJob.destination), account))};
    }
    m_context.runner.end(task, std::move(ending));
}

}  // namespace nuvra
