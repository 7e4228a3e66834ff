/*
 * Checks the short Turkish texts of the sidebar rows: the performance line, the history title and
 * counts, the recovery row with its symbol and tint, and the age of a recent vault. Each test
 * passes hand-built values to a free function, with no sidebar shown. Expected dates and figures
 * come from sharedDateFormatter and summaryText themselves, so the tests fix the wording around
 * them and not their format. Time cases count from a fixed moment instead of the clock.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Core/DateFormatter.h"
#include "Views/Centres/RelativeTimeText.h"
#include "Views/Sidebar/SidebarSummaries.h"

using namespace nuvra;

namespace {

VaultHealthReport sidebarReport(VaultVerificationStatus status, std::optional<Date> checkedAt) {
    VaultHealthReport report;
    report.archiveName = QStringLiteral("Kasa.nv");
    report.verificationStatus = status;
    report.checkedAt = checkedAt;
    return report;
}

OperationPerformanceMetric sidebarMetric(const QString& title) {
    OperationPerformanceMetric metric;
    metric.title = title;
    return metric;
}

}  // namespace

TEST(SidebarSummariesTest, AVerifiedReportWinsOverTheNewestFigure) {
    const Date checked = Date::fromUnixSeconds(1'700'000'000);
    const QList<OperationPerformanceMetric> figures{sidebarMetric("Kasa Açma"), sidebarMetric("Eski")};
    // The first figure in the list is taken as the newest, so "Eski" must not turn up in the text.
    const QString newest = QStringLiteral("Kasa Açma · ") + figures.first().summaryText();
    const QString placeholder = QStringLiteral("İşlem süreleri ve sağlık raporları burada.");
    struct Row {
        const char* name;
        std::optional<VaultHealthReport> report;
        QList<OperationPerformanceMetric> figures;
        QString expected;
    };
    // A report counts when its status is verified. With notRun or failed the text falls back to
    // the newest figure, and without figures to the placeholder. A verified report that has no
    // time ends in "Doğrulandı" where the date would stand.
    const Row rows[] = {
        {"nothing at all", std::nullopt, {}, placeholder},
        {"no report: newest figure", std::nullopt, figures, newest},
        {"verified with time",
         sidebarReport(VaultVerificationStatus::verified, checked),
         figures,
         QStringLiteral("Son sağlık: Kasa.nv · ") + sharedDateFormatter().string(checked)},
        {"verified without time", sidebarReport(VaultVerificationStatus::verified, std::nullopt), {},
         QStringLiteral("Son sağlık: Kasa.nv · Doğrulandı")},
        {"not run counts as none", sidebarReport(VaultVerificationStatus::notRun, checked), figures, newest},
        {"failed counts as none", sidebarReport(VaultVerificationStatus::failed, checked), {}, placeholder},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sidebarPerformanceSummaryText(row.report, row.figures), row.expected);
    }
}

TEST(SidebarSummariesTest, HistoryRowCountsEntriesAndFailures) {
    // Builds succeeded + failed entries with the failed ones first: history(3, 2) gives five
    // entries, of which indexes 0 and 1 failed.
    const auto history = [](int succeeded, int failed) {
        QList<OperationHistoryEntry> entries;
        for (int i = 0; i < succeeded + failed; ++i) {
            OperationHistoryEntry entry;
            entry.status = i < failed ? OperationHistoryEntry::Status::failed : OperationHistoryEntry::Status::succeeded;
            entries.append(entry);
        }
        return entries;
    };
    const SidebarHistorySummary empty = sidebarHistorySummary({});
    EXPECT_EQ(empty.title, "Geçmiş boş");
    EXPECT_EQ(empty.text, "İşlem kayıtları ayrı bir sayfada gösterilir.");
    EXPECT_EQ(sidebarHistorySummary(history(5, 0)).text, "5 kayıt hazır");
    EXPECT_EQ(sidebarHistorySummary(history(3, 2)).text, "5 kayıt, 2 başarısız işlem");
    EXPECT_EQ(sidebarHistorySummary(history(3, 2)).title, "Geçmiş merkezi");
}

TEST(SidebarSummariesTest, RecoveryRowFollowsTheRunnerAndOffersTheFirstJobOnlyWithJobs) {
    // The arguments are the number of jobs, the number of artefacts and whether the queue runs.
    // The symbol, tint and title follow the last one, the counts go into the text.
    const SidebarRecoverySummary waiting = sidebarRecoverySummary(3, 0, false);
    EXPECT_EQ(waiting.symbol, "shippingbox.fill");
    EXPECT_EQ(waiting.tint, SystemColor::orange);
    EXPECT_EQ(waiting.title, "Kurtarma işleri hazır");
    EXPECT_EQ(waiting.text, "3 bekleyen iş, 0 geçici öğe");
    EXPECT_TRUE(waiting.offersFirstJob);

    const SidebarRecoverySummary running = sidebarRecoverySummary(1, 2, true);
    EXPECT_EQ(running.symbol, "arrow.trianglehead.2.clockwise");
    EXPECT_EQ(running.tint, SystemColor::accent);
    EXPECT_EQ(running.title, "Kuyruk çalışıyor");
    EXPECT_TRUE(running.offersFirstJob);  // shown while the queue runs too

    // Artefacts alone give the row a text, but there is no job to start, so none is offered.
    const SidebarRecoverySummary artefactsOnly = sidebarRecoverySummary(0, 2, false);
    EXPECT_EQ(artefactsOnly.text, "0 bekleyen iş, 2 geçici öğe");
    EXPECT_FALSE(artefactsOnly.offersFirstJob);
}

TEST(SidebarSummariesTest, RecentVaultDatesReadAsTimeElapsed) {
    const Date now = Date::fromUnixSeconds(1'700'000'000);
    struct Row {
        double secondsAgo;
        QString expected;
    };
    // The values sit on both sides of each change of unit, and parts of a unit are dropped: 3599
    // seconds are 59.98 minutes and read as 59, 86399 seconds are just under 24 hours and read as
    // 23. The -30 is a moment after now and reads like one that has just passed.
    const Row rows[] = {{-30, "az önce"},        {59, "az önce"},       {60, "1 dakika önce"}, {3599, "59 dakika önce"},
                        {3600, "1 saat önce"},   {86399, "23 saat önce"}, {86400, "1 gün önce"},
                        {6 * 86400, "6 gün önce"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.secondsAgo);
        EXPECT_EQ(sidebarRelativeDateText(now.addingSeconds(-row.secondsAgo), now), row.expected);
    }
    // Eight days back is beyond the relative wording, so the formatted date itself is expected.
    const Date old = now.addingSeconds(-8 * 86400);
    EXPECT_EQ(sidebarRelativeDateText(old, now), sharedDateFormatter().string(old));
}

// Recent vaults and history entries are stored documents whose dates may hold any number.
TEST(SidebarSummariesTest, StoredDatesFarOutsideTheRangeReadWithoutOverflow) {
    const Date now = Date::fromUnixSeconds(1'700'000'000);
    // These distances do not fit any integer type, and in C++ converting such a double to an
    // integer is undefined behaviour. The range has to be settled while the value is still a
    // double.
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double far : {-1.7e308, -infinity}) {
        SCOPED_TRACE(far);
        const Date past = Date::fromReferenceSeconds(far);
        EXPECT_EQ(sidebarRelativeDateText(past, now), sharedDateFormatter().string(past));
        // The two functions part here: the sidebar text turns to the date, while relativeTimeText
        // goes on counting in days.
        EXPECT_TRUE(relativeTimeText(past, now).contains(QStringLiteral("gün")))
            << relativeTimeText(past, now).toStdString();
    }
    for (const double far : {1.7e308, infinity}) {
        SCOPED_TRACE(far);
        const Date future = Date::fromReferenceSeconds(far);
        EXPECT_EQ(sidebarRelativeDateText(future, now), QStringLiteral("az önce"));
        EXPECT_EQ(relativeTimeText(future, now), QStringLiteral("Şimdi"));
    }
}
