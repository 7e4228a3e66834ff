/*
 * Sets up the table and the grid that show the browser's items, and the panel for an empty list.
 * Both views are read-only and select one item at a time, but only the table starts drags. It
 * notes the pressed column on each press, and startDrag() decides by it. The grid fits its cells
 * to its width on each resize and passes the card width to its delegate. The panel chooses its
 * texts in refresh(), by whether there is a search text.
 */
#include "Views/Browser/BrowserItemViews.h"

#include <QDrag>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Browser/BrowserCardDelegate.h"
#include "Views/Browser/BrowserColumns.h"
#include "Views/Browser/BrowserItemModel.h"
#include "Views/Browser/BrowserSymbols.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainLabel.h"

namespace nuvra {

BrowserTableView::BrowserTableView(QWidget* parent) : QTreeView(parent) {
    setObjectName(QStringLiteral("browser.table"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    // Rows stay in the model's order; a click on the header doesn't sort them.
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(40);
}

// Noted before the base class handles the press. A press on empty space has no valid index and
// gives -1, which startDrag() turns away.
void BrowserTableView::mousePressEvent(QMouseEvent* event) {
    m_pressedColumn = indexAt(event->position().toPoint()).column();
    QTreeView::mousePressEvent(event);
}

// Replaces the base class's drag and ignores the actions it is given. Copy is the only one
// offered, so a drop target can't ask for a move.
void BrowserTableView::startDrag(Qt::DropActions) {
    // Only the name cell is a drag source; the size and date cells are not.
    if (m_pressedColumn != BrowserItemModel::nameColumn || !model()) return;
    // Whichever cell of the row is current, the name cell is the one that carries the drag flag
    // and the item's data.
    const QModelIndex current = currentIndex().siblingAtColumn(BrowserItemModel::nameColumn);
    if (!current.isValid() || !(model()->flags(current) & Qt::ItemIsDragEnabled)) return;
    QMimeData* data = model()->mimeData({current});
    if (!data) return;
    // Made only once there is data. setMimeData() hands the data over to the drag, which owns it
    // from then on.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(
        BrowserLook::itemSymbol(current.data(BrowserItemModel::iconNameRole).toString(), false).pixmap(32, 32));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

BrowserGridView::BrowserGridView(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("browser.grid"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    // Items are laid out 500 at a time with the event loop running in between, so a long list
    // doesn't block the window.
    setLayoutMode(QListView::Batched);
    setBatchSize(500);
    // The gap between cards is already part of the grid cell below, so the view adds none of its
    // own.
    setSpacing(0);
    // A starting size from the least card width; fitColumns() puts the fitted one in its place on
    // a resize.
    setGridSize(QSize(kGridMinCardWidth + kGridSpacing, BrowserCardDelegate::cardHeight + kGridSpacing));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);  // cards are not drag sources
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setContentsMargins(kGridPadding, kGridPadding, kGridPadding, kGridPadding);
}

// The cells are fitted first, so the base class handles the resize with the new grid size already
// set.
void BrowserGridView::resizeEvent(QResizeEvent* event) {
    fitColumns();
    QListView::resizeEvent(event);
}

// The scroll bar's room is taken off whether or not the bar shows, so its coming and going can't
// change the columns. With 800 pixels and a bar of 15 the result is 784.
int BrowserGridView::layoutWidth() const {
    // The list lays its cells out beside room for a scroll bar that may appear, and wraps a cell that
    // reaches its last pixel.
    int width = maximumViewportSize().width() - 1;
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    return width;
}

// The delegate's card width and the grid cell come from the same result and must change together,
// or cards would no longer fill their cells. The cell is the card plus one gap each way. It is set
// only when it differs, which saves a new layout on resizes that leave it alone.
void BrowserGridView::fitColumns() {
    const GridColumns columns = adaptiveGridColumns(layoutWidth());
    if (auto* cards = qobject_cast<BrowserCardDelegate*>(itemDelegate())) cards->setCardWidth(columns.cardWidth);
    const QSize cell(columns.cardWidth + kGridSpacing, BrowserCardDelegate::cardHeight + kGridSpacing);
    if (gridSize() != cell) setGridSize(cell);
}

BrowserEmptyState::BrowserEmptyState(OpenVaultController& openVault, QWidget* parent)
    : QWidget(parent), m_openVault(openVault) {
    setObjectName(QStringLiteral("browser.empty"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    // This stretch and the equal one at the end keep the content centred vertically.
    column->addStretch(1);
    m_symbol = makeTightPlainLabel(this);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_title = makePlainLabel({}, this);
    m_title->setObjectName(QStringLiteral("browser.empty.title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_line = makePlainLabel({}, this);
    m_line->setObjectName(QStringLiteral("browser.empty.line"));
    m_line->setTextFormat(Qt::PlainText);  // holds the search text
    m_line->setAlignment(Qt::AlignCenter);
    m_line->setWordWrap(true);
    m_clear = new PaddedButton(localized("Aramayı Temizle"), this);
    m_clear->setObjectName(QStringLiteral("browser.empty.clear"));
    connect(m_clear, &QPushButton::clicked, this, [this] { m_openVault.search().updateSearchText(QString()); });
    for (QWidget* w : {static_cast<QWidget*>(m_symbol), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_line)})
        column->addWidget(w);
    column->addWidget(m_clear, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // A copy of the palette is changed and given to the two labels alone, so the button keeps its
    // own colours.
    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, BrowserLook::secondary(palette()));
    m_title->setPalette(secondary);
    m_line->setPalette(secondary);
    // Comes last, as it writes to the labels and the button made above.
    refresh();
}

// Searching for "abc" shows the magnifier, the line naming that text and the clear button. Without
// a search the line and the button are hidden, leaving the tray symbol and the title.
void BrowserEmptyState::refresh() {
    // A text of blanks counts as a search.
    const bool searching = !m_openVault.search().searchText().isEmpty();
    m_symbol->setPixmap(
        BrowserLook::symbol(searching ? QStringLiteral("magnifyingglass") : QStringLiteral("tray")).pixmap(36, 36));
    showPlainText(m_title, localized(searching ? "Sonuç bulunamadı" : "Bu klasörde öğe yok"));
    m_line->setVisible(searching);
    showPlainText(m_line, localizedFormat("\"%@\" için eşleşen öğe yok.", m_openVault.search().searchText()));
    m_clear->setVisible(searching);
}

}  // namespace nuvra
