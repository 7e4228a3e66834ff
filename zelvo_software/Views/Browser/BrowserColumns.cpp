#include "Views/Browser/BrowserColumns.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QTimeZone>
#include <algorithm>

#include "Core/DateFormatter.h"

namespace nuvra {

namespace {
constexpr int kDateColumnWidth = 108;
constexpr int kCellMargins = 16;
}  // namespace

GridColumns adaptiveGridColumns(int available) {
    // Each cell is a card and the gap after it; the row holds whole cells only.
    GridColumns columns;
    columns.count = std::max(1, available / (kGridMinCardWidth + kGridSpacing));
    columns.cardWidth = std::clamp(available / columns.count - kGridSpacing, kGridMinCardWidth, kGridMaxCardWidth);
    return columns;
}

int dateColumnWidth(const QFontMetrics& metrics) {
    // The widest of the year's months, late in the day, stands for every date.
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        const QDateTime when(QDate(2026, month, 28), QTime(23, 58), QTimeZone::systemTimeZone());
        widest = std::max(widest, metrics.horizontalAdvance(
                                      sharedDateFormatter().string(Date::fromUnixSeconds(when.toSecsSinceEpoch()))));
    }
    return std::max(kDateColumnWidth, widest + kCellMargins);
}

}  // namespace nuvra
