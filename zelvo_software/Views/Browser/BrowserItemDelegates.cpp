/*
 * Draws the table's name cell and handles clicks on the eye in it. paint() lets the style draw the
 * background, then places the symbol, the name, the snippet and the eye by hand. editorEvent()
 * asks the same eye rule and the same eyeRect() as paint(), so the eye is clickable exactly where
 * it is drawn. paint() and sizeHint() both take an empty snippet as the sign of a one-line cell.
 */
#include "Views/Browser/BrowserItemDelegates.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "Views/Browser/BrowserItemModel.h"
#include "Views/Browser/BrowserSymbols.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {

BrowserNameDelegate::BrowserNameDelegate(EyeRule showsEye, QObject* parent)
    : QStyledItemDelegate(parent), m_showsEye(std::move(showsEye)) {}

// A 14-pixel square, centred vertically. In a cell 22 high from y 0, center().y() is 10, so the
// symbol covers y 3 to 16.
QRect BrowserNameDelegate::symbolRect(const QRect& cell) {
    return QRect(cell.left() + 4, cell.center().y() - 7, 14, 14);
}

// right() is the cell's last pixel, not one past it. In a cell 200 wide from x 0 it is 199, so the
// eye covers x 179 to 194.
QRect BrowserNameDelegate::eyeRect(const QRect& cell) {
    return QRect(cell.right() - 20, cell.center().y() - 8, 16, 16);
}

void BrowserNameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // initStyleOption() has just filled in the text and icon. They are emptied so that the style
    // draws only what lies behind them; otherwise the name would be painted twice.
    background.text.clear();
    background.icon = QIcon();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    painter->save();
    const QRect cell = option.rect.adjusted(4, 0, -4, 0);
    const bool selected = option.state & QStyle::State_Selected;
    const QString iconName = index.data(BrowserItemModel::iconNameRole).toString();
    const QRect symbolPlace = symbolRect(option.rect);
    if (selected) {
        // The selected row's fill is the accent, a folder's own blue: its symbol takes the selection's
        // text colour there, as the eye does.
        painter->drawPixmap(symbolPlace, SymbolMap::pixmap(iconName, symbolPlace.width(),
                                                           option.palette.color(QPalette::HighlightedText),
                                                           painter->device()->devicePixelRatioF()));
    } else {
        BrowserLook::itemSymbol(iconName, index.data(BrowserItemModel::isDirectoryRole).toBool())
            .paint(painter, symbolPlace);
    }
    const bool eye = m_showsEye && m_showsEye(index);
    // The text starts 27 pixels from the cell's left edge, 4 of margin and 23 for the symbol. With
    // an eye it ends at right() - 28, short of the eye's start at right() - 20.
    QRect text = cell.adjusted(16 + 7, 2, eye ? -24 : 0, -2);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QString snippet = index.data(BrowserItemModel::snippetRole).toString();
    const QFont nameFont = option.font;
    const QFontMetrics nameMetrics(nameFont);
    painter->setFont(nameFont);
    const QString name = nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, text.width());
    if (snippet.isEmpty()) {
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
    } else {
        painter->drawText(QRect(text.left(), text.top(), text.width(), nameMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, name);
        const QFont small = BrowserLook::scaledFont(nameFont, 0.8);
        painter->setFont(small);
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                                 : BrowserLook::secondary(option.palette));
        painter->drawText(
            QRect(text.left(), text.top() + nameMetrics.height() + 2, text.width(), QFontMetrics(small).height()),
            Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(small).elidedText(snippet, Qt::ElideRight, text.width()));
    }
    if (eye) {
        // The eye shows only on the selected row, whose fill is the accent itself: there it takes the
        // selection's text colour, as the name beside it does.
        const QColor tint =
            selected ? option.palette.color(QPalette::HighlightedText) : BrowserLook::accent(option.palette);
        const QRect place = eyeRect(option.rect);
        painter->drawPixmap(place, SymbolMap::pixmap(QStringLiteral("eye"), place.width(), tint,
                                                     painter->device()->devicePixelRatioF()));
    }
    painter->restore();
}

// Allows one or two lines of the name's font plus 8 pixels, and at least 22. With a line height of
// 16 that is 24 without a snippet and 40 with one. The snippet is drawn smaller than the line
// counted for it.
QSize BrowserNameDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics metrics(option.font);
    const int lines = index.data(BrowserItemModel::snippetRole).toString().isEmpty() ? 1 : 2;
    return QSize(180, std::max(22, lines * metrics.height() + 8));
}

bool BrowserNameDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    // The type is tested first, as only a mouse event may be cast to QMouseEvent below. Returning
    // true marks the click as handled, so the base class doesn't see it.
    if (event->type() == QEvent::MouseButtonRelease && m_showsEye && m_showsEye(index)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && eyeRect(option.rect).contains(mouse->position().toPoint())) {
            emit eyeClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace nuvra
