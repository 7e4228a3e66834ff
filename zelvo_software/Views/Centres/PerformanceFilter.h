#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "Core/EnumTraits.h"
#include "Core/Localization.h"
#include "Engine/Operations/ForegroundOperationKind.h"
#include "Models/OperationHistoryEntry.h"
#include "Models/OperationPerformanceMetric.h"

namespace nuvra {

// The performance centre's operation kinds; the raw value is the option's text and the chart row's label.
enum class PerformanceMetricFilter { all, packaging, opening, health, extraction };

template <>
struct RawValues<PerformanceMetricFilter> {
    static constexpr std::array<std::pair<PerformanceMetricFilter, const char*>, 5> table{{
        {PerformanceMetricFilter::all, NUVRA_TEXT("Tümü")},
        {PerformanceMetricFilter::packaging, NUVRA_TEXT("Oluşturma")},
        {PerformanceMetricFilter::opening, NUVRA_TEXT("Açma")},
        {PerformanceMetricFilter::health, NUVRA_TEXT("Sağlık")},
        {PerformanceMetricFilter::extraction, NUVRA_TEXT("Çıkarma")},
    }};
};

QString performanceFilterSymbol(PerformanceMetricFilter filter);

// Whether a record belongs to the kind: its title, lower-cased by the locale-independent mapping (a
// capital I becomes i, never ı), holds one of the kind's keywords. `all` passes everything.
bool matchesPerformanceFilter(PerformanceMetricFilter filter, const OperationPerformanceMetric& metric);

// The figures of the centre, all in the records' stored order (newest first).
QList<OperationPerformanceMetric> filterPerformanceMetrics(const QList<OperationPerformanceMetric>& metrics,
                                                           PerformanceMetricFilter filter);
// A stated verification decides; only without one does `verified` count (true only).
bool countsAsVerified(const OperationPerformanceMetric& metric);
qsizetype verifiedMetricCount(const QList<OperationPerformanceMetric>& metrics);
// The five longest, longest first; equal durations keep list order.
QList<OperationPerformanceMetric> slowestPerformanceMetrics(const QList<OperationPerformanceMetric>& metrics);
// The mean duration's text, or "--" without records.
QString averageDurationText(const QList<OperationPerformanceMetric>& metrics);

// The newest six health checks and the newest three report exports of the history, either status.
QList<OperationHistoryEntry> recentHealthChecks(const QList<OperationHistoryEntry>& history);
QList<OperationHistoryEntry> recentReports(const QList<OperationHistoryEntry>& history);

// A health check is under way: an operation runs and the engine names it a health check. Never read
// from the status text, which follows the interface language.
bool isHealthCheckRunning(bool isProcessing, const std::optional<ForegroundOperationKind>& runningKind);

// The record section's subtitle (a string-table key).
QString performanceRecordsSubtitle(PerformanceMetricFilter filter);

// The four summary cards' values, in card order: records, mean, verified, slowest.
struct PerformanceSummaryValues {
    QString recordCount;
    QString average;
    QString verifiedCount;
    QString slowest;
};
PerformanceSummaryValues performanceSummaryValues(const QList<OperationPerformanceMetric>& filtered);

}  // namespace nuvra
