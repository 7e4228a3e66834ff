/*
 * Sorts performance records into kinds by words in their titles and works out the centre's figures
 * from them. matchesPerformanceFilter() is the one test of kind; filterPerformanceMetrics()
 * applies it, and performanceSummaryValues() expects a list already filtered that way. The history
 * helpers pick the first entries of one kind, so they return the newest only if the history is
 * passed newest first. The functions change neither their arguments nor any shared state.
 */
#include "Views/Centres/PerformanceFilter.h"

#include <algorithm>

#include "Core/QuantityPhrases.h"

namespace nuvra {
namespace {

constexpr qsizetype kSlowestCount = 5;
constexpr qsizetype kRecentHealthCheckCount = 6;
constexpr qsizetype kRecentReportCount = 3;
const QString kNoFilterValue = QStringLiteral("--");

// Matched against titles, never shown, so spelled with escapes to keep them out of the string table:
// "hazırlan", "oluştur"; "açılıyor", "açıl"; "sağlık"; "dışa", "çıkart".
QStringList keywords(PerformanceMetricFilter filter) {
    // The words must be lower case, because they are compared case-sensitively with a lower-cased
    // title. Stems catch several endings: "packag" is found in both "package" and "packaging".
    switch (filter) {
        case PerformanceMetricFilter::all: return {};
        case PerformanceMetricFilter::packaging:
            return {QStringLiteral("haz\u0131rlan"), QStringLiteral("olu\u015ftur"), QStringLiteral("packag"),
                    QStringLiteral("prepar")};
        case PerformanceMetricFilter::opening:
            return {QStringLiteral("a\u00e7\u0131l\u0131yor"), QStringLiteral("a\u00e7\u0131l"),
                    QStringLiteral("open")};
        case PerformanceMetricFilter::health: return {QStringLiteral("sa\u011fl\u0131k"), QStringLiteral("health")};
        case PerformanceMetricFilter::extraction:
            return {QStringLiteral("d\u0131\u015fa"), QStringLiteral("\u00e7\u0131kart"), QStringLiteral("extract")};
    }
    return {};
}

// Walks from the front and stops once `limit` entries are found, keeping their order. Fewer
// matches give a shorter list.
QList<OperationHistoryEntry> firstOfKind(const QList<OperationHistoryEntry>& history, OperationSummary::Kind kind,
                                         qsizetype limit) {
    QList<OperationHistoryEntry> found;
    for (const OperationHistoryEntry& entry : history) {
        if (found.size() == limit) break;
        if (entry.kind == kind) found.append(entry);
    }
    return found;
}

}  // namespace

QString performanceFilterSymbol(PerformanceMetricFilter filter) {
    switch (filter) {
        case PerformanceMetricFilter::all: return QStringLiteral("line.3.horizontal.decrease.circle");
        case PerformanceMetricFilter::packaging: return QStringLiteral("lock.shield.fill");
        case PerformanceMetricFilter::opening: return QStringLiteral("lock.open.fill");
        case PerformanceMetricFilter::health: return QStringLiteral("checkmark.shield.fill");
        case PerformanceMetricFilter::extraction: return QStringLiteral("square.and.arrow.down.fill");
    }
    return {};
}

// "Open Vault" becomes "open vault", which holds "open" and so counts as opening. A title may
// match several kinds, or none, in which case the record appears only under `all`.
bool matchesPerformanceFilter(PerformanceMetricFilter filter, const OperationPerformanceMetric& metric) {
    if (filter == PerformanceMetricFilter::all) return true;
    // QString::toLower is Unicode's default, locale-independent mapping.
    const QString title = metric.title.toLower();
    const QStringList words = keywords(filter);
    return std::any_of(words.begin(), words.end(),
                       [&](const QString& word) { return title.contains(word, Qt::CaseSensitive); });
}

QList<OperationPerformanceMetric> filterPerformanceMetrics(const QList<OperationPerformanceMetric>& metrics,
                                                           PerformanceMetricFilter filter) {
    QList<OperationPerformanceMetric> kept;
    for (const OperationPerformanceMetric& metric : metrics)
        if (matchesPerformanceFilter(filter, metric)) kept.append(metric);
    return kept;
}

// A pending, skipped or failed state means not verified even if `verified` is true; a record with
// neither value is not counted.
bool countsAsVerified(const OperationPerformanceMetric& metric) {
    if (metric.verificationState) return *metric.verificationState == OperationVerificationState::verified;
    return metric.verified.value_or(false);
}

qsizetype verifiedMetricCount(const QList<OperationPerformanceMetric>& metrics) {
    return std::count_if(metrics.begin(), metrics.end(), countsAsVerified);
}

QList<OperationPerformanceMetric> slowestPerformanceMetrics(const QList<OperationPerformanceMetric>& metrics) {
    QList<OperationPerformanceMetric> sorted = metrics;
    // The comparison has to stay strict: with >= equal durations would break the ordering
    // std::stable_sort requires.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.duration > b.duration; });
    // Only ever shortens: resizing a list of three to five would add two default records.
    if (sorted.size() > kSlowestCount) sorted.resize(kSlowestCount);
    return sorted;
}

QString averageDurationText(const QList<OperationPerformanceMetric>& metrics) {
    // Returns early because the mean of no records would be 0 divided by 0. Durations of 2, 4 and
    // 9 give the text for 5.
    if (metrics.isEmpty()) return kNoFilterValue;
    double sum = 0;
    for (const OperationPerformanceMetric& metric : metrics) sum += metric.duration;
    return durationText(sum / double(metrics.size()));
}

QList<OperationHistoryEntry> recentHealthChecks(const QList<OperationHistoryEntry>& history) {
    return firstOfKind(history, OperationSummary::Kind::healthChecked, kRecentHealthCheckCount);
}

QList<OperationHistoryEntry> recentReports(const QList<OperationHistoryEntry>& history) {
    return firstOfKind(history, OperationSummary::Kind::reported, kRecentReportCount);
}

// An empty runningKind compares unequal to healthCheck, so an operation without a stated kind is
// not taken for a health check.
bool isHealthCheckRunning(bool isProcessing, const std::optional<ForegroundOperationKind>& runningKind) {
    return isProcessing && runningKind == ForegroundOperationKind::healthCheck;
}

QString performanceRecordsSubtitle(PerformanceMetricFilter filter) {
    // The raw value of `all` is only the option's own text, so the unfiltered list gets a phrase
    // of its own.
    if (filter == PerformanceMetricFilter::all) return QString::fromUtf8(NUVRA_TEXT("Son performans ölçümleri"));
    return rawValue(filter);
}

// The slowest value is the head of the list sorted by duration. An empty list gives "0", "--", "0"
// and "--".
PerformanceSummaryValues performanceSummaryValues(const QList<OperationPerformanceMetric>& filtered) {
    const QList<OperationPerformanceMetric> slowest = slowestPerformanceMetrics(filtered);
    return {QString::number(filtered.size()), averageDurationText(filtered),
            QString::number(verifiedMetricCount(filtered)),
            slowest.isEmpty() ? kNoFilterValue : slowest.first().durationText()};
}

}  // namespace nuvra
