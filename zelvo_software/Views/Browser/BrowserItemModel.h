#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <functional>

#include "Models/ArchiveItem.h"

class QMimeData;

namespace nuvra {

class OpenVaultController;

// The browser's one model: the engine's filtered items in the engine's order, as three columns (name,
// size, modification date). The table and the grid both show it; no view makes a widget per item. It
// follows the engine's list by resetting; formatting happens only for the rows a view asks about.
class BrowserItemModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { nameColumn, sizeColumn, dateColumn, columnCount_ };
    enum Role {
        itemIdRole = Qt::UserRole + 1,
        isDirectoryRole,
        iconNameRole,
        snippetRole,  // the search snippet, only while the search text is not empty
        sizeTextRole,
        dateTextRole,
    };

    explicit BrowserItemModel(OpenVaultController& openVault, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Only the name cell of a draggable item starts a drag; the browser says which items may go out and
    // makes the (lazy) data for one.
    using DragRule = std::function<bool(const ArchiveItem&)>;
    using DragData = std::function<QMimeData*(const ArchiveItem&)>;
    void setDragOut(DragRule rule, DragData data);
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    const ArchiveItem* itemAt(int row) const;
    // The first row whose item has this id, or -1.
    int rowOfId(const QString& id) const;
    const QList<ArchiveItem>& items() const { return m_items; }

    static QString sizeText(const ArchiveItem& item);
    static QString dateText(const ArchiveItem& item);

private:
    void reload();

    OpenVaultController& m_openVault;
    QList<ArchiveItem> m_items;  // the engine's list, shared (never a deep copy)
    DragRule m_dragRule;
    DragData m_dragData;
};

}  // namespace nuvra
