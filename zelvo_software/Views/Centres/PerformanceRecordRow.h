#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "Core/Date.h"
#include "Models/OperationPerformanceMetric.h"
#include "Views/Centres/PerformanceChartState.h"

namespace nuvra {

// What one row of the performance records shows, seen at `now`: the verification symbol, the title as
// looked up, how long ago it finished, its badges (texts looked up) and the path as stored.
struct PerformanceRecordRow {
    QString id;
    SymbolStyle verification;
    QString title;
    QString timeText;
    QList<MetricBadge> badges;
    std::optional<QString> path;
    friend bool operator==(const PerformanceRecordRow&, const PerformanceRecordRow&) = default;
};
PerformanceRecordRow makePerformanceRecordRow(const OperationPerformanceMetric& metric, Date now = Date::now());
QList<PerformanceRecordRow> makePerformanceRecordRows(const QList<OperationPerformanceMetric>& metrics,
                                                      Date now = Date::now());

// What a screen reader says for the row: its texts in reading order.
QString performanceRecordAccessibleText(const PerformanceRecordRow& row);

}  // namespace nuvra
