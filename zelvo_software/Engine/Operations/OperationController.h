#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <exception>
#include <optional>

#include "Core/Date.h"
#include "Engine/EngineState.h"
#include "Engine/Operations/AppAlert.h"
#include "Engine/Operations/ForegroundOperationKind.h"
#include "Models/OperationPerformanceMetric.h"
#include "Models/OperationSummary.h"

namespace nuvra {

struct ArchiveItem;
struct OperationControllerTestPeer;

// The operation framework on the GUI thread: the one foreground operation's status and progress, the
// alert, the summary card, the performance figures and how a failure is reported. Every flow publishes
// through it; views read its state and call what the user dismisses.
class OperationController : public QObject {
    Q_OBJECT

    // Any new status replaces the lock's.
    NUVRA_ENGINE_STATE_CUSTOM(QString, statusMessage, setStatusMessage);
    NUVRA_ENGINE_STATE(bool, isProcessing, setIsProcessing);
    // The running foreground operation's kind; empty while none runs.
    NUVRA_ENGINE_STATE(std::optional<nuvra::ForegroundOperationKind>, runningOperationKind, setRunningOperationKind);
    // The running operation was asked to stop and winds down; false while none runs.
    NUVRA_ENGINE_STATE(bool, isCancelling, setIsCancelling);
    NUVRA_ENGINE_STATE(std::optional<double>, progressValue, setProgressValue);
    NUVRA_ENGINE_STATE(std::optional<QString>, progressDetail, setProgressDetail);
    // A note about something beside the running operation (items handed over during it): shown under the
    // progress cover's card, never in place of the running work's title; gone when the operation ends.
    NUVRA_ENGINE_STATE(std::optional<QString>, sideNote, setSideNote);
    NUVRA_ENGINE_STATE(std::optional<nuvra::AppAlert>, appAlert, setAppAlert);
    NUVRA_ENGINE_STATE(std::optional<nuvra::OperationSummary>, lastOperationSummary, setLastOperationSummary);
    NUVRA_ENGINE_STATE(QList<nuvra::OperationPerformanceMetric>, recentPerformanceMetrics, setRecentPerformanceMetrics);

public:
    explicit OperationController(QObject* parent = nullptr);
    ~OperationController() override;

    // --- Begin, progress, finish ---
    // Texts are Turkish keys of the string table, looked up when published.

    void beginProcessing(const QString& title, const std::optional<QString>& detail = std::nullopt,
                         std::optional<double> progress = std::nullopt,
                         ForegroundOperationKind kind = ForegroundOperationKind::other);
    // Changes only what is given; a progress value is clamped to [0, 1] (NaN reads 0).
    void updateProgress(const std::optional<QString>& title, const std::optional<QString>& detail = std::nullopt,
                        std::optional<double> progress = std::nullopt);
    // Ends the operation and records its performance figure.
    void finishProcessing(const QString& status);
    // The lock's "Kasa kilitlendi." over whatever the status said. Once the lock clears, the status says
    // again what the lock covered (the running operation's title, or the status before the lock), unless
    // something newer has replaced the lock's text meanwhile.
    void showLockedStatus();
    void restoreStatusAfterLock();
    void presentAlert(const QString& title, const QString& message);
    void dismissAlert();

    // The running operation winds down after a cancel: its status and detail say so (keys of the table).
    void showCancelling(const QString& status, const QString& detail);
    // Status and summary writes of flows that publish outside the framework; texts already translated.
    void showStatus(const QString& status) { setStatusMessage(status); }
    // A note of something that happened beside the work (text already translated): the status while
    // nothing runs, the side note while an operation does.
    void showNote(const QString& note);
    // Drops the progress value and detail.
    void clearProgress();
    void showSummary(const std::optional<OperationSummary>& summary) { setLastOperationSummary(summary); }
    void dismissOperationSummary() { setLastOperationSummary(std::nullopt); }
    // The summary card of an opened vault: the file count and bytes of its items.
    void makeOpenSummary(const QString& title, const QString& message, OperationSummary::Kind kind,
                         const std::optional<QString>& path, const QList<ArchiveItem>& items);

    // --- Performance figures ---

    void recordPackagingMetric(const QString& path, OperationVerificationState state);
    // The packaging flows' figures: right after finishing, the optional fields of `details` (path, counts,
    // sizes, compression, verification) go into the newest figure.
    void describeNewestPerformanceMetric(const OperationPerformanceMetric& details);
    // Empties the in-memory performance figures; nothing on disk changes.
    void clearPerformanceMetrics() { setRecentPerformanceMetrics({}); }

    // --- Failures ---

    // The one way a failure is shown: logs it (context in clear, error text only hashed) and publishes
    // its alert, titled by what failed, with the error's user message or the flow's own `message`.
    void presentFailure(const QString& title, const QString& context, const std::exception_ptr& error,
                        const std::optional<QString>& message = std::nullopt);
    static QString userMessage(const std::exception_ptr& error, const QString& context);

private:
    friend struct OperationControllerTestPeer;

    std::optional<QString> m_currentProgressTitleForMetrics;
    std::optional<Date> m_currentProgressStartedAt;
    std::optional<QString> m_statusBeforeLock;
    // The status is the lock's "Kasa kilitlendi." and nothing has replaced it since.
    bool m_showsLockedStatus = false;
};

}  // namespace nuvra
