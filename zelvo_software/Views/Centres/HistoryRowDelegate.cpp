#include "Views/Centres/HistoryRowDelegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPaintDevice>

#include "Views/Centres/HistoryListModel.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {
namespace {

constexpr int kHistorySymbolSize = 16;
constexpr int kHistoryLineSpacing = 8;  // between the top line's parts
constexpr int kHistoryRowSpacing = 6;   // between the card's lines

QFont historyTitleFont() { return kitFont(TextStyle::callout, {.bold = true}); }
QFont historyTimeFont() { return kitFont(TextStyle::caption2); }
QFont historyMessageFont() { return kitFont(TextStyle::caption); }
QFont historyPathFont() { return kitFont(TextStyle::caption2); }

int historyWrappedHeight(const QFont& font, const QString& text, int width) {
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, std::max(1, width), 100'000), Qt::AlignLeft | Qt::TextWordWrap, text)
        .height();
}

void historyDrawText(QPainter& painter, const QRect& rect, const QFont& font, ColorRole color,
                     const QPalette& palette, int flags, const QString& text) {
    painter.setFont(font);
    painter.setPen(kitColor(color, palette));
    painter.drawText(rect, flags, text);
}

}  // namespace

HistoryRowDelegate::HistoryRowDelegate(QObject* parent) : CardRowDelegate({.padding = 12, .radius = 12}, parent) {}

HistoryRowLayout HistoryRowDelegate::layoutRow(const QModelIndex& index, const QRect& content) {
    HistoryRowLayout layout;
    const QFontMetrics titleMetrics(historyTitleFont());
    const QFontMetrics timeMetrics(historyTimeFont());
    const int topHeight = std::max({kHistorySymbolSize, titleMetrics.height(), timeMetrics.height()});
    const int timeWidth = timeMetrics.horizontalAdvance(index.data(HistoryListModel::TimeTextRole).toString());
    layout.symbol = QRect(content.left(), content.top() + (topHeight - kHistorySymbolSize) / 2, kHistorySymbolSize,
                          kHistorySymbolSize);
    layout.time = QRect(content.right() + 1 - timeWidth, content.top(), timeWidth, topHeight);
    const int titleLeft = layout.symbol.right() + 1 + kHistoryLineSpacing;
    layout.title = QRect(titleLeft, content.top(), std::max(0, layout.time.left() - kHistoryLineSpacing - titleLeft),
                         topHeight);
    int y = content.top() + topHeight + kHistoryRowSpacing;
    const int messageHeight =
        historyWrappedHeight(historyMessageFont(), index.data(HistoryListModel::MessageRole).toString(), content.width());
    layout.message = QRect(content.left(), y, content.width(), messageHeight);
    const QVariant path = index.data(HistoryListModel::PathRole);
    if (path.isValid()) {
        y += messageHeight + kHistoryRowSpacing;
        layout.path = QRect(content.left(), y, content.width(),
                            historyWrappedHeight(historyPathFont(), path.toString(), content.width()));
    }
    return layout;
}

int HistoryRowDelegate::contentHeight(const QStyleOptionViewItem&, const QModelIndex& index, int width) const {
    const HistoryRowLayout layout = layoutRow(index, QRect(0, 0, width, 0));
    return (layout.path.isNull() ? layout.message : layout.path).bottom() + 1;
}

void HistoryRowDelegate::paintContent(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                      const QRect& content) const {
    const HistoryRowLayout layout = layoutRow(index, content);
    const QPalette& palette = option.palette;
    const auto tint = colorRole(StateTint(index.data(HistoryListModel::TintRole).toInt()));
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawPixmap(layout.symbol.topLeft(),
                       SymbolMap::pixmap(index.data(HistoryListModel::SymbolRole).toString(), kHistorySymbolSize,
                                         kitColor(tint, palette), ratio));
    const QFont titleFont = historyTitleFont();
    const QString title = QFontMetrics(titleFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                             layout.title.width());
    historyDrawText(painter, layout.title, titleFont, ColorRole::primaryText, palette, Qt::AlignLeft | Qt::AlignVCenter,
                    title);
    historyDrawText(painter, layout.time, historyTimeFont(), ColorRole::secondaryText, palette,
                    Qt::AlignLeft | Qt::AlignVCenter, index.data(HistoryListModel::TimeTextRole).toString());
    historyDrawText(painter, layout.message, historyMessageFont(), ColorRole::secondaryText, palette,
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, index.data(HistoryListModel::MessageRole).toString());
    if (!layout.path.isNull())
        historyDrawText(painter, layout.path, historyPathFont(), ColorRole::secondaryText, palette,
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                        index.data(HistoryListModel::PathRole).toString());
}

}  // namespace nuvra
