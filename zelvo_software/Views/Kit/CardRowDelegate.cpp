/*
 * Lays out and paints each list row as a card, leaving the measuring and drawing of its content to
 * a subclass. sizeHint asks contentHeight for the height at contentWidth and adds the padding and
 * the margins around the card. paint takes the same margins off again through cardRect and
 * contentRect, so the content gets back the height it asked for. Both take the width from
 * rowWidth, so text wraps alike when measured and when painted.
 */
#include "Views/Kit/CardRowDelegate.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include "Views/Kit/CardPainting.h"

namespace nuvra {
namespace {

constexpr double kCardFocusRingWidth = 2.0;

bool isLastCardRow(const QModelIndex& index) {
    return index.row() == index.model()->rowCount(index.parent()) - 1;
}

}  // namespace

CardRowDelegate::CardRowDelegate(CardRowInsets insets, QObject* parent)
    : QStyledItemDelegate(parent), m_insets(insets) {}

int CardRowDelegate::rowWidth(const QStyleOptionViewItem& option) const {
    // The view's viewport decides: the option's rectangle is not set while the list measures.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) return view->viewport()->width();
    return option.rect.width();
}

// With the default insets a 400-pixel viewport leaves 400 - 32 - 24 = 344; a viewport narrower
// than the insets gives 0, not a negative width.
int CardRowDelegate::contentWidth(const QStyleOptionViewItem& option) const {
    return std::max(0, rowWidth(option) - 2 * m_insets.outer - 2 * m_insets.padding);
}

// The first row carries the outer margin above and the last one below; the others leave only the
// gap under them. With the defaults, three rows have 16/10, 0/10 and 0/16 above and below.
QRect CardRowDelegate::cardRect(const QRect& rowRect, const QModelIndex& index) const {
    const int top = index.row() == 0 ? m_insets.outer : 0;
    const int bottom = isLastCardRow(index) ? m_insets.outer : m_insets.gap;
    return rowRect.adjusted(m_insets.outer, top, -m_insets.outer, -bottom);
}

QRect CardRowDelegate::contentRect(const QRect& rowRect, const QModelIndex& index) const {
    const int p = m_insets.padding;
    return cardRect(rowRect, index).adjusted(p, p, -p, -p);
}

bool CardRowDelegate::clickAt(const QModelIndex&, const QRect&, const QPoint&) { return false; }

QSize CardRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // These margins must match cardRect's, or the content is painted into a different height than
    // was measured.
    const int top = index.row() == 0 ? m_insets.outer : 0;
    const int bottom = isLastCardRow(index) ? m_insets.outer : m_insets.gap;
    const int height = contentHeight(option, index, contentWidth(option)) + 2 * m_insets.padding;
    return {rowWidth(option), top + height + bottom};
}

void CardRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QRect row = option.rect;
    row.setWidth(rowWidth(option));
    const QRect card = cardRect(row, index);
    paintCardBackground(*painter, QRectF(card), m_insets.radius, option.palette, cardTint(index));
    // The current row's ring shows once the keyboard moves the focus, as the style's focus frames do.
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Half the pen's width, here 1, keeps the whole ring inside the card, where the
        // neighbouring row cannot paint over it.
        const double inset = kCardFocusRingWidth / 2;
        QPainterPath ring;
        ring.addRoundedRect(QRectF(card).adjusted(inset, inset, -inset, -inset), m_insets.radius, m_insets.radius);
        painter->setPen(QPen(kitColor(ColorRole::accent, option.palette), kCardFocusRingWidth));
        painter->drawPath(ring);
        painter->restore();
    }
    painter->save();
    paintContent(*painter, option, index, contentRect(row, index));
    painter->restore();
}

}  // namespace nuvra
