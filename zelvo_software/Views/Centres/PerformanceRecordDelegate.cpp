/*
 * Lays out and paints one performance record per row as a card. A single layout function turns a
 * model index and a content rectangle into rectangles for the symbol, title, time, badges and
 * path. Both the height calculation and the painting call it, so a row's reserved height matches
 * what is drawn as long as the two get the same width. Nothing is cached between calls; each one
 * reads the row from the model again.
 */
#include "Views/Centres/PerformanceRecordDelegate.h"

#include <QPainter>
#include <QPaintDevice>

#include "Views/Centres/PerformanceRecordListModel.h"
#include "Views/Kit/PaintedText.h"
#include "Views/Kit/PillPainting.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {
namespace {

constexpr int kRecordSymbolSize = 16;
constexpr int kRecordTopSpacing = 8;    // between the top line's parts
constexpr int kRecordLineSpacing = 7;   // between the card's lines
constexpr int kRecordBadgeSpacing = 12;

const PaintedTextStyle kRecordTitle{TextStyle::callout, ColorRole::primaryText, {.bold = true}};
const PaintedTextStyle kRecordSmall{TextStyle::caption2, ColorRole::secondaryText};

// The cast is unchecked: the index must come straight from a PerformanceRecordListModel. An index
// of a proxy model placed in between would be read as the wrong type.
const PerformanceRecordRow& recordRowOf(const QModelIndex& index) {
    return static_cast<const PerformanceRecordListModel*>(index.model())->rowAt(index);
}

}  // namespace

PerformanceRecordDelegate::PerformanceRecordDelegate(QObject* parent)
    : CardRowDelegate({.outer = 0, .gap = 10, .padding = 12, .radius = 12}, parent) {}

PerformanceRecordLayout PerformanceRecordDelegate::layoutRow(const QModelIndex& index, const QRect& content) {
    const PerformanceRecordRow& row = recordRowOf(index);
    PerformanceRecordLayout layout;
    const int topHeight = std::max({kRecordSymbolSize, paintedLineHeight(kRecordTitle), paintedLineHeight(kRecordSmall)});
    const int timeWidth = paintedTextWidth(kRecordSmall, row.timeText);
    layout.symbol = QRect(content.left(), content.top() + (topHeight - kRecordSymbolSize) / 2, kRecordSymbolSize,
                          kRecordSymbolSize);
    // QRect::right() is left + width - 1, hence the + 1. With content from 0, 300 wide, and a time
    // 40 wide, the time starts at 299 + 1 - 40 = 260 and ends on pixel 299.
    layout.time = QRect(content.right() + 1 - timeWidth, content.top(), timeWidth, topHeight);
    const int titleLeft = layout.symbol.right() + 1 + kRecordTopSpacing;
    layout.title =
        QRect(titleLeft, content.top(), std::max(0, layout.time.left() - kRecordTopSpacing - titleLeft), topHeight);
    int x = content.left();
    int y = content.top() + topHeight + kRecordLineSpacing;
    int lineHeight = 0;
    for (const MetricBadge& badge : row.badges) {
        const QSize size = paintedPillSize(badge.text, !badge.symbol.isEmpty());
        // The first badge of a line is never moved down, even when it is wider than the card, so
        // no line stays empty. In a width of 200, a badge of 120 puts x at 132; a next one of 68
        // ends at exactly 200 and fits, while one of 80 wraps.
        if (x > content.left() && x + size.width() > content.right() + 1) {
            x = content.left();
            y += lineHeight + kRecordLineSpacing;
            lineHeight = 0;
        }
        layout.badges.append(QRect(QPoint(x, y), size));
        x += size.width() + kRecordBadgeSpacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    y += lineHeight;
    if (row.path) {
        y += kRecordLineSpacing;
        layout.path = QRect(content.left(), y, content.width(), paintedWrappedHeight(kRecordSmall, *row.path, content.width()));
    }
    return layout;
}

int PerformanceRecordDelegate::contentHeight(const QStyleOptionViewItem&, const QModelIndex& index, int width) const {
    // A height of 0 will do, because the layout reads only the left, top, right and width of the
    // content.
    const PerformanceRecordLayout layout = layoutRow(index, QRect(0, 0, width, 0));
    int bottom = layout.title.bottom();
    for (const QRect& badge : layout.badges) bottom = std::max(bottom, badge.bottom());
    // The path lies below every badge, so its bottom replaces the maximum found so far. The
    // rectangle stays null for a record without a path.
    if (!layout.path.isNull()) bottom = layout.path.bottom();
    return bottom + 1;
}

void PerformanceRecordDelegate::paintContent(QPainter& painter, const QStyleOptionViewItem& option,
                                             const QModelIndex& index, const QRect& content) const {
    const PerformanceRecordRow& row = recordRowOf(index);
    const PerformanceRecordLayout layout = layoutRow(index, content);
    const QPalette& palette = option.palette;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawPixmap(layout.symbol.topLeft(),
                       SymbolMap::pixmap(row.verification.symbol, kRecordSymbolSize,
                                         kitColor(colorRole(row.verification.tint), palette), ratio));
    paintLine(painter, layout.title, kRecordTitle, palette, row.title);
    paintLine(painter, layout.time, kRecordSmall, palette, row.timeText);
    // The layout appended one rectangle per badge in row order, so the same index fits both lists.
    for (qsizetype i = 0; i < row.badges.size(); ++i)
        paintPill(painter, layout.badges.at(i).topLeft(), row.badges.at(i).text, row.badges.at(i).symbol,
                  ColorRole::secondaryText, palette);
    if (row.path) paintWrapped(painter, layout.path, kRecordSmall, palette, *row.path);
}

}  // namespace nuvra
