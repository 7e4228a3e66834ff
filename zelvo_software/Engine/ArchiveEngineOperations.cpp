// The operation framework: begin, progress, finish with its performance figure, alerts, the summary card
// of an opened vault, the history entry and the hand-off of a failed job; and the preferences.

#include <QUuid>
#include <cmath>

#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/EngineLog.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/PerformanceFigures.h"

namespace nuvra {

namespace {

// New entries go to the front, so cutting the list to this length drops the oldest: with 40
// stored, the 41st pushes out the last one.
constexpr qsizetype kHistoryCapacity = 40;

// The string table's text for a Turkish key; a text without an entry (a filled format) stays as it is.
QString published(const QString& text) { return localized(text.toUtf8().constData()); }

}  // namespace

void ArchiveEngine::loadPreferences() {
    const EnginePreferences::Mirrored mirrored = m_preferences.load();
    setCompressionLevel(mirrored.compressionLevel);
    // The State setter only takes over the loaded value; setArgon2idSecurityMode would also write
    // it straight back to the preferences.
    setArgon2idSecurityModeState(mirrored.argon2idSecurityMode);
    openVault().search().setPreviewSearchScopeState(mirrored.previewSearchScope);
}

void ArchiveEngine::setArgon2idSecurityMode(Argon2idSecurityMode mode) {
    setArgon2idSecurityModeState(mode);
    m_preferences.storeArgon2idSecurityMode(mode);
}

void ArchiveEngine::beginProcessing(const QString& title, const std::optional<QString>& detail,
                                    std::optional<double> progress, ForegroundOperationKind kind) {
    setRunningOperationKind(kind);
    setIsProcessing(true);
    const QString localizedTitle = published(title);
    setStatusMessage(localizedTitle);
    // An absent detail clears the one left by the previous operation, unlike in updateProgress,
    // where an absent value leaves the display as it is.
    setProgressDetail(detail ? std::optional<QString>(published(*detail)) : std::nullopt);
    setProgressValue(progress);
    // Title and start time open a measurement that finishProcessing closes. A second begin before
    // that overwrites both, so the earlier operation gets no figure of its own.
    m_currentProgressTitleForMetrics = localizedTitle;
    m_currentProgressStartedAt = Date::now();
}

void ArchiveEngine::updateProgress(const std::optional<QString>& title, const std::optional<QString>& detail,
                                   std::optional<double> progress) {
    if (title) setStatusMessage(published(*title));
    if (detail) setProgressDetail(published(*detail));
    if (progress) {
        // The argument order matters: std::min returns its first argument when the comparison
        // fails, so NaN passes through to the test below. Swapped, NaN would become 1.0 and show
        // as complete. In ordinary cases 1.4 becomes 1.0 and -0.2 becomes 0.0.
        const double capped = std::min(*progress, 1.0);
        setProgressValue(capped >= 0.0 ? capped : 0.0);  // NaN fails the test and reads 0
    }
}

void ArchiveEngine::finishProcessing(const QString& status) {
    // A finish without a matching begin records no figure, because both values are reset below;
    // the status and progress fields are still cleared.
    if (m_currentProgressStartedAt && m_currentProgressTitleForMetrics) {
        QList<OperationPerformanceMetric> figures = m_recentPerformanceMetrics;
        PerformanceFigures::record(figures, *m_currentProgressTitleForMetrics,
                                   Date::now().secondsSince(*m_currentProgressStartedAt));
        setRecentPerformanceMetrics(figures);
    }
    m_currentProgressStartedAt.reset();
    m_currentProgressTitleForMetrics.reset();
    setIsProcessing(false);
    setRunningOperationKind(std::nullopt);
    setStatusMessage(published(status));
    setProgressValue(std::nullopt);
    setProgressDetail(std::nullopt);
}

void ArchiveEngine::presentAlert(const QString& title, const QString& message) {
    // A fresh id keeps two alerts with the same text distinct.
    setAppAlert(AppAlert{QUuid::createUuid(), published(title), published(message)});
}

void ArchiveEngine::recordPackagingMetric(const QString& path, OperationVerificationState state) {
    QList<OperationPerformanceMetric> figures = m_recentPerformanceMetrics;
    // The list is set again only when the recording reports that it changed something.
    if (PerformanceFigures::recordVerification(figures, path, state)) setRecentPerformanceMetrics(figures);
}

void ArchiveEngine::describeNewestPerformanceMetric(const OperationPerformanceMetric& details) {
    // Calling first() on an empty list is not allowed. Since finishProcessing is what records a
    // figure, call this after it, or the details land on an earlier operation's entry.
    if (m_recentPerformanceMetrics.isEmpty()) return;
    QList<OperationPerformanceMetric> figures = m_recentPerformanceMetrics;
    // Only the fields assigned below are overwritten; the others keep what was recorded when the
    // operation finished.
    OperationPerformanceMetric& newest = figures.first();
    newest.path = details.path;
    newest.itemCount = details.itemCount;
    newest.inputBytes = details.inputBytes;
    newest.outputBytes = details.outputBytes;
    newest.compression = details.compression;
    newest.verified = details.verified;
    newest.verificationState = details.verificationState;
    setRecentPerformanceMetrics(figures);
}

void ArchiveEngine::makeOpenSummary(const QString& title, const QString& message, OperationSummary::Kind kind,
                                    const std::optional<QString>& path) {
    qint64 files = 0;
    qint64 bytes = 0;
    for (const ArchiveItem& item : std::as_const(openVault().previewItems())) {
        // Only files count towards the summary, so an opened vault holding nothing but folders
        // shows 0 files and 0 bytes.
        if (item.isDirectory) continue;
        ++files;
        bytes += item.size;
    }
    setLastOperationSummary(
        OperationSummary{QUuid::createUuid(), kind, title, message, path, files, bytes, Date::now()});
}

void ArchiveEngine::recordHistory(OperationSummary::Kind kind, OperationHistoryEntry::Status status,
                                  const QString& title, const QString& message, const std::optional<QString>& path,
                                  std::optional<qint64> itemCount, std::optional<qint64> totalSize,
                                  HistoryNotice notice) {
    OperationHistoryEntry entry;
    entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    entry.kind = kind;
    entry.status = status;
    entry.title = title;
    entry.message = message;
    entry.path = path;
    entry.itemCount = itemCount;
    entry.totalSize = totalSize;
    entry.timestamp = Date::now();
    QList<OperationHistoryEntry> history = m_operationHistory;
    history.prepend(entry);
    // Trimmed before the list is set and persisted, so the kept and the stored history both stay
    // within the limit.
    if (history.size() > kHistoryCapacity) history.resize(kHistoryCapacity);
    setOperationHistory(history);
    persistOperationHistory();
    // A failed entry also notes the failure, so callers that record one need no separate call for
    // it.
    if (status == OperationHistoryEntry::Status::failed) noteOperationFailure();
    if (notice == HistoryNotice::announce) announceHistoryEntry(entry);
}

void ArchiveEngine::reportOperationFailure(const FailedOperation& operation, const std::exception_ptr& error) {
    presentFailure(operation.title, operation.context, error);
    // recordHistory stores its texts as given, so the title is localized here, while
    // presentFailure receives the raw key.
    recordHistory(operation.kind, OperationHistoryEntry::Status::failed, published(operation.title),
                  userMessage(error, operation.context), operation.path);
    // A job is queued only when the caller supplied one; without it the failure is just shown and
    // recorded.
    if (operation.recoveryJob) enqueueRecoveryJob(*operation.recoveryJob);
}

}  // namespace nuvra
