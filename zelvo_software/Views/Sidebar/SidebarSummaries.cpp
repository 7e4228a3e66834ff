/*
 * Turns reports, metrics, counts and dates into the sidebar's short localized texts. The functions
 * keep no state of their own and take their data as arguments, the current time included, so a
 * caller can use one instant for several texts.
 */
#include "Views/Sidebar/SidebarSummaries.h"

#include <algorithm>

#include "Core/DateFormatter.h"
#include "Core/DateRange.h"
#include "Core/Localization.h"

namespace nuvra {

QString sidebarPerformanceSummaryText(const std::optional<VaultHealthReport>& report,
                                      const QList<OperationPerformanceMetric>& newestFirstMetrics) {
    // A report with another status is passed over like a missing one, and the metrics decide. A
    // verified report without a date shows "Doğrulandı" in the date's place.
    if (report && report->verificationStatus == VaultVerificationStatus::verified) {
        const QString checked =
            report->checkedAt ? sharedDateFormatter().string(*report->checkedAt) : localized("Doğrulandı");
        return localizedFormat("Son sağlık: %@ · %@", report->archiveName, checked);
    }
    if (newestFirstMetrics.isEmpty()) return localized("İşlem süreleri ve sağlık raporları burada.");
    // The caller has to pass the newest metric first; nothing is sorted here.
    const OperationPerformanceMetric& newest = newestFirstMetrics.first();
    return localizedFormat("%@ · %@", newest.title, newest.summaryText());
}

SidebarHistorySummary sidebarHistorySummary(const QList<OperationHistoryEntry>& history) {
    const qsizetype total = history.size();
    // Failed entries are counted within total, not beside it: 3 records with 1 failure among them
    // read "3 kayıt, 1 başarısız işlem".
    const qsizetype failed = std::count_if(history.cbegin(), history.cend(), [](const OperationHistoryEntry& entry) {
        return entry.status == OperationHistoryEntry::Status::failed;
    });
    if (total == 0) return {localized("Geçmiş boş"), localized("İşlem kayıtları ayrı bir sayfada gösterilir.")};
    const QString title = localized("Geçmiş merkezi");
    if (failed == 0) return {title, localizedCount("%d kayıt hazır", total, total)};
    // Each count takes its own form ("1 record, 2 failed operations").
    return {title, localizedFormat("%@, %@", localizedCount("%d kayıt", total, total),
                                   localizedCount("%d başarısız işlem", failed, failed))};
}

SidebarRecoverySummary sidebarRecoverySummary(qsizetype jobCount, qsizetype artifactCount, bool isQueueRunning) {
    SidebarRecoverySummary summary;
    if (isQueueRunning) {
        summary.symbol = QStringLiteral("arrow.trianglehead.2.clockwise");
        summary.tint = SystemColor::accent;
        summary.title = localized("Kuyruk çalışıyor");
    } else {
        summary.symbol = QStringLiteral("shippingbox.fill");
        summary.tint = SystemColor::orange;
        summary.title = localized("Kurtarma işleri hazır");
    }
    summary.text = localizedFormat("%@, %@", localizedCount("%d bekleyen iş", jobCount, jobCount),
                                   localizedCount("%d geçici öğe", artifactCount, artifactCount));
    // Whether the queue is running does not matter here: the button is offered as long as a job is
    // counted.
    summary.offersFirstJob = jobCount > 0;
    return summary;
}

QString sidebarRelativeDateText(Date openedAt, Date now) {
    // The integer divisions below round down, so 119 seconds give 1 minute and 90000 seconds give
    // 1 day. From 604800 seconds, seven full days, the formatted date is used. An openedAt later
    // than now gives a negative difference and reads as "az önce".
    const qint64 seconds = clampedInt64(now.secondsSince(openedAt));
    constexpr qint64 minute = 60, hour = 60 * minute, day = 24 * hour;
    if (seconds < minute) return localized("az önce");
    if (seconds < hour) return localizedCount("%d dakika önce", seconds / minute, seconds / minute);
    if (seconds < day) return localizedCount("%d saat önce", seconds / hour, seconds / hour);
    if (seconds < 7 * day) return localizedCount("%d gün önce", seconds / day, seconds / day);
    return sharedDateFormatter().string(openedAt);
}

}  // namespace nuvra
