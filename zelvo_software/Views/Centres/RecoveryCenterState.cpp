/*
 * Derives what the recovery centre shows from plain inputs: styles and badges for jobs, the recent
 * failures, and the values and enabled flags of its controls. The functions keep no state, so
 * equal inputs give equal results. Captions are returned as string-table keys, and looking them up
 * is left to the user of the state.
 */
#include "Views/Centres/RecoveryCenterState.h"

namespace nuvra {
namespace {

constexpr qsizetype kRecentFailureCount = 6;

}  // namespace

RecoveryKindStyle recoveryKindStyle(RecoveryJobKind kind) {
    switch (kind) {
        case RecoveryJobKind::packaging:
            return {QStringLiteral("lock.shield.fill"), StateTint::green, QString::fromUtf8(NUVRA_TEXT("Oluşturma"))};
        case RecoveryJobKind::extraction:
            return {QStringLiteral("square.and.arrow.down.fill"), StateTint::blue,
                    QString::fromUtf8(NUVRA_TEXT("Çıkarma"))};
        case RecoveryJobKind::healthCheck:
            return {QStringLiteral("checkmark.shield.fill"), StateTint::mint, QString::fromUtf8(NUVRA_TEXT("Sağlık"))};
        case RecoveryJobKind::opening:
            return {QStringLiteral("lock.open.fill"), StateTint::accent, QString::fromUtf8(NUVRA_TEXT("Açma"))};
        case RecoveryJobKind::comparison:
            return {QStringLiteral("arrow.left.and.right.circle.fill"), StateTint::teal,
                    QString::fromUtf8(NUVRA_TEXT("Karşılaştırma"))};
        case RecoveryJobKind::reportExport:
            return {QStringLiteral("doc.badge.gearshape"), StateTint::orange, QString::fromUtf8(NUVRA_TEXT("Rapor"))};
    }
    // Reached only for a value outside the listed kinds: symbol and caption are then empty and the
    // tint is secondary.
    return {};
}

RecoveryBadge recoveryJobBadge(const RecoveryJob& job, const std::optional<QString>& activeJobID) {
    // The running job is recognised by its identifier, and this test comes first because it
    // overrides the kind's caption and tint. With no active identifier, the kind decides.
    if (activeJobID && *activeJobID == job.id()) return {QString::fromUtf8(NUVRA_TEXT("Aktif")), StateTint::accent};
    const RecoveryKindStyle style = recoveryKindStyle(job.kind());
    return {style.caption, style.tint};
}

QList<OperationHistoryEntry> recentRecoveryFailures(const QList<OperationHistoryEntry>& history) {
    QList<OperationHistoryEntry> failures;
    for (const OperationHistoryEntry& entry : history) {
        // The scan runs from the front and stops at six, so the result holds the newest failures
        // only if the history is ordered newest first.
        if (failures.size() == kRecentFailureCount) break;
        if (entry.status == OperationHistoryEntry::Status::failed) failures.append(entry);
    }
    return failures;
}

RecoveryCenterState makeRecoveryCenterState(const RecoveryCenterInputs& inputs) {
    RecoveryCenterState state;
    state.pendingValue = QString::number(inputs.jobCount);
    state.temporaryValue = QString::number(inputs.artifactCount);
    state.failedValue = QString::number(inputs.failureCount);
    state.statusValue = QString::fromUtf8(inputs.isQueueRunning ? NUVRA_TEXT("Çalışıyor") : NUVRA_TEXT("Hazır"));
    state.statusTint = inputs.isQueueRunning ? StateTint::accent : StateTint::secondary;
    state.showsRunningMarker = inputs.isQueueRunning;
    state.startPauseText =
        QString::fromUtf8(inputs.isQueueRunning ? NUVRA_TEXT("Duraklat") : NUVRA_TEXT("Kuyruğu Başlat"));
    // Running and busy gives true, so a pause is possible; stopped and busy gives false; stopped
    // and free gives true.
    state.isStartPauseEnabled = inputs.isQueueRunning || !inputs.isBusy;
    state.isClearAllEnabled = inputs.jobCount > 0;
    state.isDiscardTemporaryFilesEnabled =
        !inputs.isBusy && !inputs.isContentSearchRunning && !inputs.isTextIndexBuilding;
    return state;
}

QString firstLine(const QString& text) {
    // "a\nb" gives "a", a text without a line break comes back whole, and one that begins with a
    // break gives an empty string.
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    return end < 0 ? text : text.left(end);
}

}  // namespace nuvra
