#pragma once

#include <QList>
#include <QString>
#include <array>

#include "Models/OperationPerformanceMetric.h"
#include "Views/Kit/StateTint.h"
#include "Views/Centres/PerformanceFilter.h"

namespace nuvra {

// The bars' rules: the narrowest bar of each chart and the smallest scale of the duration chart.
inline constexpr double kAverageBarMinimumWidth = 3.0;
inline constexpr double kGainBarMinimumWidth = 4.0;
inline constexpr double kDurationScaleFloor = 0.001;
inline constexpr qsizetype kGainTrendEntryLimit = 6;

// A bar as a share of its track: the painted width is max(minimum, available × fraction), and the
// minimum alone when the fraction is 0 or less.
struct CapsuleBarShare {
    double fraction = 0;
    double minimumWidth = 0;
};
double capsuleBarWidth(double available, const CapsuleBarShare& share);

// The chart's four kinds in row order (every filter but `all`).
constexpr std::array<PerformanceMetricFilter, 4> kChartKinds{PerformanceMetricFilter::packaging,
                                                            PerformanceMetricFilter::opening,
                                                            PerformanceMetricFilter::health,
                                                            PerformanceMetricFilter::extraction};
StateTint chartKindTint(PerformanceMetricFilter kind);

// The mean duration of the records (all of them, whatever the centre's filter) of one kind; 0 without any.
double meanDuration(const QList<OperationPerformanceMetric>& metrics, PerformanceMetricFilter kind);
// The largest mean, never below the floor.
double durationChartScale(const QList<OperationPerformanceMetric>& metrics);
CapsuleBarShare averageDurationBar(double mean, double scale);

struct AverageDurationRow {
    PerformanceMetricFilter kind;
    QString label;  // the kind's raw value, a string-table key
    StateTint tint;
    CapsuleBarShare bar;
    QString meanText;
};
QList<AverageDurationRow> averageDurationRows(const QList<OperationPerformanceMetric>& metrics);

// One record of the gain trend with its gain, 1 − output ÷ input.
struct GainTrendEntry {
    OperationPerformanceMetric metric;
    double gain = 0;
};
// The newest six records with both byte counts and an input above 0; the centre's filter does not apply.
QList<GainTrendEntry> gainTrendEntries(const QList<OperationPerformanceMetric>& metrics);
StateTint gainTint(double gain);
CapsuleBarShare gainBar(double gain);
// The record's ratio text, or "--".
QString gainText(const GainTrendEntry& entry);

// The symbol before a record's title: its stated verification decides, then `verified`.
struct SymbolStyle {
    QString symbol;
    StateTint tint = StateTint::secondary;
    friend bool operator==(const SymbolStyle&, const SymbolStyle&) = default;
};
SymbolStyle metricVerificationSymbol(const OperationPerformanceMetric& metric);

// The badges of a record row: duration always, then throughput, ratio and compression when present.
struct MetricBadge {
    QString text;  // looked up in the string table when shown
    QString symbol;
    friend bool operator==(const MetricBadge&, const MetricBadge&) = default;
};
QList<MetricBadge> metricBadges(const OperationPerformanceMetric& metric);

// A health-check history row's outcome symbol; only the status decides.
SymbolStyle healthCheckOutcomeSymbol(const OperationHistoryEntry& entry);

}  // namespace nuvra
