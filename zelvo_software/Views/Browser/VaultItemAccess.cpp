#include "Views/Browser/VaultItemAccess.h"

#include <QDir>
#include <QFileInfo>

#include "Engine/ArchiveEngine.h"
#include "Models/ArchiveError.h"

namespace nuvra::VaultItemAccess {

bool isExtractedToTemporaryFolder(const ArchiveEngine& engine, const ArchiveItem& item) {
    const std::optional<QString>& folder = engine.activeExtractionURL();
    return folder && QFileInfo::exists(QDir(*folder).filePath(item.path));
}

void prepareGalleryItems(ArchiveEngine& engine, const ArchiveItem& item) { engine.setGalleryItems({item}); }

QCoro::Task<std::optional<QString>> materializeTemporaryCopy(ArchiveEngine&, ArchiveItem) { co_return std::nullopt; }

QCoro::Task<> openWithDefaultApp(ArchiveEngine&, ArchiveItem) { co_return; }

void exportItem(ArchiveEngine&, const ArchiveItem&, const QString&) {}

QCoro::Task<QByteArray> previewData(ArchiveEngine&, ArchiveItem, qint64) {
    throw ArchiveError(ArchiveError::Code::invalidArchiveState);
    co_return {};
}

}  // namespace nuvra::VaultItemAccess
