#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <optional>

#include "Engine/Desktop/HistoryNotice.h"
#include "Engine/Operations/ForegroundOperationKind.h"
#include "Engine/Operations/OperationOutcome.h"
#include "Models/OperationHistoryEntry.h"
#include "Models/OperationPerformanceMetric.h"
#include "Models/OperationSummary.h"
#include "Models/RecoveryJobRecord.h"

namespace nuvra {

// What a foreground operation shows while it runs; texts are Turkish keys of the string table.
struct OperationStart {
    QString title;
    std::optional<QString> detail = std::nullopt;
    std::optional<double> progress = std::nullopt;
    ForegroundOperationKind kind = ForegroundOperationKind::other;
};

// The history entry an operation leaves; texts already translated.
struct OperationRecord {
    OperationSummary::Kind kind = OperationSummary::Kind::opened;
    OperationHistoryEntry::Status status = OperationHistoryEntry::Status::succeeded;
    QString title{};
    QString message{};
    std::optional<QString> path = std::nullopt;
    std::optional<qint64> itemCount = std::nullopt;
    std::optional<qint64> totalSize = std::nullopt;
    HistoryNotice notice = HistoryNotice::announce;
};

// The alert of a failure: its title and what was being done (Turkish keys), and the error, shown as every
// failure is (logged, titled by what failed); a `message` of its own replaces the error's user message.
// Without an error, a plain alert of the title and the message.
struct OperationAlert {
    QString title;
    QString context;
    std::exception_ptr error;
    std::optional<QString> message = std::nullopt;
};

// How a flow's operation ends. The runner publishes it in one order: the summary card, the recovery job,
// the history entry, the status, the performance figure's details, what the flow publishes
// besides, the failure's alert, and last the task's end.
struct OperationEnding {
    // Every ending says how its operation ended; the replay that started it is told so.
    explicit OperationEnding(OperationOutcome how) : outcome(how) {}

    OperationOutcome outcome;
    std::optional<OperationSummary> summary;
    std::optional<OperationRecord> history;
    std::optional<RecoveryJobRecord> recoveryJob;
    // The status left behind (Turkish key); none leaves the operation's status as it is.
    std::optional<QString> status;
    // By default an operation begun after this one was cancelled keeps its status.
    bool statusEvenIfReplaced = false;
    std::optional<OperationPerformanceMetric> figure;
    std::function<void()> publish;
    std::optional<OperationAlert> alert;

    static OperationEnding succeeded(const QString& status, OperationRecord history) {
        OperationEnding ending(OperationOutcome::finished);
        ending.history = std::move(history);
        ending.status = status;
        return ending;
    }
    // The history entry's message is the alert's message. A failure that came after a cancel is told as
    // a cancellation by the flow (OperationRunner::outcomeOf).
    static OperationEnding failed(OperationRecord history, OperationAlert alert);
    static OperationEnding cancelled(OperationRecord history) {
        OperationEnding ending(OperationOutcome::cancelled);
        history.status = OperationHistoryEntry::Status::failed;
        ending.history = std::move(history);
        ending.status = QStringLiteral("İşlem iptal edildi.");
        return ending;
    }
};

// How a task that runs beside the foreground operation ends (a new vault's verification): no task
// slot and no progress of its own, so its status only replaces the text, and its figure is the new
// vault's, marked with how its verification went. Texts already translated.
struct BackgroundEnding {
    OperationSummary summary;
    OperationRecord history;
    QString status;
    QString figurePath;
    OperationVerificationState verification = OperationVerificationState::verified;
};

}  // namespace nuvra
