#pragma once

#include <QStyledItemDelegate>
#include <optional>

#include "Views/Kit/KitColors.h"

namespace nuvra {

// Where a card row sits in its list: `outer` around the whole column (as the scrolling column's
// margins), `gap` between two cards, `padding` inside a card and its corner `radius`.
struct CardRowInsets {
    int outer = 16;
    int gap = 10;
    int padding = 12;
    int radius = 12;
};

// The base of the delegates that paint a list's rows as cards: it owns the insets, the card's
// background and the focus ring of the current row; a subclass measures and paints what is inside.
class CardRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CardRowDelegate(CardRowInsets insets, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const final;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const final;

    // The card within the row's rectangle, and the content within the card's padding.
    QRect cardRect(const QRect& rowRect, const QModelIndex& index) const;
    QRect contentRect(const QRect& rowRect, const QModelIndex& index) const;
    // The width the content of a row of the view gets.
    int contentWidth(const QStyleOptionViewItem& option) const;
    // A left click at `pos` in the row: true when a target painted there (a button) took it.
    virtual bool clickAt(const QModelIndex& index, const QRect& rowRect, const QPoint& pos);

protected:
    virtual int contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index, int width) const = 0;
    virtual void paintContent(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                              const QRect& content) const = 0;
    virtual std::optional<ColorRole> cardTint(const QModelIndex&) const { return std::nullopt; }

private:
    int rowWidth(const QStyleOptionViewItem& option) const;
    CardRowInsets m_insets;
};

}  // namespace nuvra
