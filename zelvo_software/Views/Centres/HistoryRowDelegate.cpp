/*
 * Lays out and paints the inside of a history card: symbol, title and time on the top line, the
 * wrapped message below, then the path if there is one. layoutRow() computes the rectangles from
 * the model's roles, and both contentHeight() and paintContent() rely on it, so the height asked
 * for matches what is drawn as long as both get the same width. No layout is stored; it is worked
 * out again on each call.
 */
#include "Views/Centres/HistoryRowDelegate.h"

#include <QPainter>
#include <QPaintDevice>

#include "Views/Centres/HistoryListModel.h"
#include "Views/Kit/PaintedText.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {
namespace {

constexpr int kHistorySymbolSize = 16;
constexpr int kHistoryLineSpacing = 8;  // between the top line's parts
constexpr int kHistoryRowSpacing = 6;   // between the card's lines

// Each style serves both measuring and painting. Using another one in just one of these places
// would make text overflow its rectangle or leave a gap.
const PaintedTextStyle kHistoryTitle{TextStyle::callout, ColorRole::primaryText, {.bold = true}};
const PaintedTextStyle kHistoryTime{TextStyle::caption2, ColorRole::secondaryText};
const PaintedTextStyle kHistoryMessage{TextStyle::caption, ColorRole::secondaryText};
const PaintedTextStyle kHistoryPath{TextStyle::caption2, ColorRole::secondaryText};

}  // namespace

HistoryRowDelegate::HistoryRowDelegate(QObject* parent) : CardRowDelegate({.padding = 12, .radius = 12}, parent) {}

HistoryRowLayout HistoryRowDelegate::layoutRow(const QModelIndex& index, const QRect& content) {
    HistoryRowLayout layout;
    // The tallest of the three parts sets the line's height, so larger fonts do not cut off the
    // title or the time.
    const int topHeight =
        std::max({kHistorySymbolSize, paintedLineHeight(kHistoryTitle), paintedLineHeight(kHistoryTime)});
    const int timeWidth = paintedTextWidth(kHistoryTime, index.data(HistoryListModel::TimeTextRole).toString());
    // Centred in the top line: with a height of 20 the 16-pixel symbol starts 2 pixels down.
    layout.symbol = QRect(content.left(), content.top() + (topHeight - kHistorySymbolSize) / 2, kHistorySymbolSize,
                          kHistorySymbolSize);
    // QRect::right() is left + width - 1, hence the + 1 here and below. In a content area from 0
    // with width 300, a time 60 wide starts at 299 + 1 - 60 = 240.
    layout.time = QRect(content.right() + 1 - timeWidth, content.top(), timeWidth, topHeight);
    const int titleLeft = layout.symbol.right() + 1 + kHistoryLineSpacing;
    // Takes what remains between symbol and time: with the time at 240 and the title at 16 + 8 =
    // 24, that is 240 - 8 - 24 = 208. The lower bound of 0 prevents a negative width in a narrow
    // list.
    layout.title = QRect(titleLeft, content.top(), std::max(0, layout.time.left() - kHistoryLineSpacing - titleLeft),
                         topHeight);
    int y = content.top() + topHeight + kHistoryRowSpacing;
    const int messageHeight =
        paintedWrappedHeight(kHistoryMessage, index.data(HistoryListModel::MessageRole).toString(), content.width());
    layout.message = QRect(content.left(), y, content.width(), messageHeight);
    const QVariant path = index.data(HistoryListModel::PathRole);
    // Without a path the rectangle keeps its default null value, which the height and the painting
    // below test for.
    if (path.isValid()) {
        y += messageHeight + kHistoryRowSpacing;
        layout.path = QRect(content.left(), y, content.width(),
                            paintedWrappedHeight(kHistoryPath, path.toString(), content.width()));
    }
    return layout;
}

int HistoryRowDelegate::contentHeight(const QStyleOptionViewItem&, const QModelIndex& index, int width) const {
    // The height of 0 does no harm, since layoutRow() reads only the left, top and right edges and
    // the width.
    const HistoryRowLayout layout = layoutRow(index, QRect(0, 0, width, 0));
    // The last line present ends the card. With a top line of 20, a message of 15 and a path of
    // 12, the path starts at 20 + 6 + 15 + 6 = 47 and the height is 59; without it, 41.
    return (layout.path.isNull() ? layout.message : layout.path).bottom() + 1;
}

void HistoryRowDelegate::paintContent(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                      const QRect& content) const {
    const HistoryRowLayout layout = layoutRow(index, content);
    const QPalette& palette = option.palette;
    const auto tint = colorRole(StateTint(index.data(HistoryListModel::TintRole).toInt()));
    // The pixmap is requested at the device's pixel ratio to stay sharp on high-density screens;
    // 1.0 stands in when the painter has no device.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawPixmap(layout.symbol.topLeft(),
                       SymbolMap::pixmap(index.data(HistoryListModel::SymbolRole).toString(), kHistorySymbolSize,
                                         kitColor(tint, palette), ratio));
    // The title gives way to the time: cut with an ellipsis only when the line is too narrow.
    paintLine(painter, layout.title, kHistoryTitle, palette, index.data(Qt::DisplayRole).toString());
    paintLine(painter, layout.time, kHistoryTime, palette, index.data(HistoryListModel::TimeTextRole).toString());
    paintWrapped(painter, layout.message, kHistoryMessage, palette, index.data(HistoryListModel::MessageRole).toString());
    if (!layout.path.isNull())
        paintWrapped(painter, layout.path, kHistoryPath, palette, index.data(HistoryListModel::PathRole).toString());
}

}  // namespace nuvra
