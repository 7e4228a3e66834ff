#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "Core/Localization.h"
#include "Models/OperationHistoryEntry.h"
#include "Models/RecoveryJob.h"
#include "Models/RecoveryJobKind.h"
#include "Views/Kit/StateTint.h"
#include "Views/Centres/PerformanceChartState.h"

namespace nuvra {

// Where the recovery secrets wait on this desktop: the session's Secret Service, not another system's keychain.
inline constexpr const char* kRecoveryKeychainNote =
    NUVRA_TEXT("Kurtarma parolaları ve güvenli notlar sistemin gizli bilgi hizmetinde (Secret Service) en fazla "
               "30 gün saklanır; iş tamamlandığında veya silindiğinde hemen kaldırılır.");

// How a job of a kind shows: the row's symbol and colour and, while not active, its badge caption.
struct RecoveryKindStyle {
    QString symbol;
    StateTint tint = StateTint::secondary;
    QString caption;  // a string-table key
};
RecoveryKindStyle recoveryKindStyle(RecoveryJobKind kind);

// A job row's badge: "Aktif" in the accent colour for the running job, otherwise the kind's caption.
struct RecoveryBadge {
    QString text;
    StateTint tint = StateTint::secondary;
    friend bool operator==(const RecoveryBadge&, const RecoveryBadge&) = default;
};
RecoveryBadge recoveryJobBadge(const RecoveryJob& job, const std::optional<QString>& activeJobID);

// The newest six failed entries of the history, in history order.
QList<OperationHistoryEntry> recentRecoveryFailures(const QList<OperationHistoryEntry>& history);

// What the engine tells the centre.
struct RecoveryCenterInputs {
    qsizetype jobCount = 0;
    qsizetype artifactCount = 0;
    qsizetype failureCount = 0;
    bool isQueueRunning = false;
    bool isBusy = false;  // the engine's busy rule
    bool isContentSearchRunning = false;
    bool isTextIndexBuilding = false;
};

struct RecoveryCenterState {
    QString pendingValue;
    QString temporaryValue;
    QString failedValue;
    QString statusValue;  // "Çalışıyor" or "Hazır", a string-table key
    StateTint statusTint = StateTint::secondary;
    bool showsRunningMarker = false;
    QString startPauseText;
    // Starting waits for a free engine, as every other start does; pausing a running queue never waits.
    bool isStartPauseEnabled = false;
    bool isClearAllEnabled = false;
    // Discarding the open vault's files is refused while anything may still read them.
    bool isDiscardTemporaryFilesEnabled = false;
};
RecoveryCenterState makeRecoveryCenterState(const RecoveryCenterInputs& inputs);

// The first line of a job's message, as its collapsed row shows it.
QString firstLine(const QString& text);

}  // namespace nuvra
