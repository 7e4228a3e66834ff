#pragma once

#include <QCoroTask>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "Models/ArchiveItem.h"
#include "Views/Browser/BrowserControllers.h"
#include "Views/Browser/BrowserDisplayMode.h"
#include "Views/Kit/RefreshCoalescer.h"
#include "Views/Kit/ViewServices.h"

class QMenu;
class QMimeData;
class QScrollArea;
class QStackedWidget;

namespace nuvra {

class BrowserEmptyState;
class BrowserGridView;
class BrowserHeader;
class BrowserItemModel;
class BrowserTableView;
class FileInfoView;
class InRAMGalleryView;
class PreviewWindow;
class SelectionBar;
class SettingsStore;

// The file browser of the main window's workspace (placed there in place of the drop zone while there is
// something to browse): the staging list, or the current folder of the open vault, as a table or a grid
// over one model of the engine's filtered items. It presents the in-memory gallery, the preview window
// and the file information itself, and closes all three when the vault is locked.
class FileListView : public QWidget {
    Q_OBJECT

public:
    // `services` gives the folder panel of the export (tests pass a fake).
    FileListView(const BrowserControllers& controllers, SettingsStore& settings, const ViewServices& services,
                 QWidget* parent = nullptr);
    ~FileListView() override;

    BrowserDisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(BrowserDisplayMode mode);
    const std::optional<QString>& selection() const { return m_selection; }
    void select(const std::optional<QString>& id);
    std::optional<ArchiveItem> selectedItem() const;

    void previewItem(const ArchiveItem& item);
    QCoro::Task<> promptExport(ArchiveItem item);
    void quickLookItem(const ArchiveItem& item);
    void extractAndOpen(const ArchiveItem& item);
    void openItem(const ArchiveItem& item);
    // The item's context menu (owned by the caller).
    QMenu* itemContextMenu(const ArchiveItem& item, QWidget* parent);
    // What a drag of the item carries; nothing for what may not leave.
    QMimeData* dragMimeData(const ArchiveItem& item);
    bool mayDragOut(const ArchiveItem& item) const;

    // What is presented now (tests and the main window).
    InRAMGalleryView* gallery() const;
    PreviewWindow* previewWindow() const;
    FileInfoView* infoView() const;
    BrowserItemModel* model() const { return m_model; }
    BrowserHeader* header() const { return m_header; }
    // The height the list's rows get now (below its column titles), and one row's height.
    int listRowsHeight() const;
    int listRowHeight() const;

signals:
    void displayModeChanged(nuvra::BrowserDisplayMode mode);
    // The rows' area changed its height (the selection bar's band opened or closed, or the view resized).
    void rowsAreaResized();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool readOnlyPreviewMode() const;
    void followStoredDisplayMode();
    void refreshContent();
    void scheduleSelectionBar();
    void refreshSelectionBar();
    void restoreSelection();
    void showContextMenu(QWidget* view, const QPoint& position);
    void presentGallery(const ArchiveItem& item);
    void presentPreviewWindow(const QString& file);
    void presentInfo(const ArchiveItem& item);
    void removeFromStaging(const ArchiveItem& item);
    void openStagedItem(const ArchiveItem& item);
    void closePresentations();

    BrowserControllers m_controllers;
    SettingsStore& m_settings;
    BrowserItemModel* m_model = nullptr;
    BrowserHeader* m_header = nullptr;
    QScrollArea* m_barArea = nullptr;
    QWidget* m_barDivider = nullptr;
    SelectionBar* m_bar = nullptr;
    QStackedWidget* m_stack = nullptr;
    BrowserEmptyState* m_empty = nullptr;
    BrowserTableView* m_table = nullptr;
    BrowserGridView* m_grid = nullptr;
    std::optional<QString> m_selection;
    QElapsedTimer m_lastPointerPress;  // the last press on the rows or cards
    BrowserDisplayMode m_displayMode = BrowserDisplayMode::list;
    // Engine changes come in bursts: one rebuild of the bar per event-loop turn.
    RefreshCoalescer* m_selectionBarRefresh = new RefreshCoalescer(this, [this] { refreshSelectionBar(); });
    ViewServices m_services;
    QPointer<InRAMGalleryView> m_gallery;
    QPointer<PreviewWindow> m_previewWindow;
    QPointer<FileInfoView> m_infoView;
};

}  // namespace nuvra
