#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

#include "Models/ArchiveTreeNode.h"

namespace nuvra {

// The open vault's folder tree for the navigator. Taking a tree is a shared copy and a reset, never a
// walk: rows are reached only as the view asks for them, so a tree of tens of thousands of nodes is
// applied at once, and only a node with children has a disclosure control.
class ArchiveTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1, IsDirectoryRole };

    explicit ArchiveTreeModel(QObject* parent = nullptr);

    // Resets the model only when the tree differs from the one shown.
    void setTree(const QList<ArchiveTreeNode>& tree);
    const QList<ArchiveTreeNode>& tree() const { return m_tree; }
    // How many nodes the view has reached so far (the model walks nothing else).
    qsizetype reachedNodeCount() const { return m_locations.size(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Location {
        const ArchiveTreeNode* parent = nullptr;
        int row = 0;
    };
    const ArchiveTreeNode* node(const QModelIndex& index) const;

    // Held as a shared copy: the nodes' addresses stay put while nothing writes to it.
    QList<ArchiveTreeNode> m_tree;
    mutable QHash<const ArchiveTreeNode*, Location> m_locations;
};

}  // namespace nuvra
