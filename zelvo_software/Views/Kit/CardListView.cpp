/*
 * A list of card rows that either scrolls by itself or, with setFitsContents, grows as tall as its
 * rows inside a surrounding scroll area. In the fitted mode the size hints follow the height of
 * the contents, and wheel movement and the current row are passed on to that outer area. Clicks
 * and the Return key end in rowTriggered, context menus in rowMenuRequested; the list itself acts
 * on neither. A click counts only if press and release agree, so the two mouse handlers share
 * m_pressed.
 */
#include "Views/Kit/CardListView.h"

#include "Views/Kit/CardRowDelegate.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace nuvra {

CardListView::CardListView(QWidget* parent) : QListView(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(20);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(false);
    setMouseTracking(true);
    // The rows are cards on the window's background, as in a scrolling column.
    viewport()->setBackgroundRole(QPalette::Window);
    setBackgroundRole(QPalette::Window);
}

void CardListView::setFitsContents(bool fits) {
    m_fitsContents = fits;
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // With a fixed policy the layout gives the list exactly its hinted height, which sizeHint()
    // takes from the rows.
    setSizePolicy(QSizePolicy::Preferred, fits ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    updateGeometry();
}

QSize CardListView::sizeHint() const {
    if (!m_fitsContents) return QListView::sizeHint();
    return {QListView::sizeHint().width(), contentsSize().height() + 2 * frameWidth()};
}

QSize CardListView::minimumSizeHint() const {
    if (!m_fitsContents) return QListView::minimumSizeHint();
    // As high as the size hint, so a tight layout cannot squeeze the list: with its scroll bar
    // off, the rows cut off would be out of reach.
    return {QListView::minimumSizeHint().width(), sizeHint().height()};
}

void CardListView::updateGeometries() {
    QListView::updateGeometries();
    // Only a changed height is announced. updateGeometry() makes the outer layout run again, which
    // can resize the list and lead back here; the stored height ends that circle.
    if (!m_fitsContents || contentsSize().height() == m_fittedHeight) return;
    m_fittedHeight = contentsSize().height();
    updateGeometry();
}

void CardListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    if (!m_fitsContents || !current.isValid()) return;
    // The column scrolls, not the list: it brings the current row into sight.
    if (QScrollArea* column = enclosingColumn()) {
        const QRect row = visualRect(current);
        // ensureVisible() expects coordinates of the scrolled widget, while visualRect() gives
        // those of this list's viewport.
        const QPoint centre = viewport()->mapTo(column->widget(), row.center());
        // The margin of half a row plus one brings the whole row into view, not just its centre:
        // for a row 60 high, 31 pixels above and below.
        column->ensureVisible(centre.x(), centre.y(), 0, row.height() / 2 + 1);
    }
}

void CardListView::keyPressEvent(QKeyEvent* event) {
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && event->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
        // Taken here: the sheet's default button must not close it as well.
        emit rowTriggered(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void CardListView::mousePressEvent(QMouseEvent* event) {
    // Any button but the left one clears the remembered row, so its release cannot count as a
    // click.
    m_pressed = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : QModelIndex();
    QListView::mousePressEvent(event);
}

void CardListView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    // Press and release must be on the same row: dragging to another row, or off the rows,
    // triggers nothing. Compared before m_pressed is reset below.
    const bool click = event->button() == Qt::LeftButton && index.isValid() && index == m_pressed;
    m_pressed = QModelIndex();
    QListView::mouseReleaseEvent(event);
    if (!click) return;
    // A button painted in the row answers its own click.
    if (auto* delegate = qobject_cast<CardRowDelegate*>(itemDelegateForIndex(index));
        delegate && delegate->clickAt(index, visualRect(index), at))
        return;
    // Reached when the delegate is of another kind or did not take the click itself.
    emit rowTriggered(index);
}

// In the fitted mode without a surrounding scroll area the event is ignored, which lets Qt offer
// it to the parent widget.
void CardListView::wheelEvent(QWheelEvent* event) {
    if (!m_fitsContents) {
        QListView::wheelEvent(event);
        return;
    }
    // A list as tall as its rows has nothing to scroll: the column around it takes the wheel.
    if (QScrollArea* column = enclosingColumn())
        QCoreApplication::sendEvent(column->verticalScrollBar(), event);
    else
        event->ignore();
}

QScrollArea* CardListView::enclosingColumn() const {
    // The nearest scroll area wins. One without a widget is passed over, so callers can use
    // column->widget() without a test; null means the list stands in no such area.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* column = qobject_cast<QScrollArea*>(up); column && column->widget()) return column;
    return nullptr;
}

void CardListView::contextMenuEvent(QContextMenuEvent* event) {
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    // A menu opened by the keyboard belongs to the current row, wherever the pointer is, and is
    // placed at that row's centre. With no row to act on, the base class handles the event.
    const QModelIndex index = fromKeyboard ? currentIndex() : indexAt(event->pos());
    if (!index.isValid()) {
        QListView::contextMenuEvent(event);
        return;
    }
    const QRect row = visualRect(index);
    const QPoint at = fromKeyboard ? viewport()->mapToGlobal(row.center()) : event->globalPos();
    emit rowMenuRequested(index, at);
    event->accept();
}

void CardListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // The rows' heights follow the width; the list view itself only re-measures after a pause.
    if (event->size().width() != event->oldSize().width()) doItemsLayout();
}

}  // namespace nuvra
