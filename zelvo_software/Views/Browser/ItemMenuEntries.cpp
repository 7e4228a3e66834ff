/*
 * Decides which context menu entries an item gets and in what order, and supplies their label
 * keys; carrying the entries out is left to the caller.
 */
#include "Views/Browser/ItemMenuEntries.h"

#include "Core/Localization.h"

namespace nuvra {

QList<ItemMenuEntry> itemMenuEntries(const ArchiveItem& item, bool isPreviewMode, bool hasActiveVaultContent,
                                     bool readOnlyPreviewMode) {
    QList<ItemMenuEntry> entries{ItemMenuEntry::info, ItemMenuEntry::divider};
    // Staged items leave here, so the vault's entries below never mix with theirs.
    if (!isPreviewMode) {
        entries << ItemMenuEntry::openInSystem << ItemMenuEntry::removeFromList;
        return entries;
    }
    if (item.isDirectory) {
        if (!readOnlyPreviewMode) entries << ItemMenuEntry::exportItem;
        return entries;
    }
    // A file without a known kind, with active content and outside read-only mode, gets info,
    // divider, quickLook, extractAndOpen, exportItem; in read-only mode only the first three
    // remain.
    if (hasActiveVaultContent) {
        entries << (item.fileKind() ? ItemMenuEntry::preview : ItemMenuEntry::quickLook);
        if (!readOnlyPreviewMode) entries << ItemMenuEntry::extractAndOpen;
    }
    if (!readOnlyPreviewMode) entries << ItemMenuEntry::exportItem;
    return entries;
}

const char* itemMenuEntryLabel(ItemMenuEntry entry) {
    switch (entry) {
        case ItemMenuEntry::info:
            return NUVRA_TEXT("Bilgi");
        case ItemMenuEntry::divider:
            return "";
        case ItemMenuEntry::openInSystem:
            return NUVRA_TEXT("Sistemde Aç");
        case ItemMenuEntry::removeFromList:
            return NUVRA_TEXT("Listeden Çıkar");
        case ItemMenuEntry::exportItem:
            return NUVRA_TEXT("Dışa Aktar...");
        case ItemMenuEntry::preview:
            return NUVRA_TEXT("Önizle");
        case ItemMenuEntry::quickLook:
            return NUVRA_TEXT("Önizleme Penceresinde Aç");
        case ItemMenuEntry::extractAndOpen:
            return NUVRA_TEXT("Çıkar ve Aç");
    }
    // Reached only by a value outside the enum, as each enumerator returns above.
    return "";
}

}  // namespace nuvra
