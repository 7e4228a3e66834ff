/*
 * Joins one item model, a table, a card grid, an empty state, a header and a selection bar into
 * the browser widget. The chosen item is remembered by id in m_selection, and both layouts share
 * one selection model, so the choice survives a layout switch and a model reset. Clicks, keys and
 * bar buttons look the item up and pass it to the open, preview or export methods. Engine, session
 * and settings signals come back in through refreshContent, scheduleSelectionBar and
 * closePresentations. The constructor sets the model on the views before it touches header
 * sections or the selection model, which do not exist until then.
 */
#include "Views/Browser/FileListView.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "Core/SettingsStore.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Browser/BrowserCardDelegate.h"
#include "Views/Browser/BrowserColumns.h"
#include "Views/Browser/BrowserEngineSignals.h"
#include "Views/Browser/BrowserHeader.h"
#include "Views/Browser/BrowserItemDelegates.h"
#include "Views/Browser/BrowserItemModel.h"
#include "Views/Browser/BrowserItemViews.h"
#include "Views/Browser/PreviewRouting.h"
#include "Views/Browser/SelectionBar.h"
#include "Views/Browser/VaultItemAccess.h"
#include "Views/Gallery/InRAMGalleryView.h"
#include "Views/Gallery/PreviewWindow.h"
#include "Views/Info/FileInfoView.h"
#include "Views/Kit/Divider.h"

namespace nuvra {

namespace {

constexpr const char* kReadOnlyPreviewModeKey = "readOnlyPreviewMode";

QFrame* divider(QWidget* parent) { return makeDivider(DividerLook::sunken, parent); }

}  // namespace

FileListView::FileListView(const BrowserControllers& controllers, SettingsStore& settings, const ViewServices& services,
                           QWidget* parent)
    : QWidget(parent), m_controllers(controllers), m_settings(settings), m_services(services) {
    setObjectName(QStringLiteral("browser"));
    m_model = new BrowserItemModel(controllers.openVault, this);
    // The model calls back into this widget to ask whether an item may be dragged and for its
    // data; the destructor must therefore clear both callbacks.
    m_model->setDragOut([this](const ArchiveItem& item) { return mayDragOut(item); },
                        [this](const ArchiveItem& item) { return dragMimeData(item); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new BrowserHeader(controllers.openVault, this);
    connect(m_header, &BrowserHeader::displayModePicked, this, &FileListView::setDisplayMode);
    column->addWidget(m_header);
    column->addWidget(divider(this));

    m_barArea = new QScrollArea(this);
    m_barArea->setFrameShape(QFrame::NoFrame);
    m_barArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_barArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar follows the area's width, and with both scroll bars off whatever does not fit is
    // clipped rather than scrolled to.
    m_barArea->setWidgetResizable(true);
    m_bar = new SelectionBar(m_barArea);
    m_barArea->setWidget(m_bar);
    m_barArea->setFixedHeight(m_bar->sizeHint().height());
    // The area has a fixed height, so it must be told whenever the bar grows or shrinks, or the
    // bar would be cut off or leave a gap.
    connect(m_bar, &SelectionBar::heightChanged, m_barArea, [this](int height) { m_barArea->setFixedHeight(height); });
    // The bar's signals carry no item: each handler looks up the selection at the moment of the
    // click, and does nothing if it has left the list.
    connect(m_bar, &SelectionBar::previewRequested, this, [this] {
        if (const auto item = selectedItem()) previewItem(*item);
    });
    connect(m_bar, &SelectionBar::extractAndOpenRequested, this, [this] {
        if (const auto item = selectedItem()) extractAndOpen(*item);
    });
    connect(m_bar, &SelectionBar::exportRequested, this, [this] {
        if (const auto item = selectedItem()) promptExport(*item);
    });
    column->addWidget(m_barArea);
    m_barDivider = divider(this);
    column->addWidget(m_barDivider);

    m_stack = new QStackedWidget(this);
    m_empty = new BrowserEmptyState(controllers.openVault, m_stack);
    m_table = new BrowserTableView(m_stack);
    m_table->setModel(m_model);
    m_table->header()->setSectionResizeMode(BrowserItemModel::nameColumn, QHeaderView::Stretch);
    m_table->header()->setSectionResizeMode(BrowserItemModel::sizeColumn, QHeaderView::Fixed);
    m_table->header()->setSectionResizeMode(BrowserItemModel::dateColumn, QHeaderView::Fixed);
    m_table->header()->resizeSection(BrowserItemModel::sizeColumn, 72);
    m_table->header()->resizeSection(BrowserItemModel::dateColumn, dateColumnWidth(m_table->fontMetrics()));
    // The eye's visibility is worked out afresh from m_selection and the vault's state on each
    // call, so a change to either needs a repaint to show.
    auto* names = new BrowserNameDelegate(
        [this](const QModelIndex& index) {
            const ArchiveItem* item = m_model->itemAt(index.row());
            return item &&
                   showsRowPreviewButton(*item, m_selection == item->id, m_controllers.openVault.isPreviewMode(),
                                         m_controllers.openVault.hasActiveVaultContent());
        },
        m_table);
    m_table->setItemDelegateForColumn(BrowserItemModel::nameColumn, names);
    connect(names, &BrowserNameDelegate::eyeClicked, this, [this](const QModelIndex& index) {
        if (const ArchiveItem* item = m_model->itemAt(index.row())) previewItem(*item);
    });
    m_grid = new BrowserGridView(m_stack);
    m_grid->setModel(m_model);
    m_grid->setModelColumn(BrowserItemModel::nameColumn);
    m_grid->setItemDelegate(new BrowserCardDelegate(m_grid));
    m_grid->fitColumns();
    // Must follow both setModel calls, because setModel gives a view a new selection model of its
    // own and would undo the sharing.
    m_grid->setSelectionModel(m_table->selectionModel());  // one selection for both layouts
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_table);
    m_stack->addWidget(m_grid);
    column->addWidget(m_stack, 1);
    m_stack->installEventFilter(this);

    // One connection serves both layouts through the shared selection model. m_selection changes
    // only when the row yields an item, and the viewport is repainted because the eye button
    // depends on it.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (const ArchiveItem* item = m_model->itemAt(current.row())) m_selection = item->id;
                m_table->viewport()->update();
                scheduleSelectionBar();
            });
    connect(m_table, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        const ArchiveItem* item = m_model->itemAt(index.row());
        // In the table a double click on the size or date column opens nothing; the grid shows a
        // single column and needs no such check.
        if (item && index.column() == BrowserItemModel::nameColumn) openItem(*item);
    });
    connect(m_grid, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const ArchiveItem* item = m_model->itemAt(index.row())) openItem(*item);
    });
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_table), static_cast<QAbstractItemView*>(m_grid)}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& position) { showContextMenu(view, position); });
        // Keys arrive at the view itself and mouse presses at its viewport, so eventFilter has to
        // be installed on both.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    // A reset empties the selection model and may change whether there are rows, so the choice is
    // found again by id and then the page to show is picked.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        restoreSelection();
        refreshContent();
    });
    connectEngineRefresh(controllers.openVault, controllers.operations, controllers.recovery, this, [this] {
        m_empty->refresh();
        scheduleSelectionBar();
    });
    // Locking and, below, the end of preview mode both close whatever still shows vault content
    // outside the list.
    connect(&controllers.session, &SessionController::isLockedByInactivityChanged, this, [this] {
        if (m_controllers.session.isLockedByInactivity()) closePresentations();
    });
    connect(&controllers.openVault, &OpenVaultController::isPreviewModeChanged, this, [this] {
        if (!m_controllers.openVault.isPreviewMode()) closePresentations();
    });
    // The signal also follows this widget's own write in setDisplayMode, so the handler must cope
    // with a mode that is already in place.
    connect(&settings, &SettingsStore::changed, this, [this](const QString& key) {
        if (key == QLatin1String(kDefaultBrowserDisplayModeKey)) followStoredDisplayMode();
        if (key == QLatin1String(kReadOnlyPreviewModeKey)) scheduleSelectionBar();
    });
    // Up one folder from anywhere in the browser, as file managers do; the search field keeps its keys.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::ALT | Qt::Key_Left),
                                     QKeySequence(Qt::ALT | Qt::Key_Up)}) {
        auto* up = new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(up, &QShortcut::activated, this, [this] {
            if (!qobject_cast<QLineEdit*>(QApplication::focusWidget())) m_header->goToParentFolder();
        });
    }
    // These calls write to the header, the stack and the bar, so they come after everything is
    // built.
    followStoredDisplayMode();
    refreshContent();
    // Called directly rather than scheduled, so that with nothing selected the band is explicitly
    // hidden before the widget first shows; otherwise it would appear along with its parent.
    refreshSelectionBar();
}

FileListView::~FileListView() {
    // The views outlive this part of the object (QWidget's destructor hides and relays them out): the
    // model must not call back into it.
    m_model->setDragOut({}, {});
    closePresentations();
}

InRAMGalleryView* FileListView::gallery() const { return m_gallery; }
PreviewWindow* FileListView::previewWindow() const { return m_previewWindow; }
FileInfoView* FileListView::infoView() const { return m_infoView; }

bool FileListView::readOnlyPreviewMode() const {
    // A setting that was never stored counts as off.
    return m_settings.boolValue(QLatin1String(kReadOnlyPreviewModeKey)).value_or(false);
}

// Applies the stored mode without comparing it to the current one, so displayModeChanged is
// emitted even when the mode stays the same; listeners must tolerate repeats.
void FileListView::followStoredDisplayMode() {
    const BrowserDisplayMode mode =
        browserDisplayModeForStoredText(m_settings.textValue(QLatin1String(kDefaultBrowserDisplayModeKey)));
    m_displayMode = mode;
    m_header->setDisplayMode(mode);
    refreshContent();
    emit displayModeChanged(mode);
}

void FileListView::setDisplayMode(BrowserDisplayMode mode) {
    // The stored default follows; its change signal brings the same mode back, which ends the exchange.
    m_settings.setValue(QLatin1String(kDefaultBrowserDisplayModeKey), rawValue(mode));
    // If the store reports the change during setValue, followStoredDisplayMode has already applied
    // the mode and this test is false. Otherwise, for instance when no change is reported, the
    // mode is applied here.
    if (m_displayMode != mode) {
        m_displayMode = mode;
        m_header->setDisplayMode(mode);
        refreshContent();
        emit displayModeChanged(mode);
    }
}

void FileListView::refreshContent() {
    // Emptiness outranks the layout: with no rows the empty state shows in grid mode too, and the
    // chosen layout returns with the first row.
    QWidget* shown = m_model->rowCount() == 0                    ? static_cast<QWidget*>(m_empty)
                     : m_displayMode == BrowserDisplayMode::grid ? static_cast<QWidget*>(m_grid)
                                                                 : static_cast<QWidget*>(m_table);
    m_stack->setCurrentWidget(shown);
}

// An empty optional clears the choice. An id that is not in the list is still remembered, and the
// row is selected after a later model reset brings it in.
void FileListView::select(const std::optional<QString>& id) {
    m_selection = id;
    restoreSelection();
    scheduleSelectionBar();
}

// Returns a copy, so callers can keep the item while a model reset replaces the rows. The result
// is empty both when nothing is chosen and when the chosen id is not listed at present.
std::optional<ArchiveItem> FileListView::selectedItem() const {
    if (!m_selection) return std::nullopt;
    const int row = m_model->rowOfId(*m_selection);
    if (row < 0) return std::nullopt;
    return *m_model->itemAt(row);
}

void FileListView::restoreSelection() {
    // A selection that left the list is kept, unshown, until its item comes back.
    const std::optional<QString> wanted = m_selection;
    const int row = wanted ? m_model->rowOfId(*wanted) : -1;
    QItemSelectionModel* selection = m_table->selectionModel();
    if (row < 0) {
        selection->clear();
    } else {
        selection->setCurrentIndex(m_model->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Both calls above can run the currentRowChanged handler, which writes m_selection, so the
    // remembered id is put back afterwards.
    m_selection = wanted;
    scheduleSelectionBar();
}

// Height left for rows once the column titles and the frame's two edges are taken off: a stack of
// 400 with titles of 24 and a frame of 1 leaves 374. It starts from the stack, so it does not
// depend on the table being the page shown.
int FileListView::listRowsHeight() const {
    const int titles = m_table->header()->isHidden() ? 0 : m_table->header()->sizeHint().height();
    return m_stack->height() - titles - 2 * m_table->frameWidth();
}

int FileListView::listRowHeight() const {
    const int measured = m_table->model()->rowCount() > 0 ? m_table->sizeHintForRow(0) : -1;
    // An empty list has no row to measure, so the height is estimated from the font: a font height
    // of 16 gives 24.
    return measured > 0 ? measured : m_table->fontMetrics().height() + 8;
}

void FileListView::scheduleSelectionBar() { m_selectionBarRefresh->schedule(); }

// Brings the band in line with the current selection and vault state. Only opening a hidden band
// is ever delayed; hiding it or refreshing an open one happens at once.
void FileListView::refreshSelectionBar() {
    const std::optional<ArchiveItem> item = selectedItem();
    const bool shown = m_controllers.openVault.isPreviewMode() && item;
    // The band opens above the rows and pushes them down: after a click it waits until a double click can
    // no longer come, so that the second click lands on the row the first one chose.
    if (shown && m_barArea->isHidden() && m_lastPointerPress.isValid()) {
        // With an interval of 400 ms and a press 150 ms ago, 250 ms remain and the timer fires
        // after 251. A press older than the interval gives a negative wait and the band opens
        // straight away.
        const qint64 wait = QApplication::doubleClickInterval() - m_lastPointerPress.elapsed();
        if (wait > 0) {
            // The timer asks for a new refresh instead of opening the band itself, so the
            // selection and the vault's state are read again, and a newer press starts another
            // wait.
            QTimer::singleShot(int(wait) + 1, this, &FileListView::scheduleSelectionBar);
            return;
        }
    }
    m_barArea->setVisible(shown);
    m_barDivider->setVisible(shown);
    m_bar->setVisible(shown);
    // Past this point the item is known to hold a value, since shown requires it.
    if (!shown) return;
    m_bar->present(*item,
                   selectionBarState(*item, m_controllers.openVault.hasActiveVaultContent(), readOnlyPreviewMode(),
                                     VaultItemAccess::isExtractedToTemporaryFolder(m_controllers.openVault, *item)));
}

bool FileListView::eventFilter(QObject* watched, QEvent* event) {
    // Restarts the clock that refreshSelectionBar reads. The second press of a double click
    // arrives as a different event type, so the wait counts from the first one. The press itself
    // is not consumed and still selects the row.
    if (event->type() == QEvent::MouseButtonPress && (watched == m_table->viewport() || watched == m_grid->viewport()))
        m_lastPointerPress.start();
    if (event->type() == QEvent::Resize && watched == m_stack) emit rowsAreaResized();
    // Space, "r" and Return act only while the table or the grid has the focus: typing elsewhere never previews.
    if (event->type() == QEvent::KeyPress && (watched == m_table || watched == m_grid)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter carries the keypad modifier, so that one is masked out; with Shift,
        // Ctrl or Alt held the key goes on to the view.
        if (isReturn && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // What a double click does: a folder opens, a file is previewed.
            if (const std::optional<ArchiveItem> item = selectedItem()) openItem(*item);
            // Consumed even with nothing selected, so the view does not handle Return as well.
            return true;
        }
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Space || key->key() == Qt::Key_R)) {
            const std::optional<ArchiveItem> item = selectedItem();
            const ArchiveItem* selected = item ? &*item : nullptr;
            // Both checks must answer false for a null item, because the optional is dereferenced
            // right after them.
            const bool previews = key->key() == Qt::Key_Space
                                      ? spaceKeyPreviews(selected)
                                      : rKeyPreviews(selected, m_controllers.openVault.hasActiveVaultContent());
            if (previews) previewItem(*item);
            // Consumed whether or not a preview opens; otherwise the view would go on to use the
            // key for its own selection or type-ahead search.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The position is in viewport coordinates, which is why it serves indexAt as it is and is mapped
// to the screen through the viewport. A click on empty space opens no menu.
void FileListView::showContextMenu(QWidget* view, const QPoint& position) {
    const auto* itemView = static_cast<QAbstractItemView*>(view);
    const QModelIndex index = itemView->indexAt(position);
    const ArchiveItem* item = m_model->itemAt(index.row());
    if (!index.isValid() || !item) return;
    if (view == m_grid) select(item->id);
    QMenu* menu = itemContextMenu(*item, this);
    // popup returns at once, so the menu has to outlive this method; it deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(itemView->viewport()->mapToGlobal(position));
}

// Closes the gallery, the preview window and the info window, skipping those that are not open. It
// runs on an inactivity lock, at the end of preview mode and on destruction, so it must work with
// any combination of them present.
void FileListView::closePresentations() {
    if (m_gallery) m_gallery->closeAndForget();
    if (m_previewWindow) m_previewWindow->close();
    if (m_infoView) m_infoView->close();
}

}  // namespace nuvra
