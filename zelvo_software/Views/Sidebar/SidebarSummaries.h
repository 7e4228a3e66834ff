#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "Core/Date.h"
#include "Models/OperationHistoryEntry.h"
#include "Models/OperationPerformanceMetric.h"
#include "Models/SystemColor.h"
#include "Models/VaultHealthReport.h"

namespace nuvra {

// The performance row's line: a verified health report of the open vault wins; else the newest figure
// (the list's first); else the placeholder. A report not verified counts as none. Texts looked up.
QString sidebarPerformanceSummaryText(const std::optional<VaultHealthReport>& report,
                                      const QList<OperationPerformanceMetric>& newestFirstMetrics);

// The history row: its title and summary line, looked up.
struct SidebarHistorySummary {
    QString title;
    QString text;
};
SidebarHistorySummary sidebarHistorySummary(const QList<OperationHistoryEntry>& history);

// The recovery row: symbol, its tint, title and counts line, and whether "İlk işi çalıştır" stands.
struct SidebarRecoverySummary {
    QString symbol;
    SystemColor tint = SystemColor::orange;
    QString title;
    QString text;
    bool offersFirstJob = false;
};
SidebarRecoverySummary sidebarRecoverySummary(qsizetype jobCount, qsizetype artifactCount, bool isQueueRunning);

// A recent vault's second line: the time since it was opened, in words; a week or more shows the date.
QString sidebarRelativeDateText(Date openedAt, Date now);

}  // namespace nuvra
