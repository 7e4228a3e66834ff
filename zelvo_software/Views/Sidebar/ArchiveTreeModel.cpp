/*
 * Presents nested ArchiveTreeNode lists to a Qt view, with each index carrying the address of its
 * node. index() notes the parent and row of every node it hands out in m_locations, and parent()
 * answers from those notes, so a node must have passed through index() first. The addresses hold
 * only while m_tree keeps the same storage, so setTree() drops the notes whenever it replaces the
 * tree.
 */
#include "Views/Sidebar/ArchiveTreeModel.h"

#include "Models/SystemColor.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainToolTip.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {

ArchiveTreeModel::ArchiveTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void ArchiveTreeModel::setTree(const QList<ArchiveTreeNode>& tree) {
    // Equal when it is the same shared list; a deep comparison would walk every node.
    if (m_tree.constData() == tree.constData() && m_tree.size() == tree.size()) return;
    // The assignment may free the old nodes, so it happens inside the reset, which tells views to
    // discard their indexes. The locations are keyed by those old addresses and have to go too.
    beginResetModel();
    m_locations.clear();
    m_tree = tree;
    endResetModel();
}

const ArchiveTreeNode* ArchiveTreeModel::node(const QModelIndex& index) const {
    return index.isValid() ? static_cast<const ArchiveTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex ArchiveTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    const ArchiveTreeNode* parentNode = node(parent);
    const ArchiveTreeNode* child = nullptr;
    if (parentNode) {
        if (std::size_t(row) >= parentNode->children.size()) return {};
        child = &parentNode->children[std::size_t(row)];
    } else {
        if (row >= m_tree.size()) return {};
        child = &m_tree.at(row);
    }
    // Asking for the same node again overwrites its entry, so the hash grows only with distinct
    // nodes.
    m_locations.insert(child, {parentNode, row});
    return createIndex(row, 0, const_cast<ArchiveTreeNode*>(child));
}

QModelIndex ArchiveTreeModel::parent(const QModelIndex& child) const {
    const ArchiveTreeNode* childNode = node(child);
    if (!childNode) return {};
    const auto location = m_locations.constFind(childNode);
    // A null parent marks a top-level node, whose parent in Qt's terms is the invalid index.
    if (location == m_locations.cend() || !location->parent) return {};
    const ArchiveTreeNode* parentNode = location->parent;
    // A parent was reached before any of its children could be.
    const auto parentLocation = m_locations.constFind(parentNode);
    // The index needs the parent's row among its own siblings: for child 4 of the folder in row 2,
    // the result has row 2.
    const int row = parentLocation == m_locations.cend() ? 0 : parentLocation->row;
    return createIndex(row, 0, const_cast<ArchiveTreeNode*>(parentNode));
}

int ArchiveTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children, as is usual for Qt tree models.
    if (parent.column() > 0) return 0;
    const ArchiveTreeNode* parentNode = node(parent);
    return parentNode ? int(parentNode->children.size()) : int(m_tree.size());
}

int ArchiveTreeModel::columnCount(const QModelIndex&) const { return 1; }

// Reads the node directly and creates no index, so it adds nothing to m_locations.
bool ArchiveTreeModel::hasChildren(const QModelIndex& parent) const {
    const ArchiveTreeNode* parentNode = node(parent);
    return parentNode ? !parentNode->children.empty() : !m_tree.isEmpty();
}

QVariant ArchiveTreeModel::data(const QModelIndex& index, int role) const {
    const ArchiveTreeNode* item = node(index);
    if (!item) return {};
    switch (role) {
        case Qt::DisplayRole:
            return item->name;  // verbatim, never looked up
        case Qt::ToolTipRole:
            return plainToolTip(item->name);
        case Qt::DecorationRole:
            return item->isDirectory ? SymbolMap::icon(QStringLiteral("folder.fill"), kitColor(ColorRole::blue))
                                     : SymbolMap::icon(QStringLiteral("doc"), kitColor(ColorRole::secondaryText));
        case Qt::ForegroundRole:
            return kitColor(item->isDirectory ? ColorRole::primaryText : ColorRole::secondaryText);
        case PathRole:
            return item->path;
        case IsDirectoryRole:
            return item->isDirectory;
        default:
            return {};
    }
}

}  // namespace nuvra
