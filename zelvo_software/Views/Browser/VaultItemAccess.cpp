#include "Views/Browser/VaultItemAccess.h"

#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/OpenVaultController.h"

namespace nuvra::VaultItemAccess {

bool isExtractedToTemporaryFolder(const ArchiveEngine& engine, const ArchiveItem& item) {
    return engine.openVault().isExtractedToTemporaryFolder(item);
}

void prepareGalleryItems(ArchiveEngine& engine, const ArchiveItem& item) {
    engine.openVault().prepareGalleryItems(item);
}

QCoro::Task<std::optional<QString>> materializeTemporaryCopy(ArchiveEngine& engine, ArchiveItem item) {
    return engine.openVault().extractItemToTemporaryArea(std::move(item));
}

QCoro::Task<> openWithDefaultApp(ArchiveEngine& engine, ArchiveItem item) {
    return engine.openVault().openWithDefaultApp(std::move(item));
}

void exportItem(ArchiveEngine& engine, const ArchiveItem& item, const QString& destinationFolder) {
    engine.openVault().exportItem(item, destinationFolder);  // runs as the engine's foreground operation
}

QCoro::Task<QByteArray> previewData(ArchiveEngine& engine, ArchiveItem item, qint64 maxBytes) {
    return engine.openVault().previewData(std::move(item), maxBytes);
}

}  // namespace nuvra::VaultItemAccess
