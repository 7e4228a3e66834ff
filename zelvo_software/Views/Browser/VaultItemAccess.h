#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

#include "Models/ArchiveItem.h"

namespace nuvra {

class ArchiveEngine;

// The engine's operations on single items of the open vault, as the browser and the gallery call them:
// in one place, so that each view names what it asks of the engine and nothing else.
namespace VaultItemAccess {

bool isExtractedToTemporaryFolder(const ArchiveEngine& engine, const ArchiveItem& item);
void prepareGalleryItems(ArchiveEngine& engine, const ArchiveItem& item);
// The file in the engine's temporary area (mode 0600), or nothing after the engine's alert.
QCoro::Task<std::optional<QString>> materializeTemporaryCopy(ArchiveEngine& engine, ArchiveItem item);
QCoro::Task<> openWithDefaultApp(ArchiveEngine& engine, ArchiveItem item);
void exportItem(ArchiveEngine& engine, const ArchiveItem& item, const QString& destinationFolder);
// The item's bytes; throws what the engine throws.
QCoro::Task<QByteArray> previewData(ArchiveEngine& engine, ArchiveItem item, qint64 maxBytes);

}  // namespace VaultItemAccess

}  // namespace nuvra
