/*
 * Serves the engine's filtered items to the views as a flat table. The model holds its own list,
 * replaced only inside a reset, so row numbers and m_items agree between two resets. Texts are
 * made on request in data(), and snippets come from the engine's search at that moment. Dragging
 * rests on the two callbacks given to setDragOut(): flags() offers a drag and mimeData() fills it,
 * and while either is empty no data goes out.
 */
#include "Views/Browser/BrowserItemModel.h"

#include <QMimeData>

#include "Core/ByteCountFormatter.h"
#include "Core/DateFormatter.h"
#include "Core/Localization.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Kit/PlainToolTip.h"

namespace nuvra {

BrowserItemModel::BrowserItemModel(OpenVaultController& openVault, QObject* parent)
    : QAbstractTableModel(parent), m_openVault(openVault), m_items(openVault.filteredPreviewItems()) {
    connect(&openVault, &OpenVaultController::filteredPreviewItemsChanged, this, &BrowserItemModel::reload);
    // Snippets show only while there is a search text.
    connect(&openVault.search(), &SearchController::searchTextChanged, this, [this] {
        // Announces just the name column's snippets, which repaints the cells without a reset and
        // so keeps the selection. With no rows there would be no valid corner indexes to send.
        if (!m_items.isEmpty()) emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {snippetRole});
    });
}

// The list changes only between the begin and end calls, which tell views to drop their old
// indexes. A reset also clears a selection model's selection and current item.
void BrowserItemModel::reload() {
    beginResetModel();
    m_items = m_openVault.filteredPreviewItems();
    endResetModel();
}

// Items have no children, so a valid parent gives 0. Otherwise a tree view would find the whole
// list again under each row.
int BrowserItemModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_items.size()); }

int BrowserItemModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnCount_; }

// The pointer leads into m_items and must not be kept across a reload(). A row outside the list,
// such as -1, gives null.
const ArchiveItem* BrowserItemModel::itemAt(int row) const {
    return row >= 0 && row < m_items.size() ? &m_items.at(row) : nullptr;
}

int BrowserItemModel::rowOfId(const QString& id) const {
    for (qsizetype row = 0; row < m_items.size(); ++row)
        if (m_items.at(row).id == id) return int(row);
    return -1;
}

QString BrowserItemModel::sizeText(const ArchiveItem& item) {
    return item.isDirectory ? QStringLiteral("--") : sharedByteCountFormatter().string(item.size);
}

QString BrowserItemModel::dateText(const ArchiveItem& item) { return sharedDateFormatter().string(item.modifiedAt); }

QVariant BrowserItemModel::data(const QModelIndex& index, int role) const {
    const ArchiveItem* item = index.isValid() ? itemAt(index.row()) : nullptr;
    if (!item) return {};
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == nameColumn) return item->name;
            if (index.column() == sizeColumn) return sizeText(*item);
            return dateText(*item);
        case Qt::ToolTipRole:
            return index.column() == nameColumn ? QVariant(plainToolTip(item->name)) : QVariant();
        case itemIdRole:
            return item->id;
        case isDirectoryRole:
            return item->isDirectory;
        case iconNameRole:
            return item->iconName();
        case sizeTextRole:
            return sizeText(*item);
        case dateTextRole:
            return dateText(*item);
        case snippetRole: {
            // Tested first, so that the search is not asked for snippets without a text. The empty
            // value makes the name delegate use a single line.
            if (m_openVault.search().searchText().isEmpty()) return {};
            const std::optional<QString> snippet = m_openVault.search().searchSnippet(*item);
            return snippet ? QVariant(*snippet) : QVariant();
        }
        default:
            return {};
    }
}

QVariant BrowserItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case nameColumn:
            return localized("İsim");
        case sizeColumn:
            return localized("Boyut");
        case dateColumn:
            return localized("Değiştirilme");
        default:
            return {};
    }
}

Qt::ItemFlags BrowserItemModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const ArchiveItem* item = itemAt(index.row());
    // Views ask for flags often, so the rule should be cheap. An unset rule means no item can be
    // dragged.
    if (index.column() == nameColumn && item && m_dragRule && m_dragRule(*item)) flags |= Qt::ItemIsDragEnabled;
    return flags;
}

void BrowserItemModel::setDragOut(DragRule rule, DragData data) {
    m_dragRule = std::move(rule);
    m_dragData = std::move(data);
}

QStringList BrowserItemModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

// A selected row may bring its size and date cells along; these are passed over. The first
// draggable name cell supplies the data, so one drag carries one item. The result is null when no
// cell qualifies, and callers must check for it.
QMimeData* BrowserItemModel::mimeData(const QModelIndexList& indexes) const {
    for (const QModelIndex& index : indexes) {
        const ArchiveItem* item = itemAt(index.row());
        if (index.column() == nameColumn && item && m_dragRule && m_dragData && m_dragRule(*item))
            return m_dragData(*item);
    }
    return nullptr;
}

}  // namespace nuvra
