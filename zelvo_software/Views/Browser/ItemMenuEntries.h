#pragma once

#include <QList>

#include "Models/ArchiveItem.h"

namespace nuvra {

// One entry of an item's context menu, top to bottom.
enum class ItemMenuEntry {
    info,
    divider,
    openInSystem,
    removeFromList,
    exportItem,
    preview,
    quickLook,
    extractAndOpen
};

QList<ItemMenuEntry> itemMenuEntries(const ArchiveItem& item, bool isPreviewMode, bool hasActiveVaultContent,
                                     bool readOnlyPreviewMode);
// The entry's Turkish label (a string-table key); empty for the divider.
const char* itemMenuEntryLabel(ItemMenuEntry entry);

}  // namespace nuvra
