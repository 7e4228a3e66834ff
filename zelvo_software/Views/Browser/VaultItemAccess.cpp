/*
 * Forwards each call to OpenVaultController and keeps no state, so results, alerts and errors are
 * the controller's own.
 */
#include "Views/Browser/VaultItemAccess.h"

#include "Engine/OpenVault/OpenVaultController.h"

namespace nuvra::VaultItemAccess {

bool isExtractedToTemporaryFolder(const OpenVaultController& openVault, const ArchiveItem& item) {
    return openVault.isExtractedToTemporaryFolder(item);
}

void prepareGalleryItems(OpenVaultController& openVault, const ArchiveItem& item) {
    openVault.prepareGalleryItems(item);
}

QCoro::Task<std::optional<QString>> materializeTemporaryCopy(OpenVaultController& openVault, ArchiveItem item,
                                                             CancellationToken cancel) {
    // Not a coroutine itself: it hands back the controller's task, so the caller awaits that task
    // directly. The item and the token are moved on because they are not used here again.
    return openVault.extractItemToTemporaryArea(std::move(item), std::move(cancel));
}

QCoro::Task<> openWithDefaultApp(OpenVaultController& openVault, ArchiveItem item) {
    return openVault.openWithDefaultApp(std::move(item));
}

void exportItem(OpenVaultController& openVault, const ArchiveItem& item, const QString& destinationFolder) {
    openVault.exportItem(item, destinationFolder);  // runs as the engine's foreground operation
}

// maxBytes is passed on unchecked; what happens to a larger item is decided by the controller.
QCoro::Task<QByteArray> previewData(OpenVaultController& openVault, ArchiveItem item, qint64 maxBytes) {
    return openVault.previewData(std::move(item), maxBytes);
}

}  // namespace nuvra::VaultItemAccess
