/*
 * Turns performance metrics into the plain values a record row shows, so that painting and the
 * accessible text need no further lookup. Titles and badge texts are looked up here once, while
 * the path is passed on as stored.
 */
#include "Views/Centres/PerformanceRecordRow.h"

#include <QStringList>

#include "Core/Localization.h"
#include "Views/Centres/RelativeTimeText.h"

namespace nuvra {

PerformanceRecordRow makePerformanceRecordRow(const OperationPerformanceMetric& metric, Date now) {
    // The values are matched to the struct's fields by position, so a field added or moved there
    // must be moved here too.
    PerformanceRecordRow row{metric.id.toString(QUuid::WithoutBraces),
                             metricVerificationSymbol(metric),
                             localized(metric.title.toUtf8().constData()),
                             relativeTimeText(metric.finishedAt, now),
                             metricBadges(metric),
                             metric.path};
    for (MetricBadge& badge : row.badges) badge.text = localized(badge.text.toUtf8().constData());
    return row;
}

// One `now` serves the whole list, so all ages are measured from the same moment.
QList<PerformanceRecordRow> makePerformanceRecordRows(const QList<OperationPerformanceMetric>& metrics, Date now) {
    QList<PerformanceRecordRow> rows;
    rows.reserve(metrics.size());
    for (const OperationPerformanceMetric& metric : metrics) rows.append(makePerformanceRecordRow(metric, now));
    return rows;
}

QString performanceRecordAccessibleText(const PerformanceRecordRow& row) {
    QStringList parts{row.title, row.timeText};
    for (const MetricBadge& badge : row.badges) parts.append(badge.text);
    if (row.path) parts.append(*row.path);
    return parts.join(QStringLiteral(", "));
}

}  // namespace nuvra
