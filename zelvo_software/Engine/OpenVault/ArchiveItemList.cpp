/*
 * Converts manifest entries to browser items and back, and arranges items into a folder tree. For
 * the tree, the flat list is first grouped by parent path, then walked recursively from the root
 * key, with siblings sorted before their nodes are made. Nothing is kept between calls, and the
 * input lists stay untouched except by the in-place sort.
 */
#include "Engine/OpenVault/ArchiveItemList.h"

#include <QHash>
#include <algorithm>
#include <numeric>

#include "Core/LocalizedText.h"
#include "Engine/VaultPathRules.h"

namespace nuvra {

namespace {

using Grouped = QHash<QString, QList<ArchiveItem>>;

// The root's group key: no manifest path is empty, so "" cannot collide with a real folder.
QString groupKey(const std::optional<QString>& parentPath) { return parentPath.value_or(QString()); }

// Returns the nodes of the group stored under `key`, descending by using each folder's path as the
// next key. With folder "docs" (no parent) and "docs/a.txt" (parent "docs"), the root call makes
// "docs" and the call with key "docs" makes its one child. A folder without a group gets no
// children.
QList<ArchiveTreeNode> buildLevel(const QString& key, const Grouped& grouped, const LocalizedText& text, int depth) {
    QList<ArchiveTreeNode> nodes;
    const auto group = grouped.constFind(key);
    if (group == grouped.cend()) return nodes;
    // A copy, because the groups are const here and the sort rearranges its argument.
    QList<ArchiveItem> children = *group;
    ArchiveItemList::sortFoldersFirst(children, text);
    nodes.reserve(children.size());
    for (const ArchiveItem& child : std::as_const(children)) {
        ArchiveTreeNode node{child.path, child.path, child.name, child.isDirectory, {}};
        // Each level is one component deeper; the bound keeps a crafted, absurdly deep manifest from
        // exhausting the stack (its deeper items stay listed, without nodes).
        if (child.isDirectory && depth < 4096) {
            const QList<ArchiveTreeNode> below = buildLevel(child.path, grouped, text, depth + 1);
            node.children.assign(below.cbegin(), below.cend());
        }
        nodes.append(std::move(node));
    }
    return nodes;
}

}  // namespace

std::optional<ArchiveItem> ArchiveItemList::makeArchiveItem(const ArchiveEntryManifest& entry) {
    if (!VaultPathRules::isListablePath(entry.path)) return std::nullopt;
    const QString name = VaultPathRules::lastPathComponent(entry.path);
    // Comparing the name as well drops a notes file inside a folder, not just one at the root.
    if (entry.path == QLatin1String(notesFileName) || name == QLatin1String(notesFileName)) return std::nullopt;
    ArchiveItem item;
    // The path doubles as the identity, so entries with the same path give items with the same id.
    item.id = entry.path;
    item.path = entry.path;
    item.name = name;
    item.parentPath = VaultPathRules::parentPath(entry.path);
    item.isDirectory = entry.isDirectory;
    item.size = entry.size;
    item.createdAt = entry.createdAt;
    item.modifiedAt = entry.modifiedAt;
    item.hash = entry.hash;
    return item;
}

QList<ArchiveItem> ArchiveItemList::makeArchiveItems(const std::vector<ArchiveEntryManifest>& entries) {
    QList<ArchiveItem> items;
    // An upper bound: refused entries are skipped, so positions in the result need not match
    // positions in `entries`.
    items.reserve(qsizetype(entries.size()));
    for (const ArchiveEntryManifest& entry : entries) {
        if (std::optional<ArchiveItem> item = makeArchiveItem(entry)) items.append(std::move(*item));
    }
    return items;
}

QList<ArchiveTreeNode> ArchiveItemList::buildArchiveTree(const QList<ArchiveItem>& items) {
    Grouped grouped;
    grouped.reserve(items.size());
    // Siblings keep their input order within a group, which then decides ties in the stable sort.
    for (const ArchiveItem& item : items) grouped[groupKey(item.parentPath)].append(item);
    const LocalizedText text;
    return buildLevel(QString(), grouped, text, 0);
}

void ArchiveItemList::sortFoldersFirst(QList<ArchiveItem>& items, const LocalizedText& text) {
    if (items.size() < 2) return;
    // One key per item, built up front so that comparisons do not collate the names again. Keys
    // stay at the items' original positions and only indices are sorted: file "b", folder "z",
    // file "a" give the order 1, 2, 0.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(items.size()));
    for (const ArchiveItem& item : std::as_const(items)) keys.push_back(text.sortKey(item.name));
    std::vector<qsizetype> order(size_t(items.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const bool folderA = items[a].isDirectory;
        const bool folderB = items[b].isDirectory;
        if (folderA != folderB) return folderA;
        return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
    });
    QList<ArchiveItem> sorted;
    sorted.reserve(items.size());
    // Moving waits until the sort is done, since the comparator reads `items`; each index occurs
    // once, so no item is moved from twice.
    for (qsizetype index : order) sorted.append(std::move(items[index]));
    items = std::move(sorted);
}

void ArchiveItemList::sortFoldersFirst(QList<ArchiveItem>& items) { sortFoldersFirst(items, LocalizedText()); }

// Leaves out id, name and parent path, which makeArchiveItem derives from the path again.
std::vector<ArchiveEntryManifest> ArchiveItemList::manifestEntries(const QList<ArchiveItem>& items) {
    std::vector<ArchiveEntryManifest> entries;
    entries.reserve(size_t(items.size()));
    for (const ArchiveItem& item : items)
        entries.push_back({item.path, item.isDirectory, item.size, item.createdAt, item.modifiedAt, item.hash});
    return entries;
}

}  // namespace nuvra
