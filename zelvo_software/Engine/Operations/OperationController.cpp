// The operation framework: begin, progress, finish with its performance figure, alerts, the summary
// card of an opened vault and failures.

#include "Engine/Operations/OperationController.h"

#include <QUuid>
#include <cmath>
#include <utility>

#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "Engine/EngineLog.h"
#include "Engine/Operations/FailureMessages.h"
#include "Engine/Operations/PerformanceFigures.h"
#include "Models/ArchiveError.h"
#include "Models/ArchiveItem.h"

namespace nuvra {

namespace {

constexpr const char* kLockedStatus = NUVRA_TEXT("Kasa kilitlendi.");

// The string table's text for a Turkish key; a text without an entry (a filled format) stays as it is.
QString published(const QString& text) { return localized(text.toUtf8().constData()); }

// The error's full text, for the log only (hashed there).
QString errorText(const std::exception_ptr& error) {
    // Rethrowing is how the type behind an exception_ptr is recovered. The specific types are
    // caught ahead of std::exception so that their domain, code or description is kept instead of
    // a bare what(). A null pointer, or a thrown value of another type, falls through to the empty
    // string.
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ArchiveError& e) {
        return e.errorDescription();
    } catch (const SystemError& e) {
        return e.domain() + QLatin1Char(' ') + QString::number(e.code()) + QLatin1Char(' ') + e.text();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QString();
}

}  // namespace

// The status is assigned straight to the member, so construction emits no change signal.
OperationController::OperationController(QObject* parent) : QObject(parent) {
    m_statusMessage = localized("Bekleniyor...");
}

OperationController::~OperationController() = default;

void OperationController::beginProcessing(const QString& title, const std::optional<QString>& detail,
                                          std::optional<double> progress, ForegroundOperationKind kind) {
    // The kind is set before the processing flag, so code that reacts to the flag already finds
    // the right kind.
    setRunningOperationKind(kind);
    setIsCancelling(false);
    setIsProcessing(true);
    const QString localizedTitle = published(title);
    setStatusMessage(localizedTitle);
    setProgressDetail(detail ? std::optional<QString>(published(*detail)) : std::nullopt);
    setProgressValue(progress);
    // The starting title is kept apart from the status, which updateProgress may change.
    // finishProcessing files the duration under it, and restoreStatusAfterLock shows it again.
    m_currentProgressTitleForMetrics = localizedTitle;
    m_currentProgressStartedAt = Date::now();
}

// An absent argument leaves the shown value as it is, whereas beginProcessing clears an absent
// detail or progress. Use clearProgress to empty them midway.
void OperationController::updateProgress(const std::optional<QString>& title, const std::optional<QString>& detail,
                                         std::optional<double> progress) {
    if (title) setStatusMessage(published(*title));
    if (detail) setProgressDetail(published(*detail));
    if (progress) {
        // The argument order matters: std::min returns its first argument when the comparison with
        // NaN is false, so NaN survives to the next test. With the arguments swapped it would read
        // 1. Otherwise 1.2 becomes 1 and -0.5 becomes 0.
        const double capped = std::min(*progress, 1.0);
        setProgressValue(capped >= 0.0 ? capped : 0.0);  // NaN fails the test and reads 0
    }
}

void OperationController::finishProcessing(const QString& status) {
    if (m_currentProgressStartedAt && m_currentProgressTitleForMetrics) {
        QList<OperationPerformanceMetric> figures = m_recentPerformanceMetrics;
        PerformanceFigures::record(figures, *m_currentProgressTitleForMetrics,
                                   Date::now().secondsSince(*m_currentProgressStartedAt));
        setRecentPerformanceMetrics(figures);
    }
    // With the start and title dropped, a second finish without a new begin records no further
    // figure.
    m_currentProgressStartedAt.reset();
    m_currentProgressTitleForMetrics.reset();
    setIsProcessing(false);
    setRunningOperationKind(std::nullopt);
    setIsCancelling(false);
    setStatusMessage(published(status));
    setProgressValue(std::nullopt);
    setProgressDetail(std::nullopt);
    setSideNote(std::nullopt);
}

// The note is shown as given, without the table lookup other texts get, so the caller passes it
// already localized.
void OperationController::showNote(const QString& note) {
    if (m_isProcessing)
        setSideNote(note);
    else
        setStatusMessage(note);
}

void OperationController::showCancelling(const QString& status, const QString& detail) {
    // With nothing running the flag stays false, though the texts below are still shown.
    setIsCancelling(m_isProcessing);
    setStatusMessage(published(status));
    setProgressDetail(published(detail));
}

// Any new status ends the locked display, so a later restore will not overwrite it.
void OperationController::setStatusMessage(const QString& value) {
    m_showsLockedStatus = false;
    assignEngineState(*this, m_statusMessage, value, &OperationController::statusMessageChanged);
}

void OperationController::showLockedStatus() {
    // Locking twice keeps the first saved text: with "A" showing, the first call saves "A" and the
    // second, finding the flag set, does not replace it with the locked text.
    if (!m_showsLockedStatus) m_statusBeforeLock = m_statusMessage;
    setStatusMessage(localized(kLockedStatus));
    // Must follow setStatusMessage, which clears this flag.
    m_showsLockedStatus = true;
}

void OperationController::restoreStatusAfterLock() {
    // The saved text is taken out even when the return below is reached, so it cannot reappear
    // after a later lock.
    const std::optional<QString> before = std::exchange(m_statusBeforeLock, std::nullopt);
    if (!m_showsLockedStatus) return;
    if (m_isProcessing && m_currentProgressTitleForMetrics)
        setStatusMessage(*m_currentProgressTitleForMetrics);
    else if (before)
        setStatusMessage(*before);
}

void OperationController::presentAlert(const QString& title, const QString& message) {
    setAppAlert(AppAlert{QUuid::createUuid(), published(title), published(message)});
}

void OperationController::dismissAlert() { setAppAlert(std::nullopt); }

// The operation itself goes on: its title and start time stay, so finishing still records a
// figure.
void OperationController::clearProgress() {
    setProgressValue(std::nullopt);
    setProgressDetail(std::nullopt);
}

void OperationController::recordPackagingMetric(const QString& path, OperationVerificationState state) {
    QList<OperationPerformanceMetric> figures = m_recentPerformanceMetrics;
    if (PerformanceFigures::recordVerification(figures, path, state)) setRecentPerformanceMetrics(figures);
}

// Call this after finishProcessing has recorded the operation's figure; earlier, the details would
// land on a previous one. Only the fields copied below change.
void OperationController::describeNewestPerformanceMetric(const OperationPerformanceMetric& details) {
    if (m_recentPerformanceMetrics.isEmpty()) return;
    QList<OperationPerformanceMetric> figures = m_recentPerformanceMetrics;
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

void OperationController::makeOpenSummary(const QString& title, const QString& message, OperationSummary::Kind kind,
                                          const std::optional<QString>& path, const QList<ArchiveItem>& items) {
    qint64 files = 0;
    qint64 bytes = 0;
    // Folders count for neither total: a folder and two files of 100 and 50 bytes give 2 files and
    // 150 bytes.
    for (const ArchiveItem& item : items) {
        if (item.isDirectory) continue;
        ++files;
        bytes += item.size;
    }
    setLastOperationSummary(
        OperationSummary{QUuid::createUuid(), kind, title, message, path, files, bytes, Date::now()});
}

// How every failed operation is shown: log, compose the message, choose the title, alert.

QString OperationController::userMessage(const std::exception_ptr& error, const QString& context) {
    return FailureMessages::userMessage(error, context);
}

void OperationController::presentFailure(const QString& title, const QString& context, const std::exception_ptr& error,
                                         const std::optional<QString>& message) {
    qCCritical(lcArchiveEngine, "Eylem başarısız: %s | hata: %s", qUtf8Printable(context),
               qUtf8Printable(privateValue(errorText(error))));
    // A given message replaces only the composed text; the title still comes from the keyword
    // table. The context "kasa açılırken" matches "kasa aç" and gives "Kasa açılamadı", unless the
    // title or context also holds a password word, whose row comes first.
    presentAlert(FailureMessages::failureTitle(title, context), message.value_or(userMessage(error, context)));
}

}  // namespace nuvra
