/*
 * Turns performance records and health-check entries into what the charts and record rows draw:
 * bar shares, tints, symbols and texts. The functions keep no state and depend on their arguments
 * alone. For the duration chart, averageDurationRows() takes the largest mean as the scale and
 * gives each kind its share of it; for the gain trend, gainTrendEntries() picks the records whose
 * gain then sets bar and tint.
 */
#include "Views/Centres/PerformanceChartState.h"

#include <algorithm>
#include <cmath>

#include "Core/QuantityPhrases.h"

namespace nuvra {

double capsuleBarWidth(double available, const CapsuleBarShare& share) {
    // Written as a negated comparison so that NaN gets the minimum too. With 200 available and a
    // minimum of 3, a fraction of 0.25 gives 50, while 0.01 gives 2 and is raised to 3.
    if (!(share.fraction > 0)) return share.minimumWidth;
    return std::max(share.minimumWidth, available * share.fraction);
}

StateTint chartKindTint(PerformanceMetricFilter kind) {
    switch (kind) {
        case PerformanceMetricFilter::packaging: return StateTint::green;
        case PerformanceMetricFilter::opening: return StateTint::blue;
        case PerformanceMetricFilter::health: return StateTint::mint;
        case PerformanceMetricFilter::extraction: return StateTint::purple;
        case PerformanceMetricFilter::all: break;
    }
    return StateTint::secondary;
}

// Kinds are matched by title words independently, so a record that fits two kinds counts in both
// means.
double meanDuration(const QList<OperationPerformanceMetric>& metrics, PerformanceMetricFilter kind) {
    double sum = 0;
    qsizetype count = 0;
    for (const OperationPerformanceMetric& metric : metrics) {
        if (!matchesPerformanceFilter(kind, metric)) continue;
        sum += metric.duration;
        ++count;
    }
    return count == 0 ? 0.0 : sum / double(count);
}

double durationChartScale(const QList<OperationPerformanceMetric>& metrics) {
    double scale = 0;
    for (PerformanceMetricFilter kind : kChartKinds) scale = std::max(scale, meanDuration(metrics, kind));
    // The floor keeps averageDurationBar() from dividing by zero when there are no records or all
    // durations are 0.
    return scale < kDurationScaleFloor ? kDurationScaleFloor : scale;
}

CapsuleBarShare averageDurationBar(double mean, double scale) {
    return {mean > 0 ? mean / scale : 0.0, kAverageBarMinimumWidth};
}

// Means of 2, 8, 0 and 4 give a scale of 8 and fractions of 0.25, 1, 0 and 0.5. A kind without
// records keeps its row, with a minimum-width bar.
QList<AverageDurationRow> averageDurationRows(const QList<OperationPerformanceMetric>& metrics) {
    const double scale = durationChartScale(metrics);
    QList<AverageDurationRow> rows;
    for (PerformanceMetricFilter kind : kChartKinds) {
        const double mean = meanDuration(metrics, kind);
        rows.append({kind, rawValue(kind), chartKindTint(kind), averageDurationBar(mean, scale), durationText(mean)});
    }
    return rows;
}

QList<GainTrendEntry> gainTrendEntries(const QList<OperationPerformanceMetric>& metrics) {
    QList<GainTrendEntry> entries;
    for (const OperationPerformanceMetric& metric : metrics) {
        // Counts kept entries, so records skipped below do not use up the limit.
        if (entries.size() == kGainTrendEntryLimit) break;
        if (!metric.inputBytes || !metric.outputBytes || *metric.inputBytes <= 0) continue;
        // 1000 bytes in and 250 out give 0.75; 1000 in and 1200 out give -0.2, a record that grew.
        entries.append({metric, 1.0 - double(*metric.outputBytes) / double(*metric.inputBytes)});
    }
    return entries;
}

StateTint gainTint(double gain) { return gain >= 0 ? StateTint::green : StateTint::orange; }

// The bar shows only the size of the gain and gainTint() its sign. A gain of -2, output three
// times the input, is capped at a full bar.
CapsuleBarShare gainBar(double gain) { return {std::min(std::abs(gain), 1.0), kGainBarMinimumWidth}; }

QString gainText(const GainTrendEntry& entry) {
    return entry.metric.compressionRatioText().value_or(QStringLiteral("--"));
}

// A pending record shows the hourglass even if `verified` is true. Without a state, a false
// `verified` shows as skipped, not failed, and a record with neither gets the neutral speedometer.
SymbolStyle metricVerificationSymbol(const OperationPerformanceMetric& metric) {
    const SymbolStyle verified{QStringLiteral("checkmark.shield.fill"), StateTint::green};
    const SymbolStyle skipped{QStringLiteral("shield.slash"), StateTint::secondary};
    if (metric.verificationState) {
        switch (*metric.verificationState) {
            case OperationVerificationState::verified: return verified;
            case OperationVerificationState::pending: return {QStringLiteral("hourglass"), StateTint::orange};
            case OperationVerificationState::skipped: return skipped;
            case OperationVerificationState::failed: return {QStringLiteral("xmark.shield.fill"), StateTint::red};
        }
    }
    if (metric.verified) return *metric.verified ? verified : skipped;
    return {QStringLiteral("speedometer"), StateTint::accent};
}

QList<MetricBadge> metricBadges(const OperationPerformanceMetric& metric) {
    QList<MetricBadge> badges{{metric.durationText(), QStringLiteral("timer")}};
    if (auto throughput = metric.throughputText()) badges.append({*throughput, QStringLiteral("arrow.up.arrow.down")});
    if (auto ratio = metric.compressionRatioText()) badges.append({*ratio, QStringLiteral("archivebox")});
    if (metric.compression) badges.append({rawValue(*metric.compression), QStringLiteral("slider.horizontal.3")});
    return badges;
}

SymbolStyle healthCheckOutcomeSymbol(const OperationHistoryEntry& entry) {
    if (entry.status == OperationHistoryEntry::Status::failed)
        return {QStringLiteral("xmark.shield.fill"), StateTint::red};
    return {QStringLiteral("checkmark.shield.fill"), StateTint::green};
}

}  // namespace nuvra
