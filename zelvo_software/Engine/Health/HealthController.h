#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "Core/SecureBytes.h"
#include "Engine/EngineState.h"
#include "Engine/FlowStamp.h"
#include "Engine/Health/VaultComparisonRequest.h"
#include "FileService/ReportFileWriter.h"
#include "Models/RecoveryJobRecord.h"
#include "Models/VaultComparisonResult.h"
#include "Models/VaultHealthReport.h"

namespace nuvra {

class ArchiveBackgroundWorker;
class CancellationToken;
class CreationController;
class OpenVaultController;
class OperationController;
class OperationRunner;
class RecoveryJobQueue;
class TemporaryStorageController;
class Workspace;
struct HealthControllerTestPeer;
struct OperationStart;
struct VaultHealthCheckResult;

// The open vault's health and its reports: the health check and its report, the health panel, the
// comparison with a second vault, and saving the certificate and the comparison report. One lives on the
// GUI thread; views read its state and call its operations, which run under the operation runner.
class HealthController : public QObject {
    Q_OBJECT

    NUVRA_ENGINE_STATE(std::optional<nuvra::VaultHealthReport>, lastHealthReport, setLastHealthReport);
    NUVRA_ENGINE_STATE(bool, showVaultHealthPanel, setShowVaultHealthPanel);
    NUVRA_ENGINE_STATE(std::optional<nuvra::VaultComparisonResult>, latestComparisonResult, setLatestComparisonResult);

public:
    // Where a caller of the engine fails chosen steps of the report writer; the default lets every step run.
    struct Hooks {
        ReportFileWriter::FaultInjection reportWriteFaults;
    };
    struct Context {
        OperationRunner& runner;
        OperationController& operations;
        // The comparison opens the second vault here; the health check runs on the verification worker.
        ArchiveBackgroundWorker& comparisonWorker;
        ArchiveBackgroundWorker& verificationWorker;
        OpenVaultController& openVault;
        // The settings of new vaults and the notes: what a report of the open vault falls back on.
        CreationController& creation;
        TemporaryStorageController& temporaryStorage;
        RecoveryJobQueue& recoveryQueue;
        Workspace& workspace;
        Hooks hooks;
    };
    explicit HealthController(Context context, QObject* parent = nullptr);
    ~HealthController() override;

    // What the user closes: the health panel, the comparison's result.
    void closeHealthPanel();
    void dismissComparisonResult();

    // --- Health check (HealthCheck.cpp) ---

    // Verifies the open volume against the manifest the open vault shows, on the verification worker; refuses
    // with an alert without an open vault or while another operation runs. The outcome arrives later.
    void startHealthCheck();
    // Applies the stage later on this thread, and only while the health check's operation is the one
    // shown. Any thread.
    void reportHealthStage(const QString& detail, double progress);
    // The recovery record of a health check of the open vault; none without its access context.
    std::optional<RecoveryJobRecord> makeHealthCheckRecoveryRecord();

    // --- Health report and report documents (HealthSummary.cpp) ---

    // The last check's report when it belongs to the open vault, else a summary of the open vault (never
    // verified), else nothing.
    std::optional<VaultHealthReport> makeHealthReport() const;
    static QString makeHealthReportMarkdown(const VaultHealthReport& report);
    static QString makeCertificateIdentifier(const VaultHealthReport& report);
    static QString makeComparisonReportMarkdown(const VaultComparisonResult& result);

    // --- Report export (ReportExport.cpp) ---

    enum class ReportKind { certificate, comparison };
    // The kind of report a report-export recovery record saves, told by its dedupe key.
    static ReportKind reportKindOfDedupeKey(const QString& dedupeKey);
    // Each refuses with an alert while another operation runs; otherwise it begins the operation and
    // writes the file a moment later, then reveals it in the file manager.
    void exportVerificationCertificate(const QString& destination);
    void exportComparisonReport(const VaultComparisonResult& result, const QString& destination);
    // The replay of a failed save: the texts follow `kind`, no summary is published and no job is queued.
    void retryReportExport(const QString& markdown, const QString& destination,
                           ReportKind kind = ReportKind::certificate);

    // --- Comparison (VaultComparison.cpp) ---

    // Diffs the open vault's items against a second vault's, opened on the worker under the same policy.
    // The returned task may be dropped; the recovery queue's replay and tests await it.
    QCoro::Task<> compareVaults(VaultComparisonRequest request);

    // The vault closed: its comparison, health report and health panel go.
    void forgetClosedVault();
    // A new vault's creation publishes the report of what it verified.
    void publishNewVaultReport(const VaultHealthReport& report);
    // A new vault's background check: replaces the shown report when it is that vault's, keeping when
    // the vault was made.
    void refreshNewVaultReport(VaultHealthReport report);

private:
    friend struct HealthControllerTestPeer;

    struct HealthCheckRequest;
    struct HealthCheckOutcome;
    struct DecryptedCopy;
    QCoro::Task<> runHealthCheck(std::shared_ptr<const HealthCheckRequest> request, FlowStamp flow);
    static QFuture<DecryptedCopy> decryptOwnCopy(ArchiveBackgroundWorker& worker, const CancellationToken& token,
                                                 std::shared_ptr<const HealthCheckRequest> request);
    static QFuture<VaultHealthCheckResult> verifyOnWorker(ArchiveBackgroundWorker& worker,
                                                          const CancellationToken& token,
                                                          std::shared_ptr<const HealthCheckRequest> request,
                                                          const QString& archive,
                                                          const std::function<void(const QString&, double)>& stage);
    void finishHealthCheckSuccess(const HealthCheckRequest& request, const HealthCheckOutcome& outcome,
                                  const TaskHandle& task);
    void finishHealthCheckFailure(const HealthCheckRequest& request, const HealthCheckOutcome& outcome,
                                  const std::exception_ptr& error, const TaskHandle& task);
    void finishHealthCheckCancellation(const HealthCheckRequest& request, const FlowStamp& flow);
    VaultHealthReport makeCheckedHealthReport(const HealthCheckRequest& request, bool verified,
                                              const HealthCheckOutcome& outcome) const;

    struct ReportExport;
    void startReportExport(const OperationStart& start, ReportExport exportJob);
    void finishReportExport(const ReportExport& exportJob, const TaskHandle& task, const std::exception_ptr& error);

    // Writes the UTF-8 text atomically with mode 0600 (ReportFileWriter); throws the write's error.
    void writeReportFile(const QString& markdown, const QString& destination);

    struct ComparisonRun;
    void finishComparisonFailure(const ComparisonRun& run, const std::exception_ptr& error);
    // The comparison's recovery record, its passwords kept in the keyring; none without an access context.
    std::optional<RecoveryJobRecord> makeComparisonRecoveryRecord(const QString& url, const SecureBytes& password,
                                                                  const std::optional<QString>& keyfile);

    Context m_context;
};

}  // namespace nuvra
