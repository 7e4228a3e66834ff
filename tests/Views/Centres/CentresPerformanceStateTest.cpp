/*
 * Checks the calculations behind the performance and health views without creating a widget. Small
 * metric records go through title filters, counts, means and rankings, and then through the
 * functions that turn those numbers into bar widths, tints, symbols and badges. Bars are worked
 * out in two steps: one function gives the bar for a value, and capsuleBarWidth turns it into
 * points for a given track, applying a lower and an upper limit. The kind of a metric is derived
 * from words in its title, so the Turkish and English titles used here are test input and not mere
 * labels.
 */
#include <gtest/gtest.h>

#include "Core/QuantityPhrases.h"
#include "Views/Centres/PerformanceChartState.h"
#include "Views/Centres/PerformanceFilter.h"

using namespace nuvra;

namespace {

// Verification state and verified flag are separate optionals, so a test can set them against each
// other or leave out both. The duration is in seconds.
OperationPerformanceMetric centresMetric(const QString& title, double duration,
                                         std::optional<OperationVerificationState> state = std::nullopt,
                                         std::optional<bool> verified = std::nullopt) {
    OperationPerformanceMetric metric;
    metric.id = QUuid::createUuid();
    metric.title = title;
    metric.duration = duration;
    metric.verificationState = state;
    metric.verified = verified;
    return metric;
}

// Takes the metric by value and returns the changed copy, so it can wrap centresMetric inside a
// list. A missing size differs from a size of zero, and the gain test uses both.
OperationPerformanceMetric withBytes(OperationPerformanceMetric metric, std::optional<qint64> in,
                                     std::optional<qint64> out) {
    metric.inputBytes = in;
    metric.outputBytes = out;
    return metric;
}

QStringList titles(const QList<OperationPerformanceMetric>& metrics) {
    QStringList out;
    for (const auto& metric : metrics) out << metric.title;
    return out;
}

QString utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TEST(CentresPerformanceState, KeywordRuleTable) {
    using F = PerformanceMetricFilter;
    struct Case {
        const char* title;
        F filter;
        bool passes;
    };
    const std::vector<Case> cases{
        {"Kasa hazırlanıyor...", F::packaging, true},
        {"Kasa OLUŞTURULUYOR", F::packaging, true},
        {"Packaging", F::packaging, true},
        {"Kasa açılıyor...", F::opening, true},
        {"Reopened later", F::opening, true},  // "open" inside a longer word
        {"Sağlık kontrolü yapılıyor...", F::health, true},
        // Capital I lower-cases to a dotted i, so the upper-case Turkish word does not match...
        {"SAĞLIK KONTROLÜ", F::health, false},
        // ...unless the English word is there too.
        {"SAĞLIK / HEALTH", F::health, true},
        {"Dışa aktarılıyor...", F::extraction, true},
        {"Extracting", F::extraction, true},
        {"Kasa açılıyor...", F::health, false},
        {"anything", F::all, true},
        {"", F::all, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesPerformanceFilter(c.filter, centresMetric(utf8(c.title), 1)), c.passes)
            << c.title << " / " << rawValue(c.filter).toStdString();
    // One title may pass two kinds.
    const auto both = centresMetric(utf8("Rapor hazırlanıyor, sağlık"), 1);
    EXPECT_TRUE(matchesPerformanceFilter(F::packaging, both));
    EXPECT_TRUE(matchesPerformanceFilter(F::health, both));
    EXPECT_EQ(enumFromRawValue<F>(utf8("Sağlık")), F::health);
    // The raw text needs its Turkish letters; a plain ASCII spelling gives no value.
    EXPECT_FALSE(enumFromRawValue<F>(utf8("Saglik")));
}

TEST(CentresPerformanceState, VerifiedCountTable) {
    using S = OperationVerificationState;
    const QList<OperationPerformanceMetric> metrics{
        centresMetric("a", 1, S::verified, false),  // the state decides: counted
        centresMetric("b", 1, S::pending, true),    // pending with verified=true: not counted
        centresMetric("c", 1, S::skipped, true),
        centresMetric("d", 1, S::failed, true),
        centresMetric("e", 1, std::nullopt, true),  // no state: verified decides
        centresMetric("f", 1, std::nullopt, false),
        centresMetric("g", 1),
    };
    // Counts a by its state and e by its flag. The flag matters only where no state is set, which
    // keeps b, c and d out although their flag is true.
    EXPECT_EQ(verifiedMetricCount(metrics), 2);
}

TEST(CentresPerformanceState, SlowestKeepListOrderOnTiesAndDropTheShortest) {
    const QList<OperationPerformanceMetric> metrics{
        centresMetric("new", 5), centresMetric("short", 0.5), centresMetric("old", 5),
        centresMetric("mid", 2),   centresMetric("three", 3),   centresMetric("one", 1),
    };
    // Sorted by falling duration: 5, 5, 3, 2, 1. The list is cut at five, so the sixth record with
    // 0.5 is left out. "new" stays before "old" because equal durations keep their input order,
    // which an unstable sort would not guarantee.
    EXPECT_EQ(titles(slowestPerformanceMetrics(metrics)), (QStringList{"new", "old", "three", "mid", "one"}));
    EXPECT_TRUE(slowestPerformanceMetrics({}).isEmpty());
}

TEST(CentresPerformanceState, SummaryCardsAndMeans) {
    const PerformanceSummaryValues empty = performanceSummaryValues({});
    EXPECT_EQ(empty.recordCount, "0");
    // With no records there is no mean and no slowest one, so these cards show a placeholder while
    // the two counts show zero.
    EXPECT_EQ(empty.average, "--");
    EXPECT_EQ(empty.verifiedCount, "0");
    EXPECT_EQ(empty.slowest, "--");

    const QList<OperationPerformanceMetric> metrics{centresMetric("a", 1), centresMetric("b", 2),
                                                    centresMetric("c", 4, OperationVerificationState::verified)};
    const PerformanceSummaryValues values = performanceSummaryValues(metrics);
    EXPECT_EQ(values.recordCount, "3");
    // The mean is (1 + 2 + 4) / 3, about 2.33 seconds. The expected text comes from durationText
    // itself, so this checks the value and leaves the format to that function.
    EXPECT_EQ(values.average, durationText(7.0 / 3.0));
    EXPECT_EQ(values.verifiedCount, "1");
    EXPECT_EQ(values.slowest, metrics[2].durationText());

    // The "Sağlık" filter with records of other kinds only shows the empty values.
    const auto health = filterPerformanceMetrics(metrics, PerformanceMetricFilter::health);
    EXPECT_TRUE(health.isEmpty());
    EXPECT_EQ(performanceSummaryValues(health).average, "--");
    EXPECT_EQ(performanceRecordsSubtitle(PerformanceMetricFilter::all), utf8("Son performans ölçümleri"));
    EXPECT_EQ(performanceRecordsSubtitle(PerformanceMetricFilter::opening), utf8("Açma"));
}

TEST(CentresPerformanceState, HealthCheckRunningIsTheEngineKindNotTheStatusText) {
    // Needs both the running flag and the health check kind. A running operation of another or
    // unknown kind does not count, nor does a leftover kind while nothing runs.
    EXPECT_TRUE(isHealthCheckRunning(true, ForegroundOperationKind::healthCheck));
    EXPECT_FALSE(isHealthCheckRunning(true, ForegroundOperationKind::opening));
    EXPECT_FALSE(isHealthCheckRunning(true, std::nullopt));
    EXPECT_FALSE(isHealthCheckRunning(false, ForegroundOperationKind::healthCheck));
}

TEST(CentresPerformanceState, RecentHealthChecksAndReportsTakeTheNewestOfTheirKind) {
    QList<OperationHistoryEntry> history;
    // Builds h0, r0, h1, r1 and so on up to h7, r7, newest first, so each function has to pick its
    // own kind out of a mixed list.
    for (int i = 0; i < 8; ++i) {
        OperationHistoryEntry check;
        check.id = QString("h%1").arg(i);
        check.kind = OperationSummary::Kind::healthChecked;
        check.status = i == 1 ? OperationHistoryEntry::Status::failed : OperationHistoryEntry::Status::succeeded;
        history << check;
        // A copy of the check, status included, so r1 is a failed report just as h1 is a failed
        // check.
        OperationHistoryEntry report = check;
        report.id = QString("r%1").arg(i);
        report.kind = OperationSummary::Kind::reported;
        history << report;
    }
    const auto checks = recentHealthChecks(history);
    // Six of the eight checks are kept. The size is asserted first because the indexing below
    // would otherwise run past the end of a shorter list.
    ASSERT_EQ(checks.size(), 6);
    EXPECT_EQ(checks[0].id, "h0");
    EXPECT_EQ(checks[1].id, "h1");  // a failed check is listed like a successful one
    EXPECT_EQ(checks[5].id, "h5");
    const auto reports = recentReports(history);
    ASSERT_EQ(reports.size(), 3);
    // Index 2 being r2 also shows that the failed report r1 was not skipped; otherwise r3 would
    // stand here.
    EXPECT_EQ(reports[2].id, "r2");
}

TEST(CentresChartState, MeansScaleAndAverageBarWidths) {
    // No records: four rows of 3-point bars with the zero text.
    const auto emptyRows = averageDurationRows({});
    ASSERT_EQ(emptyRows.size(), 4);
    for (const auto& row : emptyRows) {
        EXPECT_DOUBLE_EQ(capsuleBarWidth(200, row.bar), 3.0);
        // A kind without records shows the text for zero seconds here, unlike the summary card,
        // which shows "--".
        EXPECT_EQ(row.meanText, durationText(0));
    }
    // The scale has a floor of 0.001, so a mean can be divided by it even when there are no
    // records or only durations of zero.
    EXPECT_DOUBLE_EQ(durationChartScale({}), 0.001);
    // Only zero-duration records: the scale floor holds.
    EXPECT_DOUBLE_EQ(durationChartScale({centresMetric(utf8("Kasa açılıyor..."), 0)}), 0.001);

    // One packaging record of 2 s fills the width; the others keep the floor.
    const auto rows = averageDurationRows({centresMetric(utf8("Kasa oluşturuluyor"), 2)});
    EXPECT_EQ(rows[0].label, utf8("Oluşturma"));
    EXPECT_EQ(rows[0].tint, StateTint::green);
    // The scale is 2 here, so the mean of 2 gives 2 / 2 = 1 and fills the whole track of 200.
    EXPECT_DOUBLE_EQ(capsuleBarWidth(200, rows[0].bar), 200.0);
    EXPECT_DOUBLE_EQ(capsuleBarWidth(200, rows[1].bar), 3.0);
    EXPECT_EQ(rows[1].meanText, durationText(0));

    // Means per kind; a title of two kinds counts in both.
    const QList<OperationPerformanceMetric> metrics{centresMetric(utf8("oluştur ve sağlık"), 4),
                                                    centresMetric(utf8("Kasa açılıyor..."), 1),
                                                    centresMetric(utf8("Kasa açılıyor..."), 2)};
    EXPECT_DOUBLE_EQ(meanDuration(metrics, PerformanceMetricFilter::packaging), 4.0);
    EXPECT_DOUBLE_EQ(meanDuration(metrics, PerformanceMetricFilter::health), 4.0);
    // The mean of the two opening records, (1 + 2) / 2. The record of 4 seconds passes the
    // packaging and health filters but not this one.
    EXPECT_DOUBLE_EQ(meanDuration(metrics, PerformanceMetricFilter::opening), 1.5);
    // A kind without records gives 0.0, not the NaN that dividing by a count of zero would
    // produce.
    EXPECT_DOUBLE_EQ(meanDuration(metrics, PerformanceMetricFilter::extraction), 0.0);
    const double scale = durationChartScale(metrics);
    EXPECT_DOUBLE_EQ(scale, 4.0);
    // 1.5 / 4 = 0.375 of a track of 100 points.
    EXPECT_DOUBLE_EQ(capsuleBarWidth(100, averageDurationBar(1.5, scale)), 37.5);
    // A tiny mean still draws 3 points.
    EXPECT_DOUBLE_EQ(capsuleBarWidth(100, averageDurationBar(0.01, scale)), 3.0);
}

TEST(CentresChartState, GainEntriesAndBars) {
    // Gain is 1 - output / input. An input of zero cannot be divided by and a missing output says
    // nothing, so those two records are skipped. An output of zero is a valid size and gives a
    // gain of 1.
    QList<OperationPerformanceMetric> metrics{
        withBytes(centresMetric("thirty", 1), 1000, 700),
        withBytes(centresMetric("zero input", 1), 0, 10),
        withBytes(centresMetric("no output", 1), 1000, std::nullopt),
        withBytes(centresMetric("tripled", 1), 100, 300),
        withBytes(centresMetric("same", 1), 100, 100),
        withBytes(centresMetric("empty out", 1), 100, 0),
        withBytes(centresMetric("e5", 1), 10, 5),
        withBytes(centresMetric("e6", 1), 10, 5),
        withBytes(centresMetric("seventh", 1), 10, 5),
    };
    const auto entries = gainTrendEntries(metrics);
    QStringList names;
    for (const auto& entry : entries) names << entry.metric.title;
    // The order of the list is kept and only six entries are taken, so "seventh" falls out
    // although its sizes are valid. Skipped records do not use up a place.
    EXPECT_EQ(names, (QStringList{"thirty", "tripled", "same", "empty out", "e5", "e6"}));

    EXPECT_NEAR(entries[0].gain, 0.3, 1e-12);
    EXPECT_EQ(gainTint(entries[0].gain), StateTint::green);
    // 700 of 1000 bytes gives a gain of 0.3, and 0.3 of 200 points is 60. The tolerance allows for
    // rounding in the floating-point subtraction.
    EXPECT_NEAR(capsuleBarWidth(200, gainBar(entries[0].gain)), 60.0, 1e-9);
    // Output three times the input gives 1 - 300 / 100 = -2. The bar shows the size of the change,
    // and the orange tint tells growth from saving.
    EXPECT_DOUBLE_EQ(entries[1].gain, -2.0);
    EXPECT_EQ(gainTint(entries[1].gain), StateTint::orange);
    EXPECT_DOUBLE_EQ(capsuleBarWidth(200, gainBar(entries[1].gain)), 200.0);  // clamped to the width
    EXPECT_DOUBLE_EQ(entries[2].gain, 0.0);
    EXPECT_EQ(gainTint(0.0), StateTint::green);
    // No change counts as a saving for the tint and still draws 4 points, one more than the
    // minimum of the duration bars.
    EXPECT_DOUBLE_EQ(capsuleBarWidth(200, gainBar(0.0)), 4.0);
    // An empty output gives a gain of 1, which fills the track exactly.
    EXPECT_DOUBLE_EQ(capsuleBarWidth(200, gainBar(entries[3].gain)), 200.0);
    // 0.3 of 2 points is 0.6. The minimum of 4 wins over the track width, so a bar can be wider
    // than a very narrow track.
    EXPECT_DOUBLE_EQ(capsuleBarWidth(2, gainBar(0.3)), 4.0);  // the floor on a narrow track
    EXPECT_EQ(gainText(entries[0]), *entries[0].metric.compressionRatioText());
}

TEST(CentresChartState, VerificationSymbolTable) {
    using S = OperationVerificationState;
    struct Case {
        std::optional<S> state;
        std::optional<bool> verified;
        const char* symbol;
        StateTint tint;
    };
    // Each case with a state pairs it with a flag that points the other way, which proves that the
    // state decides. The flag is used only without a state, and the speedometer stands for a
    // metric with neither.
    const std::vector<Case> cases{
        {S::verified, false, "checkmark.shield.fill", StateTint::green},
        {S::pending, true, "hourglass", StateTint::orange},
        {S::skipped, true, "shield.slash", StateTint::secondary},
        {S::failed, true, "xmark.shield.fill", StateTint::red},
        {std::nullopt, true, "checkmark.shield.fill", StateTint::green},
        {std::nullopt, false, "shield.slash", StateTint::secondary},
        {std::nullopt, std::nullopt, "speedometer", StateTint::accent},
    };
    for (const Case& c : cases) {
        const SymbolStyle style = metricVerificationSymbol(centresMetric("x", 1, c.state, c.verified));
        EXPECT_EQ(style.symbol, c.symbol);
        EXPECT_EQ(style.tint, c.tint) << c.symbol;
    }
}

TEST(CentresChartState, BadgesInFixedOrderOnlyWhenPresent) {
    auto bare = centresMetric("x", 2);
    // Duration is the one badge a metric has without sizes or a compression level.
    ASSERT_EQ(metricBadges(bare).size(), 1);
    EXPECT_EQ(metricBadges(bare)[0], (MetricBadge{bare.durationText(), "timer"}));
    // Sizes add two badges, the byte amounts and the ratio, and the compression level adds a
    // fourth. A field that is not set leaves its badge out without changing the order of the
    // others.
    auto full = withBytes(centresMetric("x", 2), 1000, 500);
    full.compression = CompressionLevel::max;
    const auto badges = metricBadges(full);
    ASSERT_EQ(badges.size(), 4);
    EXPECT_EQ(badges[1].symbol, "arrow.up.arrow.down");
    EXPECT_EQ(badges[2], (MetricBadge{*full.compressionRatioText(), "archivebox"}));
    EXPECT_EQ(badges[3], (MetricBadge{"Maksimum", "slider.horizontal.3"}));
}
