#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "Core/DateFormatter.h"
#include "Views/Browser/BrowserColumns.h"

namespace nuvra {
namespace {

TEST(BrowserColumns, GridCardsAdaptBetweenTheNarrowestAndWidestWidth) {
    const struct {
        int available;
        int count;
        int cardWidth;
    } cases[] = {
        {100, 1, 130},   // narrower than one card: one card at the narrowest width
        {150, 1, 142},   // one card takes the row
        {250, 1, 190},   // one card, widened no further than the widest width
        {300, 2, 142},   // two cards share the row
        {598, 4, 141},
        {700, 5, 132},
        {1000, 7, 134},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.available);
        const GridColumns columns = adaptiveGridColumns(c.available);
        EXPECT_EQ(columns.count, c.count);
        EXPECT_EQ(columns.cardWidth, c.cardWidth);
        EXPECT_GE(columns.cardWidth, kGridMinCardWidth);
        EXPECT_LE(columns.cardWidth, kGridMaxCardWidth);
        if (c.available >= kGridMinCardWidth + kGridSpacing)
            EXPECT_LE(columns.count * (columns.cardWidth + kGridSpacing), c.available);  // whole cells fit
    }
}

TEST(BrowserColumns, DateColumnHoldsTheWholeDateAndTime) {
    for (double scale : {1.0, 1.4}) {
        SCOPED_TRACE(scale);
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() * scale);
        const QFontMetrics metrics(font);
        const int width = dateColumnWidth(metrics);
        EXPECT_GE(width, 108);
        const QString longest = sharedDateFormatter().string(Date::fromUnixSeconds(1'790'000'000));  // September
        EXPECT_GT(width, metrics.horizontalAdvance(longest));
    }
}

}  // namespace
}  // namespace nuvra
