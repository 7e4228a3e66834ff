/*
 * Paints and sizes rows whose line may wrap, leaving any index with an empty count role to the
 * standard delegate. paint() and sizeHint() both build the line through shownLine() and wrap it
 * with the same flags in the item's font, so the height reserved suits the text drawn. A change to
 * the text, font or flags on one side has to be made on the other too.
 */
#include "Views/Wizard/AuditGroupDelegate.h"

#include <QTreeView>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <climits>

namespace nuvra {

namespace {
constexpr int kWrapFlags = int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
// Above and below the wrapped lines, as the style keeps around a one-line row's text.
constexpr int kLineMargin = 3;
}  // namespace

AuditGroupDelegate::AuditGroupDelegate(int actionRole, int countRole, QObject* parent)
    : QStyledItemDelegate(parent), m_actionRole(actionRole), m_countRole(countRole) {}

QString AuditGroupDelegate::shownLine(const QString& action, const QString& count) {
    return action + QStringLiteral(" · ") + count;
}

int AuditGroupDelegate::wrappedHeight(const QFontMetrics& metrics, const QString& line, int width) {
    // The width is held at 1 or more because a narrow view can leave zero or less once the margins
    // are taken off. The height is a bound far beyond real text, and halving INT_MAX leaves
    // headroom for sums made with it.
    return metrics.boundingRect(QRect(0, 0, std::max(1, width), INT_MAX / 2), kWrapFlags, line).height();
}

void AuditGroupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString count = index.data(m_countRole).toString();
    if (count.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's own background and selection, then the line over it.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString action = index.data(m_actionRole).toString();
    // Without text the style draws the row but no words; otherwise its own one-line version would
    // show beneath the wrapped one.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    painter->save();
    painter->setFont(item.font);
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(text, kWrapFlags, shownLine(action, count));
    painter->restore();
}

QSize AuditGroupDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QSize plain = QStyledItemDelegate::sizeHint(option, index);
    const QString count = index.data(m_countRole).toString();
    if (count.isEmpty()) return plain;
    // A group row spans the view: its line wraps to the width the view shows.
    const auto* view = qobject_cast<const QTreeView*>(option.widget);
    const int room = view ? view->viewport()->width() - view->indentation() : option.rect.width();
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // The style insets an item's text by this much on each side, so the wrap width loses it twice:
    // a frame margin of 2 gives 2 * (2 + 1) = 6, and a room of 600 wraps at 594.
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1);
    const QString line = shownLine(index.data(m_actionRole).toString(), count);
    const int height = wrappedHeight(QFontMetrics(item.font), line, room - margins) + 2 * kLineMargin;
    // The plain hint is the floor: text wrapped to 32 pixels asks for 32 + 2 * 3 = 38, and a
    // taller plain hint would win.
    return {plain.width(), std::max(plain.height(), height)};
}

}  // namespace nuvra
