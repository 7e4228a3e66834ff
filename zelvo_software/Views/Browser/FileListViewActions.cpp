// What the browser does with one item: the preview routing, the export panel, the preview window through
// a temporary copy, opening, the item menu and drag-out.

#include <QCoroFuture>
#include <QCoroTask>
#include <QMenu>

#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Session/SessionController.h"
#include "Platform/WorkspaceServices.h"
#include "Views/Browser/FileListView.h"
#include "Views/Browser/ItemMenuEntries.h"
#include "Views/Browser/LazyVaultFileMimeData.h"
#include "Views/Browser/PreviewRouting.h"
#include "Views/Browser/VaultItemAccess.h"
#include "Views/Gallery/InRAMGalleryView.h"
#include "Views/Gallery/PreviewWindow.h"
#include "Views/Info/FileInfoView.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/WindowSheets.h"

namespace nuvra {

// The route is chosen once by routePreview from the item, the vault's content and read-only mode;
// the switch only carries it out. Both refusals share a branch because readOnlyRefusal picks the
// text from the route itself.
void FileListView::previewItem(const ArchiveItem& item) {
    const PreviewRoute route =
        routePreview(item, m_controllers.openVault.hasActiveVaultContent(), readOnlyPreviewMode());
    switch (route) {
        case PreviewRoute::ignore:
            return;
        case PreviewRoute::gallery:
            // The gallery is built on this controller, so its items are prepared first; the
            // fallback in quickLookItem keeps the same order.
            VaultItemAccess::prepareGalleryItems(m_controllers.openVault, item);
            presentGallery(item);
            return;
        case PreviewRoute::quickLook:
            quickLookItem(item);
            return;
        case PreviewRoute::refuseLargeReadOnly:
        case PreviewRoute::refuseKindReadOnly: {
            const ReadOnlyRefusal refusal = readOnlyRefusal(route);
            m_controllers.operations.presentAlert(QString::fromUtf8(refusal.title), QString::fromUtf8(refusal.message));
            return;
        }
    }
}

// The item is taken by value: the coroutine goes on after the folder dialog, when a caller's
// reference may be gone.
QCoro::Task<> FileListView::promptExport(ArchiveItem item) {
    if (readOnlyPreviewMode()) {
        const ReadOnlyRefusal refusal = readOnlyExportRefusal();
        m_controllers.operations.presentAlert(QString::fromUtf8(refusal.title), QString::fromUtf8(refusal.message));
        co_return;
    }
    if (!m_services.fileDialogs) co_return;
    const QString message = localized(item.isDirectory ? "Klasörün dışa aktarılacağı hedef klasörü seçin"
                                                       : "Dosyanın dışa aktarılacağı hedef klasörü seçin");
    // Both guards are set up before the wait, so that a browser destroyed or a vault locked while
    // the dialog is open is noticed afterwards.
    const QPointer<FileListView> self(this);
    const LockWatch lock(this);
    QCoro::Task<std::optional<QString>> asking = m_services.fileDialogs->chooseFolder(this, message);
    const std::optional<QString> folder = co_await asking;
    // The browser's own pointer is tested first, since the export below reads m_controllers
    // through it. A dialog ended without a folder, or with an empty one, exports nothing and shows
    // no alert.
    if (!self || !folder || folder->isEmpty() || lock.lockedSince()) co_return;
    VaultItemAccess::exportItem(m_controllers.openVault, item, *folder);
}

namespace {

// The continuation runs only while the browser is still there.
QCoro::Task<> showTemporaryCopy(QPointer<FileListView> view, QPointer<OpenVaultController> openVault, ArchiveItem item,
                                std::function<void(FileListView&, const std::optional<QString>&)> then) {
    if (!openVault) co_return;
    // Tasks are named before their await: g++ 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<std::optional<QString>> copying = VaultItemAccess::materializeTemporaryCopy(*openVault, item);
    const std::optional<QString> file = co_await copying;
    // The continuation also runs when no file was made, with an empty optional, so the caller
    // decides what a failed copy leads to.
    if (view) then(*view, file);
}

// Holds only the guarded controller and its own copy of the item, so opening does not depend on
// the browser still being there.
QCoro::Task<> openCopy(QPointer<OpenVaultController> openVault, ArchiveItem item) {
    if (!openVault) co_return;
    QCoro::Task<> opening = VaultItemAccess::openWithDefaultApp(*openVault, item);
    co_await opening;
}

}  // namespace

void FileListView::quickLookItem(const ArchiveItem& item) {
    // The same guard serves the menu entry and previewItem's route: folders, a vault without
    // active content and read-only mode end here without an alert.
    if (item.isDirectory || !m_controllers.openVault.hasActiveVaultContent() || readOnlyPreviewMode()) return;
    // The task runs on after this call returns. The lambda therefore copies the item and is given
    // the browser as an argument instead of capturing it.
    showTemporaryCopy(
        QPointer<FileListView>(this), QPointer<OpenVaultController>(&m_controllers.openVault), item,
        [item](FileListView& view, const std::optional<QString>& file) {
            if (file) {
                view.presentPreviewWindow(*file);
                return;
            }
            // The copy failed (the engine has said so): in-memory kinds fall back to the gallery.
            if (item.fileKind() && !item.isDirectory && view.m_controllers.openVault.hasActiveVaultContent()) {
                // Active content was asked about again just before, because the vault may have
                // changed while the copy was being made.
                VaultItemAccess::prepareGalleryItems(view.m_controllers.openVault, item);
                view.presentGallery(item);
            }
        });
}

void FileListView::extractAndOpen(const ArchiveItem& item) {
    openCopy(QPointer<OpenVaultController>(&m_controllers.openVault), item);
}

void FileListView::openItem(const ArchiveItem& item) {
    // With a vault open, a folder is entered and a file goes through the preview routing;
    // otherwise the item is an entry of the staging list.
    if (m_controllers.openVault.isPreviewMode()) {
        if (item.isDirectory) {
            m_controllers.openVault.showFolder(item.path);
        } else {
            previewItem(item);
        }
        return;
    }
    openStagedItem(item);
}

void FileListView::openStagedItem(const ArchiveItem& item) {
    // Only a path still in the staging list, compared exactly, is handed to the system. An item
    // removed meanwhile matches nothing and the call does nothing.
    for (const QString& path : m_controllers.creation.stagingURLs()) {
        if (path == item.path) {
            m_controllers.session.workspaceServices().openWithDefaultApplication(path);
            return;
        }
    }
}

void FileListView::removeFromStaging(const ArchiveItem& item) { m_controllers.creation.unstageLocation(item.path); }

QMenu* FileListView::itemContextMenu(const ArchiveItem& item, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("browser.itemMenu"));
    // Read once, so that the list of entries and the disabled state below agree. Preview, preview
    // window and export ask again when triggered, as the mode may differ by then.
    const bool readOnly = readOnlyPreviewMode();
    for (ItemMenuEntry entry : itemMenuEntries(item, m_controllers.openVault.isPreviewMode(),
                                               m_controllers.openVault.hasActiveVaultContent(), readOnly)) {
        if (entry == ItemMenuEntry::divider) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(plainControlText(localized(itemMenuEntryLabel(entry))));
        // In read-only mode the preview window through a temporary copy is closed: listed, not offered.
        if (entry == ItemMenuEntry::quickLook && readOnly) action->setEnabled(false);
        // The browser is the connection's context, so an action of a menu that outlives it does
        // nothing. Entry and item are copied because the caller's item may be gone when the action
        // is triggered.
        connect(action, &QAction::triggered, this, [this, entry, item] {
            switch (entry) {
                case ItemMenuEntry::info:
                    presentInfo(item);
                    break;
                case ItemMenuEntry::openInSystem:
                    openStagedItem(item);
                    break;
                case ItemMenuEntry::removeFromList:
                    removeFromStaging(item);
                    break;
                case ItemMenuEntry::exportItem:
                    promptExport(item);
                    break;
                case ItemMenuEntry::preview:
                    previewItem(item);
                    break;
                case ItemMenuEntry::quickLook:
                    quickLookItem(item);
                    break;
                case ItemMenuEntry::extractAndOpen:
                    extractAndOpen(item);
                    break;
                // Not reached, since separators are added above without an action; the case keeps
                // the switch complete over the enum.
                case ItemMenuEntry::divider:
                    break;
            }
        });
    }
    return menu;
}

bool FileListView::mayDragOut(const ArchiveItem& item) const {
    // Staged items, folders and everything in read-only mode stay in; only files of an open vault
    // may be dragged out.
    return m_controllers.openVault.isPreviewMode() && !readOnlyPreviewMode() && !item.isDirectory;
}

QMimeData* FileListView::dragMimeData(const ArchiveItem& item) {
    if (!mayDragOut(item)) return nullptr;
    // Creating the data copies nothing out of the vault yet; the copy begins once the drag leaves
    // this application's windows. The browser is passed as the parent of the progress window.
    return new LazyVaultFileMimeData(m_controllers.openVault, item, this);
}

void FileListView::presentGallery(const ArchiveItem& item) {
    // An earlier gallery is closed before the pointer is replaced, otherwise it would stay open
    // with nothing here referring to it.
    if (m_gallery) m_gallery->closeAndForget();
    m_gallery = new InRAMGalleryView(m_controllers.openVault, m_controllers.session, item, this);
    // Closing deletes the view and the QPointer then becomes null, so the check above never meets
    // a dead gallery. The preview window and the information view follow the same pattern.
    m_gallery->setAttribute(Qt::WA_DeleteOnClose);
    m_gallery->open();
}

void FileListView::presentPreviewWindow(const QString& file) {
    if (m_previewWindow) m_previewWindow->close();
    m_previewWindow = new PreviewWindow(file, this);
    m_previewWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_previewWindow->show();
}

void FileListView::presentInfo(const ArchiveItem& item) {
    if (m_infoView) m_infoView->close();
    m_infoView = new FileInfoView(item, this);
    m_infoView->setAttribute(Qt::WA_DeleteOnClose);
    m_infoView->open();
}

}  // namespace nuvra
