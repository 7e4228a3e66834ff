#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

#include "Core/CancellationToken.h"
#include "Models/ArchiveItem.h"

namespace nuvra {

class OpenVaultController;

// The engine's operations on single items of the open vault, as the browser and the gallery call them:
// in one place, so that each view names what it asks of the engine and nothing else.
namespace VaultItemAccess {

bool isExtractedToTemporaryFolder(const OpenVaultController& openVault, const ArchiveItem& item);
void prepareGalleryItems(OpenVaultController& openVault, const ArchiveItem& item);
// The file in the engine's temporary area (mode 0600), or nothing after the engine's alert (or, silently,
// once `cancel` is cancelled).
QCoro::Task<std::optional<QString>> materializeTemporaryCopy(OpenVaultController& openVault, ArchiveItem item,
                                                             CancellationToken cancel = CancellationToken());
QCoro::Task<> openWithDefaultApp(OpenVaultController& openVault, ArchiveItem item);
void exportItem(OpenVaultController& openVault, const ArchiveItem& item, const QString& destinationFolder);
// The item's bytes; throws what the engine throws.
QCoro::Task<QByteArray> previewData(OpenVaultController& openVault, ArchiveItem item, qint64 maxBytes);

}  // namespace VaultItemAccess

}  // namespace nuvra
