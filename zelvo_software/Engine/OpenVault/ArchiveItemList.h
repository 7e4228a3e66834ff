#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "Models/ArchiveEntryManifest.h"
#include "Models/ArchiveItem.h"
#include "Models/ArchiveTreeNode.h"

namespace nuvra {

class LocalizedText;

// An opened vault's manifest as the browser shows it: the item list, its folder tree and the one order
// every list uses (folders first, then names by the locale's case-insensitive comparison, stable).
struct ArchiveItemList {
    // The secure notes travel as a file of this name; never an item.
    static constexpr const char* notesFileName = ".nv_secure_notes.txt";

    // One item per entry; none for the notes file or a path that isListablePath refuses.
    static std::optional<ArchiveItem> makeArchiveItem(const ArchiveEntryManifest& entry);
    static QList<ArchiveItem> makeArchiveItems(const std::vector<ArchiveEntryManifest>& entries);

    // The root level; an item whose parent chain does not reach the root through folder items has no node.
    static QList<ArchiveTreeNode> buildArchiveTree(const QList<ArchiveItem>& items);

    // Sorts `items` in the folders-first name order, stably.
    static void sortFoldersFirst(QList<ArchiveItem>& items, const LocalizedText& text);
    static void sortFoldersFirst(QList<ArchiveItem>& items);

    // The items back as manifest entries, in order.
    static std::vector<ArchiveEntryManifest> manifestEntries(const QList<ArchiveItem>& items);
};

}  // namespace nuvra
